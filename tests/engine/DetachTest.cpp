/*
 * Exercises detaching ships from divisions and bringing them back. CheckDetach handles stragglers
 * under computer or player control, DetachShip and SplitEscorts handle sound and crippled ships,
 * and CheckReattach handles returning ships. The player's detach order goes through IssueOrder.
 * The fixture builds two-ship lines with Line, finds a new division by name with DivisionNamed,
 * and counts confirmation questions with Questions. A detached ship's division carries her name
 * with " *" appended.
 */
#include "engine/phases/Detach.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "core/Random.h"
#include "engine/BattleState.h"
#include "engine/Orders.h"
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

class DetachTest : public ::testing::Test, public tarnwake::testing::TTestWorld {
protected:
    DetachTest() {
        world.PlayerSide = core::sideFirst;
        // No roll of the line shuffling or of the chances passes.
        world.UseGenerator(
            std::make_unique<core::TScriptedRandom>(core::TScriptedRandom::Repeating({99})));
    }

    // A division steaming north at `speed`: a fast flagship and a ship of `followerSpeed`
    // knots `astern` yards behind her; both start in it.
    TDivision& Line(int speed, int followerSpeed, double astern) {
        // The setup is reused, so the follower keeps Speed = `speed` while her DesignSpeed is
        // `followerSpeed`. Bearing 180 puts her `astern` yards behind the lead, who steers north.
        TDivision& d = AddDivision("BS", 0, 0, speed, 0);
        tarnwake::testing::TTestShipSetup setup;
        setup.Name = "Lead";
        setup.Speed = speed;
        AddShip(d, setup, origin);
        setup.Name = "Slow";
        setup.DesignSpeed = followerSpeed;
        AddShip(d, setup, At(180, astern));
        for (TFightingShip* s : d.Ships) {
            s->InitialDivision = d.Id;
        }
        return d;
    }

    TDivision* DivisionNamed(const std::string& name) const {
        for (const auto& d : world.Divisions) {
            if (d->DivisionName == name) {
                return d.get();
            }
        }
        return nullptr;
    }

    // Counts every confirmation shown so far, not only new ones, so the tests compare running
    // totals.
    int Questions() const {
        int n = 0;
        for (const auto& shown : messages.Shown()) {
            n += shown.kind == core::TMessageKind::Confirmation ? 1 : 0;
        }
        return n;
    }
};

TEST_F(DetachTest, AStragglerFarBehindIsDetachedByTheComputer) {
    // 20 knots at most in a division ordered 23: more than 8000 yards behind she goes.
    for (const double astern : {8000.0, 8001.0}) {
        world.Clear();
        world.PlayerSide = core::sideFirst;
        TDivision& line = Line(23, 20, astern);
        line.AIControl = true;
        engine::CheckDetach(world, line);
        TDivision* detached = DivisionNamed("Slow *");
        if (astern <= 8000.0) {
            EXPECT_EQ(nullptr, detached);
            continue;
        }
        ASSERT_NE(nullptr, detached);
        EXPECT_EQ(1U, line.Ships.size());
        EXPECT_EQ("Slow", detached->Flagship()->Name);
        EXPECT_TRUE(detached->DetachedShip);
        EXPECT_TRUE(detached->AIControl);
        // She must wait 15 before she may rejoin, and her new division steams at her own 20 knots
        // rather than the line's 23.
        EXPECT_EQ(15, detached->Flagship()->ReattachDelay);
        EXPECT_EQ(20, detached->Speed);
        EXPECT_EQ(0, Questions());
    }
}

TEST_F(DetachTest, ThePlayerIsAskedAboutAStragglerAndNotAgainForThirtyChecksAfterNo) {
    TDivision& line = Line(23, 20, 8001.0);
    // Only this one No is queued. The question at the 31st check finds none left, and the ship is
    // detached.
    messages.QueueAnswer(core::btNo);
    engine::CheckDetach(world, line);
    ASSERT_EQ(1, Questions());
    EXPECT_EQ("Slow  cannot keep up with the division.\nDo you want to detach her?",
              messages.Shown().back().text);
    EXPECT_EQ(2U, line.Ships.size());
    for (int check = 0; check < 30; ++check) {
        engine::CheckDetach(world, line);
    }
    EXPECT_EQ(1, Questions());
    EXPECT_EQ(2U, line.Ships.size());
    // The 31st check asks again; this time she goes.
    engine::CheckDetach(world, line);
    EXPECT_EQ(2, Questions());
    EXPECT_EQ(1U, line.Ships.size());
    EXPECT_NE(nullptr, DivisionNamed("Slow *"));
}

TEST_F(DetachTest, NeitherTheFlagshipNorALoneShipIsDetached) {
    // Two divisions that must stay whole. The first is a lone ship with 1 float point and no
    // superstructure. The second is a line whose flagship has rudder damage and 1 float point,
    // while her 21-knot follower, 600 yards astern of a 15-knot line, keeps up.
    TDivision& alone = AddDivision("Alone", 0, 0, 20, 1);
    alone.AIControl = true;
    alone.Flagship()->CurrentFloatPoints = 1;
    alone.Flagship()->CurrentSuperstructurePoints = 0;
    TDivision& line = Line(15, 21, 600.0);
    line.AIControl = true;
    line.Flagship()->RudderStatus = 1;
    line.Flagship()->CurrentFloatPoints = 1;
    engine::CheckDetach(world, alone);
    engine::CheckDetach(world, line);
    EXPECT_EQ(2U, world.Divisions.size());
    EXPECT_EQ(1U, alone.Ships.size());
    EXPECT_EQ(2U, line.Ships.size());
}

TEST_F(DetachTest, AShipKeepsHerDivisionsRoleAndEscortsUnlessCrippled) {
    TDivision& lead = AddDivision("Fleet", 0, 0, 15, 1);
    TDivision& line = Line(15, 21, 600.0);
    line.Role = combat::roleScout;
    line.LeadDiv = lead.Id;
    TDivision& escort = AddDivision("Flotilla", 0, 0, 15, 3, {}, TShipType::DD, 900);
    escort.LeadDiv = line.Id;
    escort.Role = combat::roleScreen;

    // With no ship named, DetachShip picks the one to go; here it is Slow. Her new division takes
    // over the line's scout role and its leader.
    TDivision* sound = engine::DetachShip(world, line, nullptr);
    ASSERT_NE(nullptr, sound);
    EXPECT_EQ("Slow *", sound->DivisionName);
    EXPECT_EQ(combat::roleScout, sound->Role);
    EXPECT_EQ(lead.Id, sound->LeadDiv);
    EXPECT_FALSE(sound->GoHome);

    // A cripple goes home alone; the destroyers screening her division give up their leader
    // to screen her.
    TFightingShip& cripple = *line.Flagship();
    // At a tenth of her float points the flagship counts as a cripple. She goes home with an
    // independent role instead of inheriting the scout role.
    cripple.CurrentFloatPoints = cripple.MaxFloatPoints / 10;
    TDivision* home = engine::DetachShip(world, line, &cripple);
    ASSERT_NE(nullptr, home);
    EXPECT_TRUE(home->GoHome);
    EXPECT_EQ(combat::roleIndependent, home->Role);
    // SplitEscorts moves one of the three destroyers into a new division, "Flotilla 1 *", which
    // screens the cripple; two stay with the flotilla.
    engine::SplitEscorts(world, line, *home);
    TDivision* screen = DivisionNamed("Flotilla 1 *");
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(combat::roleScreen, screen->Role);
    EXPECT_EQ(home->Id, screen->LeadDiv);
    EXPECT_EQ(2U, escort.Ships.size());
}

TEST_F(DetachTest, ADetachedShipRejoinsHerDivisionWhenCloseAfterHerDelay) {
    struct TCase {
        double yards;
        int delay;
        bool rejoins;
    };
    // At 2900 yards with no delay she rejoins. A delay of 15, or a distance of 3100 yards, keeps
    // her apart.
    const TCase cases[] = {{2900.0, 15, false}, {2900.0, 0, true}, {3100.0, 0, false}};
    for (const TCase& c : cases) {
        world.Clear();
        world.PlayerSide = core::sideFirst;
        TDivision& line = Line(15, 21, 600.0);
        TDivision* detached = engine::DetachShip(world, line, nullptr);
        TFightingShip& slow = *detached->Flagship();
        slow.SetPosition(At(180, c.yards));
        slow.ReattachDelay = c.delay;
        engine::CheckReattach(world, *detached);
        EXPECT_EQ(c.rejoins ? 2U : 1U, line.Ships.size()) << c.yards << " " << c.delay;
        EXPECT_EQ(c.rejoins, detached->Ships.empty());
        if (c.rejoins) {
            // A rejoining ship goes to the rear of the line, and her own division is left empty.
            EXPECT_EQ(&slow, line.RearShip());
            EXPECT_EQ(std::vector<std::string>{"Slow has reattached to BS"}, FlushedLog());
        }
    }
}

TEST_F(DetachTest, ThePlayerSendsHomeOnlyADamagedShip) {
    TDivision& line = Line(15, 21, 600.0);
    TFightingShip& slow = *line.RearShip();
    const engine::TDetachOrder order{slow.Id};
    // An undamaged ship is refused. After one torpedo hit the same order passes, sends her home
    // under computer control and journals "detach <id>".
    const engine::TOrderResult refused = engine::IssueOrder(world, order);
    EXPECT_FALSE(refused.Applied());
    EXPECT_EQ("Ship is not sufficiently damaged to detach!", refused.Refusal);
    slow.TorpedoHits = 1;
    ASSERT_TRUE(engine::IssueOrder(world, order).Applied());
    TDivision* home = DivisionNamed("Slow *");
    ASSERT_NE(nullptr, home);
    EXPECT_TRUE(home->GoHome);
    EXPECT_TRUE(home->AIControl);
    EXPECT_EQ("detach " + std::to_string(slow.Id.Value), world.Journal.Entries().back().Text);
}

} // namespace
