/*
 * Fires repeated hits of one weapon at ships built fresh from a design and counts what the hits
 * did. RunHitTrials seeds a single random generator from the setup and fixes the hit conditions
 * for the scenario year. For each run it takes a new ship from FreshShip and applies HitsPerRun
 * hits through ApplyTrialHit. It then records that ship's end state in the tally. Each hit and
 * each run draws from the same generator, so the runs differ from one another.
 */
#include "combat/HitTrials.h"

#include "combat/FightingShip.h"
#include "core/GameClock.h"
#include "core/Random.h"
#include "designs/NationsTable.h"
#include "designs/Ship.h"
#include "designs/WeaponTables.h"

#include <algorithm>

namespace tarnwake::combat {

namespace {

constexpr int kBearings = 360;

// Returns the percentage of max that has been lost, truncated toward zero. For example, max 250
// and current 100 give 150 * 100 / 250 = 60. The difference is taken in long long so that
// multiplying by 100 cannot overflow int. A max of zero or below gives 0 rather than dividing by
// zero.
int LostPercent(int max, int current) {
    return max > 0 ? static_cast<int>((static_cast<long long>(max) - current) * 100 / max) : 0;
}

} // namespace

std::unique_ptr<TFightingShip> FreshShip(const designs::Tship& design) {
    auto ship = std::make_unique<TFightingShip>();
    // Assigns only the Tship base subobject, copying the design into the ship before
    // ApplyDesignState runs on it. The fighting-state members are left as constructed.
    static_cast<designs::Tship&>(*ship) = design;
    ship->ApplyDesignState();
    // Without smoke floats the allowance draws nothing.
    core::TRandomGenerator unused(0);
    ship->SetAmmoAllowance(unused, false);
    return ship;
}

THitResult ApplyTrialHit(TFightingShip& ship, const THitTrialWeapon& weapon,
                         const THitConditions& conditions, core::TRandomGenerator& random) {
    // A calibre of zero or below marks an underwater hit. Range, gun and shell quality, and
    // bearing are not used on this path.
    if (weapon.Calibre <= 0) {
        return UnderwaterHit(ship, weapon.Underwater, "", random);
    }
    TShellHit hit;
    hit.Calibre = weapon.Calibre;
    hit.RangeYards = weapon.RangeYards;
    hit.GunQuality = weapon.GunQuality;
    hit.ShellQuality = weapon.ShellQuality;
    // Any negative bearing draws a fresh one for every hit, so successive hits on one ship come
    // from varying directions.
    hit.IncomingBearing = weapon.Bearing >= 0 ? weapon.Bearing : random.Random(kBearings);
    hit.Firer = "trial";
    hit.Time = "00:00";
    return ResolveHit(ship, hit, conditions, random);
}

THitTrialTally RunHitTrials(const designs::Tship& design, const designs::TNation& nation,
                            const designs::TWeaponTables& tables, const THitTrialSetup& setup) {
    core::TRandomGenerator random(setup.Seed);
    // The trials are fought in midsummer of the year: a class obsolete by then counts as such.
    const THitConditions conditions{
        .Tables = tables,
        .Nation = nation,
        .FFRLow = setup.FFRLow,
        .ScenarioYear = setup.ScenarioYear,
        .GameDay = static_cast<int>(core::EncodeDateTime(setup.ScenarioYear, 6, 1)),
    };
    THitTrialTally tally;
    // Has one slot for each possible count of turrets lost, from 0 up to the design's turret
    // count, hence size + 1.
    tally.TurretsLost.assign(design.Turrets.size() + 1, 0);
    for (int run = 0; run < setup.Runs; ++run) {
        auto ship = FreshShip(design);
        int turretsLost = 0;
        bool fire = false;
        for (int h = 0; h < setup.HitsPerRun; ++h) {
            const int fireBefore = ship->FireLevel;
            const THitResult result = ApplyTrialHit(*ship, setup.Weapon, conditions, random);
            ++tally.Hits;
            // Only shell hits are counted by location and plunging fire. Underwater hits still
            // count in Hits and in the other totals.
            if (setup.Weapon.Calibre > 0) {
                ++tally.Locations[static_cast<std::size_t>(result.Location)];
                tally.Plunging += result.Plunging ? 1 : 0;
            }
            tally.ArmourDefeated += result.ArmourDefeated ? 1 : 0;
            tally.MostRedraws = std::max(tally.MostRedraws, result.Redraws);
            tally.CappedRedraws += result.Redraws >= kMaxLocationRedraws ? 1 : 0;
            turretsLost += result.TurretsDestroyed;
            // Set once per run when any hit turns a ship that was not burning into one that is.
            // FiresStarted therefore counts runs, not hits.
            fire = fire || (fireBefore == 0 && ship->FireLevel > 0);
            tally.BlewUp += result.BlewUp ? 1 : 0;
        }
        ++tally.Runs;
        // A run that loses more turrets than the design has is counted in the last slot, so the
        // index stays inside the vector.
        ++tally.TurretsLost[static_cast<std::size_t>(
            std::min<int>(turretsLost, static_cast<int>(design.Turrets.size())))];
        tally.Sinking += ship->Sinking > 0 ? 1 : 0;
        ++tally.DamageStates[static_cast<std::size_t>(ship->DamageState())];
        tally.Flooding.push_back(ship->Flooding);
        tally.FloatLostPercent.push_back(
            LostPercent(ship->MaxFloatPoints, ship->CurrentFloatPoints));
        tally.StructureLostPercent.push_back(
            LostPercent(ship->MaxSuperstructurePoints, ship->CurrentSuperstructurePoints));
        tally.EngineEfficiency.push_back(ship->EngineEfficiency);
        tally.FlotationGone += ship->CurrentFloatPoints == 0 ? 1 : 0;
        tally.SpeedHalved += ship->CurrentMaxSpeed() <= ship->Speed / 2 ? 1 : 0;
        tally.EnginesDisabled += ship->EngineDisabled ? 1 : 0;
        tally.ElectricDisabled += ship->ElectricDisabled ? 1 : 0;
        tally.RudderJammed += ship->RudderStatus != 0 ? 1 : 0;
        tally.FiresStarted += fire ? 1 : 0;
    }
    return tally;
}

} // namespace tarnwake::combat
