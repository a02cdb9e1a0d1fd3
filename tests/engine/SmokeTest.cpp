#include "engine/phases/Smoke.h"

#include "combat/Division.h"
#include "core/Random.h"
#include "engine/BattleState.h"
#include "engine/WorldFixture.h"
#include "engine/entities/SmokeFloat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tarnwake;
using combat::TDivision;
using combat::TFightingShip;
using designs::TShipType;

namespace {

// A nautical mile is 2025 yards: these offsets put smoke just inside or outside the corridors
// either side of a line of sight that runs due north.
constexpr double kYardsPerMile = 2025.0;
constexpr double kInsideOwnCorridor = 60.0 / kYardsPerMile;     // own funnels: 100 yards
constexpr double kBetweenCorridors = 120.0 / kYardsPerMile;     // others' funnels: 150 yards
constexpr double kOutsideEveryCorridor = 400.0 / kYardsPerMile; // screens: 180 yards

// Lion looks north at Seydlitz five miles off, west of the fixture's island, with the
// lookouts counting funnel and screen smoke.
class SmokeTest : public tarnwake::testing::WorldFixture {
protected:
    SmokeTest()
        : lion(Single("Lion", 0, Offset(0, 0))), seydlitz(Single("Seydlitz", 1, Offset(0, 5))) {
        world.Rules.CountFunnelSmoke = true;
    }

    TFightingShip& Single(const std::string& name, int side, const map::TGeoPos& at,
                          TShipType type = TShipType::BB) {
        return *AddDivision(name, side, 0, 15, 1, at, type).Flagship();
    }
    // A point of a smoke trail, left at `at`.
    static void Lay(TFightingShip::TSmokePoint& point, const map::TGeoPos& at) {
        point = {at, true};
    }

    TFightingShip& lion;
    TFightingShip& seydlitz;
};

TEST_F(SmokeTest, ScreenSmokeAcrossTheLineCountsByTheSizeOfTheShipThatLaidIt) {
    TFightingShip& destroyer = Single("G101", 1, Offset(0, 2.5), TShipType::DD);
    for (int k = 0; k < 3; ++k) {
        Lay(destroyer.ScreenTrail[static_cast<std::size_t>(k)], Offset(0, 2.0 + 0.5 * k));
    }
    // Three points of a destroyer's screen, two each: enough to hide a ship.
    EXPECT_EQ(6, engine::FunnelSmokeCount(world, lion, seydlitz));
    EXPECT_TRUE(engine::FunnelSmokeHides(world, lion, seydlitz));

    // One point blown clear of the line: the target shows again.
    Lay(destroyer.ScreenTrail[2], Offset(kOutsideEveryCorridor, 3.0));
    EXPECT_EQ(4, engine::FunnelSmokeCount(world, lion, seydlitz));
    EXPECT_FALSE(engine::FunnelSmokeHides(world, lion, seydlitz));

    // A ship's smoke well off the bearing of the target hides nothing, wherever it lies.
    destroyer.SetPosition(Offset(3, 2.5));
    EXPECT_EQ(0, engine::FunnelSmokeCount(world, lion, seydlitz));
}

TEST_F(SmokeTest, FunnelSmokeCountsAcrossTheLineButNotAtTheFunnelsOfEitherEnd) {
    // The newest point of the observer's trail is at her own funnels; the next lies on the
    // line; the third is inside others' corridor but outside her own, narrower one.
    Lay(lion.FunnelTrail[0], lion.Position());
    Lay(lion.FunnelTrail[1], Offset(kInsideOwnCorridor, 0.3));
    Lay(lion.FunnelTrail[2], Offset(kBetweenCorridors, 0.6));
    EXPECT_EQ(4, engine::FunnelSmokeCount(world, lion, seydlitz));

    // The target's own funnel smoke is behind what the lookouts look at; her screen is not.
    Lay(seydlitz.FunnelTrail[1], Offset(0, 4.5));
    EXPECT_EQ(4, engine::FunnelSmokeCount(world, lion, seydlitz));
    Lay(seydlitz.ScreenTrail[1], Offset(0, 4.5));
    EXPECT_EQ(8, engine::FunnelSmokeCount(world, lion, seydlitz));

    // Another big ship's funnel smoke counts within its wider corridor.
    TFightingShip& tiger = Single("Tiger", 0, Offset(0, 2.5));
    Lay(tiger.FunnelTrail[1], Offset(kBetweenCorridors, 2.0));
    EXPECT_EQ(12, engine::FunnelSmokeCount(world, lion, seydlitz));
    EXPECT_TRUE(engine::FunnelSmokeHides(world, lion, seydlitz));
}

TEST_F(SmokeTest, FloatsCountFourEachAndSpoilTheAimByTheirCountOrTheWholeSmoke) {
    world.AddSmokeFloat(std::make_unique<engine::TSmokeFloat>(Offset(0, 2.5), 10));
    // A float behind the observer lies across no line of sight of hers.
    world.AddSmokeFloat(std::make_unique<engine::TSmokeFloat>(Offset(0, -1), 10));
    EXPECT_EQ(1, engine::SmokeFloatsAcross(world, lion, seydlitz));
    EXPECT_EQ(4, engine::FunnelSmokeCount(world, lion, seydlitz));

    // The gunlayer's count: each big ship's worth of smoke with "count smoke", else the floats.
    TFightingShip& destroyer = Single("G101", 1, Offset(0, 3), TShipType::DD);
    for (int k = 0; k < 4; ++k) {
        Lay(destroyer.ScreenTrail[static_cast<std::size_t>(k)], Offset(0, 2.8 + 0.1 * k));
    }
    EXPECT_EQ(12, engine::FunnelSmokeCount(world, lion, seydlitz));
    EXPECT_EQ(3, engine::SmokeInterference(world, lion, seydlitz));
    world.Rules.CountFunnelSmoke = false;
    EXPECT_EQ(1, engine::SmokeInterference(world, lion, seydlitz));
}

TEST_F(SmokeTest, BattleSmokeAndFloatsShortenTheLookoutsRange) {
    struct Case {
        int battleSmokeLevel;
        int floatsAcross;
        int yards;
    };
    // A tenth of the range per level of battle smoke; a float leaves a tenth, two hide.
    const Case cases[] = {{0, 0, 24000}, {1, 0, 21600}, {2, 0, 19200},
                          {0, 1, 2400},  {1, 1, 2160},  {0, 2, -19200}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.yards, engine::RangeThroughSmoke(24000, c.battleSmokeLevel, c.floatsAcross))
            << c.battleSmokeLevel << " " << c.floatsAcross;
    }
}

TEST_F(SmokeTest, BattleSmokeThickensWhereManyDivisionsFire) {
    world.Environment.WindForce = 0;
    std::vector<TDivision*> lines;
    for (int i = 0; i < 12; ++i) {
        TDivision& d =
            AddDivision("Line " + std::to_string(i), i % 2, 0, 15, 2, Offset(0.5 * i, 0));
        d.Accusmoke = 50;
        lines.push_back(&d);
    }
    // Every draw high: the smoke neither builds nor clears this minute.
    world.UseGenerator(
        std::make_unique<core::TScriptedRandom>(core::TScriptedRandom::Repeating({99})));
    engine::UpdateBattleSmoke(world, *lines.front());
    // Twelve smoky lines within 30,000 yards count 24, above 2 x 0 + 18.
    EXPECT_EQ(2, lines.front()->BattleSmokeLevel);
    EXPECT_EQ(50, lines.front()->Accusmoke);
}

} // namespace
