/*
 * Turns a battle into text by walking each thing's Fields with one of two walkers. TTextWriter
 * writes one line of name=value pairs and recurses into braces for nested things. TPartsWriter
 * skips plain values and writes a line per part, per list element, or per journal, log or fire-log
 * entry. WriteState runs both walkers over TBattleState::Fields, the battle line first, so the
 * text follows the order Fields gives. StateText, StateLines and StateDigest build on WriteState,
 * and StateFields splits a line back by the writer's own quoting and bracketing rules.
 */
#include "engine/StateText.h"

#include "campaign/Minefield.h"
#include "campaign/SearchArea.h"
#include "campaign/Submarine.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "core/Fields.h"
#include "core/GameClock.h"
#include "engine/BattleState.h"
#include "engine/entities/Objective.h"
#include "engine/entities/Report.h"
#include "engine/entities/SmokeFloat.h"
#include "engine/entities/Torpedo.h"
#include "map/GeoShape.h"

#include <bitset>
#include <charconv>
#include <cstdio>
#include <memory>
#include <type_traits>

namespace tarnwake::engine {

namespace {

// The FNV-1a 64-bit offset basis and prime that TextDigest uses.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

// Picks out a std::bitset of any size, so Write can list its set bits instead of walking it as a
// range.
template <typename T> struct IsBitset : std::false_type {};
template <std::size_t N> struct IsBitset<std::bitset<N>> : std::true_type {};

// Picks out entity ids of any tag; Write prints them as their bare Value.
template <typename T> struct IsEntityId : std::false_type {};
template <typename Tag> struct IsEntityId<core::TEntityId<Tag>> : std::true_type {};

// Writes fields as name=value, separated by single spaces.
class TTextWriter : public core::TFieldWalker {
public:
    // The writer keeps a reference to the caller's string, so that string must outlive it.
    explicit TTextWriter(std::string& out) : out_(out) {}

    // A space comes before every field except the first this writer writes, so a line reads "ship
    // Id=12 Side=1".
    template <typename T> void operator()(const char* name, const T& value) {
        Separate();
        out_ += name;
        out_ += '=';
        Write(value);
    }
    // References and recalled values are written exactly like plain fields.
    template <typename T> void Ref(const char* name, const T& value) { (*this)(name, value); }
    template <typename T> void Recall(const char* name, const T& value) { (*this)(name, value); }
    using core::TFieldWalker::Memo;

    // A word of the line's own (its kind), before the fields.
    void Word(std::string_view word) {
        Separate();
        out_ += word;
    }

    // Branch order matters. bool and char are arithmetic types, and std::string is a range.
    // Without the earlier branches a char would print as a number and a string as a bracketed list
    // of characters.
    template <typename T> void Write(const T& value) {
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<U, bool>) {
            out_ += value ? '1' : '0';
        } else if constexpr (std::is_same_v<U, char>) {
            out_ += value;
        } else if constexpr (std::is_same_v<U, std::string>) {
            Quote(value);
        } else if constexpr (std::is_enum_v<U>) {
            Number(static_cast<std::underlying_type_t<U>>(value));
        } else if constexpr (std::is_arithmetic_v<U>) {
            Number(value);
        } else if constexpr (IsEntityId<U>::value) {
            Number(value.Value);
        } else if constexpr (std::is_pointer_v<U>) {
            // A reference to another thing: its id (0: none).
            Number(value != nullptr ? value->Id.Value : 0);
        } else if constexpr (std::is_same_v<U, map::TGeoPos>) {
            Number(value.lon);
            out_ += ',';
            Number(value.lat);
        } else if constexpr (std::is_base_of_v<map::TGeoShape, U>) {
            // A shape is its open or closed word, followed directly by one bracketed point list
            // per chain, e.g. "open[1,2 3,4]".
            out_ += value.Closed() ? "closed" : "open";
            for (int c = 0; c < value.ChainCount(); ++c) {
                Sequence(value.Chain(c).Points());
            }
        } else if constexpr (IsBitset<U>::value) {
            // Only set bits are listed, by index. Bits 1 and 3 set writes "[1 3]"; no bits set
            // writes "[]".
            out_ += '[';
            bool first = true;
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (value.test(i)) {
                    out_ += first ? "" : " ";
                    Number(i);
                    first = false;
                }
            }
            out_ += ']';
        } else if constexpr (requires(TTextWriter & w) { U::Fields(value, w); }) {
            out_ += '{';
            // The nested writer has its own first-field flag but shares the output string, so the
            // braces hold "{A=1 B=2}" with no leading space.
            TTextWriter inner(out_);
            U::Fields(value, inner);
            out_ += '}';
        } else {
            // Anything else is treated as a range: each element goes through Write, with single
            // spaces between them.
            Sequence(value);
        }
    }

private:
    void Separate() {
        if (!first_) {
            out_ += ' ';
        }
        first_ = false;
    }

    // If the conversion fails, nothing is appended, and the field is left as just its name and
    // '='.
    template <typename N> void Number(N value) {
        char text[32];
        const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
        out_.append(text, ec == std::errc() ? end : text);
    }

    // Quotes and backslashes are escaped, and newline and carriage return both become backslash-n.
    // A value therefore never breaks its line, and StateFields can find where the quote ends.
    void Quote(const std::string& text) {
        out_ += '"';
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += c;
            } else if (c == '\n' || c == '\r') {
                out_ += "\\n";
            } else {
                out_ += c;
            }
        }
        out_ += '"';
    }

    template <typename Range> void Sequence(const Range& range) {
        out_ += '[';
        bool first = true;
        for (const auto& item : range) {
            if (!first) {
                out_ += ' ';
            }
            first = false;
            Write(item);
        }
        out_ += ']';
    }

    std::string& out_;
    bool first_ = true;
};

// A thing's line: its kind, then its fields.
template <typename T> void Line(std::string& out, std::string_view kind, const T& thing) {
    // A fresh writer per thing means the line starts with no leading space; every line ends with a
    // newline.
    TTextWriter writer(out);
    writer.Word(kind);
    T::Fields(thing, writer);
    out += '\n';
}

// Owned lists hold unique_ptr, so Part dereferences each element before writing its line.
template <typename T> struct IsOwnedList : std::false_type {};
template <typename T> struct IsOwnedList<std::vector<std::unique_ptr<T>>> : std::true_type {};

// Writes the battle's things and records as lines of their own, each kind after the other in
// the order the battle lists them; `only` keeps one kind (the first word of its lines).
class TPartsWriter : public core::TFieldWalker {
public:
    TPartsWriter(std::string& out, std::string_view only) : out_(out), only_(only) {}

    // Plain values are ignored here because WriteState's battle line already carries them.
    template <typename T> void operator()(const char*, const T&) {}

    template <typename T> void Part(std::string_view kind, const T& part) {
        // An empty filter keeps every kind. Otherwise only the kind's first word is compared, so a
        // two-word kind passes when its first word matches.
        if (!only_.empty() && only_ != kind.substr(0, kind.find(' '))) {
            return;
        }
        if constexpr (std::is_same_v<T, std::unique_ptr<core::TRandomGenerator>>) {
            Generator(kind, *part);
        } else if constexpr (std::is_same_v<T, core::TRandomGenerator>) {
            Generator(kind, part);
        } else if constexpr (std::is_same_v<T, TOrderJournal>) {
            for (const TJournalEntry& entry : part.Entries()) {
                // Each journal line gives the minute and the sub-steps left, then the entry's
                // text.
                out_ += "journal " + std::to_string(entry.At.Minute) + ' ' +
                        std::to_string(entry.At.SubStepsLeft) + ' ' + entry.Text + '\n';
            }
        } else if constexpr (std::is_same_v<T, TMessageLog>) {
            // The game's own events: notes of the program's (an autosave) are not the battle's.
            for (const TFullLogEntry& entry : part.FullLog()) {
                if (!entry.note) {
                    // The entry's time is followed directly by its line, with no separator added
                    // here.
                    out_ += "log " + entry.time + entry.line + '\n';
                }
            }
        } else if constexpr (std::is_same_v<T, TFireLog>) {
            for (const std::string& line : part.Lines()) {
                // Each fire-log line is prefixed with the kind, so the filter can still pick these
                // lines out.
                out_ += std::string(kind) + ' ' + line + '\n';
            }
        } else if constexpr (IsOwnedList<T>::value) {
            for (const auto& thing : part) {
                Line(out_, kind, *thing);
            }
        } else if constexpr (requires(TTextWriter & w) { T::Fields(part, w); }) {
            // A single thing with Fields gives one line; any other range gives one line per
            // element.
            Line(out_, kind, part);
        } else {
            for (const auto& thing : part) {
                Line(out_, kind, thing);
            }
        }
    }

private:
    // A generator's line holds only its seed and its current state.
    void Generator(std::string_view kind, const core::TRandomGenerator& g) {
        TTextWriter writer(out_);
        writer.Word(kind);
        writer("Seed", g.SeedValue());
        writer("State", g.State());
        out_ += '\n';
    }

    std::string& out_;
    std::string_view only_;
};

// Every line of the state: the battle's own values, then its parts.
void WriteState(std::string& out, const TBattleState& world, std::string_view only) {
    // The battle line is written when there is no filter or the filter is "battle". It starts with
    // the clock as text, then the battle's own values.
    if (only.empty() || only == "battle") {
        TTextWriter writer(out);
        writer.Word("battle");
        writer("ClockText", core::FormatDateTime(world.Clock));
        TBattleState::Fields(world, writer);
        out += '\n';
    }
    // The same Fields walk runs again with the parts writer, so the parts follow the battle line
    // in the order Fields lists them.
    TPartsWriter parts(out, only);
    TBattleState::Fields(world, parts);
}

} // namespace

std::string StateText(const TBattleState& world) {
    std::string out;
    // An empty filter writes every line of the state.
    WriteState(out, world, {});
    return out;
}

std::vector<std::string> StateLines(const TBattleState& world, std::string_view kind) {
    std::string text;
    // Every line WriteState writes ends in a newline, so the split loop always finds one. "a\nb\n"
    // gives {"a", "b"}, and an empty text gives no lines.
    WriteState(text, world, kind);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Empty text returns the offset basis unchanged. Each byte is cast to unsigned char first, so
// characters above 127 are mixed in as 128..255 rather than sign-extended.
std::uint64_t TextDigest(std::string_view text) {
    std::uint64_t hash = kFnvOffset;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

std::uint64_t StateDigest(const TBattleState& world) {
    // Equal state texts give equal digests, so two games can be compared by this one number.
    return TextDigest(StateText(world));
}

std::string DigestHex(std::uint64_t digest) {
    char text[17];
    // The result is zero-padded to 16 lowercase hex digits; the 17th char holds the terminator.
    // For example, 255 gives "00000000000000ff".
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

std::vector<std::string_view> StateFields(std::string_view line) {
    std::vector<std::string_view> fields;
    int depth = 0;
    bool quoted = false;
    std::size_t start = 0;
    // The loop runs one past the end and treats that position as a space, which flushes the last
    // field.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        const char c = i < line.size() ? line[i] : ' ';
        if (quoted) {
            // A backslash skips the character after it, so an escaped quote does not end the
            // string.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                quoted = false;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ' ' && depth == 0) {
            // A run of spaces gives no empty field. "ship Id=12 Wake=[1,2 3,4]" splits into
            // "ship", "Id=12" and "Wake=[1,2 3,4]".
            if (i > start) {
                fields.push_back(line.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return fields;
}

} // namespace tarnwake::engine
