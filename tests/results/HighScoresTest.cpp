// The high scores of each scenario, kept in the user's folder from one game to the next.

#include "results/HighScores.h"
#include "results/BattleScore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tarnwake;
namespace tw = tarnwake::testing;

// A score that is not a number reads as 0 with holder "-", and a missing section gives the default
// scores. Raising replaces a side's score only when the game beats it, names a side not the
// player's "Computer", and reports whether anything changed; saving rewrites the section and keeps
// the player's note.
TEST(HighScores, AreKeptPerScenarioAndLeaveTheRestOfTheFileAsItWas) {
    tw::TTempDir dir;
    const auto file = dir.Write("HiScores.cfg", "; the player's own note\n"
                                                "[Coronel]\nScore0=1200\nPlayer0=Player\n"
                                                "Score1=not a number\n");
    const results::THighScores coronel = results::LoadHighScores(file, "Coronel");
    EXPECT_EQ(1200, coronel.Score[0]);
    EXPECT_EQ("Player", coronel.Holder[0]);
    EXPECT_EQ(0, coronel.Score[1]);
    EXPECT_EQ("-", coronel.Holder[1]);
    EXPECT_EQ(results::THighScores{}, results::LoadHighScores(file, "Jutland"));

    results::TBattleScore game;
    game.Sides[0].Total = 900;           // below the record: kept
    game.Sides[1].Total = 5'000'000'000; // beyond 32 bits
    results::THighScores scores = coronel;
    ASSERT_TRUE(results::RaiseHighScores(scores, game, core::sideFirst));
    EXPECT_EQ(1200, scores.Score[0]);
    EXPECT_EQ("Computer", scores.Holder[1]);
    EXPECT_FALSE(results::RaiseHighScores(scores, game, core::sideFirst));

    std::string error;
    ASSERT_TRUE(results::SaveHighScores(file, "Coronel", scores, error)) << error;
    EXPECT_EQ(scores, results::LoadHighScores(file, "Coronel"));
    EXPECT_NE(tw::ReadWholeFile(file).find("; the player's own note"), std::string::npos);
}

// The section name drops brackets, line breaks, tabs and outer spaces, so "  [Evil]\nScore0=9 "
// collapses to one plain name; a title left with nothing becomes Untitled.
TEST(HighScores, ATitleNamesItsSectionSafely) {
    for (const auto& [title, section] :
         std::vector<std::pair<std::string, std::string>>{{"Jutland", "Jutland"},
                                                          {"  [Evil]\nScore0=9 ", "EvilScore0=9"},
                                                          {"Tab\there", "Tabhere"},
                                                          {"[]", "Untitled"}}) {
        EXPECT_EQ(section, results::HighScoreSection(title)) << title;
    }
    // What a hostile title holds cannot reach another section or key.
    tw::TTempDir dir;
    const auto file = dir.Path() / "HiScores.cfg";
    results::THighScores scores;
    scores.Score[0] = 10;
    std::string error;
    // The title holding a bracket and a line break is saved under its cleaned name, so Jutland
    // stays empty while loading by the same title finds the score.
    ASSERT_TRUE(results::SaveHighScores(file, "X]\n[Jutland", scores, error)) << error;
    EXPECT_EQ(results::THighScores{}, results::LoadHighScores(file, "Jutland"));
    EXPECT_EQ(10, results::LoadHighScores(file, "X]\n[Jutland").Score[0]);
}

// A file that cannot be read is not written over: the other scenarios' entries would be lost.
TEST(HighScores, AreNotWrittenOverAFileThatCannotBeRead) {
    tw::TTempDir dir;
    const auto file = dir.Path() / "HiScores.cfg";
    // A directory in the file's place cannot be read as a file, so saving must fail with an error
    // and leave the directory there.
    std::filesystem::create_directory(file);
    std::string error;
    EXPECT_FALSE(results::SaveHighScores(file, "Coronel", results::THighScores{}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(file));
}
