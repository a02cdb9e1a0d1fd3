// A replay as the runner reads it: parsed, written back and read again to the same text, then
// its journal played back for a few minutes of a small scenario with its choices.
#include "engine/BattleState.h"
#include "engine/Replay.h"
#include "fuzz/FuzzSupport.h"
#include "scenario/GameStart.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnwake;
    // A few minutes show the journal's orders taken or refused; more only slow the search.
    constexpr int kMinutesPlayed = 3;
    std::string error;
    const auto replay = engine::ParseReplay(std::string(fuzz::AsText(data, size)), "f.twr", error);
    if (!replay) {
        return 0;
    }
    const std::string text = engine::ReplayText(*replay);
    const auto again = engine::ParseReplay(text, "again.twr", error);
    if (!again || engine::ReplayText(*again) != text) {
        std::abort();
    }
    static core::THeadlessMessages messages(nullptr);
    static core::TSilentSound sound;
    messages.Clear();
    engine::TBattleState world(messages, sound,
                               core::TGameFolders(fuzz::GameDir(), fuzz::ScratchDir() / "user"));
    world.Preferences.AutosaveMinutes = 0;
    scenario::TGameSetup setup;
    setup.ScenarioName = "OpenSea.nsc";
    setup.ScenarioFile = TARNWAKE_FUZZ_FIXTURES_DIR "/scenario/OpenSea.nsc";
    setup.Sides.ComputerCommanded = {replay->Side != 0, replay->Side != 1};
    setup.Sides.ForceLevel = replay->ForceLevels;
    setup.Seed = replay->Seed;
    setup.Rules = replay->Rules;
    if (scenario::StartGame(world, setup)) {
        engine::PlayBack(world, replay->Journal, std::min(replay->Minutes, kMinutesPlayed));
    }
    return 0;
}
