#pragma once

namespace tarnwake::engine {

class TBattleState;

// The courses' bookkeeping around the minute's motion: the course each ship started the minute
// on, and the turn she made in it.

// Every ship remembers its course at the start of the minute (gunnery reads the turn made).
void RememberCourses(TBattleState& world);
// A course gone astray is replaced by a random one; each ship's turn of the minute is noted.
void CourseBookkeeping(TBattleState& world);

} // namespace tarnwake::engine
