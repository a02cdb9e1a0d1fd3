/*
 * Runs the program for a single picture. ParsePictureArguments reads screenshot and common options
 * into a TScreenshot and the options. TakeScreenshot starts Qt, off screen when no display is set,
 * builds the main window, opens the scenario and queues Shoot for the event loop's first pass.
 * Shoot may run the battle for some minutes, then sets the zoom, fire lines and centre. It grabs
 * the window, the chart or a ship's status window, saves a PNG and ends the loop with the exit
 * code: 0 written, 1 not written, 2 a bad request.
 */
#include "ui/Screenshot.h"

#include "combat/FightingShip.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "engine/BattleState.h"
#include "engine/ClockDriver.h"
#include "map/GlobeUnits.h"
#include "ui/ChartView.h"
#include "ui/GameController.h"
#include "ui/MainWindow.h"
#include "ui/ShipStatus.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>
#include <iostream>

namespace tarnwake::ui {

namespace {

// The whole text must be a number in [low, high]. "12x" fails because used stops short, and
// non-numeric or out-of-range text fails through stoi's exceptions; value may be written even when
// the answer is false.
bool ParseCount(const std::string& text, int low, int high, int& value) {
    try {
        std::size_t used = 0;
        value = std::stoi(text, &used);
        return used == text.size() && value >= low && value <= high;
    } catch (...) {
        return false;
    }
}

// Splits at the first 'x' and reads each part's leading number, so "1280x800" gives 1280 and 800.
// These are checked against the window's smallest width and height and its largest side.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    try {
        width = std::stoi(text.substr(0, x));
        height = std::stoi(text.substr(x + 1));
    } catch (...) {
        return false;
    }
    return width >= TfrmMain::kSmallestWidth && height >= TfrmMain::kSmallestHeight &&
           width <= TfrmMain::kLargestSide && height <= TfrmMain::kLargestSide;
}

// The ship of that name still in play.
const combat::TFightingShip* ShipNamed(const TfrmMain& window, const std::string& name) {
    // No world means no ship; the first ship with exactly that name is the one answered.
    if (const engine::TBattleState* world = window.World()) {
        for (const auto& ship : world->Ships) {
            if (ship->Name == name) {
                return ship.get();
            }
        }
    }
    return nullptr;
}

bool CentreOn(TfrmMain& window, const std::string& name, int miles) {
    const combat::TFightingShip* ship = ShipNamed(window, name);
    if (ship == nullptr) {
        return false;
    }
    // The altitude is in globe units, so the default 20 miles becomes 20 times
    // kGlobeUnitsPerNauticalMile.
    window.Chart()->SetCentre(ship->Position());
    window.Chart()->SetAltitude(miles * map::kGlobeUnitsPerNauticalMile);
    return true;
}

// The status window of the ship of that name, its picture tab showing.
QImage StatusPicture(TfrmMain& window, const std::string& name) {
    const engine::TBattleState* world = window.World();
    const combat::TFightingShip* named = ShipNamed(window, name);
    // ShipNamed answers a const ship; the world's FindShip by Id gives the non-const one that
    // ShowShipStatus takes.
    combat::TFightingShip* ship = named != nullptr ? world->FindShip(named->Id) : nullptr;
    if (ship == nullptr) {
        return {};
    }
    window.ShowShipStatus(ship);
    QWidget* status = window.ShipStatusWindow();
    // An empty image tells Shoot that the ship could not be shown.
    if (status == nullptr || !status->isVisible()) {
        return {};
    }
    if (auto* views = status->findChild<QTabWidget*>("viewTabs")) {
        // The last tab of viewTabs is made current before the grab.
        views->setCurrentIndex(views->count() - 1);
    }
    return status->grab().toImage();
}

// The picture itself, once the window is up; the application's exit code says how it went.
void Shoot(QApplication& app, TfrmMain& window, const char* program, const TScreenshot& shot,
           const std::function<void(engine::TBattleState&)>& prepare) {
    // Minutes run only when there is a world and Minutes is above 0, and prepare is called only
    // then, before the clock runs.
    if (engine::TBattleState* world = window.Controller().World();
        world != nullptr && shot.Minutes > 0) {
        if (prepare) {
            prepare(*world);
        }
        // Through the breaks a player would be stopped at.
        engine::RunWholeMinutes(*world, shot.Minutes);
        window.SetWorld(world);
    }
    // A picture shows where the opening zoom ends, not a step of it.
    window.ZoomAtStart(false);
    if (shot.FireLines) {
        // As the toolbar button would, so that the picture shows the button pressed.
        if (auto* action = window.findChild<QAction*>("Show fire lines")) {
            action->trigger();
        }
    }
    // A centre ship that cannot be found ends the run with code 2 before any picture is taken.
    if (!shot.CentreShip.empty() && !CentreOn(window, shot.CentreShip, shot.CentreMiles)) {
        std::cerr << program << ": no ship named " << shot.CentreShip << " to centre on\n";
        app.exit(2);
        return;
    }
    QImage picture;
    if (!shot.StatusShip.empty()) {
        picture = StatusPicture(window, shot.StatusShip);
        if (picture.isNull()) {
            std::cerr << program << ": no ship named " << shot.StatusShip << " to show\n";
            app.exit(2);
            return;
        }
    } else if (shot.ChartOnly) {
        // The chart alone is painted into an RGB32 image the size of the chart widget rather than
        // grabbed from the screen.
        picture = QImage(window.Chart()->size(), QImage::Format_RGB32);
        QPainter painter(&picture);
        window.Chart()->PaintChart(painter, picture.size());
    } else {
        // By default, the whole main window is grabbed.
        picture = window.grab().toImage();
    }
    if (!picture.save(QString::fromStdString(shot.File), "PNG")) {
        std::cerr << program << ": cannot write " << shot.File << "\n";
        app.exit(1);
        return;
    }
    std::cout << "Screenshot written to " << shot.File << "\n";
    // exit makes app.exec() in TakeScreenshot return this code.
    app.exit(0);
}

} // namespace

// A set, non-empty X11 DISPLAY or Wayland WAYLAND_DISPLAY counts as a display.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

const char* ScreenshotOptionsHelp() {
    return "  --side 0|1|2      the side you command; 2 watches the computer command both\n"
           "                    (default 0)\n"
           "  --minutes N       with --screenshot: run N minutes first\n"
           "  --screenshot FILE write a picture of the main window to FILE (PNG) and exit;\n"
           "                    works without a display\n"
           "  --chart-only      with --screenshot: a picture of the chart alone\n"
           "  --status SHIP     with --screenshot: a picture of that ship's status window,\n"
           "                    showing her picture or plan\n"
           "  --centre SHIP     with --screenshot: the chart centred on that ship, 20 miles\n"
           "                    across (or as many as --miles N says)\n"
           "  --fire-lines      with --screenshot: the fire lines shown\n"
           "  --size WxH        the window size for --screenshot (default 1000x719)\n";
}

// The two flag options take no value; the seven others take the next argument and advance i past
// it. A bad value sets error and answers Bad, and an unrecognised argument answers NotMine with i
// unchanged.
core::TOptionResult ParseScreenshotOption(const std::vector<std::string>& args, std::size_t& i,
                                          TScreenshot& shot, std::string& error) {
    const std::string& arg = args[i];
    if (arg == "--chart-only") {
        shot.ChartOnly = true;
        return core::TOptionResult::Taken;
    }
    if (arg == "--fire-lines") {
        shot.FireLines = true;
        return core::TOptionResult::Taken;
    }
    if (arg != "--screenshot" && arg != "--size" && arg != "--side" && arg != "--minutes" &&
        arg != "--status" && arg != "--centre" && arg != "--miles") {
        return core::TOptionResult::NotMine;
    }
    // An option standing last in args has no value to take.
    if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return core::TOptionResult::Bad;
    }
    const std::string& value = args[++i];
    if (arg == "--screenshot") {
        shot.File = value;
    } else if (arg == "--status") {
        shot.StatusShip = value;
    } else if (arg == "--centre") {
        shot.CentreShip = value;
    } else if (arg == "--side" && !ParseCount(value, 0, 2, shot.Side)) {
        error = "--side takes 0, 1 or 2";
    } else if (arg == "--minutes" &&
               !ParseCount(value, 0, TScreenshot::kMostMinutes, shot.Minutes)) {
        error = "--minutes takes a number of minutes";
    } else if (arg == "--miles" &&
               !ParseCount(value, 1, TScreenshot::kWidestMiles, shot.CentreMiles)) {
        error = "--miles takes a number of miles";
    } else if (arg == "--size" && !ParseSize(value, shot.Width, shot.Height)) {
        error = "--size takes WIDTHxHEIGHT, for example 1280x800";
    }
    // Taken only when no branch set error; --screenshot, --status and --centre accept any text.
    return error.empty() ? core::TOptionResult::Taken : core::TOptionResult::Bad;
}

// Each argument is offered first to the screenshot options, then to the common ones. The first
// bare argument not starting with '-' becomes the scenario, and a second one is unknown. The
// answer is 2 on any error and nothing once all arguments are taken.
std::optional<int> ParsePictureArguments(const std::vector<std::string>& args, const char* program,
                                         core::TCommonOptions& options, TScreenshot& shot) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string error;
        core::TOptionResult taken = ParseScreenshotOption(args, i, shot, error);
        if (taken == core::TOptionResult::NotMine) {
            taken = core::ParseCommonOption(args, i, options, error);
        }
        if (taken == core::TOptionResult::Taken) {
            continue;
        }
        if (taken == core::TOptionResult::Bad) {
            std::cerr << program << ": " << error << "\n";
            return 2;
        }
        if (!arg.empty() && arg[0] != '-' && shot.Scenario.empty()) {
            shot.Scenario = arg;
            continue;
        }
        std::cerr << program << ": unknown argument " << arg << " (see --help)\n";
        return 2;
    }
    return std::nullopt;
}

int TakeScreenshot(int argc, char** argv, const char* program, const core::TCommonOptions& options,
                   const TScreenshot& shot,
                   const std::function<void(engine::TBattleState&)>& prepare) {
    // A picture needs no screen: draw off screen when there is no display to draw on.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // An explicit QT_QPA_PLATFORM is kept. Only when none is set and there is no display is the
    // offscreen platform chosen, before QApplication reads it at construction.
    if (!HasDisplay() && (platform == nullptr || *platform == '\0')) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    const auto folders = core::TGameFolders::Resolve(options.gameDir, options.userDir,
                                                     core::CurrentProgramPath(argv[0]));
    // A run for a picture asks nothing: its messages go to the terminal.
    core::THeadlessMessages terminalMessages(&std::cerr);
    TfrmMain window;
    window.SetMessages(&terminalMessages);
    window.SetServices(folders, options.seed);
    // A non-positive width leaves the window at its own size.
    if (shot.Width > 0) {
        window.resize(shot.Width, shot.Height);
    }
    window.show();
    // OpenFirstScenario reports its own failure; the run then ends with 2 without entering the
    // event loop.
    if (!window.OpenFirstScenario(
            shot.Scenario.empty() ? TfrmMain::kDefaultScenario : shot.Scenario, shot.Side)) {
        return 2;
    }
    // The zero-delay timer runs Shoot once exec has started the loop. The captures by reference
    // stay valid because exec returns only after Shoot calls app.exit.
    QTimer::singleShot(0, [&] { Shoot(app, window, program, shot, prepare); });
    return app.exec();
}

} // namespace tarnwake::ui
