// The bad files a modder may write (tests/fixtures/bad): each one is loaded as the game loads
// it, and each must give the messages its table names, and be refused or played as it says.
#include "core/Messages.h"
#include "core/Sound.h"
#include "core/Text.h"
#include "designs/DesignFile.h"
#include "designs/NationsTable.h"
#include "engine/BattleState.h"
#include "scenario/GameStart.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

using namespace tarnwake;
namespace fs = std::filesystem;
namespace tw = tarnwake::testing;

namespace {

// One file's rows from messages.txt: outcome is loads, fails, refused or starts, and fragments
// holds every message piece that must be shown.
struct TExpected {
    std::string outcome;
    std::vector<std::string> fragments;
};

fs::path BadDir() {
    return tw::FixturesDir() / "bad";
}

// Each row is file name, tab, outcome, tab, message fragment, and blank and # lines are skipped. A
// file may have several rows: table[] reuses its entry, so fragments pile up in order and the last
// row's outcome wins.
std::map<std::string, TExpected> ReadTable() {
    std::map<std::string, TExpected> table;
    std::ifstream in(BadDir() / "messages.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto tab1 = line.find('\t');
        const auto tab2 = line.find('\t', tab1 + 1);
        // A row with fewer than two tabs fails the test but is skipped, so the rest of the table
        // is still read.
        EXPECT_NE(std::string::npos, tab2) << "not file, outcome and message: " << line;
        if (tab2 == std::string::npos) {
            continue;
        }
        TExpected& e = table[line.substr(0, tab1)];
        e.outcome = line.substr(tab1 + 1, tab2 - tab1 - 1);
        e.fragments.push_back(line.substr(tab2 + 1));
    }
    return table;
}

// Starts the scenario as the selection window and the runner do, computer against computer.
bool Start(const fs::path& file, core::THeadlessMessages& messages) {
    // Each start gets its own temporary user folder and the fixed seed 1, so no user files carry
    // over from one bad file to the next.
    core::TSilentSound sound;
    tw::TTempDir user;
    engine::TBattleState world(messages, sound,
                               core::TGameFolders(tw::ShippedGameDir(), user.Path()));
    scenario::TGameSetup setup;
    setup.ScenarioName = file.filename().string();
    setup.ScenarioFile = file;
    setup.Seed = 1;
    return scenario::StartGame(world, setup);
}

TEST(BadFiles, EachGivesItsMessagesAndIsRefusedOrPlayedAsItsTableSays) {
    const auto table = ReadTable();
    // An empty or unread table would let the loop below pass without checking anything.
    ASSERT_FALSE(table.empty());
    std::set<std::string> inFolder;
    for (const auto& entry : fs::directory_iterator(BadDir())) {
        const std::string name = entry.path().filename().string();
        if (name != "messages.txt") {
            inFolder.insert(name);
        }
    }
    for (const auto& [name, expected] : table) {
        SCOPED_TRACE(name);
        // Erasing marks the file as covered; a count of 0 means the table names a file the folder
        // does not hold.
        EXPECT_EQ(1u, inFolder.erase(name)) << "no such file in tests/fixtures/bad";
        const fs::path file = BadDir() / name;
        core::THeadlessMessages messages(nullptr);
        // Scenario files (.nsc in any case) are started; every other file is loaded as a ship
        // design, with the highest nation index allowed.
        if (core::EndsWithNoCase(name, ".nsc")) {
            ASSERT_THAT(expected.outcome, ::testing::AnyOf("refused", "starts"));
            EXPECT_EQ(expected.outcome == "starts", Start(file, messages));
        } else {
            ASSERT_THAT(expected.outcome, ::testing::AnyOf("loads", "fails"));
            designs::Tship ship;
            EXPECT_EQ(expected.outcome == "loads",
                      designs::LoadDesignFile(file, ship, designs::kHighestNationIndex, messages));
        }
        for (const std::string& fragment : expected.fragments) {
            EXPECT_TRUE(messages.Contains(fragment)) << "missing: " << fragment << "\nshown:\n"
                                                     << ::testing::PrintToString(messages.Texts());
        }
        // Each message is said once, not once for every place that noticed it.
        const auto texts = messages.Texts();
        // If a message was given twice, the list is longer than its set.
        EXPECT_EQ(texts.size(), std::set<std::string>(texts.begin(), texts.end()).size())
            << ::testing::PrintToString(texts);
    }
    // Anything left was never erased, so it is a fixture with no row in the table.
    EXPECT_TRUE(inFolder.empty()) << "files without their messages in messages.txt: "
                                  << ::testing::PrintToString(inFolder);
}

TEST(BadFiles, AFileTooLargeToBeAScenarioIsRefusedUnread) {
    tw::TTempDir dir;
    const fs::path huge = dir.Path() / "Huge.nsc";
    { std::ofstream(huge).put('['); }
    // One '[' is written and the file is then extended past kMaxTextFileBytes by one byte, so only
    // its size can be the reason it is refused.
    fs::resize_file(huge, core::kMaxTextFileBytes + 1);
    core::THeadlessMessages messages(nullptr);
    EXPECT_FALSE(Start(huge, messages));
    EXPECT_TRUE(messages.Contains("Huge.nsc is too large to be a game file"))
        << ::testing::PrintToString(messages.Texts());
}

} // namespace
