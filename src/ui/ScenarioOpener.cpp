/*
 * Opens scenarios into a fresh world and hands that world over only once it has started.
 * OpenScenario builds a new TBattleState on a message group that gathers every load message into
 * one report, starts the game and checks that some division has ships. It then emits closing,
 * takes ownership of the world and emits opened. A failed load leaves the previous world and setup
 * untouched. Each game takes the seed given to SetServices once, or otherwise a clock seed, and
 * logs it. The setup is kept so the replay can be rebuilt and written. Without folders from
 * SetServices, the opening methods and SaveReplayDialog do nothing.
 */
#include "ui/ScenarioOpener.h"

#include "core/Colour.h"
#include "core/Random.h"
#include "engine/BattleState.h"
#include "engine/Replay.h"
#include "ui/GameSession.h"
#include "ui/OpenScenarioDialog.h"

#include <QFileDialog>
#include <algorithm>

namespace tarnwake::ui {

namespace {

constexpr int kOpenDialogWidth = 900;
constexpr int kOpenDialogHeight = 600;

// The replay of the game in progress, in the user folder.
constexpr const char* kReplayFolder = "Replays";
constexpr const char* kCurrentReplayName = "Last game";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// gameMessages_ starts out showing through the session's current messages; FollowMessages repoints
// it when the session's messages change.
TScenarioOpener::TScenarioOpener(TGameSession& session, core::ISound& sound, QWidget* window)
    : session_(session), sound_(sound), window_(window), gameMessages_(session.Messages()) {}

TScenarioOpener::~TScenarioOpener() = default;

void TScenarioOpener::FollowMessages() {
    gameMessages_.SetShown(session_.Messages());
}

void TScenarioOpener::SetServices(const core::TGameFolders& folders,
                                  std::optional<std::uint64_t> firstSeed) {
    folders_ = folders;
    nextSeed_ = firstSeed;
}

// Empty without folders, which KeepReplay takes as nothing to write. A user folder U gives
// U/Replays/Last game followed by the replay extension.
std::filesystem::path TScenarioOpener::ReplayFile() const {
    return folders_ ? folders_->UserDir() / kReplayFolder /
                          (std::string(kCurrentReplayName) + engine::kReplayExtension)
                    : std::filesystem::path();
}

bool TScenarioOpener::SaveReplay(const std::filesystem::path& file) {
    // Needs a game in progress and a target. The replay is built from the world and the setup that
    // started it.
    if (session_.World() == nullptr || file.empty()) {
        return false;
    }
    std::string error;
    if (!engine::WriteReplay(file, scenario::ReplayOfGame(*session_.World(), setup_), error)) {
        session_.Messages().Error("The replay could not be saved: " + error);
        return false;
    }
    return true;
}

void TScenarioOpener::SaveReplayDialog() {
    if (session_.World() == nullptr || !folders_) {
        return;
    }
    const QString start = Q((folders_->UserDir() / kReplayFolder).string());
    const QString name = QFileDialog::getSaveFileName(
        window_, "Save replay", start, QString("Replays (*%1)").arg(engine::kReplayExtension));
    if (name.isEmpty()) {
        return;
    }
    std::filesystem::path file = name.toStdString();
    // The replay extension is appended when missing, so "battle" gains it, and a name ending in
    // another extension keeps that one with the replay extension added after it.
    if (file.extension() != engine::kReplayExtension) {
        file += engine::kReplayExtension;
    }
    SaveReplay(file);
}

void TScenarioOpener::KeepReplay() {
    if (session_.World() != nullptr && !ReplayFile().empty()) {
        std::string error;
        // Errors are dropped: keeping the running replay shows no message, unlike SaveReplay.
        engine::WriteReplay(ReplayFile(), scenario::ReplayOfGame(*session_.World(), setup_), error);
    }
}

bool TScenarioOpener::OpenFirstScenario(const std::string& name, int playerSide) {
    if (!folders_) {
        return false;
    }
    std::string why;
    // A scenario that is found but fails to load has already reported its reasons, so only noGame
    // gets the summary. When none is found, the reason also goes to the session's messages.
    if (const auto file = scenario::FindScenario(*folders_, name)) {
        if (OpenScenario(*file, playerSide, name)) {
            return true;
        }
        // What is wrong with it was shown as it loaded.
        why = file->filename().string() +
              " cannot be played. Open another with Game > Open scenario...";
    } else {
        why = scenario::NoScenarioReason(*folders_, name) + ".";
        session_.Messages().Error(why);
    }
    emit noGame(Q(why));
    return false;
}

bool TScenarioOpener::OpenScenario(const std::filesystem::path& file, int playerSide,
                                   const std::string& name, std::array<int, 2> forceLevels) {
    if (!folders_) {
        return false;
    }
    scenario::TGameSetup setup;
    // The name kept in the replay falls back to the file's full path.
    setup.ScenarioName = name.empty() ? file.string() : name;
    setup.ScenarioFile = file;
    // A playerSide equal to neither sideFirst nor sideSecond (2 in the header) makes both sides
    // computer commanded.
    setup.Sides.ComputerCommanded = {playerSide != core::sideFirst, playerSide != core::sideSecond};
    setup.Sides.ForceLevel = forceLevels;
    // The pending seed is used once and cleared, so every later game of the session takes a clock
    // seed.
    setup.Seed = nextSeed_.value_or(core::TRandomGenerator::ClockSeed());
    nextSeed_.reset();
    // The new game is made in a world of its own: the game in progress stays until the new
    // one has started.
    auto world = std::make_unique<engine::TBattleState>(gameMessages_, sound_, *folders_);
    // The setup records the rules the new world starts with.
    setup.Rules = world->Rules;
    // Whatever the loading says of the file is shown in one message once it is done.
    gameMessages_.Begin();
    bool started = false;
    try {
        // A scenario that could not be read leaves a world without ships: the game in
        // progress goes on.
        const bool loaded = scenario::StartGame(*world, setup, nullptr);
        // Loading is not enough: a world where no division has ships counts as not started.
        started = loaded && std::any_of(world->Divisions.begin(), world->Divisions.end(),
                                        [](const auto& d) { return d->HasShips(); });
        if (loaded && !started) {
            gameMessages_.Error("Cannot open scenario " + file.string() +
                                ": it has no ships in play. The game in progress goes on.");
        }
    } catch (const std::exception& e) {
        // An exception from loading is reported like any other failure, and the game in progress
        // stays.
        gameMessages_.Error("Cannot open scenario " + file.string() + ": " + e.what());
    }
    // End runs whether or not the load succeeded, so failures are shown in the report too.
    gameMessages_.End("Loading " + file.filename().string());
    if (!started) {
        return false; // the reasons were shown; the game in progress stays
    }
    world->Log.AddLogNote("Seed " + std::to_string(setup.Seed) + " replays this game",
                          core::colors::Gray, false, world->Clock);
    // closing is emitted before ownedWorld_ is replaced, so listeners let go of the old world
    // while it still exists.
    emit closing();
    ownedWorld_ = std::move(world);
    setup_ = setup;
    emit opened(ownedWorld_.get(), file);
    return true;
}

void TScenarioOpener::OpenScenarioDialog() {
    if (!folders_) {
        return;
    }
    TdlgOpenScenario dialog(*folders_, window_);
    dialog.resize(kOpenDialogWidth, kOpenDialogHeight);
    // Cancelling, or accepting with nothing selected, opens nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.Selected() == nullptr) {
        return;
    }
    const TScenarioEntry entry = *dialog.Selected();
    OpenScenario(entry.File, dialog.PlayerSide(), entry.GameName, dialog.ForceLevels());
}

} // namespace tarnwake::ui
