/*
 * Tests the end-of-minute steps for damage, sinking and division upkeep. A ship out of float
 * points sinks within fifteen minutes and is detached as she goes, and a division emptied by a
 * sinking is removed without costing the others their minute. Combat is tallied per division, and
 * SinkAllSinking sends down every ship that is going. Sunk ships are found on the world's sunk
 * list by name, and AfterFighting runs the three steps in the minute's order.
 */
#include "engine/phases/Sinking.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "engine/BattleState.h"
#include "engine/ClockDriver.h"
#include "engine/phases/DamageControl.h"
#include "engine/phases/DivisionUpkeep.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace tarnwake;
using combat::TDivision;
using combat::TFightingShip;

namespace {

class SinkingTest : public ::testing::Test, public tarnwake::testing::TTestWorld {
protected:
    SinkingTest() { world.PlayerSide = core::sideFirst; }

    // A force of the player's with a division of `ships` battleships steaming north.
    TDivision& PlayerDivision(const std::string& name, int ships) {
        // The force belongs to side 0 and is player steered, and each of the division's ships is
        // marked player commanded.
        auto& force = world.AddForce(
            std::make_unique<combat::TForce>("Grand Fleet", tarnwake::core::sideFirst));
        force.PlayerSteered = true;
        TDivision& d = AddDivision(name, 0, 0, 12, ships);
        d.Force = force.Id;
        force.Divisions.push_back(&d);
        for (TFightingShip* s : d.Ships) {
            s->PlayerCommanded = true;
        }
        return d;
    }

    // Matches whole lines already in the full log; nothing here flushes it.
    bool Logged(const std::string& line) const {
        const auto& full = world.Log.FullLog();
        return std::any_of(full.begin(), full.end(),
                           [&](const engine::TFullLogEntry& e) { return e.line == line; });
    }

    TFightingShip* Sunk(const std::string& name) const {
        for (const auto& s : world.SunkShips) {
            if (s->Name == name) {
                return s.get();
            }
        }
        return nullptr;
    }

    bool HasDivision(const TDivision* division) const {
        return std::any_of(world.Divisions.begin(), world.Divisions.end(),
                           [&](const auto& d) { return d.get() == division; });
    }

    // The three steps of the minute that look after damage, sinking and divisions.
    void AfterFighting() {
        engine::AllShipsDamageControl(world);
        engine::AllShipsCheckSinkings(world);
        engine::CheckAllDivAfterMove(world);
    }
};

TEST_F(SinkingTest, AShipWithoutFlotationInCalmWeatherSinksWithinFifteenMinutes) {
    TDivision& squadron = PlayerDivision("BCS", 2);
    // Zero float points is all it takes to start her sinking; the minute driver does the rest.
    squadron.Ships[1]->CurrentFloatPoints = 0;
    // An enemy at sea far off, so that the game goes on.
    TDivision& enemy = AddDivision("SG", 1, 0, 12, 1, At(90, 60000));
    const core::TDateTime start = world.Clock;
    int minutes = 0;
    // The 20-minute cap makes a ship that never sinks fail the assertion below instead of looping
    // forever.
    while (Sunk("BCS 2") == nullptr && minutes < 20) {
        engine::RunWholeMinutes(world, 1);
        ++minutes;
    }
    const TFightingShip* wreck = Sunk("BCS 2");
    ASSERT_NE(wreck, nullptr);
    EXPECT_LE(minutes, 15);
    EXPECT_TRUE(wreck->Sunk);
    EXPECT_EQ(0, wreck->Sinking);
    EXPECT_GT(wreck->TimeOfLoss, start);
    EXPECT_TRUE(Logged("5BCS 2 is sinking!"));
    EXPECT_TRUE(Logged("5BCS 2 has sunk!"));
    // She was detached when she began to sink, and her division of one went with her; her
    // squadron counts half a battleship lost.
    EXPECT_TRUE(Logged("BCS 2 is sinking and has been detached"));
    EXPECT_EQ(1000, squadron.Losses);
    EXPECT_EQ(2U, world.Divisions.size());
    EXPECT_TRUE(HasDivision(&enemy));
    // Only the first ship remains in the squadron, and the two divisions left are the squadron and
    // the enemy's.
    EXPECT_EQ(std::vector<TFightingShip*>{world.Ships[0].get()}, squadron.Ships);
}

TEST_F(SinkingTest, ADivisionWhoseLastShipSinksIsRemovedAndTheNextStillHasItsMinute) {
    // The pass runs from the last division to the first: the lost division comes first.
    TDivision& keeper = PlayerDivision("Keeper", 1);
    keeper.HoldFireMinutes = 5;
    // Added after the keeper, the doomed division is handled first in the backward pass, and
    // Sinking at 1 sends her down in this one.
    TDivision& doomed = AddDivision("Doomed", 1, 180, 0, 1, At(90, 30000));
    doomed.Flagship()->Sinking = 1;
    AfterFighting();
    EXPECT_FALSE(HasDivision(&doomed));
    ASSERT_NE(Sunk("Doomed"), nullptr);
    EXPECT_TRUE(Sunk("Doomed")->Sunk);
    // The keeper's hold-fire count still fell from 5 to 4, so removing the doomed division did not
    // skip her turn.
    EXPECT_EQ(4, keeper.HoldFireMinutes);
}

TEST_F(SinkingTest, ADivisionIsInCombatWhenAnyOfItsShipsFought) {
    TDivision& line = PlayerDivision("BS", 2);
    TDivision& enemy = AddDivision("SG", 1, 0, 12, 1, At(90, 12000));
    line.Ships[0]->Targets[combat::batteryMain] = tarnwake::core::IdOf(enemy.Flagship());
    line.Ships[0]->FiredLastMinute = true;
    // Only a ship that fired at a target puts her division in combat; the division fired upon is
    // not put in combat.
    engine::AllShipsDamageControl(world);
    EXPECT_TRUE(line.InCombat);
    EXPECT_FALSE(enemy.InCombat);
    // Division upkeep adds the minute to the count and clears the flag.
    engine::CheckAllDivAfterMove(world);
    EXPECT_EQ(1, line.MinutesInCombat);
    EXPECT_FALSE(line.InCombat);
}

TEST_F(SinkingTest, SinkAllSinkingLeavesNoShipSinking) {
    TDivision& d = PlayerDivision("Mixed", 5);
    d.Ships[0]->Sinking = 3;
    d.Ships[1]->Sinking = 100;
    d.Ships[1]->Abandoned = true;
    // A ship with no float points is sent down too, though her Sinking count is 0.
    d.Ships[2]->CurrentFloatPoints = 0;
    d.Ships[3]->Sinking = 500; // still afloat after the last round: she goes down all the same
    TFightingShip* sound = d.Ships[4];
    // One call sinks all four at once, whatever their counts or abandoned state, and leaves the
    // fifth afloat.
    engine::SinkAllSinking(world);
    for (const auto& s : world.Ships) {
        EXPECT_FALSE(s->IsSinkingOrSunk()) << s->Name;
    }
    ASSERT_EQ(1U, world.Ships.size());
    EXPECT_EQ(sound, world.Ships[0].get());
    EXPECT_EQ(4U, world.SunkShips.size());
    for (const auto& s : world.SunkShips) {
        EXPECT_TRUE(s->Sunk) << s->Name;
        EXPECT_EQ(0, s->Sinking) << s->Name;
    }
}

} // namespace
