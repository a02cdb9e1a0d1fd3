/*
 * These tests check how a force picks its flag division, moves its divisions along waypoints, and
 * chooses where to steer once its route runs out; they also cover a division's abeam station and
 * the text that describes it. Each division comes from the fixture's Division helper and is placed
 * by At, and the force only holds pointers to those divisions. The expected results depend on
 * fixture state that the tests change: the globe's LocationLayer and the year.
 */
#include "combat/Force.h"

#include "BattleFixture.h"
#include "map/Location.h"

using namespace tarnwake;
using combat::TDivision;
using combat::TForce;
using designs::TShipType;
using Forces = tarnwake::testing::BattleFixture;

// The rules are checked in order. First comes a warship division with the default role that is not
// LockedAI; the sweepers (MS) do not qualify. Next comes any default-role division that is not
// held. Last comes the first division in the list that still has ships, whatever its lock or role.
TEST_F(Forces, FlagDivisionByItsThreeRules) {
    TForce force("Grand Fleet", core::sideFirst);
    TDivision& screen = Division("4th Flotilla", 0, 0, TShipType::DD, 4);
    screen.Role = combat::roleScreen;
    TDivision& held = Division("2nd BS", 0, 0, TShipType::BB, 4);
    held.LockedAI = true;
    TDivision& sweepers = Division("Sweepers", 0, 0, TShipType::MS, 2);
    TDivision& flagship = Division("4th BS", 0, 0, TShipType::BB, 4);
    force.Divisions = {&screen, &held, &sweepers, &flagship};
    EXPECT_EQ(&flagship, force.FlagDivision()); // rule 1: an independent warship division
    EXPECT_TRUE(flagship.FlagDivisionMark);
    EXPECT_EQ(flagship.Flagship(), force.ForceFlagship());

    flagship.Role = combat::roleCore;
    EXPECT_EQ(&sweepers, force.FlagDivision()); // rule 2: independent, not held
    // FlagDivision is worked out again on every call, so the mark moves away from the division
    // that held it before.
    EXPECT_FALSE(flagship.FlagDivisionMark);
    sweepers.Role = combat::roleSupport;
    EXPECT_EQ(&screen, force.FlagDivision()); // rule 3: the first with ships
    screen.Ships.clear();
    EXPECT_EQ(&held, force.FlagDivision());

    TForce empty("Nobody", core::sideSecond);
    EXPECT_EQ(nullptr, empty.FlagDivision());
    EXPECT_EQ(nullptr, empty.ForceFlagship());
}

// A division advances only when its flagship is strictly under 3,000 yards from its current
// waypoint. A division with a LeadDiv follows its lead's index.
TEST_F(Forces, WaypointsAreReachedInsideThreeThousandYards) {
    TForce force("I SG", core::sideSecond);
    TDivision& bcs = Division("I SG", 1, 0, TShipType::BC, 5, At(0, 2999));
    TDivision& scouts = Division("II SG", 1, 0, TShipType::CL, 4, At(0, 30000));
    scouts.LeadDiv = bcs.Id;
    force.Divisions = {&bcs, &scouts};
    force.Waypoints = {origin, At(0, 50000)};
    EXPECT_TRUE(force.AdvanceWaypoints(*this));
    EXPECT_EQ(1, bcs.WaypointIndex);
    EXPECT_EQ(1, scouts.WaypointIndex); // within 35,000 yards of its lead: keeps with it

    bcs.WaypointIndex = 0;
    scouts.WaypointIndex = 0;
    bcs.Flagship()->SetPosition(At(0, 3001)); // 3,000 is not inside
    scouts.Flagship()->SetPosition(At(0, 40000));
    // The call returns false when no division advanced. The scouts at 40,000 yards are 36,999
    // yards from their lead, so they no longer follow it.
    EXPECT_FALSE(force.AdvanceWaypoints(*this));
    EXPECT_EQ(0, bcs.WaypointIndex);

    // A division without an index, at the first waypoint, goes on to the second.
    bcs.WaypointIndex = -1;
    bcs.Flagship()->SetPosition(At(0, 1000));
    EXPECT_TRUE(force.AdvanceWaypoints(*this));
    EXPECT_EQ(1, bcs.WaypointIndex);
}

// The fallback runs in this order: a waypoint at the index, then the Base location found by title,
// then Home. The text parameter receives the reason for the choice.
TEST_F(Forces, PastTheLastWaypointTheForceMakesForItsBase) {
    TForce force("Battle Cruiser Fleet", core::sideFirst);
    TDivision& bcf = Division("1st BCS", 0, 0, TShipType::BC, 4);
    bcf.Base = "Rosyth";
    force.Divisions = {&bcf};
    force.Waypoints = {At(90, 10000)};
    std::string text;
    EXPECT_EQ(force.Waypoints[0], force.WaypointFor(0, *this, text));
    EXPECT_EQ("Waypoint Index 0", text);

    force.Home = At(270, 50000);
    EXPECT_EQ(force.Home, force.WaypointFor(1, *this, text));
    EXPECT_EQ("All waypoints visited - going to home point", text);

    // Base is looked up by title in the globe's LocationLayer. Before this location exists,
    // "Rosyth" is not found, so Home is used.
    auto& rosyth = globe.FindOrCreateLayer("LocationLayer").Create<map::TLocation>();
    rosyth.SetTitle("Rosyth");
    rosyth.SetStoredPoint(At(270, 100000));
    EXPECT_EQ(rosyth.StoredPoint(), force.WaypointFor(1, *this, text));
    EXPECT_EQ("All waypoints visited - going to base Rosyth Centroid", text);
    // An entry point, once set, is preferred over the stored centroid.
    rosyth.EntryPoint = At(270, 90000);
    EXPECT_EQ(rosyth.EntryPoint, force.WaypointFor(1, *this, text));
    EXPECT_EQ("All waypoints visited - going to base Rosyth Entry point", text);

    bcf.Base = "Nowhere";
    force.Home = {};
    // With no base found and Home left at its default, the result is the zero position.
    EXPECT_EQ(map::TGeoPos{}, force.WaypointFor(1, *this, text));
    EXPECT_EQ("No Waypoints, Objective visited - going home 0,0!!!!", text);

    // Without waypoints or an objective the force has nowhere to go but home.
    force.Waypoints.clear();
    force.Home = At(270, 50000);
    EXPECT_EQ(force.Home, force.WaypointFor(0, *this, text));
    EXPECT_EQ("All waypoints visited - going to home point", text);
}

// Without waypoints the objective wins for any index, including -1 and 3, which lies past the end.
TEST_F(Forces, AForceWithAnObjectiveAndNoWaypointsMakesForTheObjective) {
    TForce force("Battle Cruiser Fleet", core::sideFirst);
    TDivision& bcf = Division("1st BCS", 0, 0, TShipType::BC, 4);
    force.Divisions = {&bcf};
    force.Home = At(270, 50000);
    force.Objective = At(45, 80000);
    std::string text;
    for (int index : {-1, 0, 3}) {
        EXPECT_EQ(force.Objective, force.WaypointFor(index, *this, text)) << index;
        EXPECT_EQ("Battle Cruiser Fleet No Waypoints - going for normal objective", text);
    }
    // With a route the route comes first, and an index of -1 means its first waypoint.
    force.Waypoints = {At(90, 10000), At(90, 20000)};
    EXPECT_EQ(force.Waypoints[0], force.WaypointFor(-1, *this, text));
    EXPECT_EQ("Waypoint Index 0", text);
    // Index 2 runs past both waypoints, so the force goes home rather than to the objective. The
    // objective is used only when there is no route.
    EXPECT_EQ(force.Home, force.WaypointFor(2, *this, text));
}

// For nation 0 the station holds from 1917 but not in 1916, and not while the flagship is seen by
// the player this minute.
TEST_F(Forces, AbeamStationAndDescriptions) {
    TDivision& line = Division("6th BS", 0, 0, TShipType::BB, 4);
    line.Flagship()->Nation = 0;
    year = 1916;
    EXPECT_FALSE(line.AbeamStation(*this));
    year = 1917;
    EXPECT_TRUE(line.AbeamStation(*this));
    line.Flagship()->SeenByPlayerThisMinute = true;
    EXPECT_FALSE(line.AbeamStation(*this));

    // With the default sighting levels nothing is known. Once every ship is at level 1 and the
    // flagship at level 3, the flagship's identified type and reported class fill the text.
    TDivision& enemy = Division("III", 1, 180, TShipType::BB, 4, At(90, 15000));
    EXPECT_EQ("Unknown ship type 0 ships. ", enemy.Description());
    for (auto* s : enemy.Ships) {
        s->SightingLevel = 1;
    }
    auto* flag = enemy.Flagship();
    flag->SightingLevel = 3;
    flag->IdentifiedType = "BB";
    flag->ReportedClass = "Koenig";
    EXPECT_EQ("BB-division 4 ships. Koenig-class", enemy.Description());
    // The range from the observer is appended. The enemy lies 15,000 yards away, so the text reads
    // "Range 1…" and ends in " yds".
    const std::string from = enemy.DescriptionFrom(line, *this);
    EXPECT_EQ(0u, from.find("BB-division 4 ships. Koenig-class.Range 1")) << from;
    EXPECT_EQ(" yds", from.substr(from.size() - 4));
}
