/*
 * Reads scenario-style text into sections and entries once, then answers lookups by section and
 * key. Each factory sets the name that messages will use. FromFile and FromText take the text
 * reader's error and warnings first, and a reader with an error is returned unindexed, so every
 * lookup misses and gives its default. Index keeps the first section and the first key of each
 * name, records later ones as duplicates, and stores every entry's line so that Where can point a
 * message at file, line and key. The typed reads build on FindValue, and the ranged reads report a
 * refused figure through RefuseFigure before returning the default.
 */
#include "scenario/SectionReader.h"

#include "core/Messages.h"
#include "core/ProfileFile.h"
#include "core/Text.h"

#include <algorithm>
#include <cctype>

namespace tarnwake::scenario {

using core::ToLowerAscii;

using core::NumbersAsHash;

TSectionReader TSectionReader::FromFile(const std::filesystem::path& path) {
    TSectionReader reader;
    reader.name_ = path.string();
    core::TTextFile text = core::ReadTextFile(path);
    // With the error set and nothing indexed, Ok() is false, SectionExists is false for every name
    // and every Read gives its default.
    if (!text.ok) {
        reader.error_ = text.error;
        return reader;
    }
    reader.warnings_ = std::move(text.warnings);
    reader.Index(text.lines);
    return reader;
}

TSectionReader TSectionReader::FromLines(const std::vector<std::string>& lines,
                                         const std::string& name) {
    TSectionReader reader;
    reader.name_ = name;
    reader.Index(lines);
    return reader;
}

TSectionReader TSectionReader::FromText(std::string_view text, const std::string& name) {
    TSectionReader reader;
    reader.name_ = name;
    core::TTextFile lines = core::SplitTextLines(text, name);
    if (!lines.ok) {
        reader.error_ = lines.error;
        return reader;
    }
    reader.warnings_ = std::move(lines.warnings);
    reader.Index(lines.lines);
    return reader;
}

void TSectionReader::Index(const std::vector<std::string>& lines) {
    TSection* current = nullptr;
    std::size_t currentIndex = 0;
    bool skipping = false; // inside a section given before: its entries are never read
    int lineNumber = 0;
    for (const std::string& line : lines) {
        ++lineNumber;
        // Any line starting with "[" ends the current section, even a malformed header such as
        // "[Ship" with no "]"; entries after it are dropped until the next well-formed header.
        if (!line.empty() && line.front() == '[') {
            current = nullptr;
            skipping = false;
            // "[]" passes this test and opens a section whose name is empty.
            if (line.size() >= 2 && line.back() == ']') {
                const std::string_view written = std::string_view(line).substr(1, line.size() - 2);
                const std::string name = ToLowerAscii(written);
                // Only the first section of a name is ever read; a later one is skipped whole.
                const auto found = sectionIndex_.find(name);
                if (found == sectionIndex_.end()) {
                    currentIndex = sections_.size();
                    sectionIndex_.emplace(name, currentIndex);
                    // The pointer into sections_ is safe to keep because sections_ only grows
                    // here, and current is reassigned right after each push_back; currentIndex
                    // keeps the position for duplicate messages.
                    sections_.push_back(TSection{std::string(written), lineNumber, {}});
                    current = &sections_.back();
                } else {
                    duplicates_.push_back(TDuplicate{
                        lineNumber, sections_[found->second].line, std::string(written), {}});
                    skipping = true;
                }
            }
            continue;
        }
        if (current == nullptr || skipping) {
            continue;
        }
        // Only the first '=' splits, so "Name=A=B" gives key "Name" and value "A=B". A line with
        // no '=' inside a section is skipped without any report.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        // try_emplace leaves a key's first value and line in place; a repeat is only recorded,
        // with both line numbers, for Duplicates.
        const auto [at, added] = current->entries.try_emplace(
            line.substr(0, eq), TEntry{line.substr(eq + 1), lineNumber});
        if (!added) {
            duplicates_.push_back(
                TDuplicate{lineNumber, at->second.line, sections_[currentIndex].name, at->first});
        }
    }
}

const TSectionReader::TEntry* TSectionReader::FindEntry(std::string_view section,
                                                        std::string_view key) const {
    // Recording happens before the lookup, so keys asked of missing sections are listed too.
    if (recordKeys_) {
        keysAsked_.emplace_back(NumbersAsHash(section), NumbersAsHash(key));
    }
    // Section names match without regard to case through the lower-case index; keys must match
    // exactly.
    const auto s = sectionIndex_.find(ToLowerAscii(section));
    if (s == sectionIndex_.end()) {
        return nullptr;
    }
    const auto& entries = sections_[s->second].entries;
    const auto e = entries.find(std::string(key));
    return e == entries.end() ? nullptr : &e->second;
}

const std::string* TSectionReader::FindValue(std::string_view section, std::string_view key) const {
    const TEntry* entry = FindEntry(section, key);
    return entry == nullptr ? nullptr : &entry->value;
}

int TSectionReader::LineOf(std::string_view section, std::string_view key) const {
    // An empty key asks for the section header's own line.
    if (key.empty()) {
        const auto s = sectionIndex_.find(ToLowerAscii(section));
        return s == sectionIndex_.end() ? 0 : sections_[s->second].line;
    }
    const auto s = sectionIndex_.find(ToLowerAscii(section));
    if (s == sectionIndex_.end()) {
        return 0;
    }
    const auto& entries = sections_[s->second].entries;
    const auto e = entries.find(std::string(key));
    return e == entries.end() ? 0 : e->second.line;
}

std::string TSectionReader::Where(std::string_view section, std::string_view key) const {
    const int line = LineOf(section, key);
    std::string where = name_;
    // A line of 0 (nothing found) drops the line part, giving e.g. "(text), [Division0] Course".
    if (line > 0) {
        where += ", line " + std::to_string(line);
    }
    where += ", [" + std::string(section) + "]";
    if (!key.empty()) {
        where += " " + std::string(key);
    }
    return where;
}

std::string TSectionReader::WhereGiven(std::string_view section, std::string_view key) const {
    const std::string* value = FindValue(section, key);
    // A missing key is shown as " is not given" rather than with "=", so the message never
    // suggests an empty value was written.
    return Where(section, key) + (value != nullptr ? "=" + *value : " is not given");
}

std::vector<std::string> TSectionReader::Duplicates() const {
    std::vector<std::string> texts;
    for (const TDuplicate& d : duplicates_) {
        texts.push_back(
            d.key.empty() ? core::SectionGivenAgainText(name_, d.line, d.section, d.firstLine)
                          : core::KeyGivenAgainText(name_, d.line, d.section, d.key, d.firstLine));
    }
    return texts;
}

bool TSectionReader::SectionExists(std::string_view section) const {
    return sectionIndex_.find(ToLowerAscii(section)) != sectionIndex_.end();
}

std::vector<std::string> TSectionReader::KeysNumberedAbove(std::string_view section,
                                                           std::string_view prefix,
                                                           int most) const {
    const auto s = sectionIndex_.find(ToLowerAscii(section));
    if (s == sectionIndex_.end()) {
        return {};
    }
    std::vector<std::pair<int, std::string>> found;
    for (const auto& [key, entry] : sections_[s->second].entries) {
        // The key must be strictly longer than the prefix and start with it exactly, with case;
        // "Ship" alone or "ship41" is never counted.
        if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        std::size_t end = prefix.size();
        // The digit run stops at the first non-digit, so "Ship41Name" yields "41" and "ShipName"
        // yields nothing and is skipped.
        while (end < key.size() && std::isdigit(static_cast<unsigned char>(key[end])) != 0) {
            ++end;
        }
        const std::string_view digits =
            std::string_view(key).substr(prefix.size(), end - prefix.size());
        // More digits than `most` has is above it, however many there are.
        const bool above = !digits.empty() && (digits.size() > std::to_string(most).size() ||
                                               std::stoll(std::string(digits)) > most);
        if (above) {
            found.emplace_back(entry.line, key);
        }
    }
    // Pairs sort by line first, so keys come out in file order whatever the hash map's order was.
    std::sort(found.begin(), found.end());
    std::vector<std::string> keys;
    for (auto& [line, key] : found) {
        keys.push_back(std::move(key));
    }
    return keys;
}

std::string TSectionReader::ReadString(std::string_view section, std::string_view key,
                                       const std::string& defaultValue) const {
    const std::string* value = FindValue(section, key);
    // An empty value ("Name=") gives the default just as a missing key does.
    return value == nullptr || value->empty() ? defaultValue : *value;
}

int TSectionReader::ReadInteger(std::string_view section, std::string_view key,
                                int defaultValue) const {
    const std::string* value = FindValue(section, key);
    if (value == nullptr) {
        return defaultValue;
    }
    const auto number = core::ParseInteger(*value);
    // A value that ParseInteger refuses gives the default silently; only the ranged reads warn.
    return number ? *number : defaultValue;
}

bool TSectionReader::ReadBool(std::string_view section, std::string_view key,
                              bool defaultValue) const {
    const std::string* value = FindValue(section, key);
    if (value == nullptr) {
        return defaultValue;
    }
    // Only the exact texts count: "true", " 1" or "01" all give the default.
    if (*value == "1") {
        return true;
    }
    if (*value == "0") {
        return false;
    }
    return defaultValue;
}

int TSectionReader::ReadIntegerInRange(std::string_view section, std::string_view key,
                                       int defaultValue, int lo, int hi,
                                       core::IMessages& messages) const {
    const std::string* value = FindValue(section, key);
    if (value == nullptr) {
        return defaultValue;
    }
    const auto number = core::ParseInteger(*value);
    // Both bounds are inclusive: with lo 0 and hi 30, 30 is accepted and 31 is refused.
    if (number && *number >= lo && *number <= hi) {
        return *number;
    }
    RefuseFigure(section, key, *value,
                 number ? " is outside " + std::to_string(lo) + ".." + std::to_string(hi)
                        : " is not a whole number",
                 defaultValue, messages);
    return defaultValue;
}

int TSectionReader::ReadIntegerOneOf(std::string_view section, std::string_view key,
                                     int defaultValue, std::initializer_list<int> allowed,
                                     core::IMessages& messages) const {
    const std::string* value = FindValue(section, key);
    if (value == nullptr) {
        return defaultValue;
    }
    const auto number = core::ParseInteger(*value);
    if (number && std::find(allowed.begin(), allowed.end(), *number) != allowed.end()) {
        return *number;
    }
    // "0, 1 or 3"
    std::string codes;
    // The separator before the last code is " or " and every other separator is ", "; a single
    // allowed code gives just that number.
    for (const int* code = allowed.begin(); code != allowed.end(); ++code) {
        if (code != allowed.begin()) {
            codes += code + 1 == allowed.end() ? " or " : ", ";
        }
        codes += std::to_string(*code);
    }
    RefuseFigure(section, key, *value, number ? " is not " + codes : " is not a whole number",
                 defaultValue, messages);
    return defaultValue;
}

void TSectionReader::RefuseFigure(std::string_view section, std::string_view key,
                                  const std::string& value, const std::string& why,
                                  int defaultValue, core::IMessages& messages) const {
    // Where supplies file, line, section and key, so the message always carries the written value
    // and the default that replaced it.
    messages.Warn("Warning! " + Where(section, key) + "=" + value + why + "; " +
                  std::to_string(defaultValue) + " used");
}

} // namespace tarnwake::scenario
