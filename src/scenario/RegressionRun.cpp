#include "scenario/RegressionRun.h"

#include "core/Messages.h"
#include "core/Sound.h"
#include "engine/BattleState.h"
#include "engine/ClockDriver.h"
#include "engine/Regression.h"
#include "scenario/GameStart.h"

#include <limits>

namespace tarnwake::scenario {

// Runs one scenario without a display from a fixed seed, using the default side choices, which
// leave both sides to the computer, and collects text lines that can be compared between runs.
// Messages and sound go nowhere, autosave is off, and the gunnery and torpedo logs stay in memory.
std::optional<std::vector<std::string>> RegressionRecord(const core::TGameFolders& folders,
                                                         const std::string& scenario,
                                                         std::uint64_t seed, std::string& error) {
    const auto file = FindScenario(folders, scenario);
    if (!file) {
        error = NoScenarioReason(folders, scenario);
        return std::nullopt;
    }
    core::THeadlessMessages messages(nullptr);
    core::TSilentSound sound;
    engine::TBattleState world(messages, sound, folders);
    world.Preferences.AutosaveMinutes = 0;
    // The logs stay in memory: a record is the battle's alone.
    world.GunneryLog.ToFile = false;
    world.TorpedoLog.ToFile = false;
    // Sides stays default-constructed: both sides computer-commanded, at variable force level.
    TGameSetup setup;
    setup.ScenarioName = scenario;
    setup.ScenarioFile = *file;
    setup.Seed = seed;
    if (!StartGame(world, setup)) {
        error = "cannot start " + scenario;
        return std::nullopt;
    }
    std::vector<std::string> record;
    // Each checkpoint is a label line followed by its own lines, appended in order to the single
    // record.
    const auto checkpoint = [&](const std::string& label, std::vector<std::string> lines) {
        record.push_back("checkpoint " + label);
        record.insert(record.end(), lines.begin(), lines.end());
    };
    // The largest int is passed as the minute count. At each call while the scenario is
    // unfinished, the callback adds a checkpoint whenever the elapsed minutes are a multiple of
    // kRegressionCheckpointMinutes.
    engine::RunWholeMinutes(world, std::numeric_limits<int>::max(), [&] {
        if (!world.ScenarioFinished &&
            world.TimeElapsed % engine::kRegressionCheckpointMinutes == 0) {
            checkpoint(std::to_string(world.TimeElapsed), engine::CheckpointLines(world));
        }
    });
    // The end checkpoint is always appended, labelled with the minute reached.
    checkpoint("end " + std::to_string(world.TimeElapsed), engine::FinalLines(world));
    return record;
}

} // namespace tarnwake::scenario
