/*
 * Implements the battle-context helpers: a battery's target found by looking up its id, and the
 * point some yards along a ship's course.
 */
#include "combat/BattleContext.h"

#include "combat/FightingShip.h"
#include "map/Geometry.h"

namespace tarnwake::combat {

TFightingShip* IBattleContext::TargetOf(const TFightingShip& ship, TBattery battery) const {
    return FindShip(ship.Targets[battery]);
}

map::TGeoPos PointAhead(const TFightingShip& ship, int yards) {
    return map::MovePoint(ship.Position(), ship.Course(), yards);
}

} // namespace tarnwake::combat
