#pragma once

namespace tarnwake::map {
struct TGeoPos;
}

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

// ---- Smoke across the line of sight

// The smoke lying across the line of sight from `observer` to `target`, as a weighted count
// (funnel and screen smoke by the size of the ship that made it, a smoke float as four).
int FunnelSmokeCount(const TBattleState& world, const combat::TFightingShip& observer,
                     const combat::TFightingShip& target);
// With "count smoke", the lookouts lose a ship behind six or more of that count.
bool FunnelSmokeHides(const TBattleState& world, const combat::TFightingShip& observer,
                      const combat::TFightingShip& target);
// Smoke floats across the line of sight: within 200 yards of it, and less than 70 degrees off
// the bearing of the target.
int SmokeFloatsAcross(const TBattleState& world, const combat::TFightingShip& observer,
                      const combat::TFightingShip& target);
// The same between two places, with the bearing from `from` to `to`: for the sighting pass,
// which has the places and bearings of the minute at hand.
int SmokeFloatsAcross(const TBattleState& world, const map::TGeoPos& from, const map::TGeoPos& to,
                      int bearing);
// How far a lookout sees a ship that is visible at `yards` in clear air, through the battle
// smoke of the lookout's division (`battleSmokeLevel`) and `floatsAcross` smoke floats across
// the line of sight.
int RangeThroughSmoke(int yards, int battleSmokeLevel, int floatsAcross);
// The smoke sources between two ships that spoil a gunlayer's aim, in tenths of the hit chance:
// each float across the line, and with "count smoke" every big ship's worth of funnel and
// screen smoke.
int SmokeInterference(const TBattleState& world, const combat::TFightingShip& firer,
                      const combat::TFightingShip& target);

// Once a minute per division: the smoke the division has made builds up or clears, and the
// battle smoke around it follows. The one writer of the division's battle-smoke level.
void UpdateBattleSmoke(TBattleState& world, combat::TDivision& division);

} // namespace tarnwake::engine
