#pragma once

#include "core/EntityId.h"
#include "core/Sides.h"
#include "map/GeoShape.h"

#include <string>

namespace tarnwake::campaign {

using TSearchAreaId = core::TEntityId<struct TSearchAreaTag>;

// Search-area categories and the layers they live on.
enum TSearchAreaCategory : int {
    saCoastalWatch = 0, // "SearchLayer"
    saAirPatrol = 1,    // "SearchLayer"
    saProtectedZone = 3 // "BKZLayer"
};

// A search area: a closed polygon that watches the sea, unseen, for one side. The world owns it.
class TSearchArea {
public:
    TSearchArea() { Area.SetClosed(true); }

    TSearchAreaId Id;
    map::TGeoShape Area;
    std::string Title;
    core::TSideId Side = core::sideFirst;
    int Category = -1;
    int SpotChance = -1; // a one-in-N chance per check
    int SpotCount = 0;
    int StartYear = 1900;
    int EndYear = 1922;
    int StartMonth = 1;
    int EndMonth = 1;

    // Every field of the search area.
    template <typename Self, typename V> static void Fields(Self& s, V& v) {
        v("Id", s.Id);
        v("Area", s.Area);
        v("Title", s.Title);
        v("Side", s.Side);
        v("Category", s.Category);
        v("SpotChance", s.SpotChance);
        v("SpotCount", s.SpotCount);
        v("StartYear", s.StartYear);
        v("EndYear", s.EndYear);
        v("StartMonth", s.StartMonth);
        v("EndMonth", s.EndMonth);
    }
};

} // namespace tarnwake::campaign
