// One game minute of a fleet of 250 ships in 40 divisions steaming along the Jutland coast with
// the North Sea coast layer loaded: at "Ultra fast" (one sub-step) and at "Normal" (ten).

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Stations.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "core/Sound.h"
#include "engine/BattleState.h"
#include "engine/ClockDriver.h"
#include "engine/Orders.h"
#include "map/EnvironmentFile.h"
#include "map/Geometry.h"
#include "map/Globe.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace tarnwake;

namespace {

// Holds the world a benchmark runs: messages and sound are declared before world, so they are
// built first and are ready when world is constructed with references to them.
struct TFleet {
    core::THeadlessMessages messages{nullptr};
    core::TSilentSound sound;
    engine::TBattleState world{messages, sound, core::TGameFolders("data", "user")};

    TFleet() {
        const std::filesystem::path data = std::filesystem::path(TARNWAKE_SOURCE_DIR) / "data";
        map::LoadEnvironmentFile(world.Chart, data / "Scenarios" / "NorthSea.env", messages);
        world.Chart.SetLandLayer(1, "NorthSea.lyr");
        world.Clock = core::EncodeDateTime(1916, 5, 31, 14, 0);
        world.Length = 100000;
        world.Seed(1916);
        world.Preferences.AutosaveMinutes = 0;
        // Off the west coast of Jutland, 56 N 7 E, steaming north in columns 3 miles apart.
        const map::TGeoPos start{7 * 5'400'000, 56 * 5'400'000, 0};
        int shipCount = 0;
        // Divisions 0 to 19 are side 0 steaming north, 20 to 39 side 1 steaming south; kind cycles
        // 0 to 3 with k, so each side gets five of every kind.
        for (int k = 0; k < 40; ++k) {
            const int side = k < 20 ? 0 : 1;
            const int kind = k % 4; // lines, screens, scouts, search lines
            const auto type = kind == 0   ? designs::TShipType::BB
                              : kind == 1 ? designs::TShipType::DD
                                          : designs::TShipType::CL;
            const int count = k < 10 ? 7 : 6; // 10 x 7 + 30 x 6 = 250
            auto& d = world.AddDivision(std::make_unique<combat::TDivision>(
                "Division " + std::to_string(k), static_cast<tarnwake::core::TSideId>(side)));
            d.Course = side == 0 ? 0 : 180;
            d.Speed = 18;
            d.Formation = kind == 3 ? combat::formSearchLine : combat::formLineAhead;
            // Division heads step 6,000 yards west per column, with side 0 put 10,000 yards south
            // and side 1 10,000 yards north; for k = 23 the head is 18,000 yards west and 10,000
            // north of start.
            const map::TGeoPos at = map::MovePoint(map::MovePoint(start, 270, 6000.0 * (k % 20)),
                                                   side == 0 ? 180 : 0, 10000.0);
            for (int i = 0; i < count; ++i, ++shipCount) {
                auto s = std::make_unique<combat::TFightingShip>();
                s->Name = "Ship " + std::to_string(shipCount);
                s->Side = static_cast<core::TSideId>(side);
                s->ShipType = type;
                s->Displacement = type == designs::TShipType::BB ? 25000 : 1000;
                s->Speed = 25;
                s->ApplyDesignState();
                s->SetCourse(d.Course);
                s->CurrentSpeed = d.Speed;
                // Each ship of a division is set on the same point; PlaceLineAhead is called once
                // the whole division is built.
                s->SetPosition(at);
                d.Ships.push_back(&world.AddShip(std::move(s)));
            }
            // Kind 1 divisions screen the division just before them and kind 2 scout for the one
            // two back, which are always kind 0 lines of the same side: k = 21 screens division 20
            // and k = 22 scouts for it. The screen formation replaces the line ahead set above.
            if (kind == 1 && k > 0) {
                d.Role = combat::roleScreen;
                d.LeadDiv = world.Divisions[static_cast<std::size_t>(k - 1)]->Id;
                d.Formation = combat::formScreen;
            } else if (kind == 2) {
                d.Role = combat::roleScout;
                d.LeadDiv = world.Divisions[static_cast<std::size_t>(k - 2)]->Id;
            }
            combat::PlaceLineAhead(d);
        }
        // Two minutes are run before any timing, so the first measured minute starts with the
        // ships already formed up.
        engine::RunHeadless(world, 2); // settle into station
    }
};

// The speed order is issued once, and the world is never reset, so each iteration plays the next
// minute of the same voyage; the messages counter counts everything shown since setup.
void MinuteAtSpeed(benchmark::State& state, int speedIndex) {
    TFleet fleet;
    engine::IssueOrder(fleet.world, engine::TSpeedOrder{speedIndex});
    for (auto _ : state) {
        engine::RunHeadless(fleet.world, 1);
    }
    state.counters["ships"] = static_cast<double>(fleet.world.Ships.size());
    state.counters["messages"] = static_cast<double>(fleet.messages.Shown().size());
}

void BM_MinuteUltraFast(benchmark::State& state) {
    MinuteAtSpeed(state, 5);
}
void BM_MinuteNormal(benchmark::State& state) {
    MinuteAtSpeed(state, 1);
}

} // namespace

BENCHMARK(BM_MinuteUltraFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinuteNormal)->Unit(benchmark::kMillisecond);
