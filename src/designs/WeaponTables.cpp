/*
 * Loads the gun and torpedo tables from tab-separated files and answers the rules' questions about
 * them. Load reads the files in a fixed order through ReadTable, which finds each file without
 * regard to case, skips its header line and hands every row line to a lambda that parses its
 * columns into a calibre row or a torpedo slot. One calibre's row is assembled from three files:
 * VPen gives the effective range and belt values, HPen the deck values, Gundata the rate of fire
 * and maximum range. Row maps a calibre to its element, and the other gun queries go through it,
 * answering 0 when it is null.
 */
#include "designs/WeaponTables.h"

#include "core/Folders.h"
#include "core/Rounding.h"
#include "core/Text.h"
#include "designs/TableFields.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace tarnwake::designs {

namespace {

// The folder is joined under the game directory both for the case-insensitive search and for the
// path named in messages.
constexpr const char* kDataFolder = "Data";
constexpr int kFirstRowLine = 1; // 0-based: line 1 of every table is a header

// Columns of the gun tables (numbered from 1).
constexpr int kEffectiveRangeColumn = 3;
// The value at k thousand yards sits in column 4 + k - 1, so the 30 values take columns 4 to 33.
constexpr int kFirstPenetrationColumn = 4; // the value at 1 thousand yards
constexpr int kRateOfFireColumn = 3;       // tenths of a round per gun per minute
constexpr int kMaxRangeColumn = 4;
// A table value of 25 in the rate column becomes 2.5 rounds per gun per minute.
constexpr float kRateOfFireUnits = 10.0f;

// Columns of the torpedo table.
constexpr int kTorpedoNameColumn = 1;
// Read into Column3Value and carried unchanged; nothing in this file interprets it.
constexpr int kTorpedoColumn3 = 3;
constexpr int kFastRangeColumn = 4; // hundreds of yards
constexpr int kFastSpeedColumn = 5;
constexpr int kSlowRangeColumn = 6; // hundreds of yards
constexpr int kSlowSpeedColumn = 7;
constexpr int kTorpedoCalibreColumn = 8; // inches; older tables end before it
// A range column value of 43 is stored as 4,300 yards.
constexpr std::int64_t kTorpedoRangeUnit = 100;

// Ranges fall into whole steps by integer division: 12,500 yards is step 12.
constexpr int kYardsPerStep = 1000;
// Scenarios before this year take the extra draw in Penetrates.
constexpr int kReliableShellYear = 1910;

// Clamps a 64-bit result into the int32 range instead of letting the narrowing wrap: a range
// column of 30,000,000 hundreds of yards stores INT32_MAX.
std::int32_t Saturate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Counts fields as tabs plus one, so an empty line counts as one column and seven tab-separated
// fields as seven.
int ColumnCount(std::string_view line) {
    return static_cast<int>(std::count(line.begin(), line.end(), '\t')) + 1;
}

// Done lets Load go on; Missing and Failed both stop it, and each has already shown its own error.
enum class TReadResult { Done, Missing, Failed };

// Reads rows `count` lines from line 2 of a table in the Data folder, handing each line with
// its 0-based row number and the file's path to `readRow`. Reports a missing file with
// `missingText`.
TReadResult
ReadTable(const std::filesystem::path& gameDir, const char* fileName, int count,
          const std::string& missingText, core::IMessages& messages,
          const std::function<void(int, std::string_view, const std::filesystem::path&)>& readRow) {
    const auto found = core::FindFileNoCase(gameDir, std::string(kDataFolder) + "/" + fileName);
    if (!found) {
        // A gun table's text names only the file, so this joined path is added on its own line
        // when the text does not already contain it.
        const std::string path = (gameDir / kDataFolder / fileName).string();
        // The torpedo table's text names its path already.
        messages.Error(missingText.find(path) == std::string::npos ? missingText + "\n" + path
                                                                   : missingText);
        return TReadResult::Missing;
    }
    // A file that is found but cannot be read shows the reader's own error text.
    const core::TTextFile file = core::ReadTextFile(*found);
    if (!file.ok) {
        messages.Error("Error loading weapon tables!\n" + file.error);
        return TReadResult::Failed;
    }
    for (int row = 0; row < count; ++row) {
        const std::size_t lineIndex = static_cast<std::size_t>(kFirstRowLine + row);
        if (lineIndex >= file.lines.size()) {
            messages.Error("Error loading weapon tables!\n" + found->string() + ", line " +
                           std::to_string(lineIndex + 1) + ": missing (" + std::to_string(count) +
                           " rows expected on lines 2 to " + std::to_string(kFirstRowLine + count) +
                           ")");
            return TReadResult::Failed;
        }
        // The path handed on is the one actually found, with its on-disk case, so row warnings
        // name the real file.
        readRow(row, file.lines[lineIndex], *found);
    }
    return TReadResult::Done;
}

} // namespace

// Element 0 is the effective range, so k = 0 answers 0 rather than reading it as a belt value.
std::int32_t TGunRow::BeltPen(int k) const {
    return k >= 1 && k <= kPenetrationRanges ? Penetration[static_cast<std::size_t>(k)] : 0;
}

// Deck values start at element 31: DeckPen(1) reads element 31 and DeckPen(30) element 60, the
// last.
std::int32_t TGunRow::DeckPen(int k) const {
    return k >= 1 && k <= kPenetrationRanges
               ? Penetration[static_cast<std::size_t>(kPenetrationRanges + k)]
               : 0;
}

// Speeds and ranges are set in knots and yards directly, not in the table's hundreds of yards; the
// calibre is the same default a table row without one keeps.
TTorpedoType BuiltInTorpedoData() {
    TTorpedoType torpedo;
    torpedo.FastSpeed = 37;
    torpedo.SlowSpeed = 27;
    torpedo.FastRange = 4300;
    torpedo.SlowRange = 10100;
    torpedo.Column3Value = 1000;
    torpedo.Calibre = kDefaultTorpedoCalibre;
    return torpedo;
}

bool TWeaponTables::Load(const std::filesystem::path& gameDir, core::IMessages& messages) {
    // Both tables are reset so each Load starts from zeroed gun rows and default torpedo records;
    // anything not reached keeps them.
    guns_ = {};
    torpedoes_ = {};

    // Table row r belongs to calibre kMinCalibre + r: row 0 is the 3-inch gun, row 15 the 18-inch.
    const auto gunRow = [this](int row) -> TGunRow& {
        return guns_[static_cast<std::size_t>(row)];
    };

    if (ReadTable(gameDir, kVPenFileName, kCalibreCount,
                  std::string("Error: Cannot find file ") + kVPenFileName, messages,
                  [&](int row, std::string_view line, const std::filesystem::path&) {
                      TGunRow& gun = gunRow(row);
                      // Column 3 goes to element 0 and columns 4..33 to the belt elements 1..30.
                      gun.Penetration[0] = TableInteger(line, kEffectiveRangeColumn);
                      for (int k = 1; k <= kPenetrationRanges; ++k) {
                          gun.Penetration[static_cast<std::size_t>(k)] =
                              TableInteger(line, kFirstPenetrationColumn + k - 1);
                      }
                  }) != TReadResult::Done) {
        return false;
    }
    if (ReadTable(gameDir, kHPenFileName, kCalibreCount,
                  std::string("Error: Cannot find file ") + kHPenFileName, messages,
                  [&](int row, std::string_view line, const std::filesystem::path&) {
                      TGunRow& gun = gunRow(row);
                      for (int k = 1; k <= kPenetrationRanges; ++k) {
                          // The deck file fills elements 31..60; its column 3 is not read, so the
                          // effective range from VPen stands.
                          gun.Penetration[static_cast<std::size_t>(kPenetrationRanges + k)] =
                              TableInteger(line, kFirstPenetrationColumn + k - 1);
                      }
                  }) != TReadResult::Done) {
        return false;
    }
    if (ReadTable(gameDir, kGundataFileName, kCalibreCount,
                  std::string("Error: Cannot find file ") + kGundataFileName, messages,
                  [&](int row, std::string_view line, const std::filesystem::path&) {
                      TGunRow& gun = gunRow(row);
                      gun.RateOfFire = static_cast<float>(TableInteger(line, kRateOfFireColumn)) /
                                       kRateOfFireUnits;
                      gun.MaxRange = TableInteger(line, kMaxRangeColumn);
                  }) != TReadResult::Done) {
        return false;
    }
    // Built the same way ReadTable builds its path for a missing file, so the check there finds it
    // inside this text and does not add it twice.
    const std::string torpedoPath = (gameDir / kDataFolder / kTorpedodataFileName).string();
    // Nine rows fill slots 1..9; slot 0 keeps its empty Name.
    return ReadTable(gameDir, kTorpedodataFileName, kTorpedoSlots - 1,
                     "Error: Cannot find file " + torpedoPath, messages,
                     [&](int row, std::string_view line, const std::filesystem::path& file) {
                         TTorpedoType& torpedo = torpedoes_[static_cast<std::size_t>(row + 1)];
                         torpedo.Name = core::Trim(TableField(line, kTorpedoNameColumn));
                         torpedo.Column3Value = TableInteger(line, kTorpedoColumn3);
                         // The product is taken in 64 bits and clamped, so an oversized range
                         // column cannot wrap to a negative range.
                         torpedo.FastRange =
                             Saturate(kTorpedoRangeUnit * TableInteger(line, kFastRangeColumn));
                         torpedo.FastSpeed = TableInteger(line, kFastSpeedColumn);
                         torpedo.SlowRange =
                             Saturate(kTorpedoRangeUnit * TableInteger(line, kSlowRangeColumn));
                         torpedo.SlowSpeed = TableInteger(line, kSlowSpeedColumn);
                         // A torpedo that does not run has no fire solution at that setting.
                         if (!torpedo.Name.empty() &&
                             (torpedo.FastSpeed <= 0 || torpedo.SlowSpeed <= 0)) {
                             // Only named rows warn, so a blank slot with zero speeds stays
                             // silent.
                             messages.Warn("Warning! " + file.string() + ", line " +
                                           std::to_string(kFirstRowLine + row + 1) + ": torpedo " +
                                           torpedo.Name +
                                           " has a speed of 0 knots; it is never fired at "
                                           "that setting");
                         }
                         // A line without the calibre column would answer its last column
                         // (the slow speed) for it: a table that gives no calibre holds
                         // 18-inch torpedoes.
                         const std::int32_t calibre =
                             ColumnCount(line) >= kTorpedoCalibreColumn
                                 ? TableInteger(line, kTorpedoCalibreColumn)
                                 : 0;
                         // Example: 21 is accepted; 0, as for a line without the calibre column,
                         // silently keeps 18; 30 or -1 warns and keeps 18.
                         if (calibre >= 1 && calibre <= kMaxTorpedoCalibre) {
                             torpedo.Calibre = calibre;
                         } else if (calibre != 0) {
                             messages.Warn("Warning! " + file.string() + ", line " +
                                           std::to_string(kFirstRowLine + row + 1) +
                                           ": torpedo calibre " + std::to_string(calibre) +
                                           " is out of range; " +
                                           std::to_string(kDefaultTorpedoCalibre) + " used");
                         }
                     }) == TReadResult::Done;
}

// Calibre 3 maps to guns_[0] and 18 to guns_[15].
const TGunRow* TWeaponTables::Row(int calibre) const {
    if (calibre < kMinCalibre || calibre > kMaxCalibre) {
        return nullptr;
    }
    return &guns_[static_cast<std::size_t>(calibre - kMinCalibre)];
}

// A calibre outside 3..18 is ignored without a message.
void TWeaponTables::SetRow(int calibre, const TGunRow& row) {
    if (calibre >= kMinCalibre && calibre <= kMaxCalibre) {
        guns_[static_cast<std::size_t>(calibre - kMinCalibre)] = row;
    }
}

// A calibre without a row answers 0, the same value an unloaded row holds, so a caller cannot tell
// the two apart.
std::int32_t TWeaponTables::EffectiveRange(int calibre) const {
    const TGunRow* row = Row(calibre);
    return row != nullptr ? row->EffectiveRange() : 0;
}

std::int32_t TWeaponTables::MaxRange(int calibre) const {
    const TGunRow* row = Row(calibre);
    return row != nullptr ? row->MaxRange : 0;
}

float TWeaponTables::RateOfFire(int calibre) const {
    const TGunRow* row = Row(calibre);
    return row != nullptr ? row->RateOfFire : 0.0f;
}

std::int32_t TWeaponTables::PenetrationValue(int calibre, int rangeYards, bool horizontal) const {
    const TGunRow* row = Row(calibre);
    if (row == nullptr) {
        return 0;
    }
    // Inside 1,000 yards a shell strikes as it does at 1,000: the row's first element is a
    // range, not a penetration, and must never be read as one.
    const int k = std::clamp(rangeYards / kYardsPerStep, 1, kPenetrationRanges);
    // Example: 12,500 yards reads belt element 12 or deck element 42; 800 yards gives k = 0,
    // raised to 1; 45,000 yards gives 45, lowered to 30.
    return row->Penetration[static_cast<std::size_t>(horizontal ? kPenetrationRanges + k : k)];
}

bool TWeaponTables::Penetrates(core::TRandomGenerator& random, int scenarioYear, int calibre,
                               int rangeYards, int gunQuality, bool horizontal,
                               double armourInches) const {
    // Widened to 64 bits so the scaling below cannot overflow int32.
    std::int64_t p = PenetrationValue(calibre, rangeYards, horizontal);
    // Every positive quality is the same single step of +10%, while a negative quality lowers 10%
    // per step: quality -2 turns 100 into 80 through RoundRatio(p * 8, 10).
    if (!horizontal && gunQuality > 0) {
        p = core::RoundRatio(p * 11, 10);
    } else if (!horizontal && gunQuality < 0) {
        p = core::RoundRatio(p * (static_cast<std::int64_t>(gunQuality) + 10), 10);
    }
    // Example: p = 110 gives half 55, then 55 plus random.Random(56). The guard keeps half + 1
    // from overflowing when half is already INT32_MAX.
    const std::int32_t half = Saturate(p / 2);
    p = static_cast<std::int64_t>(half) +
        random.Random(half < std::numeric_limits<std::int32_t>::max() ? half + 1 : half);
    // Example: p = 100 before 1910 becomes random.Random(20) + 80.
    if (scenarioYear < kReliableShellYear) {
        p = random.Random(Saturate(p / 5)) + (4 * p) / 5;
    }
    // Armour is in inches and p in tenths: 6.5 inches needs p of at least 65, and a tie
    // penetrates.
    return static_cast<double>(p) >= armourInches * 10.0;
}

const TTorpedoType* TWeaponTables::FindTorpedo(std::string_view designation) const {
    // Slot 0 and any unnamed slot have an empty Name, so refusing an empty designation keeps them
    // from matching.
    if (designation.empty()) {
        return nullptr;
    }
    for (const TTorpedoType& torpedo : torpedoes_) {
        if (torpedo.Name == designation) {
            return &torpedo;
        }
    }
    return nullptr;
}

TTorpedoType TWeaponTables::TorpedoDataFor(std::string_view designation) const {
    const TTorpedoType* found = FindTorpedo(designation);
    // A copy is returned, so a caller may change it without touching the table.
    return found != nullptr ? *found : BuiltInTorpedoData();
}

} // namespace tarnwake::designs
