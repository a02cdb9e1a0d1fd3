/*
 * Each minute's logs are emptied to where they go: the message log to the player with its sounds,
 * and the gunnery and torpedo logs to their files.
 */
#include "engine/phases/LogFlushes.h"

#include "engine/BattleState.h"

namespace tarnwake::engine {

void FlushMinuteLog(TBattleState& world) {
    const TFlushResult flushed =
        world.Log.FlushLog({world.Preferences.Log, world.Messages(), world.Sound(),
                            world.SoundChoices(), world.Folders().SoundsDir(), world.Clock,
                            [&world](combat::TShipId id) { return world.FindShip(id); }});
    // A break the log asks for is only flagged as pending here, not acted on.
    if (flushed.breakRequested) {
        world.PausePending = true;
    }
}

void WriteGunneryLog(TBattleState& world) {
    world.GunneryLog.Write(world.Folders().GunneryLogFile(), world.Messages());
}

void WriteTorpedoLog(TBattleState& world) {
    world.TorpedoLog.Write(world.Folders().TorpedoLogFile(), world.Messages());
}

} // namespace tarnwake::engine
