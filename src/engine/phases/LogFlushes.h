#pragma once

namespace tarnwake::engine {

class TBattleState;

// The end of every minute empties the logs: the message log to the player, and the new lines
// of the gunnery and torpedo logs to their files in the user folder.

// The minute's messages go to the log, which may ask the clock to stop.
void FlushMinuteLog(TBattleState& world);
// The gunnery log's new lines go to its file.
void WriteGunneryLog(TBattleState& world);
// The torpedo log's new lines go to its file.
void WriteTorpedoLog(TBattleState& world);

} // namespace tarnwake::engine
