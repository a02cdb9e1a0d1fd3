#pragma once

#include "combat/FightingShip.h"
#include "core/Text.h"
#include "map/GeoPos.h"

#include <cstdint>
#include <string>

namespace tarnwake::engine {

// Force levels a side may choose before the game: which of the scenario's optional divisions
// and ships take part.
enum TForceLevel : int { flHistorical = 0, flVariable = 1, flMaximum = 2 };

// One of the two opponents.
struct TSide {
    std::string Name = core::kNoName;
    std::string FlagFile = core::kNoReference;
    bool ComputerCommanded = false;
    int ForceLevel = flHistorical;
    int ScenarioAccuracy = 0;
    std::string UnspecName;
    int AlternatePointChance = 50;
    int Intelligence = 50;
    int RepairCapacity = 4;
    // The side knows the enemy is out: its first sighting (or a report) has come in.
    bool Alerted = false;
    // The enemy strength the side's delivered computer reports add up to, counted afresh
    // every minute.
    std::int64_t ThreatSum = 0;
    // The most important enemy the side has sighted, and where it was last seen.
    combat::TShipId ImportantEnemy;
    map::TGeoPos ImportantEnemyPosition;
    // What the side's ships were worth when the game began, and the damage they already
    // carried then: the score counts only damage done in the battle, and the level of a
    // victory is measured against the loser's start value. Set once, for a new game.
    std::int64_t TotalValueAtStart = 0;
    std::int64_t DamageAtStart = 0;

    // Every field of the side.
    template <typename Self, typename V> static void Fields(Self& s, V& v) {
        v("Name", s.Name);
        v("FlagFile", s.FlagFile);
        v("ComputerCommanded", s.ComputerCommanded);
        v("ForceLevel", s.ForceLevel);
        v("ScenarioAccuracy", s.ScenarioAccuracy);
        v("UnspecName", s.UnspecName);
        v("AlternatePointChance", s.AlternatePointChance);
        v("Intelligence", s.Intelligence);
        v("RepairCapacity", s.RepairCapacity);
        v("Alerted", s.Alerted);
        v("ThreatSum", s.ThreatSum);
        v("ImportantEnemy", s.ImportantEnemy);
        v("ImportantEnemyPosition", s.ImportantEnemyPosition);
        v("TotalValueAtStart", s.TotalValueAtStart);
        v("DamageAtStart", s.DamageAtStart);
    }
};

} // namespace tarnwake::engine
