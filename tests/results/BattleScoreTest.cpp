// Who won: the score of a battle read from its state, without a window.

#include "results/BattleScore.h"
#include "combat/FightingShip.h"
#include "engine/BattleState.h"
#include "engine/StateText.h"
#include "engine/entities/Objective.h"
#include "engine/phases/Objectives.h"
#include "results/ShipValue.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tarnwake;
namespace tw = tarnwake::testing;

namespace {

// No level at 100 points or less; against a loser that started at 10,000, a winner below 1,100 is
// Marginal, 1,100 to 2,999 Minor and 3,000 on Major. A loser starting at 0 or 1 leaves any larger
// total Major, and the INT64_MAX rows must give the same answers at the top of the range.
TEST(VictoryLevel, FollowsTheWinnersTotalAgainstTheLosersStartValue) {
    struct TCase {
        std::int64_t Winner;
        std::int64_t LoserStart;
        const char* Level;
    };
    for (const TCase& c :
         {TCase{100, 10, ""}, TCase{101, 100'000, "Marginal"}, TCase{1099, 10'000, "Marginal"},
          TCase{1100, 10'000, "Minor"}, TCase{2999, 10'000, "Minor"}, TCase{3000, 10'000, "Major"},
          TCase{5000, 0, "Major"}, TCase{20'000, 1, "Major"}, TCase{30'000'000, 1, "Major"},
          TCase{INT64_MAX, 3, "Major"}, TCase{INT64_MAX / 10, INT64_MAX, "Marginal"}}) {
        EXPECT_EQ(c.Level, results::VictoryLevel(c.Winner, c.LoserStart))
            << c.Winner << " against " << c.LoserStart;
    }
}

// Admiral keeps the whole total, rear admiral 90 % and captain 80 %, so 1005 becomes 904.5 before
// rounding; zero and negative totals pass unchanged.
TEST(RealismTotal, ReducesOnlyATotalAboveZero) {
    struct TCase {
        std::int64_t Total;
        int Realism;
        std::int64_t Expected;
    };
    for (const TCase& c :
         {TCase{1000, engine::kRealismAdmiral, 1000}, TCase{1000, engine::kRealismRearAdmiral, 900},
          TCase{1000, engine::kRealismCaptain, 800},
          TCase{1005, engine::kRealismRearAdmiral, 904}, // 904.5, half to even
          TCase{1000, 7, 900},                           // a setting out of range is rear admiral's
          TCase{-50, engine::kRealismCaptain, -50}, TCase{0, engine::kRealismCaptain, 0}}) {
        EXPECT_EQ(c.Expected, results::RealismTotal(c.Total, c.Realism))
            << c.Total << " at realism " << c.Realism;
    }
}

// Two small squadrons with their objectives.
struct TScoredBattle : tw::TTestWorld {
    // The one ship of each side's division, kept so tests can sink it or read its value.
    combat::TFightingShip* british = nullptr;
    combat::TFightingShip* german = nullptr;

    TScoredBattle() {
        british = t().AddDivision("Lion", 0, 90, 20, 1).Ships[0];
        german = t().AddDivision("Seydlitz", 1, 270, 20, 1).Ships[0];
        // Runs after both divisions exist, so each side's start value covers its ship; the first
        // test checks Germany's equals its one ship's value.
        results::ComputeTotalShipValues(world);
    }
    TScoredBattle& t() { return *this; }

    // Adds an objective for a side with the given goal, points and status, numbered 1, and returns
    // the one the world holds.
    engine::TObjectiveCondition& Objective(core::TSideId side, int goal, int value, int status) {
        auto objective = std::make_unique<engine::TObjectiveCondition>();
        objective->Side = side;
        objective->Goal = goal;
        objective->PointValue = value;
        objective->Status = status;
        objective->Number = 1;
        return world.AddObjective(std::move(objective));
    }
};

// Sinking Germany's only ship gives Britain four times its value as damage points and takes the
// same from Germany's total; Germany's failed lose-no-more costs its 3,000.
TEST(BattleScore, DamageObjectivesAndTotals) {
    TScoredBattle b;
    const int germanValue = results::ShipValue(*b.german);
    EXPECT_EQ(germanValue, b.world.Sides[1].TotalValueAtStart);
    EXPECT_EQ(0, b.world.Sides[1].DamageAtStart);
    b.german->Sunk = true;
    // Britain: a sinking held, another failed; a "lose no" still open counts as held and adds
    // nothing, one failed costs its value.
    b.Objective(core::sideFirst, engine::goalSink, 4000, engine::kObjectiveAccomplished);
    b.Objective(core::sideFirst, engine::goalSink, 1500, engine::kObjectivePending);
    b.Objective(core::sideFirst, engine::goalLoseNoMore, 2000, engine::kObjectivePending);
    b.Objective(core::sideSecond, engine::goalLoseNoMore, 3000, engine::kObjectiveFailed);
    b.world.PlayerSide = core::sideWatching;

    const results::TBattleScore score = results::ScoreBattle(b.world);
    const results::TSideScore& gb = score.Sides[0];
    const results::TSideScore& de = score.Sides[1];
    EXPECT_EQ(4 * germanValue, gb.DamagePoints);
    EXPECT_EQ(0, de.DamagePoints);
    EXPECT_EQ(4000, gb.ObjectivePoints);
    EXPECT_EQ(-3000, de.ObjectivePoints);
    EXPECT_EQ(4000 + 4 * germanValue, gb.Total);
    EXPECT_EQ(-3000 - 4 * germanValue, de.Total);
    EXPECT_EQ(gb.DamagePoints, gb.ShipScore);
    EXPECT_EQ(1, gb.Ships[0][0]); // undamaged battleship
    EXPECT_EQ(1, de.Ships[4][0]); // sunk battleship
    EXPECT_EQ(0, score.Victor);
    EXPECT_EQ("Victor: Great Britain - Major victory", score.VictorLine);
    ASSERT_EQ(3u, gb.ObjectiveLines.size());
    EXPECT_EQ("Sink 1 BB   1500   Failed!", gb.ObjectiveLines[1]);
    EXPECT_EQ("Lose no more than 1 BB   -2000   OK!", gb.ObjectiveLines[2]);
    // Watching, nobody's total is reduced.
    EXPECT_TRUE(gb.RealismLine.empty());
}

// Outside a campaign a failed sinking costs nothing; here it costs half its 1,001 points, 500,
// while the met objective still gives its full 400.
TEST(BattleScore, TheCampaignCostsHalfOfEveryObjectiveNotMet) {
    TScoredBattle b;
    b.world.Campaign = true;
    b.world.PlayerSide = core::sideWatching;
    b.Objective(core::sideFirst, engine::goalSink, 1001, engine::kObjectiveFailed);
    b.Objective(core::sideFirst, engine::goalReach, 400, engine::kObjectiveAccomplished);
    const results::TBattleScore score = results::ScoreBattle(b.world);
    EXPECT_EQ(400 - 500, score.Sides[0].ObjectivePoints);
}

// Germany's failed sinking costs nothing and its failed lose-no-more costs 50, so its total stays
// -50; only the player's side, at 1,000, is reduced, and a realism line shows whenever a reduction
// applies.
TEST(BattleScore, RealismReducesThePlayersPositiveTotalOnly) {
    for (const int realism :
         {engine::kRealismAdmiral, engine::kRealismRearAdmiral, engine::kRealismCaptain}) {
        TScoredBattle b;
        b.world.Rules.RealismSetting = realism;
        b.world.PlayerSide = core::sideFirst;
        b.Objective(core::sideFirst, engine::goalSink, 1000, engine::kObjectiveAccomplished);
        b.Objective(core::sideSecond, engine::goalSink, 50, engine::kObjectiveFailed);
        b.Objective(core::sideSecond, engine::goalLoseNoMore, 50, engine::kObjectiveFailed);
        const results::TBattleScore score = results::ScoreBattle(b.world);
        EXPECT_EQ(results::RealismTotal(1000, realism), score.Sides[0].Total);
        EXPECT_EQ(-50, score.Sides[1].Total);
        EXPECT_EQ(realism == engine::kRealismAdmiral, score.Sides[0].RealismLine.empty());
    }
}

// With no objectives and no damage both totals are 0, which names no one and gives Victor -1,
// while equal scored totals are a draw; adding 50 then gives Germany 90 against 40.
TEST(BattleScore, EqualTotalsAreADrawUnlessNothingWasScored) {
    TScoredBattle b;
    b.world.PlayerSide = core::sideWatching;
    EXPECT_EQ("", results::ScoreBattle(b.world).VictorLine);
    EXPECT_EQ(-1, results::ScoreBattle(b.world).Victor);
    b.Objective(core::sideFirst, engine::goalSink, 40, engine::kObjectiveAccomplished);
    b.Objective(core::sideSecond, engine::goalSink, 40, engine::kObjectiveAccomplished);
    EXPECT_EQ("Draw!", results::ScoreBattle(b.world).VictorLine);
    // A winner of 100 points or less is named without a level.
    b.Objective(core::sideSecond, engine::goalSink, 50, engine::kObjectiveAccomplished);
    EXPECT_EQ("Victor: Germany", results::ScoreBattle(b.world).VictorLine);
}

// The damage a ship carried into the battle scores nothing for the enemy.
TEST(BattleScore, DamageAtTheStartScoresNothing) {
    TScoredBattle b;
    b.world.PlayerSide = core::sideWatching;
    b.german->Sunk = true;
    const std::int64_t full = results::ScoreBattle(b.world).Sides[0].DamagePoints;
    // Side 1 began with 300 points of damage, so Britain's damage points from the sinking drop by
    // exactly that.
    b.world.Sides[1].DamageAtStart = 300;
    EXPECT_EQ(full - 300, results::ScoreBattle(b.world).Sides[0].DamagePoints);
}

// Scoring reads the state and changes nothing of it, the Red Cross's dice included; finishing
// the objectives at the end of the game gives the score it gave before.
TEST(BattleScore, ScoringLeavesTheStateAloneAndAgreesWithTheFinishedObjectives) {
    // The German ship stays afloat, so finishing marks Britain's sinking failed and Germany's
    // lose-no-more met; scoring before finishing must already count them that way, so totals and
    // lines agree.
    TScoredBattle b;
    b.world.PlayerSide = core::sideFirst;
    b.world.RescueNoToAll = true;
    b.Objective(core::sideFirst, engine::goalSink, 900, engine::kObjectivePending);
    b.Objective(core::sideSecond, engine::goalLoseNoMore, 900, engine::kObjectivePending);
    const std::string before = engine::StateText(b.world);
    const results::TBattleScore open = results::ScoreBattle(b.world);
    (void)results::ResultsText(b.world, open);
    EXPECT_EQ(before, engine::StateText(b.world));

    engine::FinishObjectives(b.world);
    EXPECT_EQ(engine::kObjectiveFailed, b.world.Objectives[0]->Status);
    EXPECT_EQ(engine::kObjectiveAccomplished, b.world.Objectives[1]->Status);
    const results::TBattleScore finished = results::ScoreBattle(b.world);
    EXPECT_EQ(open.Sides[0].Total, finished.Sides[0].Total);
    EXPECT_EQ(open.Sides[1].ObjectiveLines, finished.Sides[1].ObjectiveLines);
}

} // namespace
