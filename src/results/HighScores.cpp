/*
 * Keeps each scenario's best totals per side in a profile file, with one section per scenario
 * title. HighScoreSection turns a title into that section's name, and both LoadHighScores and
 * SaveHighScores go through it, so an entry saved under a title is found again under the same
 * title. RaiseHighScores only changes a THighScores in memory; saving it is a separate call.
 * Saving refuses to write when the file could not be read.
 */
#include "results/HighScores.h"

#include "core/ProfileFile.h"
#include "results/BattleScore.h"

#include <charconv>

namespace tarnwake::results {

namespace {

constexpr std::array<const char*, core::kOpponentCount> kScoreKeys = {"Score0", "Score1"};
constexpr std::array<const char*, core::kOpponentCount> kHolderKeys = {"Player0", "Player1"};
constexpr const char* kNobody = "-";
// A title that leaves nothing once made safe still needs a section of its own.
constexpr const char* kUntitled = "Untitled";

std::int64_t WholeNumber(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text must be read as a number: for "12x" parsing stops at 'x', so `at != end` and
    // the result is 0. Empty or out-of-range text also gives 0, never a partial value.
    return error == std::errc() && at == end ? value : 0;
}

} // namespace

std::string HighScoreSection(const std::string& title) {
    std::string section;
    for (const char c : title) {
        const auto u = static_cast<unsigned char>(c);
        // Only brackets, bytes below 0x20 and 0x7F are dropped. Bytes of 0x80 and above pass, so
        // the letters of a multi-byte title are kept.
        if (c != '[' && c != ']' && u >= 0x20 && u != 0x7F) {
            section += c;
        }
    }
    // For example, "  [Jutland] " becomes "  Jutland " and then "Jutland". A title made only of
    // blanks, brackets or control characters gives kUntitled.
    const auto first = section.find_first_not_of(' ');
    if (first == std::string::npos) {
        return kUntitled;
    }
    return section.substr(first, section.find_last_not_of(' ') - first + 1);
}

THighScores LoadHighScores(const std::filesystem::path& file, const std::string& title) {
    const core::TProfileFile profile(file);
    const std::string section = HighScoreSection(title);
    THighScores scores;
    for (std::size_t s = 0; s < core::kOpponentCount; ++s) {
        scores.Score[s] = WholeNumber(profile.ReadString(section, kScoreKeys[s], "0"));
        scores.Holder[s] = profile.ReadString(section, kHolderKeys[s], kNobody);
        // A holder stored as blank reads back as "-", so it compares equal to a default
        // THighScores.
        if (scores.Holder[s].empty()) {
            scores.Holder[s] = kNobody;
        }
    }
    return scores;
}

bool SaveHighScores(const std::filesystem::path& file, const std::string& title,
                    const THighScores& scores, std::string& error) {
    core::TProfileFile profile(file);
    if (!profile.LoadError().empty()) {
        // Writing over a file that could not be read would lose every other scenario's entry.
        error = profile.LoadError();
        return false;
    }
    const std::string section = HighScoreSection(title);
    for (std::size_t s = 0; s < core::kOpponentCount; ++s) {
        profile.WriteString(section, kScoreKeys[s], std::to_string(scores.Score[s]));
        profile.WriteString(section, kHolderKeys[s], scores.Holder[s]);
    }
    return profile.Save(error);
}

bool RaiseHighScores(THighScores& scores, const TBattleScore& score, core::TSideId playerSide) {
    bool raised = false;
    for (const core::TSideId s : core::kOpponents) {
        const std::int64_t total = score.Sides[static_cast<std::size_t>(s)].Total;
        // The total must be strictly greater, so a tie keeps the earlier holder, and a total of 0
        // never replaces an empty score of 0.
        if (total > scores.Score[static_cast<std::size_t>(s)]) {
            scores.Score[static_cast<std::size_t>(s)] = total;
            scores.Holder[static_cast<std::size_t>(s)] = s == playerSide ? "Player" : "Computer";
            raised = true;
        }
    }
    return raised;
}

} // namespace tarnwake::results
