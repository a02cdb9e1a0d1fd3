/*
 * Tests rescuing survivors of sunk ships. ContinueRescue collects them each minute a rescuing
 * division lies stopped near its wreck, and OfferRescue either sends a computer destroyer or asks
 * the player. When a rescuer is lost, the survivors aboard her become lost ones. The fixture adds
 * wrecks of side 1 already moved to the sunk list and destroyer divisions of side 0 tied to a
 * force, and swaps in a scripted generator so every draw is fixed in advance.
 */
#include "engine/phases/Rescue.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "core/Random.h"
#include "engine/BattleState.h"
#include "engine/phases/Sinking.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tarnwake;
using combat::TDivision;
using combat::TFightingShip;
using designs::TShipType;

namespace {

class RescueTest : public ::testing::Test, public tarnwake::testing::TTestWorld {
protected:
    RescueTest() { world.PlayerSide = core::sideFirst; }

    // The world owns the generator; the raw pointer stays valid while the world holds it and lets
    // tests check how many rolls were left.
    void Script(std::vector<int> rolls) {
        auto scripted = std::make_unique<core::TScriptedRandom>(std::move(rolls));
        script = scripted.get();
        world.UseGenerator(std::move(scripted));
    }

    // A ship of the other side sunk at `at`, on the sunk list.
    TFightingShip& Wreck(const std::string& name, const map::TGeoPos& at,
                         int light = combat::kLightDay) {
        TFightingShip& ship = AddShip(AddDivision(name + " division", 1, 0, 0, 0), {name, 1}, at);
        ship.LightState = light;
        ship.Sunk = true;
        world.RetireShip(&ship);
        return ship;
    }

    // Destroyers of a force: the player's, or one the computer commands.
    TDivision& Destroyers(const std::string& name, int ships, bool player) {
        // The force and division are linked both ways, and exactly one of player steering and
        // computer command is set.
        auto& force = world.AddForce(
            std::make_unique<combat::TForce>(name + " force", tarnwake::core::sideFirst));
        force.PlayerSteered = player;
        force.ComputerCommanded = !player;
        TDivision& d = AddDivision(name, 0, 0, 0, ships, origin, TShipType::DD, 900);
        d.Force = force.Id;
        force.Divisions.push_back(&d);
        return d;
    }

    core::TScriptedRandom* script = nullptr;
};

TEST_F(RescueTest, SurvivorsArePickedUpOnlyWhenStoppedNearTheWreck) {
    TFightingShip& wreck = Wreck("Blucher", At(0, 1000));
    TDivision& rescuer = Destroyers("Badger", 1, false);
    TFightingShip& badger = *rescuer.Flagship();
    rescuer.RescueTarget = wreck.Id;
    wreck.BeingRescued = true;

    // Making 6 knots she takes nobody aboard, and draws nothing.
    Script({});
    badger.CurrentSpeed = 6;
    EXPECT_FALSE(engine::ContinueRescue(world, rescuer));
    EXPECT_TRUE(wreck.Rescues.empty());

    // At 5 knots, a cruiser's boatload (Random(20)) a minute until Random(6) = 1 ends it.
    badger.CurrentSpeed = 5;
    // Minute one draws 7 survivors and a 0, which does not end the rescue; minute two draws 3 and
    // a 1, which does, so 7 + 3 = 10 are aboard and all four rolls are used.
    Script({7, 0, 3, 1});
    engine::ContinueRescue(world, rescuer);
    engine::ContinueRescue(world, rescuer);
    EXPECT_EQ(0U, script->Left());
    ASSERT_EQ(1U, wreck.Rescues.size());
    EXPECT_EQ(badger.Id, wreck.Rescues[0].Rescuer);
    EXPECT_EQ(10, wreck.SurvivorsRescued());
    EXPECT_EQ(10, engine::SurvivorsAboard(world, badger));
    // Finishing clears the division's target but leaves the wreck marked as being rescued.
    EXPECT_FALSE(rescuer.RescueTarget);
    EXPECT_TRUE(wreck.BeingRescued);
    EXPECT_EQ((std::vector<std::string>{"Badger is picking up survivors from Blucher",
                                        "Badger has picked up 10 survivors from Blucher"}),
              FlushedLog());

    // Lost with their rescuer.
    badger.Sunk = true;
    // The sinking check moves the 10 from rescued to lost.
    engine::AllShipsCheckSinkings(world);
    EXPECT_EQ(0, wreck.SurvivorsRescued());
    EXPECT_EQ(10, wreck.SurvivorsLost());
}

TEST_F(RescueTest, ARescuerFarFromTheWreckGivesUp) {
    TFightingShip& wreck = Wreck("Blucher", At(0, 10101));
    TDivision& rescuer = Destroyers("Badger", 1, false);
    rescuer.RescueTarget = wreck.Id;
    wreck.BeingRescued = true;
    // The wreck lies too far off, so the first step gives up and clears both the division's target
    // and the wreck's mark.
    Script({});
    engine::ContinueRescue(world, rescuer);
    EXPECT_FALSE(rescuer.RescueTarget);
    EXPECT_FALSE(wreck.BeingRescued);
}

TEST_F(RescueTest, TheComputerSendsADestroyerToAWreckInDaylightPastOneInTheDark) {
    // The dark wreck is passed over and the daylight one taken; the scripted 30 passes the
    // Random(100) check, and the destroyers go under computer control heading for the wreck's
    // position.
    Wreck("Dark", At(0, 2000), combat::kLightNight);
    TFightingShip& day = Wreck("Day", At(180, 2000));
    TDivision& destroyers = Destroyers("Badger", 1, false);
    Script({30}); // Random(100) >= 30
    engine::OfferRescue(world);
    EXPECT_EQ(day.Id, destroyers.RescueTarget);
    EXPECT_TRUE(day.BeingRescued);
    EXPECT_TRUE(destroyers.AIControl);
    EXPECT_EQ(day.Position(), destroyers.SecondPoint);
}

TEST_F(RescueTest, ThePlayerIsAskedAndALargerDivisionDetachesItsLastShip) {
    TFightingShip& wreck = Wreck("Blucher", At(0, 5000));
    wreck.IdentifiedType = "CA";
    TDivision& destroyers = Destroyers("Flotilla", 3, true);
    Script({});
    messages.QueueAnswer(core::btNo);
    engine::OfferRescue(world);
    ASSERT_EQ(1U, messages.Shown().size());
    // The question names the wreck by the type the player has made out, not by her name, and the
    // ship to detach by the flotilla's last ship.
    EXPECT_EQ("Do you want to detach Flotilla 3 to pick up survivors from CA ?",
              messages.Shown()[0].text);
    EXPECT_TRUE(wreck.RescueAsked);
    // With RescueAsked set the wreck is not offered again, so no second question appears.
    engine::OfferRescue(world);
    EXPECT_EQ(1U, messages.Shown().size());

    wreck.RescueAsked = false;
    // With the mark cleared and no answer queued, the offer goes through: the last ship leaves the
    // flotilla as a new division, named with a trailing star and aimed at the wreck.
    engine::OfferRescue(world);
    // The wreck's old division, the flotilla and the destroyer detached from it.
    EXPECT_EQ(3U, world.Divisions.size());
    EXPECT_EQ(2U, destroyers.Ships.size());
    const TDivision& detached = *world.Divisions.back();
    EXPECT_EQ("Flotilla 3 *", detached.DivisionName);
    EXPECT_EQ(wreck.Id, detached.RescueTarget);
}

} // namespace
