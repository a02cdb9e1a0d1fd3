#pragma once

namespace tarnwake::combat {
class TDivision;
class TFightingShip;
} // namespace tarnwake::combat

namespace tarnwake::engine {

class TBattleState;

// Once a minute, for divisions led by a light cruiser or destroyer: whether to make smoke (the
// player's order, or the computer's judgement), and then laying it.
void SmokeDecision(TBattleState& world, combat::TDivision& division, bool playerSmokeOrder);
void LaySmoke(TBattleState& world, combat::TDivision& division);
// Light cruisers that carry them drop smoke floats astern.
void DropSmokeFloats(TBattleState& world, combat::TDivision& division, int chance);
// Every sub-step the floats drift downwind.
void DriftSmokeFloats(TBattleState& world);
// Every minute the floats age, and spent ones go.
void AgeSmokeFloats(TBattleState& world);
// Once a minute every ship leaves a point of funnel smoke (and of smoke screen while it makes
// one) where it is, and the older points drift downwind and thin out.
void LeaveSmokeTrails(TBattleState& world);
// A minute of a ship's smoke screen is spent.
void CountDownSmoke(combat::TFightingShip& ship);

} // namespace tarnwake::engine
