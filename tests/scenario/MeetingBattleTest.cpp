// The squadrons of a shipped scenario find each other when the computer commands both sides and
// they start out of sight of each other: at Coronel, Cradock's waypoints lead him after von
// Spee down the coast, not back north on the search he had already ended.

#include "ShippedGame.h"
#include "combat/FightingShip.h"
#include "engine/BattleState.h"
#include "engine/ClockDriver.h"
#include "map/Geometry.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarnwake;
using tarnwake::testing::TShippedGame;

namespace {

// The sighting range of the day in the weather of the scenario, and a start well beyond it.
constexpr double kDaySightingYards = 22000.0;
constexpr double kOutOfSightYards = 32000.0;
constexpr int kMinutesToMeet = 120;

bool BritishSeeTheGermans(const engine::TBattleState& world) {
    return std::any_of(world.Ships.begin(), world.Ships.end(), [&world](const auto& ship) {
        const auto sighted = combat::ShipsNamed(world, ship->Sighted);
        return ship->Side == 0 &&
               std::any_of(sighted.begin(), sighted.end(),
                           [](const combat::TFightingShip* other) { return other->Side == 1; });
    });
}

} // namespace

TEST(MeetingBattle, CradocFindsVonSpeeWhenTheyStartOutOfSight) {
    TShippedGame game("Scenarios/Coronel.nsc", core::sideWatching, 1);
    // Cradock's squadron is moved out to sea, so that Good Hope starts abeam of Scharnhorst
    // well beyond sight.
    const map::TGeoPos scharnhorst = game.Ship("Scharnhorst").Position();
    const map::TGeoPos wanted = map::MovePoint(scharnhorst, 270.0, kOutOfSightYards);
    const map::TGeoPos goodHope = game.Ship("Good Hope").Position();
    for (const auto& ship : game.world.Ships) {
        if (ship->Side == 0) {
            map::TGeoPos p = ship->Position();
            p.lon += wanted.lon - goodHope.lon;
            p.lat += wanted.lat - goodHope.lat;
            ship->SetPosition(p);
        }
    }
    ASSERT_GT(map::RangeYards(game.Ship("Good Hope").Position(), scharnhorst), kDaySightingYards);

    bool met = false;
    engine::RunWholeMinutes(game.world, kMinutesToMeet,
                            [&] { met = met || BritishSeeTheGermans(game.world); });

    EXPECT_TRUE(met) << "the squadrons never sighted each other";
}
