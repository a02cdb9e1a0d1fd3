#include "engine/phases/EndOfScenario.h"

#include "core/Messages.h"
#include "engine/BattleState.h"
#include "engine/phases/Objectives.h"
#include "engine/phases/Sighting.h"
#include "engine/phases/Sinking.h"

#include <cstdint>

namespace tarnwake::engine {

namespace {
constexpr int kMinutesBeforeQuietEnd = 30;
} // namespace

void SetAllHomeFlags(TBattleState& world) {
    world.AllHome = {true, true};
}

void EndOfScenarioChecks(TBattleState& world) {
    // Several checks may fire in one minute (the time limit and an empty sea, say): all are
    // evaluated, but only the first ends the game, so the end is announced, the sinking ships
    // sunk and the results shown once.
    const auto end = [&world](const std::string& message) {
        if (!world.ScenarioFinished) {
            world.EndScenario(message);
        }
    };

    world.QuietMinutes = AnyEnemyInSight(world) ? 0 : world.QuietMinutes + 1;
    if (world.TimeElapsed >= world.Length && world.QuietMinutes > kMinutesBeforeQuietEnd) {
        end("No opposing ships are in sight of each other and scenario length is "
            "reached!\rThe scenario is over!");
    }
    // Widened: the length comes from a file, and its double must not wrap.
    if (std::int64_t{world.TimeElapsed} >= 2 * std::int64_t{world.Length}) {
        end("Scenario absolute time limit is reached!\rThe scenario is over!");
    }
    if (world.ObjectiveFailed) {
        end("Objective failed!\rThe scenario is over!");
    }
    if (world.ObjectiveReached) {
        end("Objective reached!\rThe scenario is over!");
    }
    const int atSea0 = world.ShipsAtSea(0);
    const int atSea1 = world.ShipsAtSea(1);
    if ((atSea0 == 0 || atSea1 == 0) && (!world.Campaign || world.TimeElapsed > world.Length / 2)) {
        const int emptySide = atSea1 == 0 ? 1 : 0;
        end(world.Sides[static_cast<std::size_t>(emptySide)].Name +
            " has no ships left at sea!\rThe scenario is over!");
    }
    for (const core::TSideId side : core::kOpponents) {
        if (world.AllHome[static_cast<std::size_t>(side)] && world.TimeElapsed > world.Length / 2) {
            end("All ships belonging to " + world.Sides[static_cast<std::size_t>(side)].Name +
                " are back home! The scenario is over!");
            world.ScenarioFinished = true;
        }
    }
    if (world.Chart.NoLandFlag()) {
        // Ships sail through the coasts until the land is found again: the run stops.
        world.PausePending = true;
        world.Chart.ReportNoLandLayer(world.Messages());
    }
}

void EndScenario(TBattleState& world, const std::string& message) {
    world.EndMessage = message;
    world.Messages().Inform(message);
    core::RunGuarded(world.Messages(), "SinkAllSinking", "", [&world] { SinkAllSinking(world); });
    FinishObjectives(world);
    world.ScenarioFinished = true;
    if (world.Services.View != nullptr) {
        world.Services.View->ShowResults();
    }
}

} // namespace tarnwake::engine
