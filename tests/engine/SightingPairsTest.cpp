// The minute's table of pairs keeps what it measured of each pair of ships for the minute. The
// range between two ships is one answer whoever asks: the table and the plain measure agree to
// the last bit, so that a rule that compares one with the other (closing or opening, nearer or
// farther) never sees a difference that is only the cache's.

#include "engine/services/SightingPairs.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "core/Rounding.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace tarnwake;
namespace tw = tarnwake::testing;

namespace {

constexpr std::int32_t kDegree = 5'400'000;

map::TGeoPos At(double lonDegrees, double latDegrees) {
    return {static_cast<std::int32_t>(lonDegrees * kDegree),
            static_cast<std::int32_t>(latDegrees * kDegree), 0};
}

} // namespace

TEST(SightingPairsTest, TheTableAnswersWhatThePlainMeasuresAnswer) {
    tw::TTestWorld t;
    // Ships a cable apart, a few miles apart, across the meridian and far apart.
    const std::vector<map::TGeoPos> places = {
        At(6.0, 56.0),     At(6.001, 56.0005), At(6.2, 56.1),     At(-0.01, 55.0),
        At(0.01, 55.0001), At(-57.8, -51.7),   At(179.99, -10.0), At(-179.99, -10.001)};
    auto& division = t.AddDivision("Squadron", 0, 0, 0, 0);
    for (std::size_t i = 0; i < places.size(); ++i) {
        tw::TTestShipSetup setup;
        setup.Name = "Ship " + std::to_string(i);
        t.AddShip(division, setup, places[i]);
    }
    engine::TSightingPairs& table = t.world.SightingPairs;
    table.Open(t.world.Ships, t.world.Divisions);
    for (const auto& a : t.world.Ships) {
        for (const auto& b : t.world.Ships) {
            SCOPED_TRACE(a->Name + " to " + b->Name);
            ASSERT_NE(table.Find(*a), nullptr);
            EXPECT_EQ(combat::RangeYards(*a, *b), table.Range(*a, *b));
            EXPECT_EQ(static_cast<int>(core::Round(combat::RangeYards(*a, *b))),
                      table.RoundedRange(*a, *b));
            EXPECT_EQ(combat::TrueBearing(*a, *b), table.Bearing(*a, *b));
        }
    }

    // A ship moved since the table opened is measured where she now is, not where she was.
    combat::TFightingShip& moved = *t.world.Ships[1];
    combat::TFightingShip& still = *t.world.Ships[0];
    const double before = table.Range(still, moved);
    moved.SetPosition(At(6.05, 56.0));
    EXPECT_EQ(table.Find(moved), nullptr);
    EXPECT_EQ(combat::RangeYards(still, moved), table.Range(still, moved));
    EXPECT_GT(table.Range(still, moved), before + 1000.0);
}
