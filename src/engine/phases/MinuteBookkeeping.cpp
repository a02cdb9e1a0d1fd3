/*
 * Housekeeping steps of the minute, each run on its own over the battle state. RememberCourses
 * takes a snapshot of every course, and CourseBookkeeping later measures each ship's signed turn
 * from it, so RememberCourses must run first. RememberGunfire moves the firing flag back a minute
 * before clearing it.
 */
#include "engine/phases/MinuteBookkeeping.h"

#include "combat/FightingShip.h"
#include "core/Random.h"
#include "engine/BattleState.h"
#include "engine/phases/Sighting.h"
#include "engine/phases/Torpedoes.h"
#include "map/Geometry.h"

#include <algorithm>

namespace tarnwake::engine {

namespace {
constexpr core::TColor kAutosaveNoteColor = 128; // dark red
constexpr int kRandomCourseRange = 350;
} // namespace

void ApplySpeedCap(TBattleState& world) {
    // Settings up to Fast are never capped; only faster ones drop back to Normal.
    if (world.SpeedIndex <= kFastSpeed) {
        return;
    }
    if (AnyTorpedoRunning(world) || AnyEnemyInSight(world)) {
        world.ApplyGameSpeed(kNormalSpeed);
    }
}

void RememberCourses(TBattleState& world) {
    for (auto& s : world.Ships) {
        s->CourseAtStartOfMinute = s->Course();
    }
}

void StartMotion(TBattleState& world) {
    world.SightingPairs.Close();
    // The count of sub-steps comes from the speed setting in force when the motion starts.
    world.SubStepsLeft = GameSpeed(world.SpeedIndex).SubStepsPerMinute();
}

void SetAllHomeFlags(TBattleState& world) {
    world.AllHome = {true, true};
}

void CourseBookkeeping(TBattleState& world) {
    for (auto& s : world.Ships) {
        const int course = s->Course();
        if (course < 0 || course > 360) {
            s->SetCourse(world.Random().Random(kRandomCourseRange));
        }
        // Turn is measured after any replacement, so a course reset here counts as part of the
        // minute's turn.
        s->Turn = map::SignedTurn(s->CourseAtStartOfMinute, s->Course());
    }
}

void RememberGunfire(TBattleState& world) {
    for (const auto& s : world.Ships) {
        // The copy is made before the flag is cleared, or last minute's flag would always read
        // false.
        s->FiredLastMinute = s->FiredThisMinute;
        s->FiredThisMinute = false;
    }
}

void FlushMinuteLog(TBattleState& world) {
    const TFlushResult flushed =
        world.Log.FlushLog({world.Preferences.Log, world.Messages(), world.Sound(),
                            world.SoundChoices(), world.Folders().SoundsDir(), world.Clock,
                            [&world](combat::TShipId id) { return world.FindShip(id); }});
    if (flushed.breakRequested) {
        world.PausePending = true;
    }
}

void AdvanceClock(TBattleState& world) {
    world.Clock = core::IncMinute(world.Clock, 1);
    ++world.TimeElapsed;
    if (world.View() != nullptr) {
        world.View()->MinuteFinished();
    }
}

void Autosave(TBattleState& world) {
    if (!world.AutosaveHook) {
        return;
    }
    // Campaign games and single battles autosave to different files in the save folder.
    const auto file =
        world.Folders().SaveDir() / (world.Campaign ? "Autosave.sac" : "Autosave.sav");
    // The note is logged only when the hook succeeds.
    if (world.AutosaveHook(file)) {
        world.Log.AddLogNote("Game autosaved", kAutosaveNoteColor, true, world.Clock);
    }
}

} // namespace tarnwake::engine
