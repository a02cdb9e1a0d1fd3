// tarnwake-pictures: pictures of a battle's fighting. The desktop program's picture of a
// scenario, with the computer's divisions first steered for the nearest enemy, so that the
// fleets meet in the minutes asked for.

#include "ClosingOpponent.h"

#include "core/CommandLine.h"
#include "engine/BattleState.h"
#include "ui/Screenshot.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tarnwake;

constexpr const char* kUsageHead =
    "Usage: tarnwake-pictures [options] [scenario file] --screenshot FILE\n"
    "\n"
    "A picture of a scenario's fighting: every division the computer commands steers for the\n"
    "nearest enemy ship (wherever she is) and turns to bring her abeam once within gun range,\n"
    "for the minutes asked; then the picture is taken as the desktop program takes it.\n"
    "\n"
    "Options:\n";

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string usage = std::string(kUsageHead) + ui::ScreenshotOptionsHelp();
    if (const auto code =
            core::HandleHelpAndVersion(args, "tarnwake-pictures", usage.c_str(), std::cout)) {
        return *code;
    }
    core::TCommonOptions options;
    ui::TScreenshot shot;
    if (const auto code = ui::ParsePictureArguments(args, "tarnwake-pictures", options, shot)) {
        return *code;
    }
    if (shot.File.empty()) {
        std::cerr << "tarnwake-pictures: --screenshot FILE says where the picture goes\n";
        return 2;
    }
    return ui::TakeScreenshot(
        argc, argv, "tarnwake-pictures", options, shot, [](engine::TBattleState& world) {
            world.InstallOpponent(std::make_unique<pictures::TClosingOpponent>());
        });
}
