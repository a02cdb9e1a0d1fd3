/*
 * Turns the state of a game that has run into a TRunRecord, with the band, end-reason and
 * log-reading helpers it needs. MeasureRun reads the world once at the end. It takes the end
 * reason by matching the end message against the announced texts, and the losses and objectives of
 * the two opposing sides. Gunfire is tallied into calibre and range bands from gunnery-log lines
 * split on ';', and torpedo hits come from the torpedo log. First contact comes from a
 * TRunWatcher, which only knows it if AfterMinute was called after each minute of play.
 */
#include "results/BattleRecord.h"

#include "combat/FightingShip.h"
#include "core/Sides.h"
#include "core/Text.h"
#include "engine/BattleState.h"
#include "engine/StateText.h"
#include "engine/entities/Objective.h"
#include "engine/phases/Sighting.h"
#include "results/ShipValue.h"

#include <algorithm>
#include <string_view>

namespace tarnwake::results {

namespace {

constexpr int kYardsPerThousand = 1000;
// Inclusive tops in whole inches, searched with lower_bound: 6 gives band 0, 7 and 10 band 1, 11
// and 13 band 2, 14 and above band 3.
constexpr std::array<int, kCalibreBands - 1> kCalibreBandTops = {6, 10, 13};
// Tops in thousands of yards, searched with upper_bound so that each top opens the next band: 5999
// yards is 5 and band 0, 6000 is 6 and band 1, and 16000 is band 3.
constexpr std::array<int, kRangeBands - 1> kRangeBandTops = {6, 10, 16};

// The gunnery log's fields (its header names them): calibre, range, rounds fired and hits.
constexpr std::size_t kLogCalibre = 2;
constexpr std::size_t kLogRange = 3;
constexpr std::size_t kLogRounds = 10;
constexpr std::size_t kLogHits = 12;
// The torpedo log's field of the ship hit (or "Hit land").
constexpr std::size_t kTorpedoLogVictim = 5;
constexpr std::string_view kTorpedoOnLand = "Hit land";

struct TEndReasonName {
    TEndReason reason;
    const char* code;
    const char* text;
    // What the end checks announce for it; empty for a game not ended.
    const char* announced;
};
// EndReasonCode and EndReasonText index this by the enum's value, so the entries must stay in
// TEndReason's order; EndReasonOfWorld scans them in this order and takes the first whose
// announced text is in the message.
constexpr std::array<TEndReasonName, kEndReasons> kEndReasonNames = {{
    {TEndReason::Unfinished, "unfinished", "still going when the minutes ran out", ""},
    {TEndReason::Quiet, "quiet", "length reached, no enemy in sight",
     "No opposing ships are in sight"},
    {TEndReason::TimeLimit, "time-limit", "absolute time limit", "Scenario absolute time limit"},
    {TEndReason::ObjectiveFailed, "objective-failed", "an objective failed", "Objective failed!"},
    {TEndReason::ObjectiveReached, "objective-reached", "an objective reached",
     "Objective reached!"},
    {TEndReason::SideGone, "side-gone", "a side had no ships left at sea",
     " has no ships left at sea!"},
    {TEndReason::AllHome, "all-home", "a side's ships all back home", " are back home!"},
}};

// Splits on every ';' and keeps empty fields: "a;;b" gives three fields, a trailing ';' gives an
// empty last field, and a line with no ';' gives one field.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(';', start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return fields;
        }
        start = end + 1;
    }
}

// A field that is no integer counts as 0, so a header line or a garbled figure adds no rounds or
// hits and falls into the lowest band.
int IntegerField(std::string_view text) {
    return core::ParseInteger(std::string(text)).value_or(0);
}

TEndReason EndReasonOfWorld(const engine::TBattleState& world) {
    if (!world.ScenarioFinished) {
        return TEndReason::Unfinished;
    }
    for (const TEndReasonName& name : kEndReasonNames) {
        // An empty announced text is skipped, since finding it would match every message.
        if (*name.announced != '\0' && world.EndMessage.find(name.announced) != std::string::npos) {
            return name.reason;
        }
    }
    // A finished game whose message matches no announced text is still reported as unfinished.
    return TEndReason::Unfinished;
}

} // namespace

int CalibreBand(int calibreInches) {
    const auto* top =
        std::lower_bound(kCalibreBandTops.begin(), kCalibreBandTops.end(), calibreInches);
    return static_cast<int>(top - kCalibreBandTops.begin());
}

int RangeBand(int rangeYards) {
    const auto* top = std::upper_bound(kRangeBandTops.begin(), kRangeBandTops.end(),
                                       rangeYards / kYardsPerThousand);
    return static_cast<int>(top - kRangeBandTops.begin());
}

const char* EndReasonCode(TEndReason reason) {
    return kEndReasonNames[static_cast<std::size_t>(reason)].code;
}

const char* EndReasonText(TEndReason reason) {
    return kEndReasonNames[static_cast<std::size_t>(reason)].text;
}

std::optional<TEndReason> EndReasonOfCode(std::string_view code) {
    for (const TEndReasonName& name : kEndReasonNames) {
        if (code == name.code) {
            return name.reason;
        }
    }
    return std::nullopt;
}

void TRunWatcher::AfterMinute(const engine::TBattleState& world) {
    // Only the first minute with an enemy in sight is kept; a game that never sees one leaves -1.
    if (firstContact_ < 0 && engine::AnyEnemyInSight(world)) {
        firstContact_ = world.TimeElapsed;
    }
}

TGunfireTable GunfireOfLog(const std::vector<std::string>& lines) {
    TGunfireTable table{};
    for (const std::string& line : lines) {
        const std::vector<std::string_view> fields = Fields(line);
        // A line too short to hold the hits field is skipped rather than read past its end.
        if (fields.size() <= kLogHits) {
            continue;
        }
        TFireCount& cell =
            table[static_cast<std::size_t>(CalibreBand(IntegerField(fields[kLogCalibre])))]
                 [static_cast<std::size_t>(RangeBand(IntegerField(fields[kLogRange])))];
        cell.Rounds += IntegerField(fields[kLogRounds]);
        cell.Hits += IntegerField(fields[kLogHits]);
    }
    return table;
}

TRunRecord MeasureRun(const engine::TBattleState& world, const TRunWatcher& watcher) {
    TRunRecord record;
    record.Seed = world.SeedValue();
    record.End = EndReasonOfWorld(world);
    record.Minutes = world.TimeElapsed;
    record.FirstContact = watcher.FirstContact();
    for (const auto& ship : world.SunkShips) {
        // Only ships flagged sunk and on one of the two opposing sides count; any other entry in
        // this list is passed over.
        if (!ship->Sunk || !core::IsOpponent(ship->Side)) {
            continue;
        }
        const auto side = static_cast<std::size_t>(ship->Side);
        ++record.ShipsLost[side];
        record.TonsLost[side] += ship->Displacement;
        record.ValueLost[side] += ShipValue(*ship);
        record.Lost.push_back({ship->Name, ship->Classname, ship->Side});
    }
    record.Gunfire = GunfireOfLog(world.GunneryLog.Lines());
    const std::vector<std::string>& torpedoes = world.TorpedoLog.Lines();
    // Each logged torpedo plus each one still running counts as launched.
    record.TorpedoesLaunched = static_cast<int>(torpedoes.size() + world.Torpedoes.size());
    for (const std::string& line : torpedoes) {
        const std::vector<std::string_view> fields = Fields(line);
        // A hit needs a victim field that is present, not empty and not the land marker.
        if (fields.size() > kTorpedoLogVictim && !fields[kTorpedoLogVictim].empty() &&
            fields[kTorpedoLogVictim] != kTorpedoOnLand) {
            ++record.TorpedoHits;
        }
    }
    for (const auto& objective : world.Objectives) {
        if (!core::IsOpponent(objective->Side)) {
            continue;
        }
        const auto side = static_cast<std::size_t>(objective->Side);
        // Every objective of the two sides counts toward the total. One counts as met when
        // accomplished, or when it is a loss limit still pending.
        ++record.Objectives[side];
        // As the results count them: a loss limit never broken is kept.
        const bool met = objective->Status == engine::kObjectiveAccomplished ||
                         (objective->Goal == engine::goalLoseNoMore &&
                          objective->Status == engine::kObjectivePending);
        record.ObjectivesMet[side] += met ? 1 : 0;
    }
    record.Digest = engine::DigestHex(engine::StateDigest(world));
    return record;
}

} // namespace tarnwake::results
