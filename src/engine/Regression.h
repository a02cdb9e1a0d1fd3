#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnwake::engine {

class TBattleState;

// The regression record of a battle: its state at checkpoints spread over the whole game, to
// its end, in lines a person can read and a test can compare one by one. At each checkpoint
// every ship and division has a line of its chief fields and a digest of the rest; the few
// forces and objectives, the battle's own values, its generators, the environment and the
// sides are written whole; the many reports, the torpedoes, the smoke and the logs are
// counted and digested. At the end the whole state is written, but for the logs, of which
// the last lines are kept.

// Minutes between two checkpoints.
inline constexpr int kRegressionCheckpointMinutes = 120;

std::vector<std::string> CheckpointLines(const TBattleState& world);
std::vector<std::string> FinalLines(const TBattleState& world);

// Where two records part: the first line that differs, with the thing it is about and the
// field that differs in it ("checkpoint 240, line 51, ship Id=12 Name=\"Lion\":
// CurrentFloatPoints 20934, was 21000"); empty when they are the same. Lines are counted from
// `firstLine`, the line of the recorded file the record starts on.
std::string FirstDifference(const std::vector<std::string>& recorded,
                            const std::vector<std::string>& played, std::size_t firstLine = 1);

} // namespace tarnwake::engine
