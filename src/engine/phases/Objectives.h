#pragma once

namespace tarnwake::combat {
class TDivision;
class TFightingShip;
} // namespace tarnwake::combat

namespace tarnwake::engine {

class TBattleState;
class TObjectiveCondition;

// A ship has made out an enemy's type: a computer division scouting for its force reacts to
// what it found.
void ReactToIdentification(TBattleState& world, combat::TFightingShip& observer);

// At the start of the minute: each division's destination, objective point and the places it
// was to search are kept up to date with where its flagship now is.
void CheckObjectives(TBattleState& world);
// At the start of the minute: each force judges whether it should withdraw.
void CheckForceWithdrawal(TBattleState& world);
// At the end of the minute: every objective still open is checked; those accomplished or
// failed are announced and stop the clock.
void ObjectiveResults(TBattleState& world);
// Answers whether any objective the player hears of was settled this minute.
bool CheckObjectiveResults(TBattleState& world);
// One objective: accomplished, failed or still open. Answers whether the player heard of a
// change.
bool CheckObjective(TBattleState& world, TObjectiveCondition& objective);
// When the game ends by its rules: an objective to lose no more than so many that is still
// open has been held, every other one still open has failed; in a campaign a minefield the
// enemy laid is valued now. Done once, on the state, so that the score only reads it.
void FinishObjectives(TBattleState& world);
// After the minute's moves: what the division's flagship has reached or searched.
void RefreshObjectiveState(TBattleState& world, combat::TDivision& division);

} // namespace tarnwake::engine
