#pragma once

namespace tarnwake::combat {
class TFightingShip;
}

namespace tarnwake::engine {

class TBattleState;
class TObjectiveCondition;

// The events of a campaign's wider sea: aircraft sightings, submarine attacks, and
// submarines meeting submarines.
void AircraftSightings(TBattleState& world);
void CheckSubmarines(TBattleState& world);
void SubmarineChecks(TBattleState& world);
// Whether aircraft take part in this scenario: it has air patrol sectors.
bool AircraftPossible(const TBattleState& world);
// A force sent to bombard a target ashore is kept to its mission.
void ReaffirmBombardmentMission(TBattleState& world, TObjectiveCondition& objective);
// A seaplane carrier that has reached its objective flies off its aircraft against the coast.
void LaunchAirAttack(TBattleState& world, combat::TFightingShip& carrier,
                     const TObjectiveCondition& objective);

} // namespace tarnwake::engine
