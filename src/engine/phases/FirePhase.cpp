/*
 * Chooses each ship's targets for the minute and fires its guns. SelectTargetsForAllDivisions
 * walks the divisions: it lifts or keeps fire holds, lets SelectDivisionTarget pick an enemy
 * division, and spreads the ships over it with SetShipTargets; then each ship seen this minute
 * refines its main target and its port and starboard secondary and tertiary targets.
 * CountFirePressure reads those Targets slots to tally, on each ship, how many shooters and what
 * calibres aim at her; SelectMainTarget and SelectSideTargets read the tallies it last left.
 * FireAllShips fires every ship's batteries at the targets left in her slots and records the
 * salvos. GetMainEnemy names the nearest enemy of a ship's own kind.
 */
#include "engine/phases/FirePhase.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Gunnery.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "designs/ShipTypes.h"
#include "engine/BattleState.h"
#include "engine/services/FireConditions.h"
#include "map/Geometry.h"

#include <algorithm>
#include <array>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace tarnwake::engine {

using combat::TDivision;
using combat::TFightingShip;
using designs::kMainGuns;
using designs::kSecondaryGuns;
using designs::kTertiaryGuns;
using designs::TShipType;

namespace {

// Guns of this calibre and below are not counted as fire that a ship feels.
constexpr int kCountedCalibre = 3;
// Light ships sheer away from fire at this speed and above, or from guns above this calibre.
constexpr int kFlinchSpeed = 19;
// With kFlinchShooters: in CountFirePressure a fast light ship flinches under more than 3 shooters
// whose heaviest calibre at least matches her main guns, or under any calibre above 7.
constexpr int kFlinchCalibre = 7;
constexpr int kFlinchShooters = 3;
// A new candidate must be this much nearer than the present target to be worth a shift of
// fire.
constexpr double kKeepTargetFactor = 1.2;
// A main-target candidate already under the heavy guns of 4 ships is passed over; in the destroyer
// sweep of SelectSideTargets, a destroyer with 4 or more shooters is passed over.
constexpr int kHeavyShootersLimit = 4;
// Side batteries pass over a ship that more than 3 shooters already fire at.
constexpr int kSideTargetShooters = 3;
// Percent chance that each ship after the flagship takes up the flagship's hold for uncertain
// identity.
constexpr int kHoldFireSpread = 80;

int TypeIndex(const TFightingShip& ship) {
    return designs::TypeIndex(ship.ShipType);
}

// True when the ship's type is one of the listed types.
bool Is(const TFightingShip& ship, std::initializer_list<TShipType> types) {
    return std::find(types.begin(), types.end(), ship.ShipType) != types.end();
}

bool IsLarge(const TFightingShip& ship) {
    return ship.IsLargeShip();
}

// A neutral is nobody's enemy, and two ships of one side never fight each other.
bool Enemies(const TFightingShip& a, const TFightingShip& b) {
    return a.Side != b.Side && a.Side != core::sideNeutral && b.Side != core::sideNeutral;
}

// A sinking ship is not gone: she can still be aimed at until Sunk is set.
bool Gone(const TFightingShip* ship) {
    return ship == nullptr || ship->Sunk;
}

// A ship of a sighted list with its range from the observer, as the minute measured it.
struct TSightedPair {
    TFightingShip* Ship = nullptr;
    int Range = 0;
};

// The rounded range held in the minute's sighting pairs table, so every caller sees the same
// figure for a pair.
int Range(const TBattleState& world, const TFightingShip& a, const TFightingShip& b) {
    return world.SightingPairs.RoundedRange(a, b);
}

// Reads the table by slot when both ships have one and by the ships themselves when either slot is
// negative; both paths give the rounded range.
TSightedPair Measure(const TBattleState& world, const TFightingShip& ship, int slot,
                     TFightingShip* other) {
    const engine::TSightingPairs& pairs = world.SightingPairs;
    const int t = pairs.Slot(*other);
    if (slot >= 0 && t >= 0) {
        return {other, pairs.RoundedRange(slot, t)};
    }
    return {other, Range(world, ship, *other)};
}

// The ships a ship sees, each with its range and bearing.
class SightedPairs {
public:
    // Each ship of the observer's Sighted list is measured only when the loop dereferences her, so
    // a loop that skips ships measures nothing for them; the observer's slot is looked up once
    // here.
    SightedPairs(const TBattleState& world, const TFightingShip& ship)
        : world_(world), ship_(ship), slot_(world.SightingPairs.Slot(ship)) {}
    using TShips = combat::TShipsNamed<TBattleState>;
    class iterator {
    public:
        iterator(const SightedPairs& owner, TShips::iterator at) : owner_(owner), at_(at) {}
        TSightedPair operator*() const {
            return Measure(owner_.world_, owner_.ship_, owner_.slot_, *at_);
        }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        // Only != and prefix ++ are given, which is all a range-for loop needs.
        bool operator!=(const iterator& other) const { return !(at_ == other.at_); }

    private:
        const SightedPairs& owner_;
        TShips::iterator at_;
    };
    iterator begin() const { return {*this, ships_.begin()}; }
    iterator end() const { return {*this, ships_.end()}; }

private:
    const TBattleState& world_;
    const TFightingShip& ship_;
    const int slot_;
    // Declared after world_ and ship_ because its initializer reads them, and members are
    // initialized in declaration order.
    const TShips ships_ = combat::ShipsNamed(world_, ship_.Sighted);
};

// CanEngage inside the rules.
bool Engageable(const TBattleState& world, const TFightingShip& ship, const TFightingShip* target,
                int row) {
    if (Gone(target) || target->SightingLevel < combat::kTypeIdentified) {
        return false;
    }
    const auto& list = ship.Sighted;
    return std::find(list.begin(), list.end(), target->Id) != list.end() &&
           Range(world, ship, *target) < BatteryRange(world, ship, row);
}

// Bearing of the other ship measured clockwise from the bow: a ship bearing 135 from one steering
// 90 lies at 45, on the starboard side.
int RelativeBearing(const TBattleState& world, const TFightingShip& ship,
                    const TSightedPair& pair) {
    return map::AddBearing(world.SightingPairs.Bearing(ship, *pair.Ship), -ship.Course());
}

// A row needs both a positive calibre and mounts in it: turrets for the main guns, secondaries on
// either side, or tertiary guns.
bool HasGunsInRow(const TFightingShip& ship, int row) {
    if (ship.Calibre[static_cast<std::size_t>(row)] <= 0) {
        return false;
    }
    switch (row) {
    case kMainGuns:
        return !ship.Turrets.empty();
    case kSecondaryGuns:
        return ship.CurrentSecondariesPort + ship.CurrentSecondariesStarboard > 0;
    default:
        return ship.TerNo > 0;
    }
}

// Answers a reference, so assigning through it writes the ship's own Targets slot.
combat::TShipId& SideSlot(TFightingShip& ship, int row, bool starboard) {
    return ship.Targets[combat::SideBattery(row, starboard)];
}

// The player's claim on the main target goes too, so a ship coming out of a hold chooses for
// herself.
void DropAllTargets(TFightingShip& ship) {
    ship.Targets.fill({});
    ship.MainTargetSetByPlayer = false;
}

// First choice of target for a firing ship: like against like.
bool Suitable(TBattleState& world, const TFightingShip& firer, const TFightingShip& target) {
    if (target.IsSinkingOrSunk()) {
        if (target.ShipType == TShipType::TR || world.Random().Random(100) < 30) {
            return false;
        }
    }
    const bool landHeavy = firer.IsLandTarget() && firer.Calibre[kMainGuns] > 9;
    const bool landMedium = firer.IsLandTarget() && firer.Calibre[kMainGuns] > 6;
    if (Is(firer, {TShipType::BB, TShipType::BC, TShipType::B}) || landHeavy) {
        return Is(target, {TShipType::BB, TShipType::BC, TShipType::B});
    }
    if (firer.ShipType == TShipType::CA || landMedium) {
        return !Is(target,
                   {TShipType::AMC, TShipType::DD, TShipType::MS, TShipType::TR, TShipType::LT});
    }
    if (Is(firer, {TShipType::CL, TShipType::AMC})) {
        return Is(target,
                  {TShipType::CL, TShipType::AMC, TShipType::DD, TShipType::MS, TShipType::AV});
    }
    if (Is(firer, {TShipType::DD, TShipType::MS})) {
        return Is(target, {TShipType::AMC, TShipType::DD, TShipType::MS});
    }
    return false;
}

// Second choice: what a ship fires at when nothing of its own kind is in reach.
bool SecondChoice(TBattleState& world, const TFightingShip& firer, const TFightingShip& target,
                  int range) {
    core::TRandomGenerator& random = world.Random();
    if (Is(target, {TShipType::AV, TShipType::LT})) {
        return true;
    }
    if (target.ShipType == TShipType::TR && target.IsSinkingOrSunk() && random.Random(100) < 95) {
        return false;
    }
    const bool nearby = range < BatteryRange(world, firer, kMainGuns) / 2;
    const bool sinkingSmall =
        target.IsSinkingOrSunk() && Is(target, {TShipType::DD, TShipType::MS, TShipType::TR});
    const int ammo = firer.MainAmmoRemainingPercent();
    const TFightingShip* mainTarget = world.TargetOf(firer, combat::batteryMain);
    // No big target when the ship has no main target or her main target's type index lies past the
    // heavy cruiser's.
    const bool noBigTarget =
        mainTarget == nullptr || TypeIndex(*mainTarget) > designs::TypeIndex(TShipType::CA);
    if (Is(firer, {TShipType::BB, TShipType::BC, TShipType::B})) {
        if (IsLarge(target)) {
            return true;
        }
        if (target.ShipType == TShipType::CL && target.ShipsAimingHeavyGuns < 2 && noBigTarget &&
            random.Random(100) < ammo) {
            return true;
        }
        return nearby && noBigTarget && random.Random(100) < ammo && !sinkingSmall;
    }
    if (Is(firer, {TShipType::CA, TShipType::CL})) {
        if (TypeIndex(target) <= designs::TypeIndex(TShipType::CL)) {
            return true;
        }
        return nearby && random.Random(50) < ammo && !sinkingSmall;
    }
    return nearby || firer.IsLandTarget();
}

// Hard to make out: at night or in mist an unidentified ship that has not given itself away
// by firing.
bool HardToSee(TBattleState& world, const TFightingShip& firer, const TFightingShip& target) {
    // A ship identified by class, or one that fired last minute, is never hidden here. In the
    // first case the chance is 40 - 30 × NightFighting percent: 40 with a NightFighting of 0, 10
    // with 1. Either of the two weather values hides her 20 times in 100.
    if (target.SightingLevel >= combat::kClassIdentified || target.FiredLastMinute) {
        return false;
    }
    core::TRandomGenerator& random = world.Random();
    if (target.LightState == 2 &&
        random.Random(100) < 40 - 30 * world.NationOf(firer).NightFighting) {
        return true;
    }
    const int weather = world.Environment.Weather;
    return (weather == 0 || weather == 1) && random.Random(100) < 20;
}

// A ship's main target is its own to choose unless the player set it and it can still be
// engaged.
bool FreeForMainTarget(const TBattleState& world, TFightingShip& ship) {
    if (!ship.MainTargetSetByPlayer) {
        return true;
    }
    if (Engageable(world, ship, world.TargetOf(ship, combat::batteryMain), kMainGuns)) {
        return false;
    }
    ship.MainTargetSetByPlayer = false;
    return true;
}

// When the target cannot be engaged nothing changes, and whatever the main slot held stays.
void AimAt(const TBattleState& world, TFightingShip& ship, TFightingShip* target) {
    if (Engageable(world, ship, target, kMainGuns)) {
        ship.Targets[combat::batteryMain] = target->Id;
    }
}

} // namespace

// The weapon table's maximum range for the row's calibre, passed through the ship's GetMaxRange.
int BatteryRange(const TBattleState& world, const TFightingShip& ship, int row) {
    const int calibre = ship.Calibre[static_cast<std::size_t>(row)];
    return ship.GetMaxRange(row, world.WeaponTables.MaxRange(calibre));
}

bool CanEngage(const TBattleState& world, const TFightingShip& ship, const TFightingShip* target,
               int row) {
    return Engageable(world, ship, target, row);
}

// A computer-chosen division target is dropped every minute and chosen anew; one set by the player
// is kept while the enemy flagship can be engaged by our flagship's main guns. A failure is
// reported and leaves the target as it stood at that point.
void SelectDivisionTarget(TBattleState& world, TDivision& division) {
    try {
        TFightingShip* flag = division.Flagship();
        if (flag == nullptr) {
            return;
        }
        if (division.TargetDivision && !division.TargetSetByPlayer) {
            division.TargetDivision = {};
        }
        if (const TDivision* target = world.FindDivision(division.TargetDivision)) {
            if (Engageable(world, *flag, target->Flagship(), kMainGuns)) {
                return;
            }
            division.TargetDivision = {};
            division.TargetSetByPlayer = false;
        }
        // The candidates nearest first, so that only the ships that are looked at draw.
        std::vector<std::pair<int, TFightingShip*>> candidates;
        const int reach = BatteryRange(world, *flag, kMainGuns);
        for (const TSightedPair& pair : SightedPairs(world, *flag)) {
            TFightingShip* t = pair.Ship;
            if (!Gone(t) && Enemies(*flag, *t) && t->SightingLevel >= combat::kTypeIdentified &&
                pair.Range < reach) {
                candidates.emplace_back(pair.Range, t);
            }
        }
        // Stable, so ships at equal range keep their order in the Sighted list.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [range, t] : candidates) {
            TDivision* theirs = world.DivisionOfShip(t);
            if (theirs == nullptr) {
                continue;
            }
            // A lone enemy ship draws only a division of one: three ships meeting a single
            // destroyer look further down the list.
            const bool worthADivision = theirs->Ships.size() > 1 || division.Ships.size() == 1;
            if (worthADivision && Suitable(world, *flag, *t) && !HardToSee(world, *flag, *t)) {
                division.TargetDivision = theirs->Id;
                return;
            }
        }
    } catch (const std::exception& e) {
        world.Messages().Error("Error selecting division target!\nDivision: " +
                               division.DivisionName + "\n" + e.what());
    }
}

// Shares the target division's ships among our ships in one of three patterns, chosen by how our
// count n compares with theirs t. Ships the player still commands are skipped in the first and
// last patterns.
void SetShipTargets(TBattleState& world, TDivision& division) {
    const TDivision* target = world.FindDivision(division.TargetDivision);
    try {
        if (target == nullptr || !target->HasShips()) {
            return;
        }
        core::TRandomGenerator& random = world.Random();
        const std::vector<TFightingShip*>& own = division.Ships;
        const std::vector<TFightingShip*>& theirs = target->Ships;
        const int n = static_cast<int>(own.size());
        const int t = static_cast<int>(theirs.size());
        const auto ship = [&](int i) -> TFightingShip& {
            return *own[static_cast<std::size_t>(i)];
        };
        const auto their = [&](int i) { return theirs[static_cast<std::size_t>(i)]; };
        // As many targets or more: ship i aims at their i, so enemy ships past our count go
        // unengaged.
        if (t >= n) {
            for (int i = 0; i < n; ++i) {
                if (FreeForMainTarget(world, ship(i))) {
                    AimAt(world, ship(i), their(i));
                }
            }
            return;
        }
        // With n = 5 and t = 3, e = 2: ships 0 to 2 aim at their leader, ships 3 and 4 at their
        // ships 1 and 2. Each ship after the first keeps her own target 10 times in 100.
        if (n < 2 * t) {
            // The spare ships double up on the leading target.
            const int e = n - t;
            for (int i = 0; i < n; ++i) {
                TFightingShip& s = ship(i);
                const bool free = FreeForMainTarget(world, s);
                if (i > 0 && random.Random(100) >= 90) {
                    continue; // the captain keeps his own choice
                }
                if (!free) {
                    s.Targets[combat::batteryMain] = core::IdOf(their(random.Random(t)));
                } else if (i > e) {
                    AimAt(world, s, their(i - e));
                } else {
                    AimAt(world, s, their(0));
                }
            }
            return;
        }
        // Two ships to each target, from the rear of both lines.
        int k = t - 1;
        int i = n - 1;
        for (; i >= 0 && k >= 0; --i) {
            TFightingShip& s = ship(i);
            if (FreeForMainTarget(world, s)) {
                if (i > 0 && random.Random(100) >= 90) {
                    AimAt(world, s, their(random.Random(t)));
                } else {
                    AimAt(world, s, their(k));
                }
            }
            if ((n - 1 - i) % 2 == 1) {
                --k;
            }
        }
        // Ships left once k runs out (the leader, when n = 7 and t = 3) aim at their leader.
        for (; i >= 0; --i) {
            if (FreeForMainTarget(world, ship(i))) {
                AimAt(world, ship(i), their(0));
            }
        }
    } catch (const std::exception& e) {
        world.Messages().Error(
            "Error in TDivision.SetShipTargets\rTarget div: " +
            (target != nullptr ? target->DivisionName : std::string()) +
            " Ships: " + std::to_string(target != nullptr ? target->Ships.size() : 0) +
            "\nFiring div: " + division.DivisionName + "\n" + e.what());
    }
}

// Picks the nearest enemy of a like kind, then, failing that, the nearest the second choice will
// take, and shifts fire only if the change is worth it. A target set by the player and still
// engageable is left alone.
void SelectMainTarget(TBattleState& world, TFightingShip& ship) {
    try {
        if (!FreeForMainTarget(world, ship)) {
            return;
        }
        core::TRandomGenerator& random = world.Random();
        if (const TFightingShip* target = world.TargetOf(ship, combat::batteryMain);
            target != nullptr && target->ShipType == TShipType::TR && target->IsSinkingOrSunk()) {
            ship.Targets[combat::batteryMain] = {};
        }
        if (!HasGunsInRow(ship, kMainGuns)) {
            return;
        }
        TFightingShip* candidate = nullptr;
        int candidateRange = 0;
        const int reach = BatteryRange(world, ship, kMainGuns);
        for (const TSightedPair& pair : SightedPairs(world, ship)) {
            TFightingShip* t = pair.Ship;
            const int r = pair.Range;
            if (Gone(t) || !Enemies(ship, *t) || t->SightingLevel < combat::kTypeIdentified ||
                r >= reach) {
                continue;
            }
            // Only a ship nearer than the present candidate is looked at, and only those draw; the
            // first suitable ship is taken outright and each nearer one 60 times in 100.
            if (candidate != nullptr && r >= candidateRange) {
                continue;
            }
            if (Suitable(world, ship, *t) && (candidate == nullptr || random.Random(100) < 60)) {
                candidate = t;
                candidateRange = r;
            }
        }
        if (candidate == nullptr) {
            // This pass does not check identification or range; the Engageable test below does.
            for (const TSightedPair& pair : SightedPairs(world, ship)) {
                TFightingShip* t = pair.Ship;
                const int r = pair.Range;
                if (Gone(t) || !Enemies(ship, *t)) {
                    continue;
                }
                if (candidate != nullptr && r >= candidateRange) {
                    continue;
                }
                if (SecondChoice(world, ship, *t, r) &&
                    (candidate == nullptr || random.Random(100) < 50)) {
                    candidate = t;
                    candidateRange = r;
                }
            }
        }
        if (candidate == nullptr || ship.Aims(combat::batteryMain, *candidate)) {
            return;
        }
        // Fire shifts only when the candidate is more than a fifth nearer: with the present target
        // at 12000 yards, one at 10500 (×1.2 = 12600) leaves it, one at 9000 (10800) wins.
        if (const TFightingShip* target = world.TargetOf(ship, combat::batteryMain);
            target != nullptr &&
            candidateRange * kKeepTargetFactor >= Range(world, ship, *target)) {
            return;
        }
        // A main calibre of 6 or less takes a candidate only while nothing above calibre 10 aims
        // at her.
        if (Engageable(world, ship, candidate, kMainGuns) &&
            candidate->ShipsAimingHeavyGuns < kHeavyShootersLimit &&
            (ship.Calibre[kMainGuns] > 6 || candidate->BiggestCalibreTargetingMe <= 10)) {
            ship.Targets[combat::batteryMain] = candidate->Id;
        }
    } catch (const std::exception& e) {
        world.Messages().Error("Error selecting target!\rShip: " + ship.Name + "\n" + e.what());
    }
}

// Fills one side's slot of a secondary or tertiary row. Only the starboard call goes on to sweep
// for destroyers on either beam, and it can then write the port slot too.
void SelectSideTargets(TBattleState& world, TFightingShip& ship, int row, bool starboard) {
    try {
        if (!HasGunsInRow(ship, row)) {
            return;
        }
        // Both sides' slots lose a sunk or missing target, whichever side this call is for.
        for (bool side : {true, false}) {
            if (Gone(world.FindShip(SideSlot(ship, row, side)))) {
                SideSlot(ship, row, side) = {};
            }
        }
        core::TRandomGenerator& random = world.Random();
        const bool tertiary = row == kTertiaryGuns;
        const int reach = BatteryRange(world, ship, row);
        const bool lightTertiaries = tertiary && ship.Calibre[kTertiaryGuns] <= 3;
        // Starboard is 1 to 179 degrees off the bow and port 181 to 359; dead ahead and dead
        // astern belong to neither.
        const auto onSide = [&](int r) { return starboard ? r >= 1 && r <= 179 : r >= 181; };
        TFightingShip* candidate = nullptr;
        int best = 0;
        for (const TSightedPair& pair : SightedPairs(world, ship)) {
            TFightingShip* t = pair.Ship;
            if (Gone(t) || !Enemies(ship, *t) || t->ShipsFiringAtMe > kSideTargetShooters ||
                t->SightingLevel < combat::kTypeIdentified || pair.Range >= reach ||
                !onSide(RelativeBearing(world, ship, pair))) {
                continue;
            }
            // Tertiaries consider each ship only 6 times in 10, and tertiaries of calibre 3 or
            // less consider only destroyers.
            if (tertiary &&
                (random.Random(10) >= 6 || (lightTertiaries && t->ShipType != TShipType::DD))) {
                continue;
            }
            const int r = pair.Range;
            // The nearest ship wins, except that a destroyer displaces a candidate of another type
            // if she is within twice its range: a cruiser at 6000 gives way to a destroyer at
            // 11000.
            const bool nearer = candidate == nullptr || r < best;
            const bool destroyerInstead = candidate != nullptr && t->ShipType == TShipType::DD &&
                                          candidate->ShipType != TShipType::DD && r < 2 * best;
            if (nearer || destroyerInstead) {
                candidate = t;
                best = r;
            }
        }
        const bool sinkingTransport = candidate != nullptr &&
                                      candidate->ShipType == TShipType::TR &&
                                      candidate->IsSinkingOrSunk();
        // Tertiaries always take the candidate; secondaries take her 7 times in 10. A sinking
        // transport is never set.
        if (candidate != nullptr && !sinkingTransport && (tertiary || random.Random(10) < 7)) {
            SideSlot(ship, row, starboard) = candidate->Id;
        }
        if (!starboard) {
            return;
        }
        // Destroyers on either beam draw the light guns' fire.
        const bool transport = candidate != nullptr && candidate->ShipType == TShipType::TR;
        // The sweep always runs when the candidate is a transport, otherwise 4 times in 10 for
        // tertiaries and 6 in 10 for secondaries.
        if (!transport && random.Random(10) >= (tertiary ? 4 : 6)) {
            return;
        }
        // With no candidate the sweep's bar is the full battery range.
        if (candidate == nullptr) {
            best = BatteryRange(world, ship, row);
        }
        for (const TSightedPair& pair : SightedPairs(world, ship)) {
            TFightingShip* t = pair.Ship;
            const int r = pair.Range;
            // A destroyer must be inside the reach and under 1.2 times the best range so far; each
            // one assigned becomes the new bar.
            if (Gone(t) || !Enemies(ship, *t) || t->ShipType != TShipType::DD ||
                t->ShipsFiringAtMe >= kHeavyShootersLimit ||
                t->SightingLevel < combat::kTypeIdentified || r >= reach ||
                r >= kKeepTargetFactor * best) {
                continue;
            }
            const int bearing = RelativeBearing(world, ship, pair);
            bool assigned = false;
            // Only the beams count here: 46 to 134 degrees is starboard, 226 to 314 port.
            if (bearing >= 46 && bearing <= 134) {
                SideSlot(ship, row, true) = t->Id;
                assigned = true;
            } else if (bearing >= 226 && bearing <= 314) {
                SideSlot(ship, row, false) = t->Id;
                assigned = true;
            }
            if (assigned) {
                best = r;
                // After each assignment the sweep stops 6 times in 10.
                if (random.Random(10) < 6) {
                    break;
                }
            }
        }
    } catch (const std::exception& e) {
        world.Messages().Error("Error selecting secondary target!\rShip: " + ship.Name + "\n" +
                               e.what());
    }
}

void CheckSideArcs(TBattleState& world, TFightingShip& ship) {
    ship.DropOutOfArcSecondaryTargets(world);
}

// One exception ends the whole pass, reporting the ship and division it was working on.
void SelectTargetsForAllDivisions(TBattleState& world) {
    const TFightingShip* current = nullptr;
    const TDivision* currentDivision = nullptr;
    try {
        for (const auto& d : world.Divisions) {
            TDivision& division = *d;
            currentDivision = &division;
            if (!division.HasShips()) {
                continue;
            }
            // A hold for uncertain identity lasts the minute it was decided in; the check is
            // made again each minute. The flagship's doubt of last minute still spreads.
            const bool flagshipHeld = division.Flagship()->HoldFireUncertain;
            for (TFightingShip* s : division.Ships) {
                s->HoldFireUncertain = false;
                s->Engaged = false;
            }
            // A computer-controlled division never holds fire or torpedoes.
            if (division.AIControl) {
                division.HoldFireMinutes = 0;
                division.HoldTorpedoFire = false;
            }
            // A division holding fire drops every ship's targets and chooses none.
            if (division.HoldFireMinutes > 0) {
                for (TFightingShip* s : division.Ships) {
                    DropAllTargets(*s);
                }
                continue;
            }
            // The division target is reconsidered only while its flagship was seen this minute.
            if (division.Flagship()->SeenThisMinute) {
                SelectDivisionTarget(world, division);
                if (division.TargetDivision) {
                    SetShipTargets(world, division);
                }
            }
            for (std::size_t i = 0; i < division.Ships.size(); ++i) {
                TFightingShip& ship = *division.Ships[i];
                current = &ship;
                if (i > 0 && flagshipHeld && world.Random().Random(100) < kHoldFireSpread) {
                    ship.HoldFireUncertain = true;
                }
                // A slot whose target is gone or out of that battery's range is cleared, seen or
                // not.
                for (const combat::TBattery battery : combat::kBatteryOrder) {
                    combat::TShipId& slot = ship.Targets[battery];
                    const TFightingShip* target = world.FindShip(slot);
                    if (slot && (Gone(target) ||
                                 Range(world, ship, *target) >=
                                     BatteryRange(world, ship, combat::GunLevelOf(battery)))) {
                        slot = {};
                    }
                }
                // A ship not seen this minute keeps the slots that survived but chooses nothing
                // new.
                if (!ship.SeenThisMinute) {
                    continue;
                }
                SelectMainTarget(world, ship);
                SelectSideTargets(world, ship, kSecondaryGuns, true);
                SelectSideTargets(world, ship, kSecondaryGuns, false);
                SelectSideTargets(world, ship, kTertiaryGuns, true);
                SelectSideTargets(world, ship, kTertiaryGuns, false);
                CheckSideArcs(world, ship);
            }
            current = nullptr;
        }
    } catch (const std::exception& e) {
        std::string text = "Error in SelectTargetsForAllDivisions procedure!\r";
        if (current != nullptr) {
            text += "Ship: " + current->Name + "\n";
        }
        if (currentDivision != nullptr) {
            text += "Division: " + currentDivision->DivisionName + "\n";
        }
        world.Messages().Error(text + e.what());
    }
}

// Resets each ship's tallies and then counts afresh from the present Targets slots.
void CountFirePressure(TBattleState& world) {
    for (const auto& ship : world.Ships) {
        TFightingShip& x = *ship;
        x.ShipsFiringAtMe = 0;
        x.ShipsAimingLightGuns = 0;
        x.ShipsAimingMediumGuns = 0;
        x.ShipsAimingHeavyGuns = 0;
        x.BiggestCalibreTargetingMe = 0;
        x.Flinch = false;
        x.HitByMainGunsThisMinute = false;
    }
    const auto count = [](TFightingShip* x, int c) {
        // Fire at a ship at or below kUnseen is not counted at all.
        if (x == nullptr || x->SightingLevel <= combat::kUnseen) {
            return;
        }
        // Calibres 4–5 count as light, 6–10 as medium and 11–20 as heavy; any other calibre still
        // adds a shooter and may set the biggest calibre.
        if (c >= 4 && c <= 5) {
            ++x->ShipsAimingLightGuns;
        } else if (c >= 6 && c <= 10) {
            ++x->ShipsAimingMediumGuns;
        } else if (c >= 11 && c <= 20) {
            ++x->ShipsAimingHeavyGuns;
        }
        ++x->ShipsFiringAtMe;
        x->BiggestCalibreTargetingMe = std::max(x->BiggestCalibreTargetingMe, c);
    };
    // Each shooter counts once against each ship it aims at: with its main guns at its main
    // target, else with its secondaries at a secondary target.
    for (const auto& ship : world.Ships) {
        TFightingShip& s = *ship;
        if (s.Sunk) {
            continue;
        }
        TFightingShip* mainCounted = nullptr;
        TFightingShip* mainTarget = world.TargetOf(s, combat::batteryMain);
        // Main guns of calibre 3 or less, and all tertiary fire, add nothing.
        if (mainTarget != nullptr && s.Calibre[kMainGuns] > kCountedCalibre) {
            mainCounted = mainTarget;
            count(mainCounted, s.Calibre[kMainGuns]);
        }
        if (s.Calibre[kSecondaryGuns] > kCountedCalibre) {
            TFightingShip* port = world.TargetOf(s, combat::batterySecondaryPort);
            TFightingShip* starboard = world.TargetOf(s, combat::batterySecondaryStarboard);
            // A secondary target equal to the counted main target, or to the port target, is not
            // counted twice for one shooter.
            if (port != mainCounted) {
                count(port, s.Calibre[kSecondaryGuns]);
            }
            if (starboard != mainCounted && starboard != port) {
                count(starboard, s.Calibre[kSecondaryGuns]);
            }
        }
    }
    for (const auto& ship : world.Ships) {
        TFightingShip& x = *ship;
        // A destroyer with 4-inch main guns under fire from 4 ships whose heaviest calibre is 5
        // flinches; under 3 ships of calibre 6 she does not.
        if ((x.ShipType == TShipType::CL || x.ShipType == TShipType::DD) &&
            x.CurrentMaxSpeed() >= kFlinchSpeed) {
            x.Flinch = (x.ShipsFiringAtMe > kFlinchShooters &&
                        x.BiggestCalibreTargetingMe >= x.Calibre[kMainGuns]) ||
                       x.BiggestCalibreTargetingMe > kFlinchCalibre;
        }
    }
}

namespace {

// The messages of a salvo go to the minute's log; its line to the gunnery log.
void Record(TBattleState& world, const TFightingShip& firer, const TFightingShip& target,
            const combat::TSalvo& salvo, int level) {
    for (const combat::TSalvoMessage& m : salvo.Messages) {
        world.Log.AddLogLine(m.Text, m.Owner);
    }
    if (!salvo.LogLine.empty()) {
        world.GunneryLog.Add(salvo.LogLine);
    }
    if (salvo.Rounds > 0) {
        const int sound = world.Preferences.Log.SoundOption;
        // Sound option 0 sets the gunfire flag for any salvo that fires rounds, option 1 only for
        // a salvo that opened fire.
        if (sound == 0 || (sound == 1 && salvo.OpenedFire)) {
            world.Log.SetGunfireFlag();
        }
        const bool blewUp = std::any_of(salvo.HitResults.begin(), salvo.HitResults.end(),
                                        [](const combat::THitResult& hit) { return hit.BlewUp; });
        // One fire line per salvo that fired rounds, noting whether any hit blew the target up.
        world.FireLines.push_back({firer.Id, target.Id, firer.Side,
                                   firer.Calibre[static_cast<std::size_t>(level)], salvo.Rounds,
                                   salvo.Hits, salvo.Straddle, blewUp, salvo.Splashes});
    }
}

// A sinking ship, or one that collided and now lies stopped, does not fire.
void FireShip(TBattleState& world, TFightingShip& ship, const TMinuteFacts& facts) {
    if (ship.IsSinkingOrSunk() || (ship.Collided && ship.CurrentSpeed == 0)) {
        return;
    }
    struct TAimedBattery {
        TFightingShip* target;
        int level;
    };
    // The targets as the minute's selection left them: a battery's fire does not move another's.
    std::array<TAimedBattery, combat::kBatteries> batteries{};
    for (std::size_t i = 0; i < batteries.size(); ++i) {
        const combat::TBattery battery = combat::kBatteryOrder[i];
        batteries[i] = {world.TargetOf(ship, battery), combat::GunLevelOf(battery)};
    }
    // Worked out only once a battery has a live target and guns, so a ship with nothing to fire at
    // computes no light.
    std::optional<TFireLight> light; // the same for every battery of the ship
    for (const TAimedBattery& battery : batteries) {
        TFightingShip* target = battery.target;
        if (target == nullptr || target->Sunk ||
            ship.Calibre[static_cast<std::size_t>(battery.level)] <= 0) {
            continue;
        }
        const combat::TGunneryConditions conditions =
            GunneryConditions(world, ship, *target, facts, world.Messages(), world.GunDataWarnings);
        if (!light) {
            light = FireLight(world, ship, facts.Sun);
        }
        const combat::TFireGeometry geometry =
            FireGeometry(world, ship, *target, *light, world.Messages());
        const combat::TSalvo salvo = combat::FireGuns(ship, target, battery.level, geometry,
                                                      conditions, world.Random(), world.Cosmetic());
        Record(world, ship, *target, salvo, battery.level);
        // Only main-gun rounds mark the ship as engaged.
        if (battery.level == kMainGuns && salvo.Rounds > 0) {
            ship.Engaged = true;
        }
    }
}

} // namespace

// Moves this minute's firing flag to last minute, where HardToSee reads it, and clears it for the
// next minute.
void RememberGunfire(TBattleState& world) {
    for (const auto& s : world.Ships) {
        s->FiredLastMinute = s->FiredThisMinute;
        s->FiredThisMinute = false;
    }
}

// Clears the hit and round counts before any ship fires, so each minute's counts start from zero.
void FireAllShips(TBattleState& world) {
    const TMinuteFacts facts = FactsOfTheMinute(world);
    for (const auto& ship : world.Ships) {
        TFightingShip& s = *ship;
        s.RoundsFiredAtMeLastTurn = s.RoundsFiredAtMeThisMinute;
        s.RoundsFiredAtMeThisMinute = 0;
        s.HitsThisMinute = 0;
        s.HeavyHitsThisMinute = 0;
    }
    world.Log.ClearGunfireFlag();
    world.FireLines.clear();
    std::vector<TFightingShip*> order;
    order.reserve(world.Ships.size());
    for (const auto& ship : world.Ships) {
        order.push_back(ship.get());
    }
    // Half the time the ships fire from last to first, so no ship always fires ahead of the
    // others.
    if (world.Random().Random(100) >= 50) {
        std::reverse(order.begin(), order.end());
    }
    for (TFightingShip* ship : order) {
        // Each ship fires under its own guard, so a failure reports her name and the rest still
        // fire.
        core::RunGuarded(world.Messages(), "FireAllShips", ship->Name,
                         [&] { FireShip(world, *ship, facts); });
    }
    // The heaviest shell that fell round each ship is remembered for a minute: it shakes the
    // aim of the ship's own gunners next minute.
    for (const auto& ship : world.Ships) {
        ship->CalibreAtMeLastTurn = ship->BiggestCalibreAtMe;
        ship->BiggestCalibreAtMe = 0;
        // Collided is cleared here, so FireShip only ever sees collisions from the minute's own
        // movement.
        ship->Collided = false;
    }
}

// Nearest enemy of the ship's own kind first, then a wider field. Transports and ships not
// identified by type are never chosen, and battery range plays no part.
TFightingShip* GetMainEnemy(TBattleState& world, const TFightingShip& ship) {
    try {
        const auto nearest = [&](auto matches) {
            TFightingShip* best = nullptr;
            int bestRange = 0;
            for (const TSightedPair& pair : SightedPairs(world, ship)) {
                TFightingShip* t = pair.Ship;
                const int r = pair.Range;
                if (Gone(t) || !Enemies(ship, *t) || t->ShipType == TShipType::TR ||
                    t->SightingLevel < combat::kTypeIdentified || !matches(*t)) {
                    continue;
                }
                if (best == nullptr || r < bestRange) {
                    best = t;
                    bestRange = r;
                }
            }
            return best;
        };
        const int upToCA = designs::TypeIndex(TShipType::CA);
        const int upToCL = designs::TypeIndex(TShipType::CL);
        TFightingShip* enemy = nullptr;
        // A B-type ship skips this first stage and goes straight to the wider field of types up to
        // the heavy cruiser.
        if (Is(ship, {TShipType::BB, TShipType::BC})) {
            enemy = nearest([](const TFightingShip& t) {
                return Is(t, {TShipType::BB, TShipType::BC, TShipType::B});
            });
        } else if (ship.ShipType == TShipType::CA) {
            enemy = nearest([](const TFightingShip& t) { return t.ShipType == TShipType::CA; });
        } else if (Is(ship, {TShipType::CL, TShipType::AMC})) {
            enemy = nearest([](const TFightingShip& t) {
                return Is(t, {TShipType::CL, TShipType::AMC});
            });
        } else if (ship.ShipType == TShipType::DD) {
            enemy = nearest([](const TFightingShip& t) {
                return Is(t, {TShipType::DD, TShipType::MS});
            });
        }
        // Ship types not named in either stage, and any failure, answer nullptr.
        if (enemy != nullptr) {
            return enemy;
        }
        if (Is(ship, {TShipType::BB, TShipType::BC, TShipType::B})) {
            return nearest([&](const TFightingShip& t) { return TypeIndex(t) <= upToCA; });
        }
        if (ship.ShipType == TShipType::CA) {
            return nearest([&](const TFightingShip& t) { return TypeIndex(t) <= upToCL; });
        }
        if (Is(ship, {TShipType::CL, TShipType::AMC, TShipType::DD})) {
            return nearest([](const TFightingShip&) { return true; });
        }
    } catch (const std::exception& e) {
        world.Messages().Error("Error GetMainEnemy procedure!\rDivision: " + ship.Name + "\n" +
                               e.what());
    }
    return nullptr;
}

} // namespace tarnwake::engine
