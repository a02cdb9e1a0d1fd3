/*
 * Tests the minute's sighting pass and what the player is shown of it. Islands and smoke floats
 * block sight, and each pass raises a seen ship one identification level. Ships nobody sees drop
 * straight back to unseen, followers in line share their flagship's sightings, and the chart and
 * names reveal only what side 0 has seen. The fixture puts side 1 under computer command in clear
 * weather with 24,000 yards of day sight. Tests script the generator, most with every roll 0, and
 * each Checksightings call stands for one minute's pass.
 */
#include "engine/phases/Sighting.h"
#include "engine/SideView.h"

#include "combat/Visibility.h"
#include "core/Random.h"
#include "engine/BattleState.h"
#include "engine/WorldFixture.h"
#include "engine/entities/SmokeFloat.h"
#include "map/GlobeUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace tarnwake;
using combat::TDivision;
using combat::TFightingShip;

namespace {

// Two fleets off Jutland on a clear afternoon, with the fixture's island ten miles east: the
// British (side 0) are the player's, the Germans (side 1) the computer's.
class SightingTest : public tarnwake::testing::WorldFixture {
protected:
    SightingTest() {
        world.Sides[1].ComputerCommanded = true;
        world.Environment.Weather = combat::kClear;
        world.Environment.DayRange = 24000;
        world.Environment.NightRange = 4000;
    }

    // One battleship, or a ship of the given type, in a division of her own, returned as that
    // division's flagship.
    TFightingShip& Single(const std::string& name, int side, const map::TGeoPos& at,
                          designs::TShipType type = designs::TShipType::BB) {
        return *AddDivision(name, side, 0, 15, 1, at, type).Flagship();
    }
    // The world takes the generator; the returned reference lets a test count the draws made.
    core::TScriptedRandom& Script(core::TScriptedRandom script) {
        auto owned = std::make_unique<core::TScriptedRandom>(std::move(script));
        core::TScriptedRandom& ref = *owned;
        world.UseGenerator(std::move(owned));
        return ref;
    }
    // Every roll the luckiest: lookouts see, make out and report all they can.
    core::TScriptedRandom& SharpEyes() { return Script(core::TScriptedRandom::Repeating({0})); }

    static bool Sees(const TFightingShip& observer, const TFightingShip& target) {
        return std::find(observer.Sighted.begin(), observer.Sighted.end(), target.Id) !=
               observer.Sighted.end();
    }
    // The log is flushed first so that lines written during the pass reach the full log, and a
    // line matches if it contains the fragment anywhere.
    bool Logged(const std::string& fragment) {
        world.Log.FlushLog({world.Preferences.Log,
                            world.Messages(),
                            world.Sound(),
                            world.Cosmetic(),
                            world.Folders().SoundsDir(),
                            world.Clock,
                            {}});
        return std::any_of(world.Log.FullLog().begin(), world.Log.FullLog().end(),
                           [&](const engine::TFullLogEntry& e) {
                               return e.line.find(fragment) != std::string::npos;
                           });
    }
};

TEST_F(SightingTest, AShipBehindAnIslandIsUnseen) {
    // 19,000 yards apart, across the island's north-west corner.
    TFightingShip& lion = Single("Lion", 0, Offset(8, 7));
    TFightingShip& seydlitz = Single("Seydlitz", 1, Offset(16, 12));
    SharpEyes();
    engine::Checksightings(world);
    EXPECT_FALSE(Sees(lion, seydlitz));
    EXPECT_EQ(combat::kUnseen, seydlitz.SightingLevel);
    EXPECT_EQ(combat::kUnseen, lion.SightingLevel);
    EXPECT_FALSE(Logged("sights an unknown ship"));

    // With line-of-sight checks off the island no longer blocks, and the next pass sights her.
    world.Rules.LOScalc = false;
    engine::Checksightings(world);
    EXPECT_TRUE(Sees(lion, seydlitz));
    EXPECT_EQ(combat::kSighted, seydlitz.SightingLevel);
}

TEST_F(SightingTest, OneSmokeFloatCutsTheRangeToATenthAndTwoHide) {
    TFightingShip& lion = Single("Lion", 0, Offset(0, 0));
    TFightingShip& seydlitz = Single("Seydlitz", 1, Offset(0, 1));
    const map::TGeoPos between = Offset(0, 0.5);
    world.AddSmokeFloat(std::make_unique<engine::TSmokeFloat>(between, 10));
    SharpEyes();
    engine::Checksightings(world);
    // 2026 yards away, and 24,000 / 10 = 2400 yards of sight left through the smoke.
    EXPECT_TRUE(Sees(lion, seydlitz));

    world.AddSmokeFloat(std::make_unique<engine::TSmokeFloat>(between, 10));
    // A second float at the same spot hides the ships from each other in both directions.
    engine::Checksightings(world);
    EXPECT_FALSE(Sees(lion, seydlitz));
    EXPECT_FALSE(Sees(seydlitz, lion));
}

TEST_F(SightingTest, ThreeMinutesFromUnseenToClassIdentified) {
    TFightingShip& lion = Single("Lion", 0, Offset(0, 0));
    TFightingShip& seydlitz = Single("Seydlitz", 1, Offset(0, 5));
    seydlitz.EnemyClassName = "Seydlitz";
    seydlitz.MisidentifiedClassName = "Moltke";
    // With every roll 0 the true class is made out, never the misidentified Moltke.
    SharpEyes();
    const std::vector<int> expected = {combat::kSighted, combat::kTypeIdentified,
                                       combat::kClassIdentified};
    // Three passes stand for three minutes; each moves her up exactly one level, and Lion keeps
    // seeing her throughout.
    for (int minute = 0; minute < 3; ++minute) {
        engine::Checksightings(world);
        EXPECT_EQ(expected[static_cast<std::size_t>(minute)], seydlitz.SightingLevel) << minute;
        EXPECT_TRUE(Sees(lion, seydlitz)) << minute;
    }
    EXPECT_TRUE(Logged("Lion sights an unknown ship"));
    EXPECT_TRUE(Logged("Lion identifies unknown ship as BC"));
    EXPECT_TRUE(Logged("Lion identifies BC as Seydlitz-class"));
    // The first sighting of the side alerts it, once, and stops the clock.
    EXPECT_TRUE(world.Sides[0].Alerted);
    const std::vector<std::string> shown = messages.Texts();
    // Three passes sight her, yet the alert message appears only once.
    EXPECT_EQ(1, std::count(shown.begin(), shown.end(), std::string("Unknown ship sighted!")));
    EXPECT_TRUE(world.PausePending);
}

TEST_F(SightingTest, TheCapitalSightingMarkIsSetForAPassInWhichACapitalTypeIsMadeOut) {
    TFightingShip& lion = Single("Lion", 0, Offset(0, 0));
    // A battle cruiser, then a destroyer made out after her in the same pass.
    Single("Seydlitz", 1, Offset(0, 5), designs::TShipType::BC);
    Single("V 25", 1, Offset(1, 3), designs::TShipType::DD);
    SharpEyes();
    // The mark holds only for the pass in which a capital type is made out. The BC is typed in
    // pass two, and the destroyer typed after her in that pass does not clear it; pass three types
    // nothing new.
    const std::vector<bool> expected = {false, true, false}; // sighted, typed, classed
    for (int minute = 0; minute < 3; ++minute) {
        engine::Checksightings(world);
        EXPECT_EQ(expected[static_cast<std::size_t>(minute)], lion.CapitalShipInSight) << minute;
    }
}

TEST_F(SightingTest, AShipNobodySeesIsUnseenAtOnceAndForgetsItsType) {
    Single("Lion", 0, Offset(0, 0));
    // 25 units is about 25 × 2,026 = 50,650 yards, beyond the 40,000 within which anything is
    // drawn.
    TFightingShip& seydlitz = Single("Seydlitz", 1, Offset(0, 25));
    seydlitz.SightingLevel = combat::kClassIdentified;
    seydlitz.IdentifiedType = "BC";
    core::TScriptedRandom& rolls = Script(core::TScriptedRandom({}));
    // A class-identified ship nobody sees goes straight to unseen rather than a level at a time,
    // and her identified type is cleared.
    engine::Checksightings(world);
    EXPECT_EQ(combat::kUnseen, seydlitz.SightingLevel);
    EXPECT_EQ("", seydlitz.IdentifiedType);
    EXPECT_EQ(0, rolls.DrawCount()); // nothing within 40,000 yards: nothing drawn
}

TEST_F(SightingTest, FollowersInLineCopyTheirFlagship) {
    TDivision& line = AddDivision("1st BCS", 0, 0, 15, 3, Offset(0, 0));
    for (std::size_t i = 1; i < line.Ships.size(); ++i) {
        // Followers fall in behind the flagship a quarter unit apart, about 500 yards each.
        line.Ships[i]->SetPosition(Offset(0, -0.25 * static_cast<double>(i)));
    }
    TFightingShip& seydlitz = Single("Seydlitz", 1, Offset(3, 3));
    // Nines: the followers keep no lookout of their own (9 is not below 4), and nothing is
    // made out beyond what the nearness of the enemy gives away.
    Script(core::TScriptedRandom::Repeating({9}));
    engine::Checksightings(world);
    ASSERT_TRUE(Sees(*line.Ships[0], seydlitz));
    // The flagship's near friends are her two followers.
    EXPECT_EQ(2U, line.Ships[0]->NearFriends.size());
    for (std::size_t i = 1; i < line.Ships.size(); ++i) {
        TFightingShip* follower = line.Ships[i];
        // Each follower's sighting list is copied whole from the flagship.
        EXPECT_EQ(line.Ships[0]->Sighted, follower->Sighted) << i;
        // The same friends, the flagship in the follower's own place.
        EXPECT_EQ(2U, follower->NearFriends.size()) << i;
        EXPECT_EQ(
            0, std::count(follower->NearFriends.begin(), follower->NearFriends.end(), follower->Id))
            << i;
        EXPECT_EQ(1, std::count(follower->NearFriends.begin(), follower->NearFriends.end(),
                                line.Ships[0]->Id))
            << i;
    }
}

TEST_F(SightingTest, ASightingNeverCancelsAPauseAskedFor) {
    Single("Lion", 0, Offset(0, 0));
    Single("Seydlitz", 1, Offset(0, 25));
    // No enemy is within reach, so the pass has no sighting of its own, and the pause already
    // asked for must survive it.
    world.PausePending = true;
    Script(core::TScriptedRandom({}));
    engine::Checksightings(world);
    EXPECT_TRUE(world.PausePending);
}

TEST_F(SightingTest, TheChartShowsOnlyWhatThePlayerHasSeen) {
    TFightingShip& lion = Single("Lion", 0, Offset(0, 0));
    TFightingShip& seydlitz = Single("Seydlitz", 1, Offset(0, 5));
    TFightingShip& far = Single("Moltke", 1, Offset(0, 30));
    const auto shown = [this](const TFightingShip& ship) {
        return engine::VisibleTo(world, world.PlayerSide, ship);
    };
    // Before any pass the player sees only his own ship.
    EXPECT_TRUE(shown(lion));
    EXPECT_FALSE(shown(seydlitz));
    EXPECT_FALSE(shown(far));
    SharpEyes();
    engine::Checksightings(world);
    EXPECT_TRUE(shown(seydlitz));
    EXPECT_FALSE(shown(far));
    // The enemy's squadron flags are never shown to the player, nor his names.
    EXPECT_TRUE(engine::VisibleTo(world, world.PlayerSide, *world.Divisions[0]));
    EXPECT_FALSE(engine::VisibleTo(world, world.PlayerSide, *world.Divisions[1]));
    EXPECT_NE("Seydlitz", engine::KnownShipName(world, world.PlayerSide, seydlitz));

    // The watching side is shown everything, with true names.
    world.PlayerSide = core::sideWatching;
    EXPECT_TRUE(shown(far));
    EXPECT_EQ("Seydlitz", engine::KnownShipName(world, world.PlayerSide, seydlitz));
}

TEST_F(SightingTest, VisibilityDrawsOnlyWithJitterFromTheGeneratorGiven) {
    TFightingShip& lion = Single("Lion", 0, Offset(0, 0));
    TFightingShip& destroyer = Single("V25", 1, Offset(0, 25), designs::TShipType::DD);
    world.Environment.Weather = combat::kMist;
    core::TScriptedRandom& rolls = Script(core::TScriptedRandom({2}));
    // Neither plain range draws anything: Lion has the full 24,000, and the destroyer eight tenths
    // of it, 19,200.
    EXPECT_EQ(24000, engine::VisibilityRange(world, lion));
    EXPECT_EQ(19200, engine::VisibilityRange(world, destroyer));
    EXPECT_EQ(0, rolls.DrawCount());
    // The jittered range takes its one draw from the generator passed in; the expected 24,500 × 8
    // / 10 = 19,600 shows the scripted 2 moved the 24,000 base to 24,500 before the destroyer's
    // eight tenths.
    EXPECT_EQ(24500 * 8 / 10, engine::JitteredVisibilityRange(world, destroyer, rolls));
}

} // namespace
