#pragma once

namespace tarnwake::combat {
class TDivision;
class TFightingShip;
} // namespace tarnwake::combat

namespace tarnwake::engine {

class TBattleState;
class TObjectiveCondition;

// The campaign's steps of the minute, named where the minute takes them. A battle has no
// aircraft, submarines, search areas, bombardments or ports, and these steps change nothing
// of it.
void AircraftSightings(TBattleState& world);
void CheckSubmarines(TBattleState& world);
void SubmarineChecks(TBattleState& world);
void CheckSightingAreas(TBattleState& world, combat::TDivision& division);
void CheckPortArrival(TBattleState& world, combat::TDivision& division);
void ReaffirmBombardmentMission(TBattleState& world, TObjectiveCondition& objective);
void LaunchAirAttack(TBattleState& world, combat::TFightingShip& carrier,
                     const TObjectiveCondition& objective);

// Whether aircraft take part in this scenario: it has air patrol sectors.
bool AircraftPossible(const TBattleState& world);

} // namespace tarnwake::engine
