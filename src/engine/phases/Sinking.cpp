/*
 * Runs the once-a-minute sinking check and the end-of-scenario sinking. AllShipsCheckSinkings
 * walks every ship, applies the minute's speed change, and announces once each ship that has begun
 * to sink. It collects the ships that have sunk, then announces and retires them after the walk.
 * SinkAllSinking runs damage control to its end for each ship still in play, then marks every ship
 * that is sinking or sunk as sunk and retires it. Both report any std::exception through the
 * message service instead of letting it escape.
 */
#include "engine/phases/Sinking.h"

#include "combat/DamageControl.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "core/Messages.h"
#include "engine/BattleState.h"
#include "engine/phases/Movement.h"
#include "engine/phases/Rescue.h"

#include <stdexcept>
#include <vector>

namespace tarnwake::engine {

using combat::TDivision;
using combat::TFightingShip;

namespace {

// Rounds of damage control at the end of a scenario: long enough for any ship abandoned or
// sinking to have gone down.
constexpr int kFinalRounds = 201;
// Ships still afloat at the end are taken to steam slowly for home.
constexpr int kFinalSpeed = 10;

// Whether the player is told the ship is going down: a ship of a force the player commands
// (every ship when the player watches).
bool TellPlayerSinking(const TBattleState& world, const TDivision* division,
                       const TFightingShip& ship) {
    // Neutral shipping and land targets never get this notice. A watching player hears of every
    // other ship. Otherwise only ships whose division belongs to a player-steered force are
    // announced, so a ship with no division, or whose force is not found, stays silent.
    if (ship.Side == core::sideNeutral || ship.IsLandTarget()) {
        return false;
    }
    if (world.PlayerSide == core::sideWatching) {
        return true;
    }
    const combat::TForce* force = division != nullptr ? world.FindForce(division->Force) : nullptr;
    return force != nullptr && force->PlayerSteered;
}

void AnnounceSunk(TBattleState& world, const TFightingShip& ship) {
    // A land target is reported when the player may see it or it is identified. A ship is named
    // plainly when the player may see it, or by its identified name when it is only identified.
    // Otherwise no line is written.
    const bool own = world.PlayerMaySee(ship);
    const bool identified = ship.SightingLevel >= combat::kTypeIdentified;
    if (ship.IsLandTarget()) {
        if (own || identified) {
            world.Log.AddLogLine("8" + ship.Name + " destroyed!", &ship);
        }
    } else if (own) {
        world.Log.AddLogLine("5" + ship.Name + " has sunk!", &ship);
    } else if (identified) {
        world.Log.AddLogLine("5The enemy ship " + ship.IdentifiedName() + " has sunk!", &ship);
    }
}

// The ship leaves the game for the sunk list, with the survivors she had picked up.
void Lose(TBattleState& world, TFightingShip& ship) {
    // The loss time is the current clock, stamped before the survivors aboard are dealt with and
    // the ship is retired.
    ship.TimeOfLoss = world.Clock;
    LoseSurvivorsAboard(world, ship);
    world.RetireShip(&ship);
}

} // namespace

void AllShipsCheckSinkings(TBattleState& world) {
    try {
        std::vector<TFightingShip*> sunk;
        // The walk runs from the back of the list. Every ship gets its speed change for the
        // minute, whether or not it is sinking.
        for (auto it = world.Ships.rbegin(); it != world.Ships.rend(); ++it) {
            TFightingShip& ship = **it;
            ChangeSpeedForMinute(ship);
            if (ship.IsSinkingOrSunk() && !ship.SinkingAnnounced) {
                // The flag is set even when the player is not told, so each ship is considered for
                // this notice only once.
                ship.SinkingAnnounced = true;
                if (TellPlayerSinking(world, world.DivisionOfShip(&ship), ship)) {
                    world.Log.AddLogLine("5" + ship.Name + " is sinking!", &ship);
                }
            }
            if (ship.Sunk) {
                sunk.push_back(&ship);
            }
        }
        // Sunk ships leave only after the walk, so no ship leaves world.Ships while it is being
        // iterated.
        for (TFightingShip* ship : sunk) {
            AnnounceSunk(world, *ship);
            Lose(world, *ship);
        }
    } catch (const std::exception& e) {
        // An exception ends the whole pass: ships already retired stay retired, and the rest of
        // `sunk` is not processed this minute.
        world.Messages().Error(std::string("Error in AllShipsCheckSinkings!\r") + e.what());
    }
}

void SinkAllSinking(TBattleState& world) {
    try {
        for (const auto& d : world.Divisions) {
            for (TFightingShip* ship : d->Ships) {
                if (!ship->InPlay()) {
                    continue;
                }
                // Each ship still in play gets speed 10 before its final damage control.
                ship->CurrentSpeed = kFinalSpeed;
                combat::TDamageControlConditions c;
                c.DamageControl = world.NationOf(*ship).DamageControl;
                c.GameDay = static_cast<int>(world.Clock);
                c.SeaState = world.Environment.WindForce;
                c.Time = core::FormatTime(world.Clock);
                c.Known = ship->PlayerCommanded;
                c.InDivision = true;
                c.DivisionSpeed = d->Speed;
                // The same conditions are used for up to 201 rounds, and the rounds stop early as
                // soon as the ship has sunk.
                for (int round = 0; round < kFinalRounds && !ship->Sunk; ++round) {
                    combat::ShipDamageControl(*ship, c, world.Random());
                }
            }
        }
        std::vector<TFightingShip*> lost;
        for (const auto& ship : world.Ships) {
            // Every ship, in play or not, ends at class-identified sighting level.
            ship->SightingLevel = combat::kClassIdentified;
            if (ship->IsSinkingOrSunk()) {
                lost.push_back(ship.get());
            }
        }
        // Sinking is cleared and Sunk is set, so after this pass no ship is left half-sunk. Every
        // such ship leaves through Lose.
        for (TFightingShip* ship : lost) {
            ship->Sinking = 0;
            ship->Sunk = true;
            Lose(world, *ship);
        }
    } catch (const std::exception& e) {
        world.Messages().Error(std::string("Error in SinkAllSinking procedure!\r") + e.what());
    }
}

} // namespace tarnwake::engine
