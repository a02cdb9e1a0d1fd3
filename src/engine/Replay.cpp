/*
 * Writes a TReplay as text, reads it back strictly, and plays its journal into a running battle.
 * ReplayText always writes the version-2 form: a header, one "key: value" line per setting, an
 * optional digest, then "journal:" and one line per entry. ParseReplay accepts that form and
 * version 1, and stops at the first fault with a message naming the file and line. ReadReplay and
 * WriteReplay add file reading and writing around the parser and the writer. PlayBack gives the
 * journal to the world and runs the clock, and PlayDueEntries issues each entry once it falls due.
 */
#include "engine/Replay.h"

#include "core/Messages.h"
#include "core/ProfileFile.h"
#include "core/Text.h"
#include "engine/BattleState.h"
#include "engine/ClockDriver.h"
#include "engine/Orders.h"
#include "engine/StateText.h"

#include <charconv>
#include <sstream>

namespace tarnwake::engine {

namespace {

// Ends the "key: value" lines; every non-blank line after it, to the end of the file, is a journal
// entry.
constexpr const char* kJournalLine = "journal:";
// The clock of a replayed game: its minutes, and the sub-steps of a minute still to run.
constexpr int kMostReplayMinutes = 10'000'000;
// Inclusive upper bounds the parser accepts: kMostReplayMinutes for the minutes key and for each
// entry's minute, and this one for each entry's sub-steps left.
constexpr int kMostSubSteps = 240;

// The whole text must be one base-10 number: "12" gives 12, while "", " 12", "12x", "+12" and a
// value too large for long long give nothing. A leading '-' is read, and the range is left to
// IntIn.
std::optional<long long> WholeNumber(std::string_view text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The bounds are inclusive: IntIn("2", 0, 2) gives 2 and IntIn("3", 0, 2) gives nothing. The check
// is made on the long long, so a value too large for int is refused instead of wrapping.
std::optional<int> IntIn(std::string_view text, int lowest, int highest) {
    const auto value = WholeNumber(text);
    if (!value || *value < lowest || *value > highest) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

} // namespace

// Flags are written as 0 or 1, and an entry at minute 12 with 3 sub-steps left is written as "12 3
// " followed by its text. ParseReplay takes the keys in any order.
std::string ReplayText(const TReplay& replay) {
    std::ostringstream out;
    out << kReplayHeader << '\n'
        << "scenario: " << replay.Scenario << '\n'
        << "side: " << replay.Side << '\n'
        << "levels: " << replay.ForceLevels[0] << ' ' << replay.ForceLevels[1] << '\n'
        << "seed: " << replay.Seed << '\n'
        << "realism: " << replay.Rules.RealismSetting << '\n'
        << "initial-ai: " << replay.Rules.InitialAIControl << '\n'
        << "ffr-low: " << (replay.Rules.FFRLow ? 1 : 0) << '\n'
        << "los: " << (replay.Rules.LOScalc ? 1 : 0) << '\n'
        << "funnel-smoke: " << (replay.Rules.CountFunnelSmoke ? 1 : 0) << '\n'
        << "minutes: " << replay.Minutes << '\n';
    // The digest is the only key left out when absent, and the parser treats it as the only
    // optional key.
    if (replay.Digest) {
        out << "digest: " << DigestHex(*replay.Digest) << '\n';
    }
    out << kJournalLine << '\n';
    for (const TJournalEntry& entry : replay.Journal) {
        out << entry.At.Minute << ' ' << entry.At.SubStepsLeft << ' ' << entry.Text << '\n';
    }
    return out.str();
}

std::optional<TReplay> ParseReplay(const std::string& text, const std::string& name,
                                   std::string& error) {
    const core::TTextFile file = core::SplitTextLines(text, name);
    if (!file.ok) {
        error = file.error;
        return std::nullopt;
    }
    // Sets error with a 1-based line number, so index 6 is reported as ":7:", and gives the
    // nullopt that ParseReplay returns.
    const auto fail = [&](std::size_t line, const std::string& what) {
        error = name + ":" + std::to_string(line + 1) + ": " + what;
        return std::nullopt;
    };
    // The header is trimmed, and an empty file gives an empty header, which fails here.
    const std::string header = file.lines.empty() ? std::string() : core::Trim(file.lines[0]);
    const bool version1 = header == kReplayHeaderVersion1;
    if (header != kReplayHeader && !version1) {
        return fail(0, std::string("not a replay of this version (the first line must be \"") +
                           kReplayHeader + "\")");
    }
    TReplay replay;
    // The keys every replay has, those only the second version has, and the digest, which a
    // replay written in the middle of a minute has not.
    constexpr int kKeyCount = 11;
    constexpr int kFirstVersion2Key = 7;
    constexpr int kDigestKey = 10;
    bool seen[kKeyCount] = {};
    // The order of this list matters: indexes 7 to 9 are the three flags that only version 2 has,
    // and 10 is the digest. Inserting a key moves kFirstVersion2Key and kDigestKey.
    const char* const kKeys[kKeyCount] = {"scenario", "side",         "levels",  "seed",
                                          "realism",  "initial-ai",   "minutes", "ffr-low",
                                          "los",      "funnel-smoke", "digest"};
    // i outlives the loop: it is left on the "journal:" line, or at file.lines.size() when there
    // is none.
    std::size_t i = 1;
    for (; i < file.lines.size(); ++i) {
        const std::string line = core::Trim(file.lines[i]);
        if (line.empty()) {
            continue;
        }
        if (line == kJournalLine) {
            break;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            return fail(i, "expected \"key: value\" or \"journal:\"");
        }
        const std::string key = core::Trim(std::string_view(line).substr(0, colon));
        const std::string value = core::Trim(std::string_view(line).substr(colon + 1));
        int k = 0;
        while (k < kKeyCount && key != kKeys[k]) {
            ++k;
        }
        // Version 1 refuses ffr-low, los and funnel-smoke, but still allows the digest.
        if (k == kKeyCount || (version1 && k >= kFirstVersion2Key && k != kDigestKey)) {
            return fail(i, "unknown key \"" + key + "\"");
        }
        if (seen[k]) {
            return fail(i, "\"" + key + "\" given twice");
        }
        seen[k] = true;
        if (key == "scenario") {
            if (value.empty()) {
                return fail(i, "no scenario named");
            }
            replay.Scenario = value;
        } else if (key == "side") {
            const auto side = IntIn(value, 0, 2);
            if (!side) {
                return fail(i, "side must be 0, 1 or 2");
            }
            replay.Side = *side;
        } else if (key == "levels") {
            // The value is split at its first space, and the second part is trimmed, so "1   2"
            // reads; "1 2 3" fails because "2 3" is not a number.
            const std::size_t space = value.find(' ');
            const auto a = space == std::string::npos
                               ? std::nullopt
                               : IntIn(std::string_view(value).substr(0, space), 0, 2);
            const auto b = space == std::string::npos
                               ? std::nullopt
                               : IntIn(core::TrimView(std::string_view(value).substr(space)), 0, 2);
            if (!a || !b) {
                return fail(i, "levels must be two force levels, each 0, 1 or 2");
            }
            replay.ForceLevels = {*a, *b};
        } else if (key == "seed") {
            // Read straight into 64 bits without a sign, so "-1" and a value too large for 64 bits
            // both fail.
            std::uint64_t seed = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
                return fail(i, "seed must be a whole number of 0 or more");
            }
            replay.Seed = seed;
        } else if (key == "realism") {
            const auto realism = IntIn(value, 0, 2);
            if (!realism) {
                return fail(i, "realism must be 0, 1 or 2");
            }
            replay.Rules.RealismSetting = *realism;
        } else if (key == "initial-ai") {
            const auto ai = IntIn(value, 0, 3);
            if (!ai) {
                return fail(i, "initial-ai must be 0 to 3");
            }
            replay.Rules.InitialAIControl = *ai;
        } else if (key == "ffr-low" || key == "los" || key == "funnel-smoke") {
            const auto flag = IntIn(value, 0, 1);
            if (!flag) {
                return fail(i, key + " must be 0 or 1");
            }
            (key == "ffr-low" ? replay.Rules.FFRLow
                              : (key == "los" ? replay.Rules.LOScalc
                                              : replay.Rules.CountFunnelSmoke)) = *flag == 1;
        } else if (key == "minutes") {
            const auto minutes = IntIn(value, 0, kMostReplayMinutes);
            if (!minutes) {
                return fail(i, "minutes must be a whole number from 0 to " +
                                   std::to_string(kMostReplayMinutes));
            }
            replay.Minutes = *minutes;
        } else {
            // Any other key that got here is the digest. It must be exactly 16 characters read in
            // base 16 (either case); a "0x" prefix fails because reading stops at the x.
            std::uint64_t digest = 0;
            const auto [end, ec] =
                std::from_chars(value.data(), value.data() + value.size(), digest, 16);
            if (value.size() != 16 || ec != std::errc() || end != value.data() + value.size()) {
                return fail(i, "digest must be 16 hexadecimal digits");
            }
            replay.Digest = digest;
        }
    }
    // Every key before the digest is required, except the three flags in version 1. The error
    // names the "journal:" line, or the file's last line when that line is absent.
    for (int k = 0; k < kDigestKey; ++k) {
        if (!seen[k] && !(version1 && k >= kFirstVersion2Key)) {
            return fail(std::min(i, file.lines.size() - 1),
                        std::string("\"") + kKeys[k] + "\" is missing");
        }
    }
    // Reaching the end of the file without "journal:" is an error even when every key was given.
    if (i >= file.lines.size()) {
        return fail(file.lines.size() - 1, "\"journal:\" is missing");
    }
    int lastMinute = 0;
    for (++i; i < file.lines.size(); ++i) {
        const std::string line = core::Trim(file.lines[i]);
        if (line.empty()) {
            continue;
        }
        // An entry is split at its first two spaces, and everything after the second is its text,
        // trimmed. "5 0" alone fails because the trimmed line has no second space.
        const std::size_t first = line.find(' ');
        const std::size_t second =
            first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
        if (second == std::string::npos) {
            return fail(i, "expected \"minute sub-steps entry\"");
        }
        const std::string_view minuteText = std::string_view(line).substr(0, first);
        const std::string_view stepsText =
            std::string_view(line).substr(first + 1, second - first - 1);
        const auto minute = IntIn(minuteText, 0, kMostReplayMinutes);
        const auto steps = IntIn(stepsText, 0, kMostSubSteps);
        if (!minute) {
            return fail(i, "the minute \"" + std::string(minuteText) +
                               "\" is not a whole number from 0 to " +
                               std::to_string(kMostReplayMinutes));
        }
        if (!steps) {
            return fail(i, "the sub-steps left \"" + std::string(stepsText) +
                               "\" are not a whole number from 0 to " +
                               std::to_string(kMostSubSteps));
        }
        TJournalEntry entry{{*minute, *steps}, core::Trim(std::string_view(line).substr(second))};
        // Minutes must not go down. Entries sharing a minute are allowed, and their sub-steps are
        // not checked against each other.
        if (entry.At.Minute < lastMinute) {
            return fail(i, "entries must come in the order of the clock");
        }
        lastMinute = entry.At.Minute;
        std::string orderError;
        std::string answerError;
        // Each entry must read as an order or an answer. The message given is the answer parser's
        // when the text starts with "answer", and the order parser's otherwise.
        if (!ParseOrder(entry.Text, orderError) && !ParseAnswer(entry.Text, answerError)) {
            return fail(i, entry.Text.rfind("answer", 0) == 0 ? answerError : orderError);
        }
        replay.Journal.push_back(std::move(entry));
    }
    return replay;
}

// The lines are joined with newlines and parsed under the file's name without its folders.
std::optional<TReplay> ReadReplay(const std::filesystem::path& file, std::string& error) {
    const core::TTextFile text = core::ReadTextFile(file);
    if (!text.ok) {
        error = text.error;
        return std::nullopt;
    }
    std::string joined;
    for (const std::string& line : text.lines) {
        joined += line;
        joined += '\n';
    }
    return ParseReplay(joined, file.filename().string(), error);
}

// Parent folders are created first; their error code is not examined, and the result is the
// write's alone.
bool WriteReplay(const std::filesystem::path& file, const TReplay& replay, std::string& error) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    return core::WriteFileAtomically(file, ReplayText(replay), error);
}

// Entries taken from the journal leave it. Each is read as an order, and one that fails to read or
// is refused gives a warning while the rest still run.
void PlayDueEntries(TBattleState& world) {
    for (const TJournalEntry& entry : world.Journal.TakeDue(world.Now())) {
        std::string error;
        const auto order = ParseOrder(entry.Text, error);
        if (!order) {
            world.Messages().Warn("Warning! Replay entry not understood: " + entry.Text + " (" +
                                  error + ")");
            continue;
        }
        const TOrderResult result = IssueOrder(world, *order);
        if (result.Status == TOrderStatus::Refused) {
            world.Messages().Warn("Warning! Replay order refused: " + entry.Text + " (" +
                                  result.Refusal + ")");
        }
    }
}

int PlayBack(TBattleState& world, std::vector<TJournalEntry> journal, int minutes) {
    world.Journal.StartPlayback(std::move(journal));
    // The clock driver of every game gives the player's orders back between the ticks where
    // they were given.
    const int played = RunWholeMinutes(world, minutes);
    // After the last minute that ran (or the game's end), entries due at that point of the clock
    // are given too, before returning.
    PlayDueEntries(world);
    return played;
}

} // namespace tarnwake::engine
