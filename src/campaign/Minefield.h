#pragma once

#include "core/EntityId.h"
#include "core/Sides.h"
#include "map/GeoShape.h"

#include <string>

namespace tarnwake::campaign {

// A minefield laid in play is finished as dense as the fields laid before the battle.
inline constexpr int kLaidMinefieldDensity = 69;
// A ship laying mines makes no more than this.
inline constexpr int kMineLayingSpeed = 10;

using TMinefieldId = core::TEntityId<struct TMinefieldTag>;

// A minefield as a side knows it: its outline, a closed polygon, and its title. The world owns
// it. A field is in the knowledge of its side (drawn on the side's "MineLayer0" or
// "MineLayer1"); density 0 marks a known or suspected field of the enemy that holds no mines.
class TMinefield {
public:
    TMinefield() { Outline.SetClosed(true); }

    TMinefieldId Id;
    map::TGeoShape Outline;
    std::string Title;
    core::TSideId Side = core::sideFirst;
    int Density = -1;
    bool PlayerLaid = false;
    int LinkId = 0; // shared by a real field and the marker that stands for it
    int StartYear = 1900;
    int EndYear = 1922;
    int StartMonth = 1;
    int EndMonth = 1;
    int RandomAngle = 0;
    int RandomDistance = 0; // thousands of yards

    // Every field of the minefield.
    template <typename Self, typename V> static void Fields(Self& s, V& v) {
        v("Id", s.Id);
        v("Outline", s.Outline);
        v("Title", s.Title);
        v("Side", s.Side);
        v("Density", s.Density);
        v("PlayerLaid", s.PlayerLaid);
        v("LinkId", s.LinkId);
        v("StartYear", s.StartYear);
        v("EndYear", s.EndYear);
        v("StartMonth", s.StartMonth);
        v("EndMonth", s.EndMonth);
        v("RandomAngle", s.RandomAngle);
        v("RandomDistance", s.RandomDistance);
    }
};

} // namespace tarnwake::campaign
