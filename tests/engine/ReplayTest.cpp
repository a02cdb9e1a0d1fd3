/*
 * Checks the replay file format three ways. A recorded game written to disk and read back matches
 * field by field. A version 1 text still parses, with the rules it never stored left at their
 * defaults. Broken text is refused with an error that starts with the file name and line.
 * ARecordedGame supplies the one full replay that the first and third tests use; the third test
 * renders it with ReplayText and edits one fragment per case, so every expected line number counts
 * lines of that rendered text.
 */
#include "engine/Replay.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tarnwake;

namespace {

// Every field is set, the seed at the largest unsigned 64-bit value so the whole range must
// survive the text form, and the journal holds four entries of minute, sub-steps left and command,
// in clock order.
engine::TReplay ARecordedGame() {
    engine::TReplay replay;
    replay.Scenario = "Scenarios/Dogger Bank.nsc";
    replay.Side = 0;
    replay.ForceLevels = {0, 2};
    replay.Seed = 18446744073709551615ULL;
    replay.Rules.RealismSetting = 2;
    replay.Rules.InitialAIControl = 3;
    replay.Rules.FFRLow = true;
    replay.Rules.LOScalc = false;
    replay.Rules.CountFunnelSmoke = true;
    replay.Minutes = 47;
    replay.Digest = 0x0123456789abcdefULL;
    replay.Journal = {{{0, 0}, "speed 3"},
                      {{5, 7}, "division 12 course=135 speed=15"},
                      {{9, 0}, "answer yes"},
                      {{40, 1}, "end-game"}};
    return replay;
}

} // namespace

TEST(Replay, AReplayFileReadsBackWhole) {
    const engine::TReplay replay = ARecordedGame();
    tarnwake::testing::TTempDir dir;
    // The file sits in a Replays folder that this test never creates, so the write itself has to
    // succeed into it.
    const auto file = dir.Path() / "Replays" / "Dogger.twr";
    std::string error;
    ASSERT_TRUE(engine::WriteReplay(file, replay, error)) << error;
    const auto back = engine::ReadReplay(file, error);
    ASSERT_TRUE(back.has_value()) << error;
    // Besides the rendered texts, the journal, digest and rules are compared as values, so a field
    // the text form lost would still fail here.
    EXPECT_EQ(engine::ReplayText(replay), engine::ReplayText(*back));
    EXPECT_EQ(replay.Journal, back->Journal);
    EXPECT_EQ(replay.Digest, back->Digest);
    EXPECT_EQ(replay.Rules, back->Rules);
}

// A replay of the first version kept two of the rule settings; the others were at their
// defaults in every game it recorded.
TEST(Replay, AReplayOfTheFirstVersionReadsWithTheOtherRulesAtTheirDefaults) {
    // A version 1 file has no digest line and none of the later rule keys, and the parse must
    // still succeed.
    const std::string text = "Tarnwake replay 1\nscenario: Scenarios/Coronel.nsc\nside: 1\n"
                             "levels: 1 1\nseed: 7\nrealism: 2\ninitial-ai: 0\nminutes: 3\n"
                             "journal:\n0 0 speed 3\n";
    std::string error;
    const auto replay = engine::ParseReplay(text, "old.twr", error);
    ASSERT_TRUE(replay.has_value()) << error;
    engine::TRuleSettings expected;
    expected.RealismSetting = 2;
    expected.InitialAIControl = 0;
    EXPECT_EQ(expected, replay->Rules);
    // The version number decides which keys are known: los, accepted in version 2, is an unknown
    // key under version 1, and the error names its line, 2.
    EXPECT_FALSE(engine::ParseReplay("Tarnwake replay 1\nlos: 0\n", "old.twr", error));
    EXPECT_EQ("old.twr:2: unknown key \"los\"", error);
}

TEST(Replay, ReadingIsStrictAndSaysWhereTheFileIsWrong) {
    const std::string good = engine::ReplayText(ARecordedGame());
    // Swaps the first occurrence of a fragment in the good text; each fragment must appear there.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "g.twr:1: not a replay of this version (the first line must be \"Tarnwake replay "
             "2\")"},
        {replaced("replay 2", "replay 3"),
         "g.twr:1: not a replay of this version (the first line must be \"Tarnwake replay 2\")"},
        {replaced("side: 0", "side: 4"), "g.twr:3: side must be 0, 1 or 2"},
        {replaced("levels: 0 2", "levels: 0"), "g.twr:4: levels must be two force levels, each "
                                               "0, 1 or 2"},
        {replaced("seed: ", "seed: -"), "g.twr:5: seed must be a whole number of 0 or more"},
        {replaced("realism: 2", "realism: 2\nrealism: 1"), "g.twr:7: \"realism\" given twice"},
        {replaced("minutes: 47\n", ""), "g.twr:12: \"minutes\" is missing"},
        {replaced("los: 0\n", ""), "g.twr:12: \"los\" is missing"},
        {replaced("los: 0", "los: 2"), "g.twr:9: los must be 0 or 1"},
        {replaced("digest: 0123456789abcdef", "digest: 12"),
         "g.twr:12: digest must be 16 hexadecimal digits"},
        {replaced("initial-ai: 3", "colour: red"), "g.twr:7: unknown key \"colour\""},
        {replaced("journal:\n", ""), "g.twr:13: expected \"key: value\" or \"journal:\""},
        {replaced("5 7 division", "5 x division"),
         "g.twr:15: the sub-steps left \"x\" are not a whole number from 0 to 240"},
        {replaced("5 7 division", "5 9999 division"),
         "g.twr:15: the sub-steps left \"9999\" are not a whole number from 0 to 240"},
        {replaced("5 7 division", "-5 7 division"),
         "g.twr:15: the minute \"-5\" is not a whole number from 0 to 10000000"},
        {replaced("5 7 division", "99999999 7 division"),
         "g.twr:15: the minute \"99999999\" is not a whole number from 0 to 10000000"},
        {replaced("minutes: 47", "minutes: 99999999"),
         "g.twr:11: minutes must be a whole number from 0 to 10000000"},
        {replaced("5 7 division 12 course=135", "5 7 division 12 course=east"),
         "g.twr:15: \"course=east\" is not key=number"},
        {replaced("speed 3", "speed 9"), "g.twr:14: speed must be -3 to 5"},
        {replaced("answer yes", "answer perhaps"), "g.twr:16: unknown answer \"perhaps\""},
        {replaced("40 1 end-game", "4 1 end-game"),
         "g.twr:17: entries must come in the order of the clock"},
        {std::string("Tarnwake replay 1\n") + '\0' + "\n", "g.twr"},
    };
    // Each case must fail to parse, and the error must begin with the expected text; anything
    // after it goes unchecked, which is why the NUL case pins only the file name.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::ParseReplay(c.text, "g.twr", error).has_value()) << c.error;
        EXPECT_EQ(0u, error.find(c.error)) << error;
    }
}
