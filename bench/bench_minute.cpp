// One whole minute of play at Jutland at the largest force level (about 270 ships), with every
// phase, from the moment the battle fleets meet: the shipped scenario at seed 2 (at seed 1 the
// fleets miss each other at this level) with the computer commanding both sides, run until a
// battleship or battle cruiser first has an enemy capital ship in sight.
// - BattleMinute: each iteration asks for the next minute at "Ultra fast", and the speed rule
//   plays it at "Normal" (ten sub-steps) because enemies are in sight: the heaviest minute the
//   game plays, which Normal's 40 ms sub-step timer leaves ample room for.
// - BattleMinuteUltraFast: the player raises the speed again within each minute, so that its
//   motion is one sub-step: the minute that has to fit the fastest speed's timer. The target:
//   2 ms a minute.

#include "combat/FightingShip.h"
#include "core/Messages.h"
#include "core/Sound.h"
#include "engine/BattleState.h"
#include "engine/ClockDriver.h"
#include "engine/GameSpeed.h"
#include "engine/Orders.h"
#include "engine/entities/Side.h"
#include "scenario/GameStart.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace tarnwake;
namespace fs = std::filesystem;

constexpr int kLongestWait = 720;

bool BattleFleetsMeet(const engine::TBattleState& world) {
    return std::any_of(world.Ships.begin(), world.Ships.end(), [&world](const auto& ship) {
        const auto sighted = combat::ShipsNamed(world, ship->Sighted);
        return designs::TypeIndex(ship->ShipType) <= designs::TypeIndex(designs::TShipType::BC) &&
               std::any_of(sighted.begin(), sighted.end(), [](const auto* enemy) {
                   return designs::TypeIndex(enemy->ShipType) <=
                          designs::TypeIndex(designs::TShipType::B);
               });
    });
}

struct TJutlandMeeting {
    core::THeadlessMessages messages{nullptr};
    core::TSilentSound sound;
    engine::TBattleState world{
        messages, sound,
        core::TGameFolders(fs::path(TARNWAKE_SOURCE_DIR) / "data", "/nonexistent")};
    int minutesToMeet = 0;

    TJutlandMeeting() {
        world.Preferences.AutosaveMinutes = 0;
        scenario::TGameSetup setup;
        setup.ScenarioName = "Scenarios/Jutland.nsc";
        setup.ScenarioFile = fs::path(TARNWAKE_SOURCE_DIR) / "data" / "Scenarios" / "Jutland.nsc";
        setup.Seed = 2;
        setup.Sides.ForceLevel = {engine::flMaximum, engine::flMaximum};
        scenario::StartGame(world, setup);
        engine::IssueOrder(world, engine::TSpeedOrder{engine::kFastestSpeed});
        while (!BattleFleetsMeet(world) && minutesToMeet < kLongestWait &&
               engine::RunWholeMinutes(world, 1) == 1) {
            ++minutesToMeet;
        }
    }
};

void BattleMinute(benchmark::State& state) {
    TJutlandMeeting battle;
    for (auto _ : state) {
        engine::IssueOrder(battle.world, engine::TSpeedOrder{engine::kFastestSpeed});
        engine::RunWholeMinutes(battle.world, 1);
    }
    state.counters["ships"] = static_cast<double>(battle.world.Ships.size());
    state.counters["minutes to meet"] = static_cast<double>(battle.minutesToMeet);
}
BENCHMARK(BattleMinute)->Unit(benchmark::kMillisecond);
// A fixed count, for counting instructions under valgrind, where timings mean little.
BENCHMARK(BattleMinute)->Iterations(20)->Unit(benchmark::kMillisecond);

// Each minute starts at "Normal", as the speed rule has it with enemies in sight, and the
// player raises the speed again before its first sub-step, as the speed box allows while a
// minute is in motion.
void BattleMinuteUltraFast(benchmark::State& state) {
    TJutlandMeeting battle;
    engine::TBattleState& world = battle.world;
    engine::TClockDriver driver(world);
    for (auto _ : state) {
        driver.RunMinutes(1);
        bool raised = false;
        while (driver.Running()) {
            if (!driver.SubStepTimerEnabled()) {
                driver.RunTimerTick();
                continue;
            }
            if (!raised) {
                engine::IssueOrder(world, engine::TSpeedOrder{engine::kFastestSpeed});
                raised = true;
            }
            driver.SubStepTick();
        }
        if (world.ScenarioFinished) {
            state.SkipWithError("the battle ended before the timing did");
            break;
        }
    }
    state.counters["ships"] = static_cast<double>(world.Ships.size());
}
BENCHMARK(BattleMinuteUltraFast)->Unit(benchmark::kMillisecond);

} // namespace
