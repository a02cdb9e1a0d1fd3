/*
 * Tests the batch results layer: banding gunfire by calibre and range, summarising many runs into
 * spreads and loss counts, setting runs beside a history file, and reading, checking, sharding and
 * merging batch JSON before it becomes an HTML report. The helpers RunOf, Batch and Shard build
 * records whose counts agree with one another, so a case that changes one field meets exactly the
 * error that field causes. Batch JSON is the pivot: tests write with BatchJson, read with
 * ParseBatchJson and compare the text, so the format must round-trip byte for byte. Shard numbers
 * run from 1, and ShardSlice gives half-open index ranges into the whole batch's runs.
 */
#include "results/BatchSummary.h"
#include "results/BatchFile.h"
#include "results/BatchReport.h"
#include "results/BattleRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace tarnwake;
using namespace tarnwake::results;

namespace {

// Each pair sits on a band's edge: calibres 3 to 6 are band 0, 7 to 10 band 1, 11 to 13 band 2 and
// 14 up band 3; ranges below 6,000 yards are band 0, and 6,000, 10,000 and 16,000 yards open bands
// 1 to 3.
TEST(BatchBands, EdgesOfTheCalibreAndRangeBands) {
    struct TCase {
        int calibre;
        int band;
    };
    for (const TCase c :
         {TCase{3, 0}, {6, 0}, {7, 1}, {10, 1}, {11, 2}, {13, 2}, {14, 3}, {18, 3}}) {
        EXPECT_EQ(CalibreBand(c.calibre), c.band) << c.calibre << " inch";
    }
    struct TRange {
        int yards;
        int band;
    };
    for (const TRange r : {TRange{0, 0},
                           {5999, 0},
                           {6000, 1},
                           {9999, 1},
                           {10000, 2},
                           {15999, 2},
                           {16000, 3},
                           {25000, 3}}) {
        EXPECT_EQ(RangeBand(r.yards), r.band) << r.yards << " yards";
    }
}

// Each full log line adds its rounds and hits to the cell indexed by calibre band, then range
// band; the two Lion salvoes at 14 inch and over 16,000 yards both land in cell [3][3] as 16 + 16
// rounds and 2 + 0 hits.
TEST(BatchBands, GunfireIsReadFromTheGunneryLog) {
    // firer;target;calibre;range;bearing;guns;chance;targeting;rate;t;rounds;straddle;hits
    const std::vector<std::string> lines = {
        "Lion;Seydlitz;14;17500;45;8;2.10;3;1.00;2.0;16;Straddled;2",
        "Lion;Seydlitz;14;17400;45;8;2.10;3;1.00;2.0;16;;0",
        "Arethusa;V187;4;5000;90;3;9.00;1;3.00;9.0;9;;1",
        // Fire held: no rounds, and a line cut short is no salvo.
        "Blücher;Tiger;8;12000;10;0;0.50;0;0.00;0.00;0;;0", "Broken;line;12"};
    const TGunfireTable table = GunfireOfLog(lines);
    EXPECT_EQ(table[3][3], (TFireCount{32, 2}));
    EXPECT_EQ(table[0][0], (TFireCount{9, 1}));
    // Blücher's 8 inch at 12,000 yards is cell [1][2]; with fire held it adds nothing, so the cell
    // stays at zero.
    EXPECT_EQ(table[1][2], (TFireCount{0, 0}));
    TFireCount all;
    for (const auto& band : table) {
        for (const TFireCount& cell : band) {
            all += cell;
        }
    }
    // Every cell together holds 32 + 9 rounds and 2 + 1 hits, so the line cut short added nothing
    // anywhere.
    EXPECT_EQ(all, (TFireCount{41, 3}));
}

// Percentiles interpolate between sorted values: for {1, 2, 3}, P10 sits at position 0.1 × 2 =
// 0.2, giving 1.2, and P90 at 1.8, giving 2.8. For nine zeros and a ten, P90 sits at 8.1, a tenth
// of the way from 0 to 10, so 1. An empty list gives all zeros.
TEST(BatchSpread, MedianAndPercentilesInterpolate) {
    struct TCase {
        std::vector<double> values;
        TSpread spread;
    };
    const std::vector<TCase> cases = {
        {{}, {0, 0, 0}},
        {{7}, {7, 7, 7}},
        {{3, 1, 2}, {2, 1.2, 2.8}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 10}, {0, 0, 1}},
    };
    for (const TCase& c : cases) {
        const TSpread s = SpreadOf(c.values);
        EXPECT_DOUBLE_EQ(s.Median, c.spread.Median);
        EXPECT_DOUBLE_EQ(s.P10, c.spread.P10);
        // P90 is compared with a tolerance because the interpolated value need not land exactly on
        // the decimal.
        EXPECT_NEAR(s.P90, c.spread.P90, 1e-9);
    }
}

// A value's percentile is the share of runs below it plus half the share equal to it: for 1 that
// is (2 + 3 / 2) / 10 = 35 %, and for 5, nine below and none equal, 90 %. With no runs the answer
// is the middle, 50.
TEST(BatchSpread, HistorysPercentileCountsTiesHalf) {
    const std::vector<double> runs = {0, 0, 1, 1, 1, 2, 2, 3, 4, 6};
    EXPECT_DOUBLE_EQ(PercentileOf(runs, 1), 35.0);  // 2 below, 3 equal
    EXPECT_DOUBLE_EQ(PercentileOf(runs, 5), 90.0);  // between the runs
    EXPECT_DOUBLE_EQ(PercentileOf(runs, -1), 0.0);  // below them all
    EXPECT_DOUBLE_EQ(PercentileOf(runs, 9), 100.0); // above them all
    EXPECT_DOUBLE_EQ(PercentileOf({}, 3), 50.0);
}

// Builds a quiet 240-minute run whose side 0 loses 10,000 tons a ship and side 1 5,000 a ship,
// with 100 rounds in gunfire cell [2][3] and as many hits as its seed, so sums and medians can be
// worked out from the seeds. The digest is sixteen digits whose last two vary with the seed.
TRunRecord RunOf(std::uint64_t seed, int lost0, int lost1, std::vector<TLostShip> lost = {}) {
    TRunRecord run;
    run.Seed = seed;
    run.End = TEndReason::Quiet;
    run.Minutes = 240;
    run.ShipsLost = {lost0, lost1};
    run.TonsLost = {lost0 * 10000, lost1 * 5000};
    run.Lost = std::move(lost);
    run.Gunfire[2][3] = {100, static_cast<std::int64_t>(seed)};
    run.Digest = "00000000000000" + std::to_string(10 + seed % 90);
    return run;
}

// Good Hope is lost in runs 1, 2 and 4, twice in run 4, yet counts for three runs, not four, and
// leads on its larger share. Side 0's losses 2, 1, 0, 1 have median 1, and cell [2][3] sums to 4 ×
// 100 rounds and 1 + 2 + 3 + 4 hits.
TEST(BatchSummary, ShipsSunkAreCountedOnceARunAndSortedByShare) {
    const TLostShip goodHope{"Good Hope", "Drake", 0};
    const TLostShip monmouth{"Monmouth", "Monmouth", 0};
    const std::vector<TRunRecord> runs = {RunOf(1, 2, 0, {goodHope, monmouth}),
                                          RunOf(2, 1, 0, {goodHope}), RunOf(3, 0, 0),
                                          RunOf(4, 1, 0, {goodHope, goodHope})};
    const TBatchSummary s = Summarise(runs);
    EXPECT_EQ(s.Runs, 4);
    ASSERT_EQ(s.Losses.size(), 2U);
    EXPECT_EQ(s.Losses[0].Name, "Good Hope");
    EXPECT_EQ(s.Losses[0].Runs, 3);
    EXPECT_EQ(s.Losses[1].Runs, 1);
    EXPECT_DOUBLE_EQ(s.ShipsLost[0].Median, 1.0);
    EXPECT_EQ(s.EndReasons[static_cast<std::size_t>(TEndReason::Quiet)], 4);
    EXPECT_EQ(s.Gunfire[2][3], (TFireCount{400, 10}));
    // The hits per run are the seeds 1 to 4, so their median is 2.5.
    EXPECT_DOUBLE_EQ(s.HeavyHits.Median, 2.5);
}

// Key=Value lines with a # line skipped; the file gives side 0's ships and tons and side 1's
// ships, but not side 1's tons.
const std::vector<std::string> kHistory = {
    "# Coronel",        "Battle=Battle of Coronel", "Date=1 November 1914",
    "Side0ShipsLost=2", "Side0TonsLost=23900",      "Side0Lost=Good Hope, Monmouth",
    "Side1ShipsLost=0", "HeavyRounds=100",          "Source=An encyclopaedia",
    "Note=A note",
};

TEST(BatchHistory, AFileIsReadAndSetBesideTheRuns) {
    std::string error;
    const auto history = ReadHistory(kHistory, "Coronel.history", error);
    ASSERT_TRUE(history) << error;
    EXPECT_EQ(history->ShipsLost[0], 2);
    // Side 1's tons are not in the file, and below they get no comparison row.
    EXPECT_FALSE(history->TonsLost[1]);
    EXPECT_EQ(history->Sources.size(), 1U);
    const std::vector<TRunRecord> runs = {RunOf(1, 2, 0), RunOf(2, 1, 0), RunOf(3, 0, 1),
                                          RunOf(4, 3, 0)};
    // Each row places the history figure among the runs' values as PercentileOf does: Britain's
    // runs lost 2, 1, 0 and 3 ships, so the history's 2 has two below and one equal, (2 + 0.5) / 4
    // = 62.5 %. Germany's runs lost 0, 0, 1, 0 against a history of 0, giving 1.5 / 4 = 37.5 %.
    const auto rows = CompareWithHistory(runs, *history, {"Great Britain", "Germany"});
    // Ships and tons lost of side 0, ships lost of side 1, heavy rounds: the figures known.
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[0].Figure, "Great Britain ships lost");
    EXPECT_DOUBLE_EQ(rows[0].Percentile, 62.5);
    EXPECT_EQ(rows[2].Figure, "Germany ships lost");
    EXPECT_DOUBLE_EQ(rows[2].Percentile, 37.5);
    EXPECT_DOUBLE_EQ(rows[3].History, 100.0);
}

TEST(BatchHistory, BadFilesAreRefusedWithTheLine) {
    struct TCase {
        std::vector<std::string> lines;
        const char* error;
    };
    const std::vector<TCase> cases = {
        {{"Battle=X", "Side0ShipsLost=two"}, "line 2: Side0ShipsLost=two is no count"},
        {{"Battle=X", "Side1TonsLost=-5"}, "line 2: Side1TonsLost=-5 is no count"},
        {{"Battle=X", "Winner=Britain"}, "line 2: unknown key Winner"},
        {{"Battle=X", "just words"}, "line 2: no \"Key=Value\""},
        {{"Date=1914"}, "no Battle= line"},
    };
    for (const TCase& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadHistory(c.lines, "X.history", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// At least three runs: the second and third are made to differ from the rest.
TBatch Batch(int runs, std::uint64_t first = 11) {
    TBatch batch;
    batch.Info.Scenario = "Scenarios/Coronel.nsc";
    batch.Info.Title = "Coronel";
    batch.Info.SideNames = {"Great Britain", "Germany"};
    batch.Info.FirstSeed = first;
    batch.Info.Runs = runs;
    std::string error;
    batch.Info.History = ReadHistory(kHistory, "Coronel.history", error);
    // Each run's list of ships lost agrees with its counts, as a batch file's must.
    const std::vector<TLostShip> sunk = {
        {"Good Hope", "Drake", 0}, {"Monmouth", "Monmouth", 0}, {"Leipzig", "Bremen", 1}};
    // Run i loses the first i % 3 British ships and, on odd runs, Leipzig, so its counts i % 3 and
    // i % 2 match its list; with the default first seed the seeds are 11, 12, 13 and on.
    for (int i = 0; i < runs; ++i) {
        std::vector<TLostShip> lost(sunk.begin(), sunk.begin() + i % 3);
        if (i % 2 == 1) {
            lost.push_back(sunk[2]);
        }
        batch.Runs.push_back(RunOf(first + static_cast<std::uint64_t>(i), i % 3, i % 2, lost));
    }
    // Runs 1 and 2 are changed so end reasons and first-contact times are not all alike in the
    // file and the report.
    batch.Runs[1].End = TEndReason::ObjectiveReached;
    batch.Runs[2].FirstContact = 17;
    return batch;
}

// The part of a batch that is one shard's.
TBatch Shard(const TBatch& whole, int shard, int shards) {
    TBatch part;
    part.Info = whole.Info;
    part.Info.Shard = shard;
    part.Info.Shards = shards;
    // ShardSlice gives the half-open range [first, last) of run indexes for shard number shard,
    // counted from 1, within the whole batch.
    const auto [first, last] = ShardSlice(whole.Info.Runs, shard, shards);
    part.Runs.assign(whole.Runs.begin() + first, whole.Runs.begin() + last);
    return part;
}

// Writing, reading and writing again must give the same text, so every field survives the JSON and
// is printed the same way each time.
TEST(BatchFile, ReadsBackWhatItWrote) {
    const TBatch batch = Batch(5);
    const std::string json = BatchJson(batch);
    std::string error;
    const auto read = ParseBatchJson(json, "b.json", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->Info, batch.Info);
    EXPECT_EQ(read->Runs, batch.Runs);
    EXPECT_EQ(BatchJson(*read), json);
    EXPECT_NE(json.find("\"version\": 1"), std::string::npos);
}

TEST(BatchFile, RefusesWhatIsNoBatchOfThisVersion) {
    std::string json = BatchJson(Batch(3));
    std::string error;
    EXPECT_FALSE(ParseBatchJson("{\"format\": \"other\"}", "a.json", error));
    EXPECT_NE(error.find("a.json is no batch file"), std::string::npos);
    EXPECT_FALSE(ParseBatchJson("not json", "b.json", error));
    EXPECT_NE(error.find("b.json cannot be read"), std::string::npos);
    const auto at = json.find("\"version\": 1");
    // Twelve characters is the length of "version": 1, so only the number changes.
    json.replace(at, 12, "\"version\": 9");
    EXPECT_FALSE(ParseBatchJson(json, "c.json", error));
    EXPECT_NE(error.find("version 9"), std::string::npos);
}

// A batch file is passed around and edited: a value out of its type or range, or one that
// contradicts the header or the rest of its run, is refused with its JSON path.
TEST(BatchFile, RefusesValuesOutOfTheirRangeOrAgainstTheRest) {
    struct TCase {
        std::function<void(TBatch&)> change;
        const char* error;
    };
    // With Batch(3) the seeds are 11, 12 and 13, run 0 lost nothing, and run 1 lost Good Hope and
    // Leipzig. Limits follow the rest of the file: a run's minutes may not pass the header's,
    // first contact lies from -1 to the run's 240 minutes, and the first seed may be at most 2^64
    // - 1 less 2, so the third seed still fits.
    const std::vector<TCase> cases = {
        {[](TBatch& b) { b.Runs[1].Lost[0].Side = 7; },
         "runs[1].lost[0].side is 7; expected a whole number from 0 to 1"},
        {[](TBatch& b) { b.Runs[1].Lost[0].Side = -1; },
         "runs[1].lost[0].side is -1; expected a whole number from 0 to 1"},
        {[](TBatch& b) { b.Runs[0].ShipsLost[0] = -5; },
         "runs[0].shipsLost[0] is -5; expected a whole number from 0 to 2147483647"},
        {[](TBatch& b) { b.Runs[0].ShipsLost[1] = 2'000'000'000; },
         "runs[0].shipsLost[1] is 2000000000; expected 0, the ships of side 1 in runs[0].lost"},
        {[](TBatch& b) {
             // A second side 0 ship in run 1's list, against a count of 1, is caught as a count at
             // odds with the list.
             b.Runs[1].Lost.push_back({"Glasgow", "Bristol", 0});
         },
         "runs[1].shipsLost[0] is 1; expected 2, the ships of side 0 in runs[1].lost"},
        {[](TBatch& b) { b.Info.Minutes = 30; },
         "runs[0].minutes is 240; expected a whole number from 0 to 30"},
        {[](TBatch& b) { b.Runs[2].FirstContact = 241; },
         "runs[2].firstContact is 241; expected a whole number from -1 to 240"},
        {[](TBatch& b) {
             // The shard array is [shard, shards]; shard 3 of 2 falls outside 1 to the shard
             // count.
             std::tie(b.Info.Shard, b.Info.Shards) = std::pair{3, 2};
         },
         "shard[0] is 3; expected a whole number from 1 to 2"},
        {[](TBatch& b) {
             // With a shard count of 0 the count is the field refused, so the error names
             // shard[1].
             std::tie(b.Info.Shard, b.Info.Shards) = std::pair{0, 0};
         },
         "shard[1] is 0; expected a whole number from 1 to 10000000"},
        {[](TBatch& b) { b.Info.Side = 7; }, "side is 7; expected a whole number from 0 to 2"},
        {[](TBatch& b) {
             // 150 hits from 100 rounds: hits are bounded by the rounds of the same cell.
             b.Runs[0].Gunfire[2][3] = {100, 150};
         },
         "runs[0].gunfire[2][3][1] is 150; expected a whole number from 0 to 100"},
        {[](TBatch& b) { b.Runs[0].TorpedoHits = 1; },
         "runs[0].torpedoHits is 1; expected a whole number from 0 to 0"},
        {[](TBatch& b) { b.Runs[0].ObjectivesMet[1] = 1; },
         "runs[0].objectivesMet[1] is 1; expected a whole number from 0 to 0"},
        {[](TBatch& b) { b.Runs[2].Seed = 99; },
         "runs[2].seed is 99; expected 13, the seed of the run's place in its shard"},
        {[](TBatch& b) { b.Runs.pop_back(); },
         "runs is an array of 2 values; expected an array of 3 values"},
        {[](TBatch& b) { b.Info.FirstSeed = std::numeric_limits<std::uint64_t>::max(); },
         "firstSeed is 18446744073709551615; expected a whole number from 0 to "
         "18446744073709551613"},
    };
    // Each case starts from a fresh batch and changes one thing, and the message must begin with
    // the file name followed by that fault.
    for (const TCase& c : cases) {
        TBatch batch = Batch(3);
        c.change(batch);
        std::string error;
        EXPECT_FALSE(ParseBatchJson(BatchJson(batch), "b.json", error)) << c.error;
        EXPECT_EQ(error.find(std::string("b.json: ") + c.error), 0U) << error;
    }
}

// Numbers of the wrong kind are refused, never converted: a float is no count, and a number
// too large for its place does not wrap.
TEST(BatchFile, RefusesNumbersOfTheWrongKind) {
    // Each triple is the text to find, its replacement and the start of the expected error;
    // "scenery" renames the key, so scenario is reported missing.
    const std::vector<std::array<const char*, 3>> cases = {
        {"\"minutes\": 0,", "\"minutes\": 1e300,",
         "minutes is 1e+300; expected a whole number from 0 to 1000000"},
        {"\"seeds\": 3,", "\"seeds\": 6.9,",
         "seeds is 6.9; expected a whole number from 1 to 10000000"},
        {"\"seeds\": 3,", "\"seeds\": -1,",
         "seeds is -1; expected a whole number from 1 to 10000000"},
        {"\"seeds\": 3,", "\"seeds\": 18446744073709551615,",
         "seeds is 18446744073709551615; expected a whole number from 1 to 10000000"},
        {"\"seeds\": 3,", "\"seeds\": \"3\",", "seeds is \"3\"; expected a whole number"},
        {"\"title\": \"Coronel\"", "\"title\": 5", "title is 5; expected a string"},
        {"\"scenario\":", "\"scenery\":", "scenario is missing; expected a value"},
        {"\"version\": 1", "\"version\": 1.5", "version is 1.5; expected a whole number"},
    };
    const std::string json = BatchJson(Batch(3));
    for (const auto& [from, to, expected] : cases) {
        std::string text = json;
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        // Only the first occurrence of the text is replaced.
        text.replace(at, std::string(from).size(), to);
        std::string error;
        EXPECT_FALSE(ParseBatchJson(text, "b.json", error)) << to;
        EXPECT_EQ(error.find(std::string("b.json: ") + expected), 0U) << error;
    }
}

// Slices must follow one another without gap or overlap from 0 to runs, none longer than runs /
// shards + 1; with 3 runs and 5 shards, that leaves two shards with nothing.
TEST(BatchShards, SlicesCoverEverySeedOnce) {
    for (const auto& [runs, shards] : {std::pair{10, 3}, {7, 7}, {3, 5}, {100, 1}}) {
        int expected = 0;
        for (int k = 1; k <= shards; ++k) {
            const auto [first, last] = ShardSlice(runs, k, shards);
            EXPECT_EQ(first, expected);
            EXPECT_GE(last, first);
            EXPECT_LE(last - first, runs / shards + 1);
            expected = last;
        }
        EXPECT_EQ(expected, runs);
    }
}

// The shards are given out of order, 3, 1, 2; merging must restore seed order, so both the JSON
// and the report match the whole batch exactly.
TEST(BatchShards, MergedShardsAreTheWholeBatchByteForByte) {
    const TBatch whole = Batch(10);
    std::string error;
    const auto merged =
        MergeBatches({Shard(whole, 3, 3), Shard(whole, 1, 3), Shard(whole, 2, 3)}, error);
    ASSERT_TRUE(merged) << error;
    EXPECT_EQ(BatchJson(*merged), BatchJson(whole));
    EXPECT_EQ(BatchReportHtml(*merged), BatchReportHtml(whole));
}

// More shards than seeds leaves some shards empty: their files are read and merged like any.
TEST(BatchShards, EmptyShardsAreReadAndMerged) {
    const TBatch whole = Batch(3);
    std::vector<TBatch> read;
    for (int k = 1; k <= 5; ++k) {
        std::string error;
        // Each shard passes through JSON text first, so an empty runs array must parse as well as
        // a full one.
        const auto shard = ParseBatchJson(BatchJson(Shard(whole, k, 5)), "s.json", error);
        ASSERT_TRUE(shard) << error;
        read.push_back(*shard);
    }
    std::string error;
    const auto merged = MergeBatches(read, error);
    ASSERT_TRUE(merged) << error;
    EXPECT_EQ(BatchJson(*merged), BatchJson(whole));
}

// Dropping shard 2, giving shard 1 twice, or mixing in a shard of a batch begun at seed 500 must
// each be refused with its own message.
TEST(BatchShards, MergeRefusesMissingTwiceGivenAndForeignShards) {
    const TBatch whole = Batch(10);
    TBatch other = Shard(Batch(10, 500), 2, 3);
    std::string error;
    EXPECT_FALSE(MergeBatches({Shard(whole, 1, 3), Shard(whole, 3, 3)}, error));
    EXPECT_NE(error.find("is a shard missing?"), std::string::npos) << error;
    EXPECT_FALSE(MergeBatches({Shard(whole, 1, 3), Shard(whole, 1, 3)}, error));
    EXPECT_NE(error.find("shard 1/3 is given twice"), std::string::npos) << error;
    EXPECT_FALSE(MergeBatches({Shard(whole, 1, 3), other, Shard(whole, 3, 3)}, error));
    EXPECT_NE(error.find("not shards of one batch"), std::string::npos) << error;
}

// The page must hold three charts, the three sections and the comparison with history, and none of
// the strings that would load a script, style or resource from elsewhere.
TEST(BatchReport, APageWithThreeChartsAndHistoryBeside) {
    const std::string html = BatchReportHtml(Batch(6));
    std::size_t charts = 0;
    for (auto at = html.find("<svg class=\"chart\""); at != std::string::npos;
         at = html.find("<svg class=\"chart\"", at + 1)) {
        ++charts;
    }
    EXPECT_EQ(charts, 3U);
    for (const char* part : {"id=\"losses\"", "id=\"hitrates\"", "id=\"mostsunk\"",
                             "Against history", "Great Britain ships lost", "Good Hope"}) {
        EXPECT_NE(html.find(part), std::string::npos) << part;
    }
    // Self-contained: nothing fetched from elsewhere.
    for (const char* outside : {"<script", "src=", "href=", "@import", "url("}) {
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    }
}

// A lost ship's names reach the page as text, with <, > and & turned into entities.
TEST(BatchReport, NamesAreEscaped) {
    TBatch batch = Batch(3);
    batch.Runs[0].Lost = {{"<b>&Co", "X\"Y", 1}};
    const std::string html = BatchReportHtml(batch);
    EXPECT_EQ(html.find("<b>&Co"), std::string::npos);
    EXPECT_NE(html.find("&lt;b&gt;&amp;Co"), std::string::npos);
}

} // namespace
