#pragma once

#include "designs/Ship.h"

namespace tarnwake::combat {
class TFightingShip;
}
namespace tarnwake::engine {
class TBattleState;
}

namespace tarnwake::results {

// What a ship is worth, from its design alone: its size and type, its speed above 21 knots,
// its protection and its guns and torpedo tubes, kept between a tenth and twice its
// displacement. The scoring of a battle and the computer's judgement of strength rest on it.
int ShipValue(const designs::Tship& design);

// What the ship is worth now: its value less its damage.
int CurrentValue(const combat::TFightingShip& ship);

// What its damage is worth to the enemy: the value lost, or four times the value for a ship
// that is sinking or sunk.
int DamageValue(const combat::TFightingShip& ship);

// At the start of a new game (never of a loaded one): each side's total value and the damage
// its ships already carry, kept in the state for the score.
void ComputeTotalShipValues(engine::TBattleState& world);

} // namespace tarnwake::results
