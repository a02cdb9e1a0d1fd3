// The routes of the shipped scenarios run over open water: a division steering from its start
// for its force's first waypoint, and from waypoint to waypoint, meets no land on the way.

#include "ShippedGame.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "map/Geometry.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarnwake;
using tarnwake::testing::TShippedGame;

namespace {

// Finer than the narrowest neck of land on the charts, so a line over one cannot miss it.
constexpr double kSampleYards = 100.0;

// Yards from `from` to the first land on the straight line to `to`; -1: open water all the way.
double FirstLandYards(map::TGlobe& chart, const map::TGeoPos& from, const map::TGeoPos& to) {
    const int course = map::BearingBetween(from, to);
    const double range = map::RangeYards(from, to);
    for (double yards = 0.0; yards < range; yards += kSampleYards) {
        if (chart.IsOnLand(map::MovePoint(from, course, yards))) {
            return yards;
        }
    }
    return -1.0;
}

// Sturdee's squadron lay in Port William, the outer anchorage open to the north-east, and came
// out round Cape Pembroke; the Cape Pembroke peninsula lies between the anchorage and the sea
// to the south-east. Glasgow and Bristol lay in the inner harbour, whose way out is the Narrows.
TEST(ShippedRoutes, SturdeesSquadronSteamsOutOfPortWilliamOverOpenWater) {
    TShippedGame game("Scenarios/Falkland Islands.nsc", core::sideWatching, 1);
    map::TGlobe& chart = game.world.Chart;
    const combat::TForce* squadron =
        game.world.FindForce(game.Division("Invincible and Inflexible").Force);
    ASSERT_NE(squadron, nullptr);
    ASSERT_FALSE(squadron->Waypoints.empty());
    for (const char* name :
         {"Invincible and Inflexible", "Carnarvon and Cornwall", "Kent", "Macedonia"}) {
        SCOPED_TRACE(name);
        const combat::TDivision& division = game.Division(name);
        EXPECT_EQ(division.Force, squadron->Id);
        for (const combat::TFightingShip* ship : division.Ships) {
            EXPECT_EQ(FirstLandYards(chart, ship->Position(), squadron->Waypoints.front()), -1.0)
                << ship->Name;
        }
    }
    for (std::size_t leg = 1; leg < squadron->Waypoints.size(); ++leg) {
        EXPECT_EQ(FirstLandYards(chart, squadron->Waypoints[leg - 1], squadron->Waypoints[leg]),
                  -1.0)
            << "leg " << leg;
    }
}

} // namespace
