#pragma once

#include "core/CommandLine.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnwake::engine {
class TBattleState;
}

namespace tarnwake::ui {

// A picture of a game taken without a screen: a scenario opened in the main window, run for
// some minutes, and the window, its chart alone or a ship's status window written to a PNG
// file. The desktop program takes one with --screenshot; the picture tool steers the battle
// first.
struct TScreenshot {
    static constexpr int kCentredMiles = 20;
    static constexpr int kWidestMiles = 3000;
    static constexpr int kMostMinutes = 100000;

    std::string File;
    std::string Scenario; // empty: the default scenario
    int Side = 0;
    int Minutes = 0;
    bool ChartOnly = false;
    std::string StatusShip;
    std::string CentreShip;
    int CentreMiles = kCentredMiles;
    bool FireLines = false;
    int Width = 0; // 0: the window's own size
    int Height = 0;
};

// Whether there is an X or Wayland display to draw on.
bool HasDisplay();

// The help lines of the picture's options.
const char* ScreenshotOptionsHelp();

// Looks at args[i]; when it is one of the picture's options takes it (and its value, advancing
// i) and answers Taken, or Bad with `error` saying what is wrong with it.
core::TOptionResult ParseScreenshotOption(const std::vector<std::string>& args, std::size_t& i,
                                          TScreenshot& shot, std::string& error);

// Reads a command line of the picture's options, the common options and a scenario file.
// Answers an exit code when the program should stop at once (an unknown or bad argument, said
// on standard error as `program`'s).
std::optional<int> ParsePictureArguments(const std::vector<std::string>& args, const char* program,
                                         core::TCommonOptions& options, TScreenshot& shot);

// Runs the picture: opens the scenario, lets `prepare` set up the battle (the picture tool
// installs its own opponent there), runs the minutes through the stops a player would meet,
// and writes the picture. Answers the exit code: 0, 1 when the file cannot be written, 2 when
// the scenario or a ship named is not there. Says why on standard error.
int TakeScreenshot(int argc, char** argv, const char* program, const core::TCommonOptions& options,
                   const TScreenshot& shot,
                   const std::function<void(engine::TBattleState&)>& prepare = {});

} // namespace tarnwake::ui
