/*
 * Answers the engine's questions for the computer opponent by building, on each call, a
 * full-knowledge view of the world and a decision context carrying the opponent's trace hook, then
 * handing the work to the stance, navigation and force rules. Only the hook outlives a call.
 */
#include "ai/ComputerOpponent.h"

#include "ai/EnemyKnowledge.h"
#include "ai/ForceOrders.h"
#include "ai/Navigation.h"
#include "ai/Stance.h"
#include "ai/StanceCourse.h"
#include "combat/Division.h"
#include "engine/BattleState.h"

namespace tarnwake::ai {

void TComputerOpponent::DivisionDecides(engine::TBattleState& world, combat::TDivision& division) {
    const TFullKnowledge knowledge(world);
    const TDecisionContext context(world, knowledge, &trace_);
    // The stance is chosen before the course, both in the same context.
    SelectStance(context, division);
    SelectStanceCourse(context, division);
}

int TComputerOpponent::TryCourseAvoidClose(engine::TBattleState& world, combat::TFightingShip& ship,
                                           int span, int distance, int course) {
    const TFullKnowledge knowledge(world);
    const TDecisionContext context(world, knowledge, &trace_);
    // The helper takes the course before span and distance; `course` is returned as it stands
    // after the call.
    ai::TryCourseAvoidClose(context, ship, course, span, distance);
    return course;
}

void TComputerOpponent::AssessForces(engine::TBattleState& world) {
    const TFullKnowledge knowledge(world);
    const TDecisionContext context(world, knowledge, &trace_);
    ai::AssessForces(context);
}

bool TComputerOpponent::WaypointArrivalAllowed(engine::TBattleState&, const combat::TDivision&) {
    // A waypoint reached is a waypoint passed: no force of these battles keeps a timetable.
    return true;
}

} // namespace tarnwake::ai
