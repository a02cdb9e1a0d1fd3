/*
 * Gives each campaign step of the minute a body that leaves the battle state as it is. Only the
 * aircraft check computes anything, by scanning the world's search areas.
 */
#include "engine/phases/CampaignEvents.h"

#include "campaign/SearchArea.h"
#include "engine/BattleState.h"

#include <algorithm>

namespace tarnwake::engine {

void AircraftSightings(TBattleState&) {}

void CheckSubmarines(TBattleState&) {}

void SubmarineChecks(TBattleState&) {}

void CheckSightingAreas(TBattleState&, combat::TDivision&) {}

void CheckPortArrival(TBattleState&, combat::TDivision&) {}

void ReaffirmBombardmentMission(TBattleState&, TObjectiveCondition&) {}

void LaunchAirAttack(TBattleState&, combat::TFightingShip&, const TObjectiveCondition&) {}

// Is false when there are no search areas; a single air patrol area is enough to make it true.
bool AircraftPossible(const TBattleState& world) {
    return std::any_of(world.SearchAreas.begin(), world.SearchAreas.end(),
                       [](const auto& area) { return area->Category == campaign::saAirPatrol; });
}

} // namespace tarnwake::engine
