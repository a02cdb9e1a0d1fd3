/*
 * Tests the division's code texts and lookups, the roles and formations each ship type may take in
 * a given year, the speed figures and flagship/rear choice drawn from its ships, fuel burned per
 * step, and how smoke from nearby divisions adds up to an area smoke level. The plain tests build
 * divisions through the local Fleet helper. Fleet owns the ships while a division only holds
 * pointers to them. The AreaSmoke tests use the battle fixture instead, so divisions can be placed
 * by course and range from a common origin.
 */
#include "combat/Division.h"

#include "BattleFixture.h"
#include "combat/FightingShip.h"
#include "core/Messages.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tarnwake::combat;
namespace core = tarnwake::core;
using tarnwake::designs::TShipType;

namespace {

// Keeps the ships alive, because TDivision::Ships holds raw pointers; a Fleet must outlive every
// division it filled.
struct Fleet {
    std::vector<std::unique_ptr<TFightingShip>> ships;

    // Names each ship after its division and its 1-based place in it, and gives every ship 20,000
    // tons. ApplyDesignState runs after type, speed and displacement are set, so its derived
    // figures follow them.
    TFightingShip* Add(TDivision& d, TShipType type, int speed) {
        auto s = std::make_unique<TFightingShip>();
        s->Name = d.DivisionName + " " + std::to_string(d.Ships.size() + 1);
        s->ShipType = type;
        s->Speed = speed;
        s->Displacement = 20000;
        s->ApplyDesignState();
        d.Ships.push_back(s.get());
        ships.push_back(std::move(s));
        return d.Ships.back();
    }
};

} // namespace

TEST(Division, CodesAndTheirTexts) {
    EXPECT_EQ("Support", RoleText(roleSupport));
    // Codes out of range on either side give the same error text rather than failing.
    EXPECT_EQ("Illegal Role value!", RoleText(6));
    EXPECT_EQ("Illegal Role value!", RoleText(-1));
    EXPECT_EQ("Sco", RoleShortText(roleScout));
    // Patrol has no short text; TreeText below shows the effect.
    EXPECT_EQ("", RoleShortText(rolePatrol));
    EXPECT_EQ("Search line", FormationText(formSearchLine));
    EXPECT_EQ("", FormationText(4));
    EXPECT_EQ(rolePatrol, RoleFromText("Patrol"));
    EXPECT_EQ(formScreen, FormationFromText("Screen"));
    // Text lookups are case-sensitive: a lower-case name finds nothing.
    EXPECT_FALSE(RoleFromText("patrol").has_value());
}

TEST(Division, RolesAndFormationsByTypeAndYear) {
    // A division with no ships has nothing to restrict it, so every role from 0 to 5 and the
    // screen formation are allowed even in 1900.
    TDivision empty("Empty", core::sideFirst);
    for (int role = 0; role <= 5; ++role) {
        EXPECT_TRUE(empty.RoleAllowed(role, 1900)) << role;
    }
    EXPECT_TRUE(empty.FormationAllowed(formScreen, 1900));

    Fleet fleet;
    struct Case {
        TShipType type;
        int year;
        bool support, scout, screen, screenFormation;
    };
    // The destroyer rows for 1908 and 1907 pin the year at which destroyers gain the screen role
    // and formation. The 1907 rows for battlecruisers and armoured cruisers differ only in the
    // screen formation.
    const Case cases[] = {
        {TShipType::CL, 1916, true, true, true, true},
        {TShipType::BB, 1916, false, false, false, true},
        {TShipType::DD, 1908, true, false, true, true},
        {TShipType::DD, 1907, true, false, false, false},
        {TShipType::BC, 1907, false, true, true, false},
        {TShipType::CA, 1907, false, true, true, true},
        {TShipType::MS, 1916, true, false, true, true},
        {TShipType::AMC, 1916, false, true, true, true},
        {TShipType::TR, 1916, false, false, false, true},
    };
    for (const auto& c : cases) {
        TDivision d("D", core::sideFirst);
        fleet.Add(d, c.type, 20);
        const std::string what =
            std::string(tarnwake::designs::TypeCode(c.type)) + " " + std::to_string(c.year);
        EXPECT_TRUE(d.RoleAllowed(roleIndependent, c.year)) << what;
        EXPECT_TRUE(d.RoleAllowed(roleCore, c.year)) << what;
        EXPECT_TRUE(d.RoleAllowed(rolePatrol, c.year)) << what;
        EXPECT_EQ(c.support, d.RoleAllowed(roleSupport, c.year)) << what;
        EXPECT_EQ(c.scout, d.RoleAllowed(roleScout, c.year)) << what;
        EXPECT_EQ(c.screen, d.RoleAllowed(roleScreen, c.year)) << what;
        EXPECT_EQ(c.screenFormation, d.FormationAllowed(formScreen, c.year)) << what;
        EXPECT_TRUE(d.FormationAllowed(formSearchLine, c.year)) << what;
    }
}

TEST(Division, SpeedsOfItsShips) {
    Fleet fleet;
    TDivision d("5th BS", core::sideFirst);
    // With no ships the fastest speed is 0, the slowest is INT_MAX and there is no flagship.
    EXPECT_EQ(0, d.FastestSpeed());
    EXPECT_EQ(INT_MAX, d.SlowestSpeed());
    EXPECT_EQ(nullptr, d.Flagship());
    fleet.Add(d, TShipType::BB, 21);
    fleet.Add(d, TShipType::BB, 18);
    EXPECT_EQ(21, d.FastestSpeed());
    EXPECT_EQ(18, d.SlowestSpeed());
    EXPECT_EQ(18, d.MedianSpeed()); // even count: the slower middle ship
    fleet.Add(d, TShipType::BB, 25);
    // Speeds 21, 18 and 25 sort to 18, 21, 25, and the middle one is 21.
    EXPECT_EQ(21, d.MedianSpeed());
    // The flagship is the first ship added and the rear ship the last.
    EXPECT_EQ("5th BS 1", d.Flagship()->Name);
    EXPECT_EQ("5th BS 3", d.RearShip()->Name);
}

TEST(Division, TreeText) {
    TDivision lead("1st BS", core::sideFirst);
    lead.Shortname = "1BS";
    TDivision d("4th LCS", core::sideFirst);
    d.Role = roleScreen;
    EXPECT_EQ("4th LCS (Scr)", d.TreeText(nullptr));
    EXPECT_EQ("4th LCS (Scr 1BS)", d.TreeText(&lead));
    d.Role = rolePatrol;
    // With an empty short text the role slot is blank, but the space before the lead's short name
    // stays.
    EXPECT_EQ("4th LCS ( 1BS)", d.TreeText(&lead));
}

TEST(Division, FuelIsBurnedFiveMinutesAtATime) {
    Fleet fleet;
    tarnwake::core::THeadlessMessages messages(nullptr);
    TDivision d("2nd LCS", core::sideFirst);
    auto* flag = fleet.Add(d, TShipType::CL, 25);
    auto* second = fleet.Add(d, TShipType::CL, 25);
    flag->CurrentSpeed = 20; // 1,000 units an hour on the ordinary curve
    second->CurrentEndurance = 100000;
    // While the flagship is still raising steam, its endurance is untouched.
    flag->TimeToRaiseSteam = 3;
    d.ComputeFuelExpenditure();
    EXPECT_EQ(kInitialEndurance, flag->CurrentEndurance); // still raising steam
    flag->TimeToRaiseSteam = 0;
    d.ComputeFuelExpenditure();
    EXPECT_EQ(kInitialEndurance - 83, flag->CurrentEndurance); // 1000 div 12
    EXPECT_EQ(100000 - 83, second->CurrentEndurance);
    // The division's endurance equals the second ship's 99,917, the lower of the two ships'
    // figures here.
    EXPECT_EQ(100000 - 83, d.Endurance);
    // 99,917 units at 20 knots: 99.9 hours, 1,998 nautical miles.
    EXPECT_EQ(1998, d.GetRemainingRange(20, messages));
}

TEST(Division, AreaSmokeLevelThresholds) {
    const struct {
        int points, level;
    } cases[] = {{0, 0}, {11, 0}, {12, 1}, {20, 1}, {21, 2}, {60, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.level, AreaSmokeLevel(c.points)) << c.points;
    }
}

using AreaSmoke = tarnwake::testing::BattleFixture;

TEST_F(AreaSmoke, CountsTheSmokeOfDivisionsWithin30000Yards) {
    TDivision& own = Division("2nd LCS", 0, 0, TShipType::CL, 2);
    own.Accusmoke = 41; // its own smoke counts: 2
    Division("1st Flotilla", 0, 0, TShipType::DD, 4, At(90, 29'000)).Accusmoke = 31;  // 1
    Division("2nd Flotilla", 1, 0, TShipType::DD, 4, At(180, 10'000)).Accusmoke = 40; // 1
    // Exactly 30 points counts for nothing: only more than 30 earns a point.
    Division("3rd Flotilla", 1, 0, TShipType::DD, 4, At(180, 10'000)).Accusmoke = 30; // none
    // A division at the 30,000-yard mark is not counted.
    Division("Far away", 1, 0, TShipType::DD, 4, At(270, 30'000)).Accusmoke = 99;     // outside
    // A division without ships has no position to measure, so even its 99 points are skipped.
    Division("No ships", 1, 0, TShipType::DD, 0).Accusmoke = 99;                      // nowhere
    const TAreaSmoke smoke = AreaSmokeAround(own, AllDivisions());
    // 2 for the own division, plus 1 and 1 for the two flotillas that count, gives 4.
    EXPECT_EQ(4, smoke.Points);
    EXPECT_EQ(0, smoke.Level);
    TDivision& empty = Division("Empty", 0, 0, TShipType::CL, 0);
    // An empty own division scores no points whatever lies around it.
    EXPECT_EQ(0, AreaSmokeAround(empty, AllDivisions()).Points);
}

TEST_F(AreaSmoke, LevelRisesAbove11And20Points) {
    TDivision& own = Division("Own", 0, 0, TShipType::CL, 1);
    const struct {
        int thick, light; // divisions nearby with more than 40 and more than 30 points of smoke
        int points, level;
    } cases[] = {{5, 1, 11, 0}, {6, 0, 12, 1}, {10, 0, 20, 1}, {10, 1, 21, 2}};
    for (const auto& c : cases) {
        std::vector<TDivision*> nearby{&own};
        for (int i = 0; i < c.thick + c.light; ++i) {
            // Each case adds fresh divisions to the fixture, but only this case's list is passed,
            // so divisions from earlier cases never count.
            TDivision& d = Division("Smoky", 1, 0, TShipType::DD, 1, At(45, 5'000));
            d.Accusmoke = i < c.thick ? 45 : 35;
            nearby.push_back(&d);
        }
        const TAreaSmoke smoke = AreaSmokeAround(own, nearby);
        EXPECT_EQ(c.points, smoke.Points) << c.thick << "+" << c.light;
        EXPECT_EQ(c.level, smoke.Level) << c.thick << "+" << c.light;
    }
}
