#pragma once

#include "core/Folders.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnwake::scenario {

// Plays a shipped scenario with the computer commanding both sides, from its seed to the end of
// the game, and answers its regression record: "checkpoint <minute>" and the checkpoint's lines
// every so many minutes, then "checkpoint end <minute>" and the whole state. Nothing when the
// scenario cannot be found or started (`error` says why).
std::optional<std::vector<std::string>> RegressionRecord(const core::TGameFolders& folders,
                                                         const std::string& scenario,
                                                         std::uint64_t seed, std::string& error);

} // namespace tarnwake::scenario
