#pragma once

namespace tarnwake::engine {

class TBattleState;

// The clock's own steps of the minute: how fast it may run, the sub-steps of the minute's
// motion, the minute's advance and the autosave that follows it.

// Fast speeds are for quiet seas: with an enemy in sight or a torpedo running, a speed above
// "Fast" drops back to "Normal" so the player sees the action.
void ApplySpeedCap(TBattleState& world);
// The minute's motion begins: its sub-steps are counted.
void StartMotion(TBattleState& world);
// The clock moves on one minute.
void AdvanceClock(TBattleState& world);
// The game is saved to the autosave file.
void Autosave(TBattleState& world);

} // namespace tarnwake::engine
