/*
 * Keeps each ship's course bookkeeping around the minute's motion: RememberCourses must run before
 * ships move, so that CourseBookkeeping can measure each ship's turn against the stored course.
 */
#include "engine/phases/Courses.h"

#include "combat/FightingShip.h"
#include "core/Random.h"
#include "engine/BattleState.h"
#include "map/Geometry.h"

namespace tarnwake::engine {

namespace {
constexpr int kRandomCourseRange = 350;
} // namespace

void RememberCourses(TBattleState& world) {
    for (auto& s : world.Ships) {
        s->CourseAtStartOfMinute = s->Course();
    }
}

void CourseBookkeeping(TBattleState& world) {
    for (auto& s : world.Ships) {
        const int course = s->Course();
        // A course outside 0 to 360 is replaced before the turn is taken, so the turn is measured
        // to the new course.
        if (course < 0 || course > 360) {
            s->SetCourse(world.Random().Random(kRandomCourseRange));
        }
        s->Turn = map::SignedTurn(s->CourseAtStartOfMinute, s->Course());
    }
}

} // namespace tarnwake::engine
