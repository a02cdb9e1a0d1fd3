#pragma once

#include "combat/Gunnery.h"
#include "combat/Visibility.h"

#include <string>

namespace tarnwake::core {
class IMessages;
}

namespace tarnwake::combat {
class TFightingShip;
}

namespace tarnwake::engine {

class TBattleState;

// What a firing ship's guns fire under this minute, read from the battle: the fire phase fires
// by it, and the estimates tell the windows and the computer what the guns would do by the same
// reading. Reading draws nothing and changes nothing.

// What every salvo of the minute reads from the world's clock.
struct TMinuteFacts {
    std::string Time;
    int ScenarioYear = 0;
    int GameDay = 0;
    combat::TSunPoint Sun;
};
TMinuteFacts FactsOfTheMinute(const TBattleState& world);

// Where the light comes from, for a firing ship: it matters only to a ship in twilight, or in
// daylight with the sun low and the sky clear.
struct TFireLight {
    bool LowSun = false;
    int LightBearing = 0;
};
TFireLight FireLight(const TBattleState& world, const combat::TFightingShip& firer,
                     const combat::TSunPoint& sun);

// Where a firing ship stands against its target: range, bearings, the ships and smoke in
// between and how far each can be seen. `messages` hears what the bearing rules report.
combat::TFireGeometry FireGeometry(const TBattleState& world, const combat::TFightingShip& firer,
                                   const combat::TFightingShip& target, const TFireLight& light,
                                   core::IMessages& messages);

// What the gunnery rules read beyond the two ships. `messages` hears what they report, and
// `warnings` records the calibres whose missing gun data has been reported: the fire phase
// passes the game's own, an estimate a blank record of its own.
combat::TGunneryConditions GunneryConditions(const TBattleState& world,
                                             const combat::TFightingShip& ship,
                                             const combat::TFightingShip& target,
                                             const TMinuteFacts& facts, core::IMessages& messages,
                                             combat::TGunDataWarnings& warnings);

} // namespace tarnwake::engine
