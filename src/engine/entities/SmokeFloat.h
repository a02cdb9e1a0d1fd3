#pragma once

#include "core/EntityId.h"
#include "map/GeoPos.h"

#include <vector>

namespace tarnwake::engine {

using TSmokeFloatId = core::TEntityId<struct TSmokeFloatTag>;

// A smoke float: a drifting patch of smoke that hides ships behind it. The world owns it.
// For the rules the float is where its origin is, drifting with the wind, for as many minutes
// as it has left; its puffs are what the chart draws, and only show (they are shaped by the
// cosmetic generator, so they never change a battle).
class TSmokeFloat {
public:
    // Puffs kept per float: the oldest go first, so a float never grows without bound.
    static constexpr int kMaxPuffs = 48;

    TSmokeFloat(const map::TGeoPos& origin, int minutes)
        : Origin(origin), MinutesLeft(minutes), Puffs{origin} {}

    TSmokeFloatId Id;
    map::TGeoPos Origin;
    int MinutesLeft = 0;
    std::vector<map::TGeoPos> Puffs;

    // Every field of the smoke float.
    template <typename Self, typename V> static void Fields(Self& s, V& v) {
        v("Id", s.Id);
        v("Origin", s.Origin);
        v("MinutesLeft", s.MinutesLeft);
        v("Puffs", s.Puffs);
    }
};

} // namespace tarnwake::engine
