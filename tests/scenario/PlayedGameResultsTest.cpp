// A shipped battle played to its end scores what was done in it: the damage points each side
// earns are the damage its enemy's ships took in the battle, and the results the runner prints
// say so in the results window's words.

#include "combat/FightingShip.h"
#include "core/Messages.h"
#include "core/Sound.h"
#include "engine/BattleState.h"
#include "engine/ClockDriver.h"
#include "engine/StateText.h"
#include "results/BattleScore.h"
#include "results/ShipValue.h"
#include "scenario/GameStart.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tarnwake;
namespace tw = tarnwake::testing;

TEST(PlayedGameResults, DoggerBankScoresTheDamageDoneInTheBattle) {
    tw::TTempDir user;
    core::THeadlessMessages messages{nullptr};
    core::TSilentSound sound;
    engine::TBattleState world(messages, sound,
                               core::TGameFolders(tw::ShippedGameDir(), user.Path()));
    world.Preferences.AutosaveMinutes = 0;
    scenario::TGameSetup setup;
    setup.ScenarioName = "Scenarios/Dogger Bank.nsc";
    setup.ScenarioFile = tw::ShippedGameDir() / "Scenarios" / "Dogger Bank.nsc";
    setup.Sides.ComputerCommanded = {true, true};
    setup.Seed = 1;
    ASSERT_TRUE(scenario::StartGame(world, setup, nullptr));
    const std::array<std::int64_t, 2> startValue = {world.Sides[0].TotalValueAtStart,
                                                    world.Sides[1].TotalValueAtStart};
    EXPECT_GT(startValue[0], startValue[1]);

    constexpr int kLongEnough = 3000;
    engine::RunWholeMinutes(world, kLongEnough);
    ASSERT_TRUE(world.ScenarioFinished);

    std::array<std::int64_t, 2> damage{};
    for (const auto* ships : {&world.Ships, &world.SunkShips}) {
        for (const auto& ship : *ships) {
            if (core::IsOpponent(ship->Side)) {
                damage[static_cast<std::size_t>(ship->Side)] += results::DamageValue(*ship);
            }
        }
    }
    const std::string before = engine::StateText(world);
    const results::TBattleScore score = results::ScoreBattle(world);
    EXPECT_EQ(damage[1] - world.Sides[1].DamageAtStart, score.Sides[0].DamagePoints);
    EXPECT_EQ(damage[0] - world.Sides[0].DamageAtStart, score.Sides[1].DamagePoints);
    EXPECT_GT(score.Sides[0].DamagePoints, 0);
    // The start values stay those of the start, whatever happened since.
    EXPECT_EQ(startValue[0], world.Sides[0].TotalValueAtStart);

    const std::string text = results::ResultsText(world, score);
    EXPECT_NE(text.find("Points for damage to enemy ships: " +
                        std::to_string(score.Sides[0].DamagePoints) + "\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Total points: " + std::to_string(score.Sides[1].Total) + "\n"),
              std::string::npos);
    EXPECT_NE(text.find(score.VictorLine), std::string::npos);
    EXPECT_EQ(before, engine::StateText(world));
}
