/*
 * These tests check THeadlessMessages, which writes each message to an optional stream as "[kind]
 * text". It also records every message in Shown() and answers questions from a queue of scripted
 * answers, falling back to defaults. They also check RunGuarded, which turns an exception from an
 * action into one error message, and TMessageGroup. Between Begin and End, TMessageGroup holds
 * back a task's messages and then shows them as one.
 */
#include "core/Messages.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

using namespace tarnwake::core;

TEST(Messages, HeadlessWritesEveryMessageWithItsKindAndKeepsIt) {
    std::ostringstream out;
    // Each message goes to the stream as one "[kind] text" line, in the order it was said.
    THeadlessMessages m(&out);
    m.Warn("Warning! Land layer 2 not found! Coast");
    m.Error("Cannot find Environment file: x.env");
    EXPECT_EQ("[warning] Warning! Land layer 2 not found! Coast\n"
              "[error] Cannot find Environment file: x.env\n",
              out.str());
    ASSERT_EQ(2u, m.Shown().size());
    EXPECT_EQ(TMessageKind::Warning, m.Shown()[0].kind);
    // Contains matches part of a text: "Environment file" is inside the second message.
    EXPECT_TRUE(m.Contains("Environment file"));
}

// A carriage return would let a message's second line overwrite its first on a terminal.
TEST(Messages, HeadlessBreaksLinesWhereTheMessageDoes) {
    std::ostringstream out;
    THeadlessMessages m(&out);
    m.Inform("Objective reached!\rThe scenario is over!");
    m.Warn("a\r\nb\rc");
    m.Ask("Detach her?\rShe is slow.", kYesNo);
    // With no scripted answer, the kYesNo question is answered Yes, and the stream shows that
    // answer after "->".
    EXPECT_EQ("[information] Objective reached!\nThe scenario is over!\n"
              "[warning] a\nb\nc\n"
              "[question] Detach her?\nShe is slow. -> Yes\n",
              out.str());
    // Only the stream output turns "\r" and "\r\n" into "\n"; the kept text is unchanged.
    EXPECT_EQ("Objective reached!\rThe scenario is over!", m.Shown()[0].text);
}

TEST(Messages, QuestionsTakeScriptedAnswersThenDefaults) {
    THeadlessMessages m(nullptr);
    // Answers are a comma list of button names in any letter case; a name that is no button makes
    // QueueAnswers return false.
    ASSERT_TRUE(m.QueueAnswers("no, Yes to all"));
    EXPECT_FALSE(m.QueueAnswers("perhaps"));
    EXPECT_EQ(btNo, m.Ask("Pick up survivors?", kYesNoAll));
    EXPECT_EQ(btYesToAll, m.Ask("Pick up survivors?", kYesNoAll));
    // With the queue empty, an offered Yes is the default answer.
    EXPECT_EQ(btYes, m.Ask("Enter port?", btYes | btNo | btYesToAll));
    EXPECT_EQ(btNo, m.Ask("Quit?", kYesNo, btNo));
    EXPECT_EQ(btOk, m.Ask("Continue?", kOkCancel));
    // A scripted answer the question does not offer is passed over.
    m.QueueAnswer(btYesToAll);
    m.QueueAnswer(btCancel);
    // The skipped btYesToAll is dropped, so btCancel answers this question.
    EXPECT_EQ(btCancel, m.Ask("Sure?", kOkCancel));
    m.QueueInput("Warspite");
    EXPECT_EQ("Warspite", m.InputBox("Find ship", "Name:", ""));
    // With no queued input left, InputBox returns its default text.
    EXPECT_EQ("dflt", m.InputBox("Find ship", "Name:", "dflt"));
}

TEST(Messages, RunGuardedReportsTheFailureAndGoesOn) {
    THeadlessMessages m(nullptr);
    EXPECT_TRUE(RunGuarded(m, "MoveAllShips", "Division: 1st BS", [] {}));
    EXPECT_FALSE(RunGuarded(m, "MoveAllShips", "Division: 1st BS",
                            [] { throw std::runtime_error("bad course"); }));
    ASSERT_EQ(1u, m.Shown().size());
    // The failure text is "Error in <procedure> procedure!", then the context line, then the
    // exception's message.
    EXPECT_EQ("Error in MoveAllShips procedure!\nDivision: 1st BS\nbad course", m.Shown()[0].text);
    EXPECT_EQ(TMessageKind::Error, m.Shown()[0].kind);
}

TEST(Messages, AGroupShowsATasksMessagesOnceAndTogether) {
    THeadlessMessages shown(nullptr);
    TMessageGroup group(shown);
    // Before Begin, the group passes each message straight on.
    group.Warn("straight through");
    group.Begin();
    group.Inform("a note");
    group.Warn("Warning! line 3");
    // The repeated warning is held once, so the group holds three messages from four said.
    group.Warn("Warning! line 3");
    group.Error("line 9: not a date");
    // A question cannot wait for the end of the task.
    shown.QueueAnswer(btNo);
    EXPECT_EQ(btNo, group.Ask("Go on?", kYesNo));
    group.End("Loading Raid.nsc");
    ASSERT_EQ(3u, shown.Shown().size());
    EXPECT_EQ("straight through", shown.Shown()[0].text);
    EXPECT_EQ(btNo, shown.Shown()[1].answer);
    EXPECT_EQ(TMessageKind::Error, shown.Shown()[2].kind);
    // The held texts are joined by blank lines under "<task> gave N messages:", and N counts the
    // held messages.
    EXPECT_EQ("Loading Raid.nsc gave 3 messages:\n\na note\n\nWarning! line 3\n\n"
              "line 9: not a date",
              shown.Shown()[2].text);

    // One message is shown as it was said; a quiet task shows nothing.
    shown.Clear();
    group.Begin();
    group.Warn("Warning! alone");
    group.End("Loading Raid.nsc");
    group.Begin();
    // Nothing was said between Begin and End, so nothing is shown.
    group.End("Loading Raid.nsc");
    ASSERT_EQ(1u, shown.Shown().size());
    EXPECT_EQ(TMessageKind::Warning, shown.Shown()[0].kind);
    EXPECT_EQ("Warning! alone", shown.Shown()[0].text);
}
