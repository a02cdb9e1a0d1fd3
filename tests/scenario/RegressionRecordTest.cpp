// The shipped scenarios, played with the seeds of tests/regression to each game's end, must
// give the recorded battles line for line: the same seed gives the same battle from one commit
// to the next. A change that alters battles on purpose writes the records again with
// scripts/regenerate-regression.sh, in the same commit, and says why.

#include "core/Folders.h"
#include "core/Text.h"
#include "engine/Regression.h"
#include "scenario/RegressionRun.h"
#include "support/TestSupport.h"
#include "support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

using namespace tarnwake;
namespace tw = tarnwake::testing;

namespace {

std::filesystem::path RegressionDir() {
    return tw::FixturesDir().parent_path() / "regression";
}

struct TRecordFile {
    std::string scenario;
    std::uint64_t seed = 0;
    std::vector<std::string> lines; // the record, after its header
    std::size_t firstLine = 1;      // the file's line the record starts on
};

TRecordFile ReadRecordFile(const std::filesystem::path& file) {
    TRecordFile result;
    const core::TTextFile text = core::ReadTextFile(file);
    EXPECT_TRUE(text.ok) << text.error;
    for (const std::string& line : text.lines) {
        if (!result.lines.empty() ||
            !(line.empty() || line[0] == '#' || line.starts_with("scenario: ") ||
              line.starts_with("seed: "))) {
            result.lines.push_back(line);
            continue;
        }
        ++result.firstLine;
        if (line.starts_with("scenario: ")) {
            result.scenario = line.substr(10);
        } else if (line.starts_with("seed: ")) {
            result.seed = std::stoull(line.substr(6));
        }
    }
    return result;
}

class RegressionRecords : public ::testing::TestWithParam<std::filesystem::path> {};

} // namespace

TEST(RegressionRecords, TwoSeedsOfEveryShippedScenarioAreRecorded) {
    const auto scenarios = core::ListFilesWithExtension(tw::ShippedGameDir() / "Scenarios", ".nsc");
    ASSERT_FALSE(scenarios.empty());
    for (const auto& scenario : scenarios) {
        for (const char* seed : {"1", "2"}) {
            const std::string name = scenario.stem().string() + " seed " + seed + ".state";
            EXPECT_TRUE(std::filesystem::exists(RegressionDir() / name)) << name;
        }
    }
}

TEST_P(RegressionRecords, TheScenarioGivesItsRecordedBattle) {
    const TRecordFile recorded = ReadRecordFile(GetParam());
    ASSERT_FALSE(recorded.scenario.empty());
    ASSERT_FALSE(recorded.lines.empty());
    tw::TTempDir userDir;
    const core::TGameFolders folders(tw::ShippedGameDir(), userDir.Path());
    std::string error;
    const auto played =
        scenario::RegressionRecord(folders, recorded.scenario, recorded.seed, error);
    ASSERT_TRUE(played.has_value()) << error;
    // Every record runs to the game's end.
    EXPECT_NE(
        std::find_if(recorded.lines.begin(), recorded.lines.end(),
                     [](const std::string& line) { return line.rfind("checkpoint end", 0) == 0; }),
        recorded.lines.end());
    const std::string difference =
        engine::FirstDifference(recorded.lines, *played, recorded.firstLine);
    EXPECT_EQ("", difference) << "the battle went another way; if the change meant it, run "
                                 "scripts/regenerate-regression.sh";
}

INSTANTIATE_TEST_SUITE_P(Shipped, RegressionRecords,
                         ::testing::ValuesIn(core::ListFilesWithExtension(RegressionDir(),
                                                                          ".state")),
                         [](const ::testing::TestParamInfo<std::filesystem::path>& info) {
                             std::string name = info.param.stem().string();
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// A field that differs is named with the ship it belongs to: one of a checkpoint's summary
// fields, one hidden in the digest of the rest of her line, and any field of the whole state
// at the end.
TEST(RegressionRecords, AnAlteredFieldIsNamedWithItsShip) {
    tw::TTestWorld t;
    t.AddDivision("Lion", 0, 90, 20, 2);
    combat::TFightingShip& ship = *t.world.Ships[1];
    const std::string thing = "ship Id=" + std::to_string(ship.Id.Value) + " Name=\"Lion 2\": ";
    const std::vector<std::string> checkpoint = engine::CheckpointLines(t.world);
    const std::vector<std::string> final = engine::FinalLines(t.world);

    ship.CurrentFloatPoints -= 66;
    EXPECT_THAT(engine::FirstDifference(checkpoint, engine::CheckpointLines(t.world)),
                ::testing::HasSubstr(thing + "CurrentFloatPoints"));
    ship.CurrentFloatPoints += 66;
    ship.RoundsFiredAtMeThisMinute = 4;
    EXPECT_THAT(engine::FirstDifference(checkpoint, engine::CheckpointLines(t.world)),
                ::testing::HasSubstr(thing + "rest"));
    EXPECT_THAT(engine::FirstDifference(final, engine::FinalLines(t.world)),
                ::testing::HasSubstr(thing + "RoundsFiredAtMeThisMinute 4, was 0"));

    std::vector<std::string> shorter = final;
    shorter.pop_back();
    EXPECT_THAT(engine::FirstDifference(final, shorter), ::testing::HasSubstr("the record has"));
}
