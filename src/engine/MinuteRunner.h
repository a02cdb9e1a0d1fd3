#pragma once

namespace tarnwake::engine {

class TBattleState;

// One step of the minute. `Due` says whether the step runs this minute; a gate that draws
// ("Random(10) = 1") draws in its place in the table, so the order of the draws is the order of
// the table. `previousDue` tells a gate whether the step before it was due, for a chance that
// is only rolled after another one passed. A step that fails is reported as
// "Error in <Name> procedure!" and the minute goes on with the next.
struct TPhase {
    const char* Name;
    bool (*Due)(TBattleState& world, bool previousDue);
    void (*Run)(TBattleState& world);
};

// The minute runner: the minute is three tables of phases over the battle's state, run in
// order by the clock driver.
//
// The start of a minute: the decisions and bookkeeping made from the positions at its start.
void RunStartOfMinute(TBattleState& world);
// One sub-step of the minute's motion: ships, smoke floats and torpedoes move a fraction of a
// minute.
void RunSubStep(TBattleState& world);
// The end of a minute, after its last sub-step: sighting, fire, damage, sinking, the log, the
// clock and the end checks.
void RunEndOfMinute(TBattleState& world);

} // namespace tarnwake::engine
