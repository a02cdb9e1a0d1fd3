#pragma once

#include "combat/FightingShip.h"
#include "core/EntityId.h"
#include "designs/WeaponTables.h"
#include "map/GeoPos.h"

#include <string>

namespace tarnwake::engine {

using TTorpedoId = core::TEntityId<struct TTorpedoTag>;

// A torpedo in the water. The world owns it from its launch until its run ends. Its track
// runs straight from the tube to where it is now.
class TTorpedo {
public:
    explicit TTorpedo(const map::TGeoPos& launchedAt)
        : LaunchedAt(launchedAt), position_(launchedAt) {}

    TTorpedoId Id;
    map::TGeoPos LaunchedAt;
    map::TGeoPos Position() const { return position_; }
    void SetPosition(const map::TGeoPos& p) { position_ = {p.lon, p.lat, 0}; }

    int Heading = 0;       // degrees, 0..359
    int Speed = 0;         // knots
    double TotalRun = 0.0; // yards: the range of the setting it was fired at
    double RunSoFar = 0.0; // yards
    double RemainingRun() const { return TotalRun - RunSoFar; }

    // Who fired it at whom. The firer is kept by id and name: a torpedo runs on when the ship
    // that fired it has gone down.
    combat::TShipId FiredBy;
    std::string FiringShipName;
    std::string TargetName;
    core::TSideId Side = core::sideFirst;
    bool BySubmarine = false;
    designs::TTorpedoType Type; // the firing ship's torpedoes
    bool LowSetting = false;    // fired at the slow, long-running setting
    // It passed within the danger radius of some ship.
    bool Close = false;
    std::string Victim; // the ship it hit, when it hit one

    // Every field of the torpedo.
    template <typename Self, typename V> static void Fields(Self& s, V& v) {
        v("Id", s.Id);
        v("LaunchedAt", s.LaunchedAt);
        v("Heading", s.Heading);
        v("Speed", s.Speed);
        v("TotalRun", s.TotalRun);
        v("RunSoFar", s.RunSoFar);
        v("FiredBy", s.FiredBy);
        v("FiringShipName", s.FiringShipName);
        v("TargetName", s.TargetName);
        v("Side", s.Side);
        v("BySubmarine", s.BySubmarine);
        v("Type", s.Type);
        v("LowSetting", s.LowSetting);
        v("Close", s.Close);
        v("Victim", s.Victim);
        v("Position", s.position_);
    }

private:
    map::TGeoPos position_;
};

} // namespace tarnwake::engine
