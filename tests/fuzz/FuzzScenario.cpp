// A whole scenario loaded and started on the shipped designs and charts.
#include "engine/BattleState.h"
#include "fuzz/FuzzSupport.h"
#include "scenario/GameStart.h"
#include "scenario/ScenarioLoader.h"
#include "scenario/SectionReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnwake;
    // Static so that every input reuses one sink; cleared first so no earlier input's messages
    // carry over.
    static core::THeadlessMessages messages(nullptr);
    static core::TSilentSound sound;
    messages.Clear();
    engine::TBattleState world(messages, sound,
                               core::TGameFolders(fuzz::GameDir(), fuzz::ScratchDir() / "user"));
    // A fixed seed makes each input start the same way on every run.
    world.Seed(1);
    const auto reader = scenario::TSectionReader::FromText(fuzz::AsText(data, size));
    // The load result is dropped: only a crash fails the input.
    scenario::LoadScenario(world, reader);
    return 0;
}
