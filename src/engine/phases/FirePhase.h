#pragma once

namespace tarnwake::combat {
class TDivision;
class TFightingShip;
} // namespace tarnwake::combat

namespace tarnwake::engine {

class TBattleState;

// Target selection: divisions choose their target divisions and spread their ships over them;
// each ship then picks its main and side targets from what it sees.
void SelectTargetsForAllDivisions(TBattleState& world);
void SelectDivisionTarget(TBattleState& world, combat::TDivision& division);
void SetShipTargets(TBattleState& world, combat::TDivision& division);
void SelectMainTarget(TBattleState& world, combat::TFightingShip& ship);
// Row 2 secondary, 3 tertiary; `starboard` or port.
void SelectSideTargets(TBattleState& world, combat::TFightingShip& ship, int row, bool starboard);
// Side targets out of their broadside's arc are dropped.
void CheckSideArcs(TBattleState& world, combat::TFightingShip& ship);

// Whether `ship` can engage `target` with battery row `row` (1 main, 2 secondary, 3
// tertiary): in its sighted list, within the battery's range, at least type identified and
// still in the game.
bool CanEngage(const TBattleState& world, const combat::TFightingShip& ship,
               const combat::TFightingShip* target, int row);
// The range in yards at which the ship's battery row can fire.
int BatteryRange(const TBattleState& world, const combat::TFightingShip& ship, int row);

// The minute's counters are cleared and every ship counts the guns aimed at it; light ships
// under heavy fire flinch.
void CountFirePressure(TBattleState& world);
// Last minute's gun flashes become the ones the lookouts and gunlayers of this minute saw; this
// minute's are yet to come.
void RememberGunfire(TBattleState& world);
// The gunfire phase: every ship fires each of its batteries at its targets.
void FireAllShips(TBattleState& world);

// The enemy a ship is fighting, for the computer's tactics: the nearest sighted enemy of a
// matching type; none for types that have no such enemy.
combat::TFightingShip* GetMainEnemy(TBattleState& world, const combat::TFightingShip& ship);

} // namespace tarnwake::engine
