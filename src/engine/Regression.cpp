/*
 * Builds a battle's regression record as lines of text and finds where two records part.
 * CheckpointLines and FinalLines take lines from StateLines and StateText and arrange them in a
 * fixed order of kinds, so one state always yields the same sequence. FirstDifference walks a
 * recorded and a played sequence in step and remembers the last checkpoint line it passed, so it
 * can say where they part. Lines are split into fields by StateFields: the first field is the
 * kind, and the others are mostly "name=value".
 */
#include "engine/Regression.h"

#include "engine/StateText.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>

namespace tarnwake::engine {

namespace {

// The fields of a line kept at every checkpoint; the rest of the line goes into its digest.
struct TSummary {
    // The first field of the lines this applies to, and also the first word of each summary line.
    std::string_view Kind;
    // Names of the fields kept as written; they come out in the line's own order, not in this
    // list's order.
    std::vector<std::string_view> Fields;
};

// CheckpointLines writes these kinds in this order: ship, then gone, then division. A recorded
// file compared through FirstDifference depends on that order staying the same.
const std::array<TSummary, 3> kSummaries = {{
    {"ship",
     {"Id", "Name", "Position", "HeadingMilli", "CurrentSpeed", "CurrentFloatPoints",
      "CurrentSuperstructurePoints", "Flooding", "FireLevel", "Sinking", "Sunk", "Ammo",
      "SightingLevel"}},
    {"gone", {"Id", "Name", "Position", "Sunk", "TimeOfLoss"}},
    {"division",
     {"Id", "DivisionName", "Course", "Speed", "Formation", "Role", "TacticalStance", "Ships"}},
}};

// Kinds written whole at every checkpoint: few, and each says much. The battle's own values
// come before the ships, the rest after the divisions.
constexpr std::array<std::string_view, 4> kWholeFirst = {"battle", "generator", "environment",
                                                         "side"};
constexpr std::array<std::string_view, 3> kWholeAfter = {"force", "objective", "minefield"};
// Kinds counted and digested at a checkpoint.
constexpr std::array<std::string_view, 8> kCounted = {
    "search-area",   "submarine",       "smoke",     "torpedo",
    "player-report", "computer-report", "fire-line", "journal"};
// The logs, which only grow: at a checkpoint how many lines and their digest, at the end the
// last few lines too.
constexpr std::array<std::string_view, 3> kLogs = {"log", "gunnery-log", "torpedo-log"};
// With 35 lines of one log, FinalLines keeps the last 20, from the 16th on; with 12 it keeps all
// 12.
constexpr std::size_t kLastLogLines = 20;

// A field with no '=' is its own name, so a line's first field, its kind, is compared whole.
std::string_view Name(std::string_view field) {
    return field.substr(0, field.find('='));
}

// A digest of the whole line follows the kind and the kept fields, and the kept fields are part of
// that digest. So any change anywhere in the line shows in rest, and a change in a kept field
// shows in the field as well.
std::string Summary(const std::string& line, const TSummary& summary) {
    const std::vector<std::string_view> fields = StateFields(line);
    std::string out(summary.Kind);
    for (const std::string_view field : fields) {
        if (std::find(summary.Fields.begin(), summary.Fields.end(), Name(field)) !=
            summary.Fields.end()) {
            out += ' ';
            out += field;
        }
    }
    out += " rest=" + DigestHex(TextDigest(line));
    return out;
}

// Writes one line per kind, with the digest taken over the lines joined, each followed by a
// newline, so a reordering or a changed line alters it. A kind with no lines still gets its line,
// with count=0.
void Counted(std::vector<std::string>& out, const TBattleState& world, std::string_view kind) {
    std::string all;
    const std::vector<std::string> lines = StateLines(world, kind);
    for (const std::string& line : lines) {
        all += line;
        all += '\n';
    }
    out.push_back(std::string(kind) + " count=" + std::to_string(lines.size()) +
                  " digest=" + DigestHex(TextDigest(all)));
}

// Takes the lines by value and moves them onto the end of out, in their order.
void Append(std::vector<std::string>& out, std::vector<std::string> lines) {
    out.insert(out.end(), std::make_move_iterator(lines.begin()),
               std::make_move_iterator(lines.end()));
}

// A line's fields by name (the first, its kind, as "kind").
std::map<std::string_view, std::string_view> ByName(std::string_view line) {
    // The keys and values are views into `line`, so the map is only usable while that text lives.
    // emplace keeps the first of two fields with the same name, and a field with no '=' maps to
    // itself.
    std::map<std::string_view, std::string_view> fields;
    bool first = true;
    for (const std::string_view field : StateFields(line)) {
        const std::size_t eq = field.find('=');
        if (first || eq == std::string_view::npos) {
            fields.emplace(first ? "kind" : field, field);
        } else {
            fields.emplace(field.substr(0, eq), field.substr(eq + 1));
        }
        first = false;
    }
    return fields;
}

// What a line is about: its kind, id and name, as far as it has them.
std::string Thing(std::string_view line) {
    const auto fields = ByName(line);
    std::string thing;
    // Gives, for example, ship Id=12 Name="Lion", with each value as the line writes it; a line
    // with none of these fields gives only its kind.
    for (const std::string_view key : {"kind", "Id", "Name", "DivisionName"}) {
        if (const auto it = fields.find(key); it != fields.end()) {
            thing += (thing.empty() ? "" : " ") +
                     (key == "kind" ? std::string(it->second)
                                    : std::string(key) + "=" + std::string(it->second));
        }
    }
    return thing;
}

} // namespace

// Kinds of few lines come whole, ships and divisions are summarised, and kinds of many lines come
// only as counts and digests. The logs come last.
std::vector<std::string> CheckpointLines(const TBattleState& world) {
    std::vector<std::string> out;
    for (const std::string_view kind : kWholeFirst) {
        Append(out, StateLines(world, kind));
    }
    for (const TSummary& summary : kSummaries) {
        for (const std::string& line : StateLines(world, summary.Kind)) {
            out.push_back(Summary(line, summary));
        }
    }
    for (const std::string_view kind : kWholeAfter) {
        Append(out, StateLines(world, kind));
    }
    for (const std::span<const std::string_view> kinds :
         {std::span<const std::string_view>(kCounted), std::span<const std::string_view>(kLogs)}) {
        for (const std::string_view kind : kinds) {
            Counted(out, world, kind);
        }
    }
    return out;
}

// Gives every line of the state text in order, except the log lines. Those move to the end: for
// each log, in kLogs order, a count-and-digest line from Counted comes first, then its last
// kLastLogLines lines.
std::vector<std::string> FinalLines(const TBattleState& world) {
    std::vector<std::string> out;
    std::map<std::string_view, std::vector<std::string>> logs;
    const std::string text = StateText(world);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // A line is routed by the name of its first field, its kind.
        const auto log = std::find(kLogs.begin(), kLogs.end(), Name(StateFields(line).front()));
        if (log != kLogs.end()) {
            logs[*log].push_back(std::move(line));
        } else {
            out.push_back(std::move(line));
        }
    }
    for (const std::string_view kind : kLogs) {
        Counted(out, world, kind);
        const std::vector<std::string>& lines = logs[kind];
        // With 35 lines, from is 15 and the lines at indexes 15 to 34 are kept; with 20 or fewer,
        // from is 0.
        const std::size_t from = lines.size() > kLastLogLines ? lines.size() - kLastLogLines : 0;
        out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
    }
    return out;
}

// Lines are compared pair by pair, up to the length of the shorter record.
std::string FirstDifference(const std::vector<std::string>& recorded,
                            const std::vector<std::string>& played, std::size_t firstLine) {
    std::string checkpoint = "the start";
    const std::size_t common = std::min(recorded.size(), played.size());
    for (std::size_t i = 0; i < common; ++i) {
        const std::string& was = recorded[i];
        const std::string& now = played[i];
        // The checkpoint is updated before the comparison, so a difference on a checkpoint line
        // names that line itself.
        if (was.rfind("checkpoint", 0) == 0) {
            checkpoint = was;
        }
        if (was == now) {
            continue;
        }
        const std::string where = checkpoint + ", line " + std::to_string(i + firstLine) + ", ";
        // When the lines are about different things (say a ship gone from one record), only both
        // things are named, not a field.
        if (Thing(was) != Thing(now)) {
            return where + "was " + Thing(was) + ", now " + Thing(now);
        }
        const auto before = ByName(was);
        const auto after = ByName(now);
        // Fields of the recorded line that are changed or missing come first, then fields that
        // only the played line has.
        for (const auto& [name, value] : before) {
            const auto it = after.find(name);
            if (it == after.end() || it->second != value) {
                return where + Thing(was) + ": " + std::string(name) + " " +
                       (it == after.end() ? "missing" : std::string(it->second)) + ", was " +
                       std::string(value);
            }
        }
        for (const auto& [name, value] : after) {
            if (!before.contains(name)) {
                return where + Thing(now) + ": " + std::string(name) + " " + std::string(value) +
                       ", not there before";
            }
        }
        // Reached when both lines map to the same names and values yet their text differs.
        return where + Thing(was) + ": the fields are the same but for their order";
    }
    // The records agree over their common length but differ in length; the report follows the last
    // checkpoint seen and gives both counts.
    if (recorded.size() != played.size()) {
        return "after " + checkpoint + ": the record has " + std::to_string(recorded.size()) +
               " lines, the game " + std::to_string(played.size());
    }
    return {};
}

} // namespace tarnwake::engine
