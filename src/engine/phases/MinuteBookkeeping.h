#pragma once

namespace tarnwake::engine {

class TBattleState;

// The clock's own steps of the minute.

// Fast speeds are for quiet seas: with an enemy in sight or a torpedo running, a speed above
// "Fast" drops back to "Normal" so the player sees the action.
void ApplySpeedCap(TBattleState& world);
// Every ship remembers its course at the start of the minute (gunnery reads the turn made).
void RememberCourses(TBattleState& world);
// The minute's motion begins: its sub-steps are counted.
void StartMotion(TBattleState& world);

// Both sides count as all home until a ship away from home says otherwise.
void SetAllHomeFlags(TBattleState& world);
// A course gone astray is replaced by a random one; each ship's turn of the minute is noted.
void CourseBookkeeping(TBattleState& world);
// Last minute's gun flashes become the ones the lookouts and gunlayers of this minute saw; this
// minute's are yet to come.
void RememberGunfire(TBattleState& world);
// The minute's messages go to the log, which may ask the clock to stop.
void FlushMinuteLog(TBattleState& world);
// The clock moves on one minute.
void AdvanceClock(TBattleState& world);
// The game is saved to the autosave file.
void Autosave(TBattleState& world);

} // namespace tarnwake::engine
