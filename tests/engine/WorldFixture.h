#pragma once

#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace tarnwake::testing {

// A world at sea off Jutland (56 N 6 E) on 31 May 1916 at 14:00, with a square island of
// 20 nautical miles a side whose west coast lies 10 miles east of the reference point.
class WorldFixture : public ::testing::Test, public TTestWorld {
public:
    WorldFixture() { AddIsland(); }

    // A point `east` and `north` nautical miles from the fixture's origin.
    map::TGeoPos Offset(double east, double north) const {
        const double cosLat = std::cos(56.0 * 3.14159265358979 / 180.0);
        return {static_cast<std::int32_t>(origin.lon + east * 90000.0 / cosLat),
                static_cast<std::int32_t>(origin.lat + north * 90000.0), 0};
    }

    combat::TFightingShip* AddShipInDivision(const std::string& name, int side) {
        return AddDivision(name, side, 0, 0, 1, At(side == 0 ? 270 : 90, 5000)).Flagship();
    }
};

} // namespace tarnwake::testing
