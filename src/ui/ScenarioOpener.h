#pragma once

#include "core/Folders.h"
#include "core/Messages.h"
#include "engine/entities/Side.h"
#include "scenario/GameStart.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace tarnwake::core {
class ISound;
}
namespace tarnwake::engine {
class TBattleState;
}

namespace tarnwake::ui {

class TGameSession;

// Opens the games of a session of the program: the scenario it starts with and those chosen
// in "Open scenario...". It owns the world of the game in progress and keeps the game's replay
// in the user folder.
class TScenarioOpener : public QObject {
    Q_OBJECT
public:
    // `window` is the parent of the dialogs.
    TScenarioOpener(TGameSession& session, core::ISound& sound, QWidget* window);
    ~TScenarioOpener() override;

    // The first game takes `firstSeed` when one is given; every other game of the session a
    // new seed of its own, which the log shows, so any game can be replayed.
    void SetServices(const core::TGameFolders& folders,
                     std::optional<std::uint64_t> firstSeed = std::nullopt);
    const std::optional<core::TGameFolders>& Folders() const { return folders_; }
    // The messages said as a game loads are shown together where the session shows messages;
    // called when that changes.
    void FollowMessages();

    // Loads a scenario for the player's side (2: watch the computer command both); answers
    // whether it loaded. Failures are shown through the session's messages. `name` is how the
    // player named it (kept in the replay); the file's own path when empty.
    bool OpenScenario(const std::filesystem::path& file, int playerSide,
                      const std::string& name = {},
                      std::array<int, 2> forceLevels = {engine::flVariable, engine::flVariable});
    // The game the program opens with: the scenario the player named, found as FindScenario
    // finds it. When there is none to open, a message and noGame say why: no game folder, no
    // scenario in it, not the one named, or one that cannot be played.
    bool OpenFirstScenario(const std::string& name, int playerSide);
    void OpenScenarioDialog();

    // How the game in progress was started.
    const scenario::TGameSetup& GameSetup() const { return setup_; }
    // The replay of the game in progress, kept in the user folder as the game goes on.
    std::filesystem::path ReplayFile() const;
    // Writes the game's replay to `file`; false (after a message) when that fails.
    bool SaveReplay(const std::filesystem::path& file);
    void SaveReplayDialog();
    // Keeps the replay of the game so far in ReplayFile(), as each time the clock stops.
    void KeepReplay();

signals:
    // The game in progress ends: whatever shows its world lets go of it.
    void closing();
    // A game has started from `file` in `world`.
    void opened(engine::TBattleState* world, const std::filesystem::path& file);
    // No game could be opened at the start; `why` says why.
    void noGame(const QString& why);

private:
    TGameSession& session_;
    core::ISound& sound_;
    QWidget* window_;
    std::optional<core::TGameFolders> folders_;
    std::optional<std::uint64_t> nextSeed_;
    scenario::TGameSetup setup_;
    // The games' messages: those of a scenario as it loads are shown together.
    core::TMessageGroup gameMessages_;
    std::unique_ptr<engine::TBattleState> ownedWorld_;
};

} // namespace tarnwake::ui
