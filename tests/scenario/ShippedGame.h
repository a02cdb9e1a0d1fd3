/*
 * Starts a shipped scenario from the game folder, with a temporary user folder, headless message
 * recording and silent sound, for one player side and a random seed. The members must stay in this
 * order, because `world` is built from references to `messages` and `sound` and from `userDir`'s
 * path. `Ship` and `Division` throw `std::out_of_range` when no live ship or division has the
 * name, while `Sunk` returns null. `Logged` searches the full log, and `Asked` searches only
 * confirmation messages. `AllSeeAllWithin` writes the sighting state directly instead of running a
 * sighting pass.
 */
#pragma once

// A game of a shipped scenario as the player starts it, with every message recorded, and the
// look-ups the battle tests use.

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "core/Messages.h"
#include "core/Sound.h"
#include "engine/BattleState.h"
#include "map/Geometry.h"
#include "scenario/GameStart.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tarnwake::testing {

struct TShippedGame {
    TTempDir userDir;
    core::THeadlessMessages messages{nullptr};
    core::TSilentSound sound;
    engine::TBattleState world{messages, sound,
                               core::TGameFolders(ShippedGameDir(), userDir.Path())};

    // The player on `side` (core::sideWatching: the computer commands both).
    TShippedGame(const std::string& scenario, int side, std::uint64_t seed) {
        scenario::TGameSetup setup;
        setup.ScenarioName = scenario;
        setup.ScenarioFile = *scenario::FindScenario(world.Folders(), setup.ScenarioName);
        // Side 0 gives {false, true}, so the computer commands side 1. Side 1 gives {true, false}.
        // Any other value, such as `core::sideWatching`, leaves both sides to the computer.
        setup.Sides.ComputerCommanded = {side != 0, side != 1};
        setup.Seed = seed;
        world.Preferences.AutosaveMinutes = 0;
        // A non-fatal check, so a failed start is reported but the object is still built.
        EXPECT_TRUE(scenario::StartGame(world, setup));
    }

    combat::TFightingShip& Ship(const std::string& name) const {
        for (const auto& s : world.Ships) {
            if (s->Name == name) {
                return *s;
            }
        }
        throw std::out_of_range("no ship " + name);
    }

    combat::TDivision& Division(const std::string& name) const {
        for (const auto& d : world.Divisions) {
            if (d->DivisionName == name) {
                return *d;
            }
        }
        throw std::out_of_range("no division " + name);
    }

    const combat::TFightingShip* Sunk(const std::string& name) const {
        for (const auto& s : world.SunkShips) {
            if (s->Name == name) {
                return s.get();
            }
        }
        return nullptr;
    }

    bool Logged(const std::string& fragment) const {
        const auto& full = world.Log.FullLog();
        return std::any_of(full.begin(), full.end(), [&](const engine::TFullLogEntry& e) {
            return e.line.find(fragment) != std::string::npos;
        });
    }

    bool Asked(const std::string& fragment) const {
        const auto& shown = messages.Shown();
        return std::any_of(shown.begin(), shown.end(), [&](const auto& m) {
            return m.kind == core::TMessageKind::Confirmation &&
                   m.text.find(fragment) != std::string::npos;
        });
    }

    // Every ship sees every enemy within `yards`, identified, as a sighting pass in clear
    // weather close by would leave them.
    void AllSeeAllWithin(double yards) {
        for (const auto& a : world.Ships) {
            // Cleared first, so sightings from before the call do not remain.
            a->Sighted.clear();
            for (const auto& b : world.Ships) {
                // With sides numbered 0 and 1, the sum is 1 only for a pair on opposite sides. A
                // ship never sights itself or a friend.
                if (a->Side + b->Side == 1 &&
                    map::RangeYards(a->Position(), b->Position()) < yards) {
                    a->Sighted.push_back(b->Id);
                    b->SightingLevel = combat::kClassIdentified;
                    // A type code that is already set is kept. Only unset ones are filled from the
                    // ship type.
                    if (b->IdentifiedType.empty()) {
                        b->IdentifiedType = designs::TypeCode(b->ShipType);
                    }
                    b->SeenThisMinute = true;
                    a->SeenThisMinute = true;
                }
            }
        }
    }
};

} // namespace tarnwake::testing
