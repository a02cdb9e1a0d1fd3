/*
 * Command-line play of one scenario and playback of a recorded replay. Run starts the game with
 * the chosen side left to the player and the rest to the computer, then plays whole minutes. A log
 * printer attached as the world's view prints new log lines and delivered contact reports after
 * each minute. At the end it prints a summary, the score and whichever optional outputs were asked
 * for, and can save a replay. Replay rebuilds the setup from the file, plays its journal back, and
 * compares the final state digest with the recorded one; exit code 1 means they differ.
 */
#include "cli/Commands.h"

#include "ai/DecisionContext.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "core/Messages.h"
#include "core/Sound.h"
#include "engine/BattleState.h"
#include "engine/ClockDriver.h"
#include "engine/Orders.h"
#include "engine/Replay.h"
#include "engine/StateText.h"
#include "engine/entities/Objective.h"
#include "engine/services/PhaseProfile.h"
#include "map/PositionText.h"
#include "results/BattleScore.h"
#include "scenario/GameStart.h"
#include "scenario/LoadProgress.h"

#include <unistd.h>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

namespace tarnwake::cli {

namespace {

constexpr int kDefaultRunMinutes = 60;

// The loading bar of a terminal: one line on standard error, rewritten as ships are made.
class TTerminalProgress : public scenario::ILoadProgress {
public:
    // Each Show starts the count again from zero for a new maximum.
    void Show(int maximum) override {
        maximum_ = maximum;
        done_ = 0;
        Print();
    }
    void Step() override {
        ++done_;
        Print();
    }
    // Hide clears the line so later output starts on a clean line.
    void Hide() override { std::cerr << "\r\033[K" << std::flush; }

private:
    void Print() const {
        std::cerr << "\rLoading scenario: " << done_ << " / " << maximum_ << " ships" << std::flush;
    }
    int maximum_ = 0;
    int done_ = 0;
};

// ANSI colours for the log's colours, when the output is a terminal.
const char* AnsiColour(core::TColor colour) {
    // Any colour not listed gets no escape code, so its text is printed plain.
    switch (colour) {
    case 255: // red
        return "\033[31m";
    case 128: // dark red
        return "\033[31;2m";
    case 16711680: // blue
        return "\033[34m";
    case 32768: // green
        return "\033[32m";
    case 8421504: // grey
        return "\033[90m";
    default:
        return "";
    }
}

// Prints the lines each minute adds to the full log, coloured as the log shows them, and the
// contact reports that reached the player.
class TLogPrinter : public engine::IGameView {
public:
    TLogPrinter(const engine::TBattleState& world, std::ostream& out, bool colour)
        : world_(world), out_(out), colour_(colour) {}

    // Called after each minute of play; Print can also be called directly to catch up.
    void MinuteFinished() override { Print(); }
    // Reports are held until the next Print. Each is stamped with the clock at delivery and shows
    // the clock at which it was made.
    void ReportDelivered(const engine::TReport& report, bool) override {
        reports_.push_back(core::FormatTime(world_.Clock) + " Contact report from " +
                           report.ReporterName + ":" + report.Text() + " (made " +
                           core::FormatTime(report.Clock) + ")");
    }

    void Print() {
        const auto& full = world_.Log.FullLog();
        // printed_ remembers how far the full log has been printed, so each entry appears once,
        // however often Print runs.
        for (; printed_ < full.size(); ++printed_) {
            const engine::TFullLogEntry& entry = full[printed_];
            // The full log keeps each flushed line with its one-digit marker (notes have none).
            const bool marked =
                entry.line.size() > 1 && entry.line[0] >= '0' && entry.line[0] <= '9';
            const std::string text = marked ? entry.line.substr(1) : entry.line;
            // Without colour, ansi is an empty string and no reset code follows the text.
            const char* ansi = colour_ ? ColourOf(text) : "";
            out_ << entry.time << ansi << text << (*ansi != '\0' ? "\033[0m" : "") << "\n";
        }
        // Buffered reports come after the log lines and are then dropped, so each is printed once.
        for (const std::string& line : reports_) {
            out_ << line << "\n";
        }
        reports_.clear();
    }

private:
    const char* ColourOf(const std::string& text) const {
        // The colour is taken from the first displayed line with the same text. Text that is no
        // longer displayed, or never was, gets no colour.
        for (const engine::TStyledLine& line : world_.Log.Displayed()) {
            if (line.text == text) {
                return AnsiColour(line.color);
            }
        }
        return "";
    }

    const engine::TBattleState& world_;
    std::ostream& out_;
    bool colour_;
    std::size_t printed_ = 0;
    std::vector<std::string> reports_;
};

// The phases of the minute by what they do, for the profile's summary.
struct TPhaseGroup {
    const char* Name;
    std::vector<std::string_view> Phases;
};
const std::vector<TPhaseGroup>& PhaseGroups() {
    // Built once on first use. A phase named in no group appears only in the per-phase list.
    static const std::vector<TPhaseGroup> groups{
        {"sighting", {"Weatherchange", "AdjustSightingLevel", "Checksightings"}},
        {"targets and fire",
         {"SelectTargetsForAllDivisions", "ComputerLaunchesTorpedoes", "CountFirePressure",
          "FireAllShips"}},
        {"damage control", {"AllShipsDamageControl", "AllShipsCheckSinkings"}},
        {"computer decisions", {"AIDivisionsDecide"}},
        {"movement", {"MoveAllShips", "DriftSmokeFloats", "MoveTorpedoes"}},
    };
    return groups;
}

// Milliseconds per minute of play, per phase and by group, and the whole minute.
void PrintProfile(const engine::TPhaseProfile& profile, int minutes, std::ostream& out) {
    // Converts total seconds into milliseconds per minute of play. For example, 2 s over 40
    // minutes gives 2 * 1000/40 = 50 ms. Zero minutes counts as one so there is no division by
    // zero.
    const double perMinute = 1000.0 / std::max(minutes, 1);
    const auto line = [&](std::string_view name, double seconds) {
        out << "  " << name << ": " << std::fixed << std::setprecision(4) << seconds * perMinute
            << " ms\n";
    };
    out << "Time per minute of play, by phase:\n";
    for (const auto& [name, seconds] : profile.Phases()) {
        line(name, seconds);
    }
    out << "By kind:\n";
    for (const TPhaseGroup& group : PhaseGroups()) {
        double seconds = 0.0;
        for (const auto& [name, spent] : profile.Phases()) {
            if (std::find(group.Phases.begin(), group.Phases.end(), name) != group.Phases.end()) {
                seconds += spent;
            }
        }
        line(group.Name, seconds);
    }
    line("whole minute", profile.Total());
    // std::fixed is sticky, so the stream is switched back out of fixed notation for later output;
    // the precision of 4 stays set.
    out << std::defaultfloat;
}

void PrintDigest(const engine::TBattleState& world, std::ostream& out) {
    out << "Digest at minute " << world.TimeElapsed << ": "
        << engine::DigestHex(engine::StateDigest(world)) << "\n";
}

// Where every division is: name, side, flagship, position, course and speed.
void PrintPositions(const engine::TBattleState& world, std::ostream& out) {
    out << "Positions at minute " << world.TimeElapsed << ":\n";
    for (const auto& d : world.Divisions) {
        const combat::TFightingShip* flag = d->Flagship();
        out << "  " << d->DivisionName << ", side " << d->Side << ", "
            << (flag != nullptr ? flag->Name : "no ships");
        if (flag != nullptr) {
            out << ", " << map::PositionToText(flag->Position()) << ", course " << flag->Course()
                << ", speed " << flag->CurrentSpeed;
        }
        out << "\n";
    }
}

// The end as it was announced, on one line.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// The ships each side has lost (sunk, not merely gone home), with their tonnage, and how the
// objectives stand.
void PrintAccount(const engine::TBattleState& world, std::ostream& out) {
    for (const core::TSideId side : core::kOpponents) {
        int ships = 0;
        int tons = 0;
        std::string names;
        for (const auto& s : world.SunkShips) {
            // Entries of SunkShips that are not flagged Sunk are left out of the count and
            // tonnage.
            if (s->Side == side && s->Sunk) {
                ++ships;
                tons += s->Displacement;
                names += (names.empty() ? ": " : ", ") + s->Name;
            }
        }
        out << "  " << world.Sides[static_cast<std::size_t>(side)].Name << " lost " << ships
            << (ships == 1 ? " ship" : " ships") << " of " << tons << " tons" << names << "\n";
    }
    for (const auto& o : world.Objectives) {
        const int side = o->Side;
        // An objective belonging to a side that is not one of the opponents is named by its
        // number.
        const std::string owner = core::IsOpponent(side)
                                      ? world.Sides[static_cast<std::size_t>(side)].Name
                                      : "Side " + std::to_string(side);
        out << "  Objective of " << owner << ": " << o->Description() << " - " << o->StatusText()
            << "\n";
    }
}

void PrintSummary(const engine::TBattleState& world, std::size_t loadMessages,
                  const core::THeadlessMessages& messages, int ran, std::ostream& out) {
    out << "Ran " << ran << " minutes to " << world.ClockText() << " (" << world.ElapsedText()
        << ")\n";
    if (world.ScenarioFinished) {
        out << "The game is over: "
            << (world.EndMessage.empty() ? "ended by the player" : OneLine(world.EndMessage))
            << "\n";
    }
    for (const core::TSideId side : core::kOpponents) {
        out << "  " << world.Sides[static_cast<std::size_t>(side)].Name << ": "
            << world.ShipsAtSea(side) << " ships at sea\n";
    }
    PrintAccount(world, out);
    // The messages in play are those shown since the snapshot taken after loading.
    out << loadMessages << " messages while loading, " << messages.Shown().size() - loadMessages
        << " in play\n";
}

} // namespace

// Exit code 2 means the scenario was not found, could not be started, or its replay could not be
// written; otherwise the result is 0.
int Run(const core::TGameFolders& folders, core::THeadlessMessages& messages,
        const TRunOptions& options, std::ostream& out) {
    const auto file = scenario::FindScenario(folders, options.scenario);
    if (!file) {
        std::cerr << "tarnwake-cli: " << scenario::NoScenarioReason(folders, options.scenario)
                  << "\n";
        return 2;
    }
    core::TSilentSound sound;
    engine::TBattleState world(messages, sound, folders);
    // Autosaving is switched off for command-line play.
    world.Preferences.AutosaveMinutes = 0;

    scenario::TGameSetup setup;
    setup.ScenarioName = options.scenario;
    setup.ScenarioFile = *file;
    // The chosen side is left to the player, and every other side is commanded by the computer.
    setup.Sides.ComputerCommanded = {options.side != core::sideFirst,
                                     options.side != core::sideSecond};
    setup.Sides.ForceLevel = {options.forceLevel, options.forceLevel};
    setup.Seed = options.seed;
    if (options.traceAI) {
        setup.AITrace = [&out](const ai::TTraceLine& line) {
            out << "AI minute " << line.Minute << ", " << line.Division << ": " << line.Text
                << "\n";
        };
    }
    TTerminalProgress progress;
    const bool terminal = isatty(STDERR_FILENO) != 0;
    // The loading bar is shown only when standard error is a terminal.
    if (!scenario::StartGame(world, setup, terminal ? &progress : nullptr)) {
        std::cerr << "tarnwake-cli: " << file->string() << " cannot be played\n";
        return 2;
    }
    if (options.speed) {
        // The speed order is issued after the start, once the game exists to receive it.
        engine::IssueOrder(world, engine::TSpeedOrder{*options.speed});
    }

    out << "Tarnwake " << TARNWAKE_VERSION << ": " << file->stem().string() << ", seed "
        << world.SeedValue() << "\n"
        << world.Sides[0].Name << " against " << world.Sides[1].Name << ", " << world.ClockText()
        << ", " << world.Ships.size() << " ships in " << world.Divisions.size() << " divisions\n";
    // The number of messages shown so far is kept, so the summary can tell load messages from
    // those in play.
    const std::size_t loadMessages = messages.Shown().size();

    engine::TPhaseProfile profile;
    if (options.profile) {
        // Phase timing is collected only when asked for. The pointer is cleared before this local
        // profile is printed.
        world.Services.Profile = &profile;
    }
    // Colour is used only when standard output is a terminal.
    TLogPrinter printer(world, out, isatty(STDOUT_FILENO) != 0);
    world.Services.View = &printer;
    const int start = world.TimeElapsed;
    // After each minute, a digest is printed whenever the elapsed time is a multiple of
    // digestEvery.
    engine::RunWholeMinutes(world, options.minutes.value_or(kDefaultRunMinutes), [&] {
        if (options.digestEvery > 0 && world.TimeElapsed % options.digestEvery == 0) {
            PrintDigest(world, out);
        }
    });
    // A last Print catches any lines and reports added after the final minute was finished.
    printer.Print();
    // Detached so the world keeps no pointer to this local printer once printing is done.
    world.Services.View = nullptr;

    PrintSummary(world, loadMessages, messages, world.TimeElapsed - start, out);
    // The score as the results window gives it; a game stopped before its end is scored as
    // it stands, and one the player ended early earns no points.
    out << (world.ScenarioFinished ? "Results\n" : "Results so far\n")
        << results::ResultsText(
               world, results::ScoreBattle(world, !world.ScenarioFinished ||
                                                      !world.EndMessage.empty()));
    if (options.profile) {
        world.Services.Profile = nullptr;
        PrintProfile(profile, world.TimeElapsed - start, out);
    }
    if (options.positions) {
        PrintPositions(world, out);
    }
    if (options.state) {
        out << engine::StateText(world);
    }
    if (options.digest) {
        PrintDigest(world, out);
    }
    if (options.replayOut) {
        std::string error;
        // The replay is built from the finished world and the setup used to start it.
        if (!engine::WriteReplay(*options.replayOut, scenario::ReplayOfGame(world, setup), error)) {
            std::cerr << "tarnwake-cli: " << error << "\n";
            return 2;
        }
    }
    return 0;
}

int Replay(const core::TGameFolders& folders, core::THeadlessMessages& messages,
           const std::filesystem::path& file, const TRunOptions& options, std::ostream& out) {
    std::string error;
    const auto replay = engine::ReadReplay(file, error);
    if (!replay) {
        std::cerr << "tarnwake-cli: " << error << "\n";
        return 2;
    }
    const auto setup = scenario::SetupOfReplay(folders, *replay, error);
    if (!setup) {
        std::cerr << "tarnwake-cli: " << file.filename().string() << ": " << error << "\n";
        return 2;
    }
    core::TSilentSound sound;
    engine::TBattleState world(messages, sound, folders);
    world.Preferences.AutosaveMinutes = 0;
    // Returns 2 if the replay cannot be read, its setup cannot be rebuilt, or the game cannot be
    // started.
    if (!scenario::StartGame(world, *setup)) {
        std::cerr << "tarnwake-cli: " << setup->ScenarioFile.string() << " cannot be played\n";
        return 2;
    }
    out << "Replaying " << file.filename().string() << ": " << setup->ScenarioFile.stem().string()
        << ", seed " << world.SeedValue() << ", " << replay->Journal.size() << " journal entries, "
        << replay->Minutes << " minutes\n";
    // Playback output is never coloured.
    TLogPrinter printer(world, out, false);
    world.Services.View = &printer;
    engine::PlayBack(world, replay->Journal, replay->Minutes);
    printer.Print();
    world.Services.View = nullptr;
    if (options.positions) {
        PrintPositions(world, out);
    }
    if (options.state) {
        out << engine::StateText(world);
    }
    const std::uint64_t digest = engine::StateDigest(world);
    PrintDigest(world, out);
    // Journal entries left over mean the recorded game reached moments that this playback did not.
    if (world.Journal.Remaining() != 0) {
        out << world.Journal.Remaining() << " journal entries were never due\n";
    }
    // A replay without a recorded digest has nothing to compare against, so it counts as a
    // success.
    if (!replay->Digest) {
        return 0;
    }
    // A match needs both the same digest and every journal entry used. Anything else returns 1.
    if (*replay->Digest == digest && world.Journal.Remaining() == 0) {
        out << "The replay matches the recorded game.\n";
        return 0;
    }
    out << "The replay differs from the recorded game (recorded "
        << engine::DigestHex(*replay->Digest) << ").\n";
    return 1;
}

} // namespace tarnwake::cli
