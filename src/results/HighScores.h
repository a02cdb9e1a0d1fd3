#pragma once

#include "core/Sides.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tarnwake::results {

struct TBattleScore;

// The best totals made in one scenario, by side, and who made them ("Player" or "Computer";
// "-" while nobody has).
struct THighScores {
    std::array<std::int64_t, core::kOpponentCount> Score{};
    std::array<std::string, core::kOpponentCount> Holder{"-", "-"};

    bool operator==(const THighScores&) const = default;
};

// The section a scenario's title names in the high-score file: the title without brackets or
// control characters (which would end the section's name or the line), blanks trimmed.
std::string HighScoreSection(const std::string& title);

// The high scores of the scenario titled `title`; none (all 0) when the file or its section is
// missing, and 0 for a score that is not a whole number.
THighScores LoadHighScores(const std::filesystem::path& file, const std::string& title);

// Writes the scenario's entry, every other line of the file as it was, through a temporary
// file renamed over the old one: a failure leaves the old file whole and `error` says why.
bool SaveHighScores(const std::filesystem::path& file, const std::string& title,
                    const THighScores& scores, std::string& error);

// Each side whose total beats its high score takes it, held by "Player" for the player's side
// and "Computer" for the other. Answers whether any was beaten.
bool RaiseHighScores(THighScores& scores, const TBattleScore& score, core::TSideId playerSide);

} // namespace tarnwake::results
