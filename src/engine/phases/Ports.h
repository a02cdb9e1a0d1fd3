#pragma once

namespace tarnwake::combat {
class TDivision;
class TFightingShip;
} // namespace tarnwake::combat

namespace tarnwake::engine {

class TBattleState;

// A ship is protected when a division of her own side has its flagship (another ship) within
// 20,000 yards: nobody boards her then.
bool IsProtected(const TBattleState& world, const combat::TFightingShip& ship);

} // namespace tarnwake::engine
