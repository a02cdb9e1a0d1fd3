/*
 * Runs the phases of a game minute from three tables: one at its start, one per sub-step and one
 * at its end. Each phase pairs a name, a Due test and a Run action, and RunPhases walks a table in
 * order. It asks each Due test whether to run, telling it whether the phase before was due, and
 * runs each due phase guarded and timed. Several Due tests draw from the game's random generator.
 * Reordering, adding or removing phases therefore shifts the sequence of dice the rest of the
 * minute rolls.
 */
#include "engine/MinuteRunner.h"

#include "core/Messages.h"
#include "core/Random.h"
#include "engine/BattleState.h"
#include "engine/phases/CampaignEvents.h"
#include "engine/phases/Clock.h"
#include "engine/phases/ComputerDecisions.h"
#include "engine/phases/ContactReports.h"
#include "engine/phases/Courses.h"
#include "engine/phases/DamageControl.h"
#include "engine/phases/DivisionUpkeep.h"
#include "engine/phases/EndOfScenario.h"
#include "engine/phases/FirePhase.h"
#include "engine/phases/LogFlushes.h"
#include "engine/phases/Movement.h"
#include "engine/phases/Objectives.h"
#include "engine/phases/Rescue.h"
#include "engine/phases/Sighting.h"
#include "engine/phases/Sinking.h"
#include "engine/phases/Smoke.h"
#include "engine/phases/Torpedoes.h"
#include "engine/phases/Weather.h"
#include "engine/services/ComputerOpponent.h"
#include "engine/services/PhaseProfile.h"

#include <span>

namespace tarnwake::engine {

namespace {

bool Always(TBattleState&, bool) {
    return true;
}

// A minute whose elapsed count is a multiple of ten is due, zero included.
bool EveryTenthMinute(TBattleState& world, bool) {
    return world.TimeElapsed % 10 == 0;
}

// Settled weather (clear, cloudy, overcast) changes only every other time it is looked at.
bool WeatherDue(TBattleState& world, bool previousDue) {
    if (!EveryTenthMinute(world, previousDue)) {
        return false;
    }
    const int w = world.Environment.Weather;
    const bool settled = w == 2 || w == 4 || w == 5;
    // Unsettled weather is looked at every tenth minute, while the three values treated as settled
    // pass only when the roll is under 50. The dice are rolled only for settled weather.
    return !settled || world.Random().Random(100) < 50;
}

bool RearAdmiralsMode(TBattleState& world, bool) {
    return world.Rules.RealismSetting == kRealismRearAdmiral;
}

// Due on one of the ten values the roll can give. The dice are rolled every minute whether or not
// the phase runs.
bool OneInTen(TBattleState& world, bool) {
    return world.Random().Random(10) == 1;
}

bool OneInFifty(TBattleState& world, bool) {
    return world.Random().Random(50) == 1;
}

// Its table neighbour is ReduceSearchAreaReports, so this phase can only run in a minute when that
// one was due. The dice are rolled only then, because of the short-circuit.
bool FortyPercentAfterPrevious(TBattleState& world, bool previousDue) {
    return previousDue && world.Random().Random(100) < 40;
}

// Submarines meet submarines only in campaigns: in the first minute, then now and again.
bool CampaignSubmarineDue(TBattleState& world, bool) {
    // Outside a campaign no dice are rolled. Inside one the roll happens every minute, even in the
    // first minute, which is due anyway.
    return world.Campaign && (world.Random().Random(10) == 1 || world.TimeElapsed == 1);
}

bool AutosaveDue(TBattleState& world, bool) {
    const int every = world.Preferences.AutosaveMinutes;
    // A setting of 0 turns autosave off and also keeps the modulo from dividing by zero.
    return every != 0 && world.TimeElapsed % every == 0;
}

// Torpedoes run only at "Fast" and slower: at the faster speeds the speed cap holds the game
// back while any is in the water.
bool TorpedoesMoveAtThisSpeed(TBattleState& world, bool) {
    // Indexes run from -3 (slowest) up, so this holds through "Fast".
    return world.SpeedIndex <= kFastSpeed;
}

// At the fast speeds markers, wakes and tracks are brought up to date only on some sub-steps;
// ships steer on every P-th sub-step.
void MoveShips(TBattleState& world) {
    const int left = world.SubStepsLeft;
    // At "Normal" and slower every sub-step is full. Faster than that, a sub-step is full when the
    // steps left divide evenly by the index minus one, and the last step is always full. The
    // short-circuit keeps the modulo away from indexes of 1 or below. At "Faster" (index 3, 3
    // sub-steps), the steps left go 3, 2, 1, giving full steps at 2 and 1.
    const bool fullStep =
        world.SpeedIndex <= kNormalSpeed || left % (world.SpeedIndex - 1) == 0 || left == 1;
    // At "Real time", P is 6, so ships steer on every sixth of the 240 sub-steps.
    const bool steering = left % GameSpeed(world.SpeedIndex).P == 0;
    MoveAllShips(world, fullStep, steering);
}

// Below "Fast" torpedoes look for ships only every few sub-steps.
void RunTorpedoes(TBattleState& world) {
    // At "Fast" and above every sub-step checks for hits. Slower speeds check only when the steps
    // left divide by TorpedoCheckPeriod.
    const bool check =
        world.SpeedIndex > kNormalSpeed || world.SubStepsLeft % world.TorpedoCheckPeriod == 0;
    MoveTorpedoes(world, check);
}

void ForceCombatCheck(TBattleState& world) {
    world.Opponent().CheckSubordinateForceInCombat(world);
}

void CautiousForceCheck(TBattleState& world) {
    world.Opponent().CheckCautiousAIFeelingGood(world);
}

// The check for ships out of sight of the flagship runs only at the rear admiral realism setting.
constexpr TPhase kStartPhases[] = {
    {"SpeedCap", Always, ApplySpeedCap},
    {"CheckOutOfSightOfFlagship", RearAdmiralsMode, CheckOutOfSightOfFlagship},
    {"AIDivisionsDecide", Always, AIDivisionsDecide},
    {"CheckObjectives", Always, CheckObjectives},
    {"CheckForceWithdrawal", Always, CheckForceWithdrawal},
    {"RememberCourses", Always, RememberCourses},
    {"StartMotion", Always, StartMotion},
};

constexpr TPhase kSubStepPhases[] = {
    {"MoveAllShips", Always, MoveShips},
    {"DriftSmokeFloats", Always, DriftSmokeFloats},
    {"MoveTorpedoes", TorpedoesMoveAtThisSpeed, RunTorpedoes},
};

constexpr TPhase kFinishPhases[] = {
    {"SetAllHomeFlags", Always, SetAllHomeFlags},
    {"CourseBookkeeping", Always, CourseBookkeeping},
    {"RememberGunfire", Always, RememberGunfire},
    {"Weatherchange", WeatherDue, Weatherchange},
    {"AdjustSightingLevel", EveryTenthMinute, AdjustSightingLevel},
    {"AgeSmokeFloats", Always, AgeSmokeFloats},
    {"LeaveSmokeTrails", Always, LeaveSmokeTrails},
    {"Checksightings", Always, Checksightings},
    {"SelectTargetsForAllDivisions", Always, SelectTargetsForAllDivisions},
    {"ComputerLaunchesTorpedoes", Always, ComputerLaunchesTorpedoes},
    {"CountFirePressure", Always, CountFirePressure},
    {"FireAllShips", Always, FireAllShips},
    {"AllShipsDamageControl", Always, AllShipsDamageControl},
    {"AllShipsCheckSinkings", Always, AllShipsCheckSinkings},
    {"CheckAllDivAfterMove", Always, CheckAllDivAfterMove},
    {"UpdateReports", Always, UpdateReports},
    {"AircraftSightings", Always, AircraftSightings},
    {"CheckSubmarines", Always, CheckSubmarines},
    {"CheckSubordinateForceInCombat", OneInTen, ForceCombatCheck},
    {"ReduceSearchAreaReports", OneInFifty, ReduceSearchAreaReports},
    {"CheckCautiousAIFeelingGood", FortyPercentAfterPrevious, CautiousForceCheck},
    {"SubmarineChecks", CampaignSubmarineDue, SubmarineChecks},
    {"ObjectiveResults", Always, ObjectiveResults},
    {"FlushLog", Always, FlushMinuteLog},
    {"WriteGunneryLog", Always, WriteGunneryLog},
    {"WriteTorpedoLog", Always, WriteTorpedoLog},
    {"OfferRescue", Always, OfferRescue},
    {"AdvanceClock", Always, AdvanceClock},
    {"Autosave", AutosaveDue, Autosave},
    {"EndOfScenarioChecks", Always, EndOfScenarioChecks},
};

// previousDue starts true, so the first phase of each table is told its predecessor was due.
void RunPhases(TBattleState& world, std::span<const TPhase> phases) {
    bool previousDue = true;
    for (const TPhase& phase : phases) {
        bool due = false;
        core::RunGuarded(world.Messages(), phase.Name, "", [&] {
            due = phase.Due(world, previousDue);
            if (due) {
                TPhaseProfile::Time(world.Services.Profile, phase.Name, [&] { phase.Run(world); });
            }
        });
        // A phase that is not due passes false on, even when its own test draws no dice.
        previousDue = due;
    }
}

} // namespace

// Runs once before the minute's sub-steps, in table order.
void RunStartOfMinute(TBattleState& world) {
    RunPhases(world, kStartPhases);
}

// Runs once for each sub-step of the minute.
void RunSubStep(TBattleState& world) {
    RunPhases(world, kSubStepPhases);
}

// Runs once after the last sub-step, ending with the clock advance, autosave and end-of-scenario
// checks.
void RunEndOfMinute(TBattleState& world) {
    RunPhases(world, kFinishPhases);
}

} // namespace tarnwake::engine
