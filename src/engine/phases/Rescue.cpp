/*
 * Sends light ships to pick up survivors from sunken ships and keeps count of who holds them.
 * OfferRescue walks the wrecks and, for each, offers the rescue to divisions whose flagship is
 * close, unthreatened and fit. The player's force is asked; other divisions decide by a roll.
 * StartRescue marks the wreck BeingRescued and points the rescuing division, or a ship detached
 * from it, at the wreck under computer control. ContinueRescue then adds boatloads each minute to
 * a per-rescuer record kept on the wreck. SurvivorsAboard and LoseSurvivorsAboard read and close
 * those records.
 */
#include "engine/phases/Rescue.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "engine/BattleState.h"
#include "engine/phases/Detach.h"
#include "engine/services/ComputerOpponent.h"
#include "map/Geometry.h"

#include <algorithm>
#include <vector>

namespace tarnwake::engine {

using combat::TDivision;
using combat::TFightingShip;
using designs::TShipType;

namespace {

// Boats are lowered only when stopped close by; beyond this the rescue is given up.
constexpr double kPickUpYards = 2999.0;
constexpr int kPickUpSpeed = 5;
// Between kPickUpYards and this range the rescuer keeps steering for the wreck but picks nobody
// up; beyond it ContinueRescue ends the rescue.
constexpr double kGiveUpYards = 10100.0;
// A minute's boatloads: a destroyer's crew is small, a minesweeper's smaller still.
constexpr int kMinesweeperSurvivors = 6;
constexpr int kDestroyerSurvivors = 12;
// Each count is the bound handed to Random for one minute's boatload in ContinueRescue.
constexpr int kOtherSurvivors = 20;
// Offers: only ships near the wreck, with no enemy near it and none in sight of the rescuer,
// and fit enough to stop.
constexpr double kOfferYards = 9999.0;
// Measured from the wreck against every sighted enemy ship, not only those the rescuer has in
// sight.
constexpr double kEnemyNearWreckYards = 10000.0;
constexpr double kDestroyerClearYards = 10000.0;
constexpr double kCruiserClearYards = 18000.0;
// The damage of the ship that would stop, which is the detached rear ship when there is one, must
// stay below this percentage.
constexpr int kRescuerDamage = 50;

// Frees the wreck for a later offer and clears the division's target; if the wreck is no longer
// among the sunk ships, only the division is cleared.
void EndRescue(TBattleState& world, TDivision& division) {
    if (TFightingShip* wreck = world.FindSunkShip(division.RescueTarget)) {
        wreck->BeingRescued = false;
    }
    division.RescueTarget = {};
}

// Finds the rescuer's open record on the wreck or appends a new one with nobody picked up. A
// record lost with its rescuer is skipped, so a later rescue opens a fresh one. The reference
// points into Rescues and lasts only until that vector grows again.
combat::TRescue& RescueBy(TFightingShip& wreck, const TFightingShip& rescuer) {
    for (combat::TRescue& r : wreck.Rescues) {
        if (r.Rescuer == rescuer.Id && !r.LostWithRescuer) {
            return r;
        }
    }
    wreck.Rescues.push_back({rescuer.Id, rescuer.Name, 0, false});
    return wreck.Rescues.back();
}

// A light ship that can stop: nothing in sight near enough to threaten her.
bool MayStop(const TBattleState& world, const TFightingShip& ship) {
    double clear = 0.0;
    if (ship.ShipType == TShipType::DD) {
        clear = kDestroyerClearYards;
    } else if (ship.ShipType == TShipType::CL) {
        clear = kCruiserClearYards;
    } else {
        return false;
    }
    // Only ships in this ship's own Sighted list count, whatever their side.
    const auto sighted = combat::ShipsNamed(world, ship.Sighted);
    return std::none_of(sighted.begin(), sighted.end(), [&](const TFightingShip* s) {
        return combat::RangeYards(ship, *s) < clear;
    });
}

// Any ship in play of another side that is not neutral counts once it has been sighted at all,
// whoever sighted it.
bool EnemySeenNear(const TBattleState& world, int side, const TFightingShip& wreck) {
    return std::any_of(world.Ships.begin(), world.Ships.end(), [&](const auto& s) {
        return s->Side != side && s->Side != core::sideNeutral && s->InPlay() &&
               s->SightingLevel > combat::kUnseen &&
               combat::RangeYards(*s, wreck) < kEnemyNearWreckYards;
    });
}

bool LayingMines(const TDivision& division) {
    return std::any_of(division.Ships.begin(), division.Ships.end(),
                       [](const TFightingShip* s) { return s->LayingMinefield(); });
}

void StartRescue(TBattleState& world, TDivision& division, TFightingShip* detached,
                 TFightingShip& wreck) {
    // Putting the rescuing division under computer control lets the rescue steer itself even in a
    // player's force.
    const auto prepare = [&wreck](TDivision& rescuing) {
        rescuing.SecondPoint = wreck.Position();
        rescuing.RescueTarget = wreck.Id;
        rescuing.AIControl = true;
    };
    wreck.BeingRescued = true;
    if (detached != nullptr) {
        // prepare is handed to DetachShip rather than applied to the parent division.
        DetachShip(world, division, detached, prepare);
    } else {
        prepare(division);
    }
}

// Offers the rescue to one division; answers whether a rescue started.
bool Offer(TBattleState& world, TDivision& division, TFightingShip* detached,
           TFightingShip& wreck) {
    const combat::TForce* force = world.FindForce(division.Force);
    // The question is put only to a player-steered force while the player is not just watching.
    const bool player =
        world.PlayerSide != core::sideWatching && force != nullptr && force->PlayerSteered;
    if (!player || world.RescueYesToAll) {
        // Both computer divisions and a player's earlier Yes to all go by this roll, so even Yes
        // to all can decline a wreck.
        if (world.Random().Random(100) >= 30) {
            StartRescue(world, division, detached, wreck);
            return true;
        }
        return false;
    }
    // A wreck the player has declined is not asked about again.
    if (wreck.RescueAsked || world.RescueNoToAll) {
        return false;
    }
    // An enemy wreck is named as identified, not by her true name.
    const std::string name = wreck.Side == division.Side ? wreck.Name : wreck.IdentifiedName();
    const std::string question = detached != nullptr
                                     ? "Do you want to detach " + detached->Name +
                                           " to pick up survivors from " + name + " ?"
                                     : "Do you want " + division.Flagship()->Name +
                                           " to pick up survivors from " + name + " ?";
    switch (world.Messages().Ask(question, core::kYesNoAll, core::btYes)) {
    case core::btYesToAll:
        world.RescueYesToAll = true;
        [[fallthrough]];
    case core::btYes:
        StartRescue(world, division, detached, wreck);
        return true;
    case core::btNoToAll:
        world.RescueNoToAll = true;
        [[fallthrough]];
    default:
        // Every refusal, No to all included, marks the wreck as asked.
        wreck.RescueAsked = true;
        return false;
    }
}

} // namespace

void OfferRescue(TBattleState& world) {
    std::vector<TFightingShip*> wrecks;
    for (const auto& s : world.SunkShips) {
        wrecks.push_back(s.get());
    }
    for (TFightingShip* wreck : wrecks) {
        // Nobody finds men in the water in the dark; the wrecks in daylight are still offered.
        if (wreck->LightState == combat::kLightNight || wreck->BeingRescued ||
            wreck->IsLandTarget()) {
            continue;
        }
        for (TDivision* d : world.AllDivisions()) {
            TFightingShip* flag = d->Flagship();
            // Divisions already rescuing, laying mines, or without a flagship in play are skipped.
            if (flag == nullptr || !flag->InPlay() || d->RescueTarget || LayingMines(*d)) {
                continue;
            }
            const double range = combat::RangeYards(*flag, *wreck);
            if (range >= kOfferYards || range >= world.Environment.DayRange ||
                EnemySeenNear(world, d->Side, *wreck) || !MayStop(world, *flag)) {
                continue;
            }
            // A single-ship division sends its flagship; a larger one detaches its rear ship.
            TFightingShip* detached = d->Ships.size() == 1 ? nullptr : d->RearShip();
            const TFightingShip& rescuer = detached != nullptr ? *detached : *flag;
            if (rescuer.DamagePercentage() >= kRescuerDamage) {
                continue;
            }
            if (Offer(world, *d, detached, *wreck)) {
                // Once a division takes the rescue, no other division is offered this wreck. After
                // a refusal the loop goes on, but a player refusal has marked the wreck as asked,
                // so only a roll can still start the rescue.
                break;
            }
        }
    }
}

// Answers false when the wreck or the flagship is gone, so the division's minute goes on as usual.
bool ContinueRescue(TBattleState& world, TDivision& division) {
    TFightingShip* wreck = world.FindSunkShip(division.RescueTarget);
    TFightingShip* flag = division.Flagship();
    if (wreck == nullptr || flag == nullptr) {
        return false;
    }
    // A sinking rescuer ends the rescue and the division's minute; her record stays until
    // LoseSurvivorsAboard closes it.
    if (flag->IsSinkingOrSunk()) {
        EndRescue(world, division);
        return true;
    }
    const double range = combat::RangeYards(*flag, *wreck);
    // For example, at 5,000 yards the flagship takes nobody aboard and keeps closing; at 11,000
    // yards the rescue ends and a computer division decides afresh.
    if (range > kPickUpYards || flag->CurrentSpeed > kPickUpSpeed) {
        if (range > kGiveUpYards) {
            EndRescue(world, division);
            if (division.AIControl) {
                world.Opponent().DivisionDecides(world, division);
            }
        }
        return false;
    }
    const int most = wreck->ShipType == TShipType::MS   ? kMinesweeperSurvivors
                     : wreck->ShipType == TShipType::DD ? kDestroyerSurvivors
                                                        : kOtherSurvivors;
    // Survivors are counted on the current flagship's record on the wreck.
    combat::TRescue& rescue = RescueBy(*wreck, *flag);
    rescue.Picked += world.Random().Random(most);
    const bool seen = world.PlayerMaySee(*flag);
    if (world.Random().Random(6) == 1) {
        // On this roll the rescue is over: the division resumes its median speed and drops the
        // target without EndRescue.
        division.Speed = division.MedianSpeed();
        // The wreck stays marked: her survivors have been found and nobody is sent again.
        division.RescueTarget = {};
        if (seen) {
            world.Log.AddLogLine(flag->Name + " has picked up " + std::to_string(rescue.Picked) +
                                     " survivors from " + wreck->Name,
                                 flag);
        }
    } else if (seen) {
        world.Log.AddLogLine(flag->Name + " is picking up survivors from " + wreck->Name, flag);
    }
    return false;
}

// Sums Picked over every wreck's records for this ship, skipping those lost with her.
int SurvivorsAboard(const TBattleState& world, const TFightingShip& ship) {
    int n = 0;
    for (const auto& wreck : world.SunkShips) {
        for (const combat::TRescue& r : wreck->Rescues) {
            n += r.Rescuer == ship.Id && !r.LostWithRescuer ? r.Picked : 0;
        }
    }
    return n;
}

// Marks every record of this ship as lost, so SurvivorsAboard stops counting it and RescueBy opens
// a fresh record for any later rescue by the same Id.
void LoseSurvivorsAboard(TBattleState& world, const TFightingShip& ship) {
    for (const auto& wreck : world.SunkShips) {
        for (combat::TRescue& r : wreck->Rescues) {
            if (r.Rescuer == ship.Id) {
                r.LostWithRescuer = true;
            }
        }
    }
}

} // namespace tarnwake::engine
