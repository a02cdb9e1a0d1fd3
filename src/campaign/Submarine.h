#pragma once

#include "core/Sides.h"
#include "map/GeoPos.h"

#include <climits>
#include <string>

namespace tarnwake::campaign {

// Down time that marks a submarine as lost.
inline constexpr int kSubmarineLost = INT_MAX;

// A submarine of a campaign scenario. It is not a ship on the chart: a position with a side,
// a readiness and a fate. The scenario loader fills it; the submarine rules give it play.
struct TSubmarine {
    core::TSideId Side = core::sideFirst;
    int Availability = -1; // readiness chance in percent
    bool InPlay = false;
    double Reinforcement = 0.0;
    int Downtime = 0; // minutes away; kSubmarineLost when lost
    std::string Name = "No name";
    map::TGeoPos Location;
    map::TGeoPos OriginalLocation;
    int Accuracy = 0;       // skill: shifts its encounter rolls
    int RandomDistance = 0; // thousands of yards
    int RandomAngle = 0;    // degrees; 0 for any bearing
    std::string Fate;
    int TorpsFired = 0;
    int SubType = 0; // 1 minelayer, 2 few torpedoes, others ordinary

    // How messages name it.
    std::string Description() const { return Name; }

    // Every field of the submarine.
    template <typename Self, typename V> static void Fields(Self& s, V& v) {
        v("Side", s.Side);
        v("Availability", s.Availability);
        v("InPlay", s.InPlay);
        v("Reinforcement", s.Reinforcement);
        v("Downtime", s.Downtime);
        v("Name", s.Name);
        v("Location", s.Location);
        v("OriginalLocation", s.OriginalLocation);
        v("Accuracy", s.Accuracy);
        v("RandomDistance", s.RandomDistance);
        v("RandomAngle", s.RandomAngle);
        v("Fate", s.Fate);
        v("TorpsFired", s.TorpsFired);
        v("SubType", s.SubType);
    }
};

} // namespace tarnwake::campaign
