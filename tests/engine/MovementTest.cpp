/*
 * Tests of the movement phase on the shared WorldFixture world. Most tests call engine functions
 * directly on one ship or division: turn rates by displacement and speed, turning per sub-step,
 * speed change per minute, the wind limit, land and minefield avoidance, and smoke. Others run
 * whole minutes through RunHeadless, where followers must turn in the flagship's wake. The last
 * test builds two worlds from scratch with one seed and checks that they end alike.
 */
#include "engine/phases/Movement.h"
#include "engine/ClockDriver.h"

#include "WorldFixture.h"
#include "combat/Stations.h"
#include "engine/Orders.h"
#include "engine/StateText.h"
#include "engine/entities/SmokeFloat.h"
#include "engine/phases/Smoke.h"
#include "map/Globe.h"

using namespace tarnwake;
using combat::TDivision;
using combat::TFightingShip;
using designs::TShipType;
using Movement = tarnwake::testing::WorldFixture;

TEST_F(Movement, TurnRatesBySizeAndSpeed) {
    struct Case {
        int tons, knots, rate;
    };
    // The rate falls by displacement band at 20 knots, from 120 below 4,000 tons to 40 at 29,000.
    // At 30,000 tons it also depends on speed: 0 at rest, 15 at 2 knots, 25 at 4 knots. A
    // 1,000-ton ship still turns 120 at 5 knots.
    const Case cases[] = {{3999, 20, 120}, {4000, 20, 100}, {9999, 20, 80},  {10000, 20, 70},
                          {20999, 20, 60}, {21000, 20, 55}, {29000, 20, 40}, {30000, 0, 0},
                          {30000, 2, 15},  {30000, 4, 25},  {1000, 5, 120}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.rate, engine::TurnRate(c.tons, c.knots, false)) << c.tons << " " << c.knots;
    }
    // The same ship at 20 knots turns not at all when the third argument is true.
    EXPECT_EQ(0, engine::TurnRate(1000, 20, true));
}

// At 30,000 tons and 20 knots the rate is 40 degrees a minute, so ten sub-steps give 4 degrees
// each.
TEST_F(Movement, ABigShipTurnsFortyDegreesAMinuteFourPerSubStep) {
    TDivision& d = AddDivision("Iron Duke", 0, 0, 20, 1, At(270, 20000), TShipType::BB, 30000);
    TFightingShip& ship = *d.Flagship();
    ship.OrderedCourse = 90;
    engine::IssueOrder(world, engine::TSpeedOrder{1}); // "Normal": ten sub-steps
    world.SubStepsLeft = 10;
    engine::MoveShipStep(world, ship, false);
    EXPECT_EQ(4, ship.Course());
    // CourseMilli carries the course in thousandths of a degree: 4 degrees is 4000.
    EXPECT_EQ(4000, ship.CourseMilli());
    for (int i = 0; i < 9; ++i) {
        engine::MoveShipStep(world, ship, false);
    }
    EXPECT_EQ(40, ship.Course());
    ship.OrderedCourse = 42; // 2 degrees to go: closed in one sub-step
    engine::MoveShipStep(world, ship, false);
    EXPECT_EQ(42, ship.Course());
    ship.OrderedCourse = 350; // the shorter way round, to port
    engine::MoveShipStep(world, ship, false);
    // From 42 to 350 is 52 degrees to port against 308 to starboard, so she turns to port by one
    // 4-degree step, to 38.
    EXPECT_EQ(38, ship.Course());
}

TEST_F(Movement, SpeedComesOffFastAndGoesOnSlowly) {
    TDivision& d = AddDivision("Tiger", 0, 0, 30, 1);
    TFightingShip& ship = *d.Flagship();
    ship.OrderedSpeed = 10;
    std::vector<int> speeds;
    for (int minute = 0; minute < 7; ++minute) {
        engine::ChangeSpeedForMinute(ship);
        speeds.push_back(ship.CurrentSpeed);
    }
    // From 30 to 10 knots the speed drops 5, 5, 4, 4, 4 a minute and passes below the order to 8.
    // It then climbs back a knot a minute to 10.
    EXPECT_EQ((std::vector<int>{25, 20, 16, 12, 8, 9, 10}), speeds);
    ship.OrderedSpeed = 40; // never above what the ship can make
    for (int minute = 0; minute < 30; ++minute) {
        engine::ChangeSpeedForMinute(ship);
    }
    EXPECT_EQ(30, ship.CurrentSpeed);
}

TEST_F(Movement, NoShipExceedsSixteenKnotsInAStorm) {
    EXPECT_EQ(40, engine::MaxSpeedForWind(5));
    // Forces up to 5 allow 40 knots, force 6 allows 23, and force 9 allows 20.
    EXPECT_EQ(23, engine::MaxSpeedForWind(6));
    EXPECT_EQ(20, engine::MaxSpeedForWind(9));
    world.Environment.WindForce = 10;
    TDivision& d = AddDivision("Lion", 0, 270, 28, 1);
    engine::MoveShipStep(world, *d.Flagship(), false);
    EXPECT_EQ(16, d.Flagship()->CurrentSpeed);
}

TEST_F(Movement, FollowersTurnWhereTheFlagshipTurned) {
    // A column of four steaming north well clear of the island, turning to west.
    TDivision& d = AddDivision("2nd BS", 0, 0, 20, 4, At(270, 30000));
    AddDivision("High Seas Fleet", 1, 180, 0, 1, At(180, 80000)); // keeps the game going
    combat::PlaceLineAhead(d);
    engine::IssueOrder(world, engine::TSpeedOrder{1});
    const map::TGeoPos turnPoint = d.Flagship()->Position();
    // One minute first so the column is under way in line ahead before the turn is ordered.
    engine::RunHeadless(world, 1); // settle in
    engine::SetDivisionCourse(world, d, 270);
    TFightingShip& fourth = *d.Ships[3];
    const map::TGeoPos fourthStart = fourth.Position();
    // Run minute by minute: the fourth ship holds north until she has run 1,800 yards.
    bool turned = false;
    // The loop stops at the first minute in which the fourth ship's course has changed. The 1,700
    // to 2,800 yard window allows for her turning partway through a minute.
    for (int minute = 0; minute < 6 && !turned; ++minute) {
        engine::RunHeadless(world, 1);
        if (fourth.Course() != 0) {
            turned = true;
            const double run = map::RangeYards(fourthStart, fourth.Position());
            EXPECT_GT(run, 1700.0);
            EXPECT_LT(run, 2800.0);
        }
    }
    EXPECT_TRUE(turned);
    // She turned in the flagship's wake: near the point where the flagship turned.
    EXPECT_LT(map::RangeYards(turnPoint, fourth.Position()), 2500.0);
}

TEST_F(Movement, ShipsSlowBeforeLandAndKnownMinefields) {
    // A narrow inlet 60 yards wide running 160 yards into a rock, open to the west: a ship 40
    // yards from its head can find no clear course and must slow down.
    const map::TGeoPos rock = At(270, 40000);
    const auto corner = [&rock](double eastYards, double northYards) {
        return map::MovePoint(map::MovePoint(rock, 90, eastYards), 0, northYards);
    };
    auto& inlet = world.Chart.LandLayer(1)->Create<map::TGeoDataObject>();
    // The closed chain traces a 200-yard square round the rock with a notch cut in from its west
    // side, 160 yards long (east -100 to 60) and 60 wide (north -30 to 30). The ship starts at
    // east 20 heading east, 40 yards short of the notch's head.
    inlet.SetChainPoints(0, {corner(-100, -100), corner(100, -100), corner(100, 100),
                             corner(-100, 100), corner(-100, 30), corner(60, 30), corner(60, -30),
                             corner(-100, -30)});
    inlet.SetClosed(true);
    TDivision& d = AddDivision("Arethusa", 0, 90, 25, 1, corner(20, 0), TShipType::CL, 3500);
    TFightingShip& ship = *d.Flagship();
    ASSERT_FALSE(world.Chart.IsOnLand(ship.Position()));
    engine::MoveDivisionShips(world, d, true, true);
    EXPECT_LE(ship.CurrentSpeed, 5);
    EXPECT_FALSE(world.Chart.IsOnLand(ship.Position()));

    // A small known minefield 100 yards ahead on open water.
    TDivision& sweep = AddDivision("Sweepers", 0, 0, 15, 1, At(270, 30000), TShipType::MS, 800);
    TFightingShip& sweeper = *sweep.Flagship();
    const map::TGeoPos minefield = map::MovePoint(sweeper.Position(), 0, 100);
    // The chart's minefield test is replaced by a predicate: any point within 30 yards of a spot
    // 100 yards north of the sweeper counts as mined, for either side.
    world.Chart.SetMinefieldTest([minefield](const map::TGeoPos& p, map::TMineSide) {
        return map::RangeYards(p, minefield) < 30.0;
    });
    engine::MoveDivisionShips(world, sweep, true, true);
    EXPECT_LE(sweeper.CurrentSpeed, 10);
}

TEST_F(Movement, AShipOnLandIsPutBackInFreeWater) {
    // Pushed 100 yards inside the island's west coast.
    const map::TGeoPos ashore = At(90, 20500);
    ASSERT_TRUE(world.Chart.IsOnLand(ashore));
    TDivision& d = AddDivision("Galatea", 0, 270, 0, 1, ashore, TShipType::CL, 3500);
    engine::MoveDivisionShips(world, d, true, true);
    const map::TGeoPos after = d.Flagship()->Position();
    EXPECT_FALSE(world.Chart.IsOnLand(after));
    // She is moved to the nearest free water rather than far away: less than 400 yards from where
    // she was put.
    EXPECT_LT(map::RangeYards(ashore, after), 400.0);
}

TEST_F(Movement, ClearCourseTurnsAwayFromLand) {
    TDivision& d = AddDivision("Engadine", 0, 90, 20, 1, At(90, 19300), TShipType::AV, 2500);
    // The course found is checked by stepping 3,000 yards along it and finding that point not
    // blocked.
    const int course = engine::FindClearCourse(world, *d.Flagship(), 3000, 160, 90);
    EXPECT_NE(90, course);
    EXPECT_FALSE(world.Chart.IsBlocked(map::MovePoint(d.Flagship()->Position(), course, 3000),
                                       d.Flagship()->Side));
    // An order straight at the island is turned short of it.
    engine::SetDivisionCourse(world, d, 90);
    EXPECT_NE(90, d.Course);
    engine::SetDivisionCourse(world, d, 400); // outside the compass: north
    EXPECT_EQ(0, d.Course);
}

TEST_F(Movement, NoSmokeBefore1908AndEverySpentFloatGoes) {
    TDivision& d = AddDivision("1st Flotilla", 0, 0, 25, 4, At(270, 20000), TShipType::DD, 800);
    // Smoke is refused in 1907 for every ship in the division.
    world.Clock = core::EncodeDateTime(1907, 6, 1);
    engine::LaySmoke(world, d);
    for (auto* s : d.Ships) {
        EXPECT_EQ(0, s->SmokeMinutes);
    }
    world.Clock = core::EncodeDateTime(1916, 5, 31);
    for (int i = 0; i < 20; ++i) {
        engine::LaySmoke(world, d);
    }
    for (auto* s : d.Ships) {
        // Twenty calls in 1916 leave each ship at 25 smoke minutes, so repeated orders stop adding
        // at that figure.
        EXPECT_EQ(25, s->SmokeMinutes);
    }
    for (int minutes : {1, 3, 1}) {
        world.AddSmokeFloat(std::make_unique<engine::TSmokeFloat>(origin, minutes));
    }
    // One minute of ageing takes 1,3,1 to 0,2,0, and both spent floats must go in that pass.
    engine::AgeSmokeFloats(world);
    ASSERT_EQ(1u, world.SmokeFloats.size()); // both spent floats went in the same minute
    EXPECT_EQ(2, world.SmokeFloats[0]->MinutesLeft);
    world.Environment.WindForce = 4;
    world.Environment.WindDirection = 90;
    // The puffs only show: drifting draws nothing from the game's generator.
    world.Seed(world.SeedValue());
    for (int i = 0; i < 200; ++i) {
        engine::DriftSmokeFloats(world);
    }
    EXPECT_EQ(core::TRandomGenerator(world.SeedValue()).Random(1 << 30),
              world.Random().Random(1 << 30));
    const engine::TSmokeFloat& smoke = *world.SmokeFloats[0];
    EXPECT_LE(smoke.Puffs.size(), static_cast<std::size_t>(engine::TSmokeFloat::kMaxPuffs));
    EXPECT_EQ(90, map::BearingBetween(origin, smoke.Origin)); // drifted downwind
}

TEST_F(Movement, SameSeedSameBattle) {
    // Two worlds built alike and run 120 minutes with one seed end alike.
    std::vector<std::string> results;
    for (int attempt = 0; attempt < 2; ++attempt) {
        core::THeadlessMessages messages(nullptr);
        core::TSilentSound sound;
        // A fresh battle state, not the fixture world, so both attempts start from the same seed
        // and contents.
        engine::TBattleState w(messages, sound, core::TGameFolders("g", "u"));
        w.Seed(42);
        w.Clock = core::EncodeDateTime(1916, 5, 31, 14, 0);
        w.Length = 1000;
        // An empty land layer is set as layer 1 so the chart has a land layer to consult.
        map::TGlobeLayer& land = w.Chart.FindOrCreateLayer("Land");
        w.Chart.SetLandLayer(1, &land);
        for (int side = 0; side < 2; ++side) {
            for (int k = 0; k < 3; ++k) {
                auto& d = w.AddDivision(
                    std::make_unique<TDivision>("D" + std::to_string(side) + std::to_string(k),
                                                static_cast<tarnwake::core::TSideId>(side)));
                d.Course = side == 0 ? 45 : 225;
                d.Speed = 18 + k;
                d.Formation = k == 2 ? combat::formSearchLine : combat::formLineAhead;
                for (int i = 0; i < 4; ++i) {
                    auto s = std::make_unique<TFightingShip>();
                    s->Name = d.DivisionName + "-" + std::to_string(i);
                    s->Side = static_cast<core::TSideId>(side);
                    s->Displacement = 5000 + 5000 * k;
                    s->Speed = 25;
                    s->ApplyDesignState();
                    s->SetCourse(d.Course);
                    s->CurrentSpeed = d.Speed;
                    s->SetPosition(map::MovePoint(origin, side == 0 ? 225 : 45,
                                                  20000.0 + 3000.0 * k + 600.0 * i));
                    d.Ships.push_back(&w.AddShip(std::move(s)));
                }
            }
        }
        w.Ships[0]->Sighted.push_back(w.Ships[12]->Id); // in contact: random avoidance runs
        engine::RunHeadless(w, 120);
        std::string state;
        for (const auto& s : w.Ships) {
            const auto p = s->Position();
            state += std::to_string(p.lon) + "," + std::to_string(p.lat) + "," +
                     std::to_string(s->Course()) + ";";
        }
        state += engine::StateText(w);
        // A draw from the generator after the run also checks that both runs used the same number
        // of draws.
        state += std::to_string(w.Random().Random(1000000));
        results.push_back(state);
    }
    EXPECT_EQ(results[0], results[1]);
}
