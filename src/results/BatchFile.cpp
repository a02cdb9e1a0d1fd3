/*
 * Writes a batch of simulated runs as a JSON document, reads such a document back with every value
 * checked, and merges the shard files of one batch into a whole. Writing runs through BatchJson,
 * RunJson, HistoryJson and SummaryJson. The summary is computed from the runs at write time, and
 * reading never reads it back. Reading runs through ParseBatchJson, BatchOfJson, RunOfJson,
 * HistoryOfJson and GunfireOfJson, all using TBatchReader. Its checks throw TBadBatch holding the
 * path, the value found and what was expected, and ParseBatchJson turns that into one error line.
 * ShardSlice decides which seeds a shard holds, and MergeBatches needs equal headers, distinct
 * shard numbers and every seed exactly once.
 */
#include "results/BatchFile.h"

#include "core/Sides.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <set>

namespace tarnwake::results {

namespace {

using TJson = nlohmann::ordered_json;

// Each nesting level is indented by one space. BatchJson adds a final newline after the dump.
constexpr int kJsonIndent = 1;

// TJson is ordered_json, so keys keep this insertion order in the file: median, p10, p90.
TJson SpreadJson(const TSpread& spread) {
    return TJson{{"median", spread.Median}, {"p10", spread.P10}, {"p90", spread.P90}};
}

template <typename T> TJson PairJson(const std::array<T, 2>& pair) {
    return TJson::array({pair[0], pair[1]});
}

TJson SpreadPairJson(const std::array<TSpread, 2>& pair) {
    return TJson::array({SpreadJson(pair[0]), SpreadJson(pair[1])});
}

// The table is written as nested arrays indexed [calibre][range], each cell holding [rounds,
// hits]. GunfireOfJson reads back exactly this shape.
TJson GunfireJson(const TGunfireTable& table) {
    TJson bands = TJson::array();
    for (std::size_t c = 0; c < kCalibreBands; ++c) {
        TJson ranges = TJson::array();
        for (std::size_t r = 0; r < kRangeBands; ++r) {
            ranges.push_back(TJson::array({table[c][r].Rounds, table[c][r].Hits}));
        }
        bands.push_back(std::move(ranges));
    }
    return bands;
}

// An absent value is written as null, and Count reads null back as an empty value.
TJson OptionalJson(const std::optional<int>& value) {
    return value ? TJson(*value) : TJson(nullptr);
}

// A historical count that is absent is written as null on that side. Sources and notes are written
// as lists of any length.
TJson HistoryJson(const THistory& h) {
    return TJson{
        {"battle", h.Battle},
        {"date", h.Date},
        {"shipsLost", TJson::array({OptionalJson(h.ShipsLost[0]), OptionalJson(h.ShipsLost[1])})},
        {"tonsLost", TJson::array({OptionalJson(h.TonsLost[0]), OptionalJson(h.TonsLost[1])})},
        {"lost", PairJson(h.LostNames)},
        {"heavyRounds", OptionalJson(h.HeavyRounds)},
        {"heavyHits", OptionalJson(h.HeavyHits)},
        {"sources", h.Sources},
        {"notes", h.Notes}};
}

// Each lost ship carries its side. On reading, RunOfJson requires the per-side counts of this list
// to equal shipsLost.
TJson RunJson(const TRunRecord& run) {
    TJson lost = TJson::array();
    for (const TLostShip& ship : run.Lost) {
        lost.push_back(TJson{{"name", ship.Name}, {"class", ship.ClassName}, {"side", ship.Side}});
    }
    return TJson{{"seed", run.Seed},
                 {"end", EndReasonCode(run.End)},
                 {"minutes", run.Minutes},
                 {"firstContact", run.FirstContact},
                 {"shipsLost", PairJson(run.ShipsLost)},
                 {"tonsLost", PairJson(run.TonsLost)},
                 {"valueLost", PairJson(run.ValueLost)},
                 {"lost", std::move(lost)},
                 {"gunfire", GunfireJson(run.Gunfire)},
                 {"torpedoesLaunched", run.TorpedoesLaunched},
                 {"torpedoHits", run.TorpedoHits},
                 {"objectivesMet", PairJson(run.ObjectivesMet)},
                 {"objectives", PairJson(run.Objectives)},
                 {"errors", run.Errors},
                 {"digest", run.Digest}};
}

// Computed from the runs each time, not stored in TBatch. Share is the fraction of runs a ship was
// sunk in: sunk in 3 of 12 runs gives 0.25, and 0.0 when there are no runs.
TJson SummaryJson(const TBatch& batch) {
    const TBatchSummary s = Summarise(batch.Runs);
    TJson ends = TJson::object();
    // Every end reason gets a key, even when its count is zero.
    for (int reason = 0; reason < kEndReasons; ++reason) {
        ends[EndReasonCode(static_cast<TEndReason>(reason))] =
            s.EndReasons[static_cast<std::size_t>(reason)];
    }
    TJson losses = TJson::array();
    for (const TShipLoss& loss : s.Losses) {
        losses.push_back(
            TJson{{"name", loss.Name},
                  {"class", loss.ClassName},
                  {"side", loss.Side},
                  {"runsSunk", loss.Runs},
                  {"share", s.Runs > 0 ? static_cast<double>(loss.Runs) / s.Runs : 0.0}});
    }
    TJson hitRates = TJson::array();
    for (std::size_t c = 0; c < kCalibreBands; ++c) {
        TJson row = TJson::array();
        for (std::size_t r = 0; r < kRangeBands; ++r) {
            const TFireCount& cell = s.Gunfire[c][r];
            // A cell with 40 rounds and 6 hits gives 0.15. A cell with no rounds gives null rather
            // than dividing by zero.
            row.push_back(cell.Rounds > 0 ? TJson(static_cast<double>(cell.Hits) /
                                                  static_cast<double>(cell.Rounds))
                                          : TJson(nullptr));
        }
        hitRates.push_back(std::move(row));
    }
    TJson summary{{"runs", s.Runs},
                  {"ends", std::move(ends)},
                  {"minutes", SpreadJson(s.EndMinute)},
                  {"contactRuns", s.ContactRuns},
                  {"firstContact", SpreadJson(s.FirstContact)},
                  {"shipsLost", SpreadPairJson(s.ShipsLost)},
                  {"tonsLost", SpreadPairJson(s.TonsLost)},
                  {"valueLost", SpreadPairJson(s.ValueLost)},
                  {"objectivesMet", SpreadPairJson(s.ObjectivesMet)},
                  {"heavyRounds", SpreadJson(s.HeavyRounds)},
                  {"heavyHits", SpreadJson(s.HeavyHits)},
                  {"torpedoesLaunched", SpreadJson(s.TorpedoesLaunched)},
                  {"torpedoHits", SpreadJson(s.TorpedoHits)},
                  {"calibreBands", kCalibreBandNames},
                  {"rangeBands", kRangeBandNames},
                  {"gunfire", GunfireJson(s.Gunfire)},
                  {"hitRates", std::move(hitRates)},
                  {"losses", std::move(losses)},
                  {"errors", s.Errors}};
    // Written only when the batch header has historical figures to compare with.
    if (batch.Info.History) {
        TJson rows = TJson::array();
        for (const THistoryComparison& row :
             CompareWithHistory(batch.Runs, *batch.Info.History, batch.Info.SideNames)) {
            rows.push_back(TJson{{"figure", row.Figure},
                                 {"history", row.History},
                                 {"simulated", SpreadJson(row.Simulated)},
                                 {"percentile", row.Percentile}});
        }
        summary["againstHistory"] = std::move(rows);
    }
    return summary;
}

// Compares every header field except Shard. This is what lets MergeBatches accept files that
// differ only in their shard number.
bool SameBatch(const TBatchInfo& a, const TBatchInfo& b) {
    return a.Scenario == b.Scenario && a.Title == b.Title && a.SideNames == b.SideNames &&
           a.Side == b.Side && a.ForceLevel == b.ForceLevel && a.Minutes == b.Minutes &&
           a.FirstSeed == b.FirstSeed && a.Runs == b.Runs && a.Shards == b.Shards &&
           a.History == b.History;
}

// A value of the file that is not what its place asks for.
struct TBadBatch {
    std::string Path;     // "runs[3].lost[0].side"
    std::string Found;    // "7"
    std::string Expected; // "0 or 1"
};

// Gives the compact dump of a value for error messages. A dump longer than 40 characters is cut to
// its first 40 followed by "...".
std::string Shown(const TJson& json) {
    constexpr std::size_t kLongestShown = 40;
    std::string text = json.dump();
    if (text.size() > kLongestShown) {
        text = text.substr(0, kLongestShown) + "...";
    }
    return text;
}

// Reads the values of a batch file by their place in it, each checked for its type and range:
// a file is passed around and edited, and nothing in it may size a table or overflow a sum.
class TBatchReader {
public:
    // Every check goes through this throw. ParseBatchJson catches TBadBatch and reports it.
    [[noreturn]] static void Refuse(const std::string& path, const std::string& found,
                                    const std::string& expected) {
        throw TBadBatch{path, found, expected};
    }

    // A value that is not an object is refused at the object's own path. A missing key is refused
    // at the joined path, such as "runs[3].seed", with "missing" as the found value.
    static const TJson& Member(const TJson& object, const std::string& path, const char* key) {
        if (!object.is_object()) {
            Refuse(path, Shown(object), "an object");
        }
        const auto found = object.find(key);
        if (found == object.end()) {
            Refuse(Join(path, key), "missing", "a value");
        }
        return *found;
    }

    // An empty path is the top level: "seed" stays "seed", while "runs[3]" and "seed" give
    // "runs[3].seed".
    static std::string Join(const std::string& path, const char* key) {
        return path.empty() ? std::string(key) : path + "." + key;
    }

    // "lost" and 2 give "lost[2]".
    static std::string Index(const std::string& path, std::size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }

    // An array of exactly `size` values, or of any size when `size` is none.
    static const TJson& Array(const TJson& json, const std::string& path,
                              std::optional<std::size_t> size = std::nullopt) {
        // An array of the wrong length is reported by its length, and anything else by its shown
        // value.
        if (!json.is_array() || (size && json.size() != *size)) {
            Refuse(path,
                   json.is_array() ? "an array of " + std::to_string(json.size()) + " values"
                                   : Shown(json),
                   size ? "an array of " + std::to_string(*size) + " values" : "an array");
        }
        return json;
    }

    static std::string String(const TJson& json, const std::string& path) {
        if (!json.is_string()) {
            Refuse(path, Shown(json), "a string");
        }
        return json.get<std::string>();
    }

    // A whole number from `least` to `most`; floats and numbers written with a fraction or an
    // exponent are refused, whatever their value.
    static std::int64_t Whole(const TJson& json, const std::string& path, std::int64_t least,
                              std::int64_t most) {
        // nlohmann stores non-negative integers as unsigned, so an unsigned value is compared
        // against `most` without converting. A value above the int64 range, such as
        // 18446744073709551615, is then refused instead of wrapping to -1. A negative `most`
        // admits no unsigned value. Floats match neither branch, so inRange stays false.
        bool inRange = false;
        if (json.is_number_unsigned()) {
            const std::uint64_t value = json.get<std::uint64_t>();
            inRange = most >= 0 && value <= static_cast<std::uint64_t>(most) &&
                      static_cast<std::int64_t>(value) >= least;
        } else if (json.is_number_integer()) {
            const std::int64_t value = json.get<std::int64_t>();
            inRange = value >= least && value <= most;
        }
        if (!inRange) {
            Refuse(path, Shown(json),
                   "a whole number from " + std::to_string(least) + " to " + std::to_string(most));
        }
        // The value is in range at this point, so the conversion cannot change it.
        return json.is_number_unsigned() ? static_cast<std::int64_t>(json.get<std::uint64_t>())
                                         : json.get<std::int64_t>();
    }

    // The bounds are ints, so a value inside them fits an int.
    static int Int(const TJson& json, const std::string& path, int least, int most) {
        return static_cast<int>(Whole(json, path, least, most));
    }

    // Only unsigned-stored numbers pass. A negative number or a float is refused, and the whole
    // uint64 range is open.
    static std::uint64_t Seed(const TJson& json, const std::string& path, std::uint64_t least,
                              std::uint64_t most) {
        const bool inRange = json.is_number_unsigned() && json.get<std::uint64_t>() >= least &&
                             json.get<std::uint64_t>() <= most;
        if (!inRange) {
            Refuse(path, Shown(json),
                   "a whole number from " + std::to_string(least) + " to " + std::to_string(most));
        }
        return json.get<std::uint64_t>();
    }

    // Null stands for a count that is not given. Any other value must be a non-negative int.
    static std::optional<int> Count(const TJson& json, const std::string& path) {
        if (json.is_null()) {
            return std::nullopt;
        }
        return Int(json, path, 0, std::numeric_limits<int>::max());
    }

    // First requires a two-value array, then bounds each value. A refusal names the exact index,
    // as in "shipsLost[1]".
    static std::array<int, 2> Pair(const TJson& json, const std::string& path, int least,
                                   int most) {
        Array(json, path, 2);
        return {Int(json[0], Index(path, 0), least, most),
                Int(json[1], Index(path, 1), least, most)};
    }
};

using R = TBatchReader;

constexpr int kMostCount = std::numeric_limits<int>::max();
// Rounds of one cell in one run: bounded so that the sum over the most runs of a batch cannot
// overflow.
constexpr std::int64_t kMostRounds = std::numeric_limits<std::int32_t>::max();

// Reads the header's historical figures. Counts may be null, while names, sources and notes must
// be strings. Sources and notes may be lists of any length, including empty.
THistory HistoryOfJson(const TJson& json, const std::string& path) {
    THistory h;
    h.Battle = R::String(R::Member(json, path, "battle"), R::Join(path, "battle"));
    h.Date = R::String(R::Member(json, path, "date"), R::Join(path, "date"));
    // Reads a two-sided list of optional counts into `target`, one entry per side.
    const auto pair = [&](const char* key, std::array<std::optional<int>, 2>& target) {
        const std::string at = R::Join(path, key);
        const TJson& list = R::Array(R::Member(json, path, key), at, 2);
        for (std::size_t side = 0; side < core::kOpponentCount; ++side) {
            target[side] = R::Count(list[side], R::Index(at, side));
        }
    };
    pair("shipsLost", h.ShipsLost);
    pair("tonsLost", h.TonsLost);
    const std::string lostAt = R::Join(path, "lost");
    const TJson& lost = R::Array(R::Member(json, path, "lost"), lostAt, 2);
    for (std::size_t side = 0; side < core::kOpponentCount; ++side) {
        h.LostNames[side] = R::String(lost[side], R::Index(lostAt, side));
    }
    h.HeavyRounds = R::Count(R::Member(json, path, "heavyRounds"), R::Join(path, "heavyRounds"));
    h.HeavyHits = R::Count(R::Member(json, path, "heavyHits"), R::Join(path, "heavyHits"));
    for (const char* key : {"sources", "notes"}) {
        const std::string at = R::Join(path, key);
        const TJson& list = R::Array(R::Member(json, path, key), at);
        // Picks the list being filled by the key of this pass.
        auto& target = std::string(key) == "sources" ? h.Sources : h.Notes;
        for (std::size_t i = 0; i < list.size(); ++i) {
            target.push_back(R::String(list[i], R::Index(at, i)));
        }
    }
    return h;
}

// Rounds per cell are bounded by kMostRounds, and hits by the rounds of the same cell, so a cell
// of [40, 41] is refused at its hits.
TGunfireTable GunfireOfJson(const TJson& json, const std::string& path) {
    TGunfireTable table{};
    R::Array(json, path, kCalibreBands);
    for (std::size_t c = 0; c < kCalibreBands; ++c) {
        const std::string band = R::Index(path, c);
        R::Array(json[c], band, kRangeBands);
        for (std::size_t r = 0; r < kRangeBands; ++r) {
            const std::string at = R::Index(band, r);
            const TJson& cell = R::Array(json[c][r], at, 2);
            const std::int64_t rounds = R::Whole(cell[0], R::Index(at, 0), 0, kMostRounds);
            table[c][r] = {rounds, R::Whole(cell[1], R::Index(at, 1), 0, rounds)};
        }
    }
    return table;
}

// One run, checked against itself and against the batch's header: `seed` is the one its place
// in the file gives it, `mostMinutes` what the header let a game last.
TRunRecord RunOfJson(const TJson& json, const std::string& path, std::uint64_t seed,
                     int mostMinutes) {
    // The lambdas look a key up in this run, and give its path for messages.
    const auto at = [&](const char* key) -> const TJson& { return R::Member(json, path, key); };
    const auto where = [&](const char* key) { return R::Join(path, key); };
    TRunRecord run;
    // The seed is not taken from the file: it must equal the seed implied by the run's place, so a
    // reordered or edited list is refused.
    if (!at("seed").is_number_unsigned() || at("seed").get<std::uint64_t>() != seed) {
        R::Refuse(where("seed"), Shown(at("seed")),
                  std::to_string(seed) + ", the seed of the run's place in its shard");
    }
    run.Seed = seed;
    const std::string endCode = R::String(at("end"), where("end"));
    const auto end = EndReasonOfCode(endCode);
    if (!end) {
        std::string codes;
        // Lists every end code, comma-separated, for the refusal message.
        for (int reason = 0; reason < kEndReasons; ++reason) {
            codes += std::string(reason == 0 ? "" : ", ") +
                     EndReasonCode(static_cast<TEndReason>(reason));
        }
        R::Refuse(where("end"), Shown(at("end")), "one of " + codes);
    }
    run.End = *end;
    // FirstContact may be -1, and otherwise may not exceed the run's own minutes, which is why
    // minutes is read first.
    run.Minutes = R::Int(at("minutes"), where("minutes"), 0, mostMinutes);
    run.FirstContact = R::Int(at("firstContact"), where("firstContact"), -1, run.Minutes);
    run.ShipsLost = R::Pair(at("shipsLost"), where("shipsLost"), 0, kMostCount);
    run.TonsLost = R::Pair(at("tonsLost"), where("tonsLost"), 0, kMostCount);
    run.ValueLost = R::Pair(at("valueLost"), where("valueLost"), 0, kMostCount);
    const std::string lostAt = where("lost");
    const TJson& lost = R::Array(at("lost"), lostAt);
    // Side is limited to 0 or 1 by the read just below, so it always indexes one of these two
    // counts.
    std::array<int, 2> lostOfSide{};
    for (std::size_t i = 0; i < lost.size(); ++i) {
        const std::string shipAt = R::Index(lostAt, i);
        const TJson& ship = lost[i];
        TLostShip entry{R::String(R::Member(ship, shipAt, "name"), R::Join(shipAt, "name")),
                        R::String(R::Member(ship, shipAt, "class"), R::Join(shipAt, "class")),
                        R::Int(R::Member(ship, shipAt, "side"), R::Join(shipAt, "side"), 0, 1)};
        ++lostOfSide[static_cast<std::size_t>(entry.Side)];
        run.Lost.push_back(std::move(entry));
    }
    for (std::size_t side = 0; side < core::kOpponentCount; ++side) {
        // With shipsLost [2, 1] and a list holding two ships of side 0 and none of side 1, the run
        // is refused at "shipsLost[1]". The message gives found "1" and expected "0, the ships of
        // side 1 in …lost".
        if (lostOfSide[side] != run.ShipsLost[side]) {
            R::Refuse(R::Index(where("shipsLost"), side), std::to_string(run.ShipsLost[side]),
                      std::to_string(lostOfSide[side]) + ", the ships of side " +
                          std::to_string(side) + " in " + lostAt);
        }
    }
    run.Gunfire = GunfireOfJson(at("gunfire"), where("gunfire"));
    run.TorpedoesLaunched =
        R::Int(at("torpedoesLaunched"), where("torpedoesLaunched"), 0, kMostCount);
    // Torpedoes launched are read first, so hits can be bounded by them.
    run.TorpedoHits = R::Int(at("torpedoHits"), where("torpedoHits"), 0, run.TorpedoesLaunched);
    // Objectives are read before objectivesMet, so each side's met count can be bounded by that
    // side's objectives.
    run.Objectives = R::Pair(at("objectives"), where("objectives"), 0, kMostCount);
    const std::string metAt = where("objectivesMet");
    R::Array(at("objectivesMet"), metAt, 2);
    for (std::size_t side = 0; side < core::kOpponentCount; ++side) {
        run.ObjectivesMet[side] =
            R::Int(at("objectivesMet")[side], R::Index(metAt, side), 0, run.Objectives[side]);
    }
    run.Errors = R::Int(at("errors"), where("errors"), 0, kMostCount);
    run.Digest = R::String(at("digest"), where("digest"));
    return run;
}

// Reads the header fields in an order where each bound is known before it is needed. The runs come
// last, each given the seed and minute limit the header implies. The stored summary is not read.
TBatch BatchOfJson(const TJson& json) {
    const auto at = [&](const char* key) -> const TJson& { return R::Member(json, "", key); };
    TBatch batch;
    TBatchInfo& info = batch.Info;
    info.Scenario = R::String(at("scenario"), "scenario");
    info.Title = R::String(at("title"), "title");
    const TJson& sides = R::Array(at("sides"), "sides", 2);
    info.SideNames = {R::String(sides[0], "sides[0]"), R::String(sides[1], "sides[1]")};
    // Side may be 0, 1 or 2.
    info.Side = R::Int(at("side"), "side", 0, 2);
    const std::string level = R::String(at("level"), "level");
    const auto* found = std::find_if(kForceLevelNames.begin(), kForceLevelNames.end(),
                                     [&](const char* n) { return level == n; });
    if (found == kForceLevelNames.end()) {
        R::Refuse("level", Shown(at("level")), "\"historical\", \"variable\" or \"maximum\"");
    }
    // The level's index in kForceLevelNames becomes ForceLevel, and BatchJson writes it back
    // through the same table.
    info.ForceLevel = static_cast<int>(found - kForceLevelNames.begin());
    info.Minutes = R::Int(at("minutes"), "minutes", 0, kMostBatchMinutes);
    info.Runs = R::Int(at("seeds"), "seeds", 1, kMostBatchRuns);
    // The last seed, FirstSeed + Runs - 1, must be a seed too.
    info.FirstSeed = R::Seed(at("firstSeed"), "firstSeed", 0,
                             std::numeric_limits<std::uint64_t>::max() -
                                 static_cast<std::uint64_t>(info.Runs - 1));
    const TJson& shard = R::Array(at("shard"), "shard", 2);
    // As the command line takes it: a shard may hold no seed when there are more shards than seeds.
    info.Shards = R::Int(shard[1], "shard[1]", 1, kMostBatchRuns);
    info.Shard = R::Int(shard[0], "shard[0]", 1, info.Shards);
    // A null history leaves History empty. Any other value must be a full history object.
    if (!at("history").is_null()) {
        info.History = HistoryOfJson(at("history"), "history");
    }
    const auto [first, last] = ShardSlice(info.Runs, info.Shard, info.Shards);
    // The shard must hold exactly its slice of the runs. With 10 runs, shard 2 of 3 must hold 3
    // runs, seeds FirstSeed+3 to FirstSeed+5.
    const TJson& runs = R::Array(at("runs"), "runs", static_cast<std::size_t>(last - first));
    // A header of 0 minutes bounds each run only by kMostBatchMinutes.
    const int mostMinutes = info.Minutes > 0 ? info.Minutes : kMostBatchMinutes;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The i-th run of the slice has seed FirstSeed + first + i.
        const std::uint64_t seed = info.FirstSeed + static_cast<std::uint64_t>(first) + i;
        batch.Runs.push_back(RunOfJson(runs[i], R::Index("runs", i), seed, mostMinutes));
    }
    return batch;
}

} // namespace

// Gives shard `shard` (1-based) the runs from edge(shard-1) up to, but not including, edge(shard).
// The product is taken in 64 bits so that runs × shards cannot overflow int. With 10 runs and 3
// shards the edges are 0, 3, 6, 10. With 2 runs and 3 shards they are 0, 0, 1, 2, so shard 1 holds
// no run.
std::pair<int, int> ShardSlice(int runs, int shard, int shards) {
    const auto edge = [&](int k) {
        return static_cast<int>(static_cast<std::int64_t>(runs) * k / shards);
    };
    return {edge(shard - 1), edge(shard)};
}

// Writes the header, the freshly computed summary and every run. ForceLevel is used as an index
// into kForceLevelNames.
std::string BatchJson(const TBatch& batch) {
    const TBatchInfo& info = batch.Info;
    TJson runs = TJson::array();
    for (const TRunRecord& run : batch.Runs) {
        runs.push_back(RunJson(run));
    }
    TJson json{{"format", kBatchFormatName},
               {"version", kBatchFormatVersion},
               {"scenario", info.Scenario},
               {"title", info.Title},
               {"sides", PairJson(info.SideNames)},
               {"side", info.Side},
               {"level", kForceLevelNames[static_cast<std::size_t>(info.ForceLevel)]},
               {"minutes", info.Minutes},
               {"firstSeed", info.FirstSeed},
               {"seeds", info.Runs},
               {"shard", TJson::array({info.Shard, info.Shards})},
               {"history", info.History ? HistoryJson(*info.History) : TJson(nullptr)},
               {"summary", SummaryJson(batch)},
               {"runs", std::move(runs)}};
    return json.dump(kJsonIndent) + "\n";
}

// Checks in order: valid JSON, then a "format" string equal to kBatchFormatName, then the exact
// version, then every other field. Each failure sets `error`, prefixed by `name`, and returns
// nothing.
std::optional<TBatch> ParseBatchJson(const std::string& text, const std::string& name,
                                     std::string& error) {
    TJson json;
    try {
        json = TJson::parse(text);
    } catch (const std::exception& e) {
        error = name + " cannot be read: " + e.what();
        return std::nullopt;
    }
    // A document that is not an object is treated as having no format.
    const auto format = json.is_object() ? json.find("format") : json.end();
    if (format == json.end() || !format->is_string() || *format != kBatchFormatName) {
        error = name + " is no batch file";
        return std::nullopt;
    }
    try {
        // The version is read only after the format matched, so a file of another kind is reported
        // as "no batch file" rather than by a version refusal.
        const int version = R::Int(R::Member(json, "", "version"), "version", 0, kMostCount);
        if (version != kBatchFormatVersion) {
            error = name + " is a batch file of version " + std::to_string(version) +
                    "; this program reads version " + std::to_string(kBatchFormatVersion);
            return std::nullopt;
        }
        return BatchOfJson(json);
    } catch (const TBadBatch& bad) {
        error = name + ": " + bad.Path + " is " + bad.Found + "; expected " + bad.Expected;
        return std::nullopt;
    }
}

// Takes the shards by value and moves their runs out. The merged header is the first shard's,
// which SameBatch holds equal to all the others apart from the shard number.
std::optional<TBatch> MergeBatches(std::vector<TBatch> shards, std::string& error) {
    if (shards.empty()) {
        error = "no batch to merge";
        return std::nullopt;
    }
    TBatch merged;
    merged.Info = shards.front().Info;
    std::set<int> shardsSeen;
    for (TBatch& shard : shards) {
        if (!SameBatch(shard.Info, merged.Info)) {
            error = "the files are not shards of one batch: their scenario, sides, force level, "
                    "minutes, seeds or history differ";
            return std::nullopt;
        }
        // A second file with the same shard number is refused even when its runs are identical.
        if (!shardsSeen.insert(shard.Info.Shard).second) {
            error = "shard " + std::to_string(shard.Info.Shard) + "/" +
                    std::to_string(shard.Info.Shards) + " is given twice";
            return std::nullopt;
        }
        for (TRunRecord& run : shard.Runs) {
            merged.Runs.push_back(std::move(run));
        }
    }
    // Sorting by seed puts the runs in the order a single file would hold them, whatever order the
    // shards came in.
    std::sort(merged.Runs.begin(), merged.Runs.end(),
              [](const TRunRecord& a, const TRunRecord& b) { return a.Seed < b.Seed; });
    const std::uint64_t first = merged.Info.FirstSeed;
    const auto runs = static_cast<std::size_t>(merged.Info.Runs);
    // With FirstSeed 100 and 4 runs, the merged runs must be exactly seeds 100, 101, 102, 103.
    bool whole = merged.Runs.size() == runs;
    for (std::size_t i = 0; whole && i < runs; ++i) {
        whole = merged.Runs[i].Seed == first + i;
    }
    if (!whole) {
        error = "the shards hold " + std::to_string(merged.Runs.size()) + " runs, not seeds " +
                std::to_string(first) + " to " + std::to_string(first + runs - 1) +
                " each once: is a shard missing?";
        return std::nullopt;
    }
    // The result is shard 1 of 1, so a file written from it reads back with ShardSlice covering
    // all of its runs.
    merged.Info.Shard = 1;
    merged.Info.Shards = 1;
    return merged;
}

} // namespace tarnwake::results
