/*
 * Runs the clock's part of each minute on the shared battle state: the speed cap, the sub-step
 * count of the minute's motion, the minute's advance and the autosave.
 */
#include "engine/phases/Clock.h"

#include "engine/BattleState.h"
#include "engine/phases/Sighting.h"
#include "engine/phases/Torpedoes.h"

namespace tarnwake::engine {

namespace {
constexpr core::TColor kAutosaveNoteColor = 128; // dark red
} // namespace

void ApplySpeedCap(TBattleState& world) {
    // Speeds at or below Fast are never capped, so the torpedo and sighting checks run only at the
    // faster speeds.
    if (world.SpeedIndex <= kFastSpeed) {
        return;
    }
    if (AnyTorpedoRunning(world) || AnyEnemyInSight(world)) {
        world.ApplyGameSpeed(kNormalSpeed);
    }
}

void StartMotion(TBattleState& world) {
    world.SightingPairs.Close();
    world.SubStepsLeft = GameSpeed(world.SpeedIndex).SubStepsPerMinute();
}

void AdvanceClock(TBattleState& world) {
    world.Clock = core::IncMinute(world.Clock, 1);
    ++world.TimeElapsed;
    if (world.Services.View != nullptr) {
        world.Services.View->MinuteFinished();
    }
}

void Autosave(TBattleState& world) {
    if (!world.Services.Autosave) {
        return;
    }
    // Campaign games save to Autosave.sac and battles to Autosave.sav; the log note is added only
    // when the save service reports success.
    const auto file =
        world.Folders().SaveDir() / (world.Campaign ? "Autosave.sac" : "Autosave.sav");
    if (world.Services.Autosave(file)) {
        world.Log.AddLogNote("Game autosaved", kAutosaveNoteColor, true, world.Clock);
    }
}

} // namespace tarnwake::engine
