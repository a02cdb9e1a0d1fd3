// tarnwake: the desktop program.

#include "core/CommandLine.h"
#include "core/Folders.h"
#include "ui/MainWindow.h"
#include "ui/Screenshot.h"

#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

using namespace tarnwake;

// The help text is this head, then the screenshot options' help, then kUsageTail (see usage
// below).
constexpr const char* kUsageHead =
    "Usage: tarnwake [options] [scenario file]\n"
    "\n"
    "Tarnwake, a wargame of First World War naval surface actions. Opens the scenario\n"
    "(a path in the game folder, such as \"Scenarios/Jutland.nsc\", or any file), by\n"
    "default Scenarios/Dogger Bank.nsc.\n"
    "\n"
    "Options:\n";

constexpr const char* kUsageTail =
    "  --help            show this text\n"
    "  --version         show the version\n"
    "The seed of every game is written to its log; the game's replay is kept in the user\n"
    "folder (Replays/Last game.twr), and \"tarnwake-cli replay FILE\" plays it back.\n";

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string usage = std::string(kUsageHead) + ui::ScreenshotOptionsHelp() + kUsageTail;
    // Help and version are handled before any other option is parsed. A returned code ends the
    // program with it.
    if (const auto code = core::HandleHelpAndVersion(args, "tarnwake", usage.c_str(), std::cout)) {
        return *code;
    }
    core::TCommonOptions options;
    ui::TScreenshot shot;
    if (const auto code = ui::ParsePictureArguments(args, "tarnwake", options, shot)) {
        return *code;
    }
    // A screenshot request returns here, before the display check below.
    if (!shot.File.empty()) {
        return ui::TakeScreenshot(argc, argv, "tarnwake", options, shot);
    }

    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // A non-empty QT_QPA_PLATFORM means a Qt platform plugin was named explicitly, so a missing
    // display is not treated as an error.
    if (!ui::HasDisplay() && (platform == nullptr || *platform == '\0')) {
        std::cerr << "tarnwake: no display found. Run it under X or Wayland (or Xvfb), give "
                     "--screenshot FILE for a picture, or play headless with tarnwake-cli.\n";
        return 1;
    }

    // The QApplication is created only after these checks, and before any widget.
    QApplication app(argc, argv);
    const auto folders = core::TGameFolders::Resolve(options.gameDir, options.userDir,
                                                     core::CurrentProgramPath(argv[0]));
    ui::TfrmMain window;
    // Services and preferences are set before the window is shown; the user folder check and the
    // first scenario follow the show.
    window.SetServices(folders, options.seed);
    window.RestorePreferences();
    window.show();
    window.CheckUserFolder();
    // Without a scenario on the command line, the window's default scenario is opened.
    window.OpenFirstScenario(shot.Scenario.empty() ? ui::TfrmMain::kDefaultScenario : shot.Scenario,
                             shot.Side);
    return app.exec();
}
