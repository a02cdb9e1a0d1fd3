/*
 * Starts a battle from a scenario file or from scenario data read earlier. StartGameWith clears
 * and seeds the world, installs the computer opponent, takes the weapon tables, loads the
 * scenario, refuses a battle in which either side has no ship, takes the nations table, picks the
 * player's side, moves forces to their alternate points, hands out ammunition and then runs
 * SetDivisionAIControl, which displaces divisions, sets steam times and decides who steers each
 * division. LoadScenarioData runs one such start on a silent probe world so that later starts can
 * reuse its designs, tables and parsed file. Every random step draws from world.Random() after
 * Seed, so the order of these calls fixes what each step draws.
 */
#include "scenario/GameStart.h"

#include "ai/ComputerOpponent.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "core/Sound.h"
#include "engine/BattleState.h"
#include "engine/Replay.h"
#include "engine/StateText.h"
#include "engine/phases/Sighting.h"
#include "engine/phases/Weather.h"
#include "map/Geometry.h"
#include "map/Globe.h"
#include "results/ShipValue.h"
#include "scenario/Environment.h"
#include "scenario/Placement.h"
#include "scenario/ScenarioLoader.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace tarnwake::scenario {

namespace {

using combat::TDivision;
using combat::TFightingShip;
using combat::TForce;
using designs::TShipType;
using engine::TBattleState;
using map::AddBearing;
using map::MovePoint;
using map::TGeoPos;

// How far ahead of a force-steered division its move marker stands, and how far aside at
// most.
constexpr int kMarkerAheadYards = 15000;
constexpr int kMarkerAsideYards = 1500;

// An all-zero position stands for "not given": PlaceForcesAtAlternatePoints skips a force whose
// AlternatePoint is this.
bool IsZero(const TGeoPos& p) {
    return p.lon == 0 && p.lat == 0;
}

// A null ship counts as no land target. Land targets keep their course in TurnNeutral, get their
// marker on the spot in HandOverToForce and are always steered by the computer in
// DecideDivisionAIControl.
bool IsLandTarget(const TFightingShip* ship) {
    return ship != nullptr && ship->ShipType == TShipType::LT;
}

// Neither opponent commands a side that is not 0 or 1: the computer steers it.
bool ComputerCommands(const TBattleState& world, int side) {
    if (core::IsOpponent(side)) {
        return world.Sides[static_cast<std::size_t>(side)].ComputerCommanded;
    }
    return true;
}

// Moves the division so that its flagship ends `yards` along `bearing` from where it stands now; a
// division without a flagship stays put.
void Shift(TBattleState& world, TDivision& division, int bearing, int yards) {
    if (const TFightingShip* flag = division.Flagship()) {
        MoveDivisionTo(world, division, MovePoint(flag->Position(), bearing, yards));
    }
}

// The random start displacement of a division, carrying along every division that follows it,
// however long the chain: a battle line of six divisions moves as one, not only its first
// three.
void DisplaceDivision(TBattleState& world, TDivision& division) {
    // The flagship's position before any draw is the origin of every try, so a blocked draw does
    // not shift the start point of the next.
    TFightingShip* flag = division.Flagship();
    if (division.RandomDistance == 0 || flag == nullptr) {
        return;
    }
    core::TRandomGenerator& random = world.Random();
    const TGeoPos from = flag->Position();
    // Up to kDivisionPlacementDraws tries; a point blocked for the flagship's mine side is
    // discarded, and if every try is blocked the division stays where it is and a warning names
    // it.
    for (int draw = 0; draw < kDivisionPlacementDraws; ++draw) {
        const int yards = random.Random(DisplacementYards(division.RandomDistance));
        const int bearing = DisplacementBearing(division.RandomAngle, random);
        const TGeoPos point = MovePoint(from, bearing, yards);
        if (world.Chart.IsBlocked(point, combat::MineSide(flag))) {
            continue;
        }
        // A patrolling division patrols around its new place rather than the scenario's.
        if (division.Role == combat::rolePatrol) {
            division.Objective = point;
        }
        // The set stops a division from being shifted twice, whether two moved divisions lead it
        // or the LedBy chain loops back to the first division.
        std::set<const TDivision*> moved{&division};
        MoveDivisionTo(world, division, point);
        std::vector<TDivision*> followers;
        for (const auto& d : world.Divisions) {
            if (d->LedBy(division) && moved.insert(d.get()).second) {
                followers.push_back(d.get());
            }
        }
        // An index loop, because followers grows while it is walked (push_back may reallocate);
        // each newly found division is searched in turn, so followers of followers are reached at
        // any depth.
        for (std::size_t i = 0; i < followers.size(); ++i) {
            for (const auto& d : world.Divisions) {
                if (d->LedBy(*followers[i]) && moved.insert(d.get()).second) {
                    followers.push_back(d.get());
                }
            }
        }
        // Followers are shifted from their own flagships by the same bearing and yards as the
        // lead, so the formation keeps its shape: a lead moved 3000 yards at 45 takes each
        // follower 3000 yards at 45 too.
        for (TDivision* d : followers) {
            Shift(world, *d, bearing, yards);
        }
        return;
    }
    world.Messages().Warn(
        "Warning! Cannot reposition division without putting it on land!\nDivision: " +
        division.DivisionName);
}

void TurnNeutral(TDivision& division, core::TRandomGenerator& random) {
    // A draw below 31 adds 10 to the course, 31 to 60 takes 10 off, anything higher leaves the
    // course as it is.
    const int r = random.Random(100);
    const int turn = r < 31 ? 10 : (r < 61 ? -10 : 0);
    if (turn == 0) {
        return;
    }
    division.Course = AddBearing(division.Course, turn);
    // Both the present and the ordered course are set, so the ships do not turn back to their old
    // course.
    for (TFightingShip* ship : division.Ships) {
        if (!IsLandTarget(ship)) {
            ship->SetCourse(division.Course);
            ship->OrderedCourse = division.Course;
        }
    }
}

void RaiseSteamTimes(TBattleState& world, TDivision& division) {
    // Only non-neutral divisions draw: their random extra is added to the scenario's time, and a
    // force time above zero then replaces both; e.g. division 20 plus a draw of 7 gives 27, but a
    // force time of 40 makes it 40. Neutral divisions keep their own time.
    if (!division.IsNeutral()) {
        division.TimeToRaiseSteam += world.Random().Random(division.RandomTimeToRaiseSteam);
        const TForce* force = world.FindForce(division.Force);
        if (force != nullptr && force->TimeToRaiseSteam > 0) {
            division.TimeToRaiseSteam = force->TimeToRaiseSteam;
        }
    }
    // Every ship, neutral or not, takes the division's time.
    for (TFightingShip* ship : division.Ships) {
        ship->TimeToRaiseSteam = division.TimeToRaiseSteam;
    }
}

// A division of the player's side whose force the computer steers follows the force's
// orders; its marker stands ahead of it.
void HandOverToForce(TBattleState& world, TDivision& division) {
    division.ReportsBySignal = true;
    division.AIControl = true;
    const TFightingShip* flag = division.Flagship();
    // Without a flagship the division is still handed over; only its marker stays unset.
    if (flag == nullptr) {
        world.Messages().Warn("Warning! Division: " + division.DivisionName + " has no ships!");
        return;
    }
    if (IsLandTarget(flag)) {
        division.MarkerPoint = flag->Position();
        return;
    }
    // Random(2 * 1500 + 1) minus 1500 spreads the sideways offset around zero, so a negative value
    // places the marker on the other side of the course.
    const int aside = world.Random().Random(2 * kMarkerAsideYards + 1) - kMarkerAsideYards;
    // The marker stands 15000 yards along the flagship's course, then is moved at right angles
    // (course plus 90) by the offset.
    const TGeoPos ahead = MovePoint(flag->Position(), flag->Course(), kMarkerAheadYards);
    division.MarkerPoint = MovePoint(ahead, AddBearing(flag->Course(), 90), aside);
}

void PlaceForce(TBattleState& world, TForce& force) {
    core::TRandomGenerator& random = world.Random();
    // A division without a lead is independent here, whatever role the scenario gave it.
    for (TDivision* d : force.Divisions) {
        if (!d->LeadDiv) {
            d->Role = combat::roleIndependent;
        }
    }
    // A warship division has ships and its flagship is no land target; others are never placed by
    // this function.
    const auto warship = [](const TDivision* d) {
        return d->HasShips() && !IsLandTarget(d->Flagship());
    };
    // The flag division is the first independent warship division, failing that the first warship
    // division of any role.
    TDivision* flagDivision = nullptr;
    for (TDivision* d : force.Divisions) {
        if (d->Role == combat::roleIndependent && warship(d)) {
            flagDivision = d;
            break;
        }
    }
    if (flagDivision == nullptr) {
        for (TDivision* d : force.Divisions) {
            if (warship(d)) {
                flagDivision = d;
                break;
            }
        }
    }
    if (flagDivision == nullptr) {
        world.Messages().Warn("Cannot determine force flag division!");
        return;
    }
    // The flag division is placed first; every other division is placed against its flagship's
    // position and its course.
    PlaceShipsInFormation(world, *flagDivision);
    const TFightingShip& flagship = *flagDivision->Flagship();
    // Twice: a division's station may depend on a lead placed later in the first round.
    for (int round = 0; round < 2; ++round) {
        // c counts the independent divisions that still name a lead, and starts again each round,
        // so both rounds use the same spacing; each round draws new random numbers.
        int c = 0;
        for (TDivision* d : force.Divisions) {
            if (d == flagDivision || !warship(d)) {
                continue;
            }
            // Each division drops its objective and takes the flag division's course before its
            // ships are put in formation.
            d->Objective = TGeoPos{};
            d->Course = flagDivision->Course;
            PlaceShipsInFormation(world, *d);
            if (d->Role == combat::roleIndependent) {
                if (!d->LeadDiv) {
                    continue;
                }
                ++c;
                const TShipType type = d->Flagship()->ShipType;
                TGeoPos point;
                if (type == TShipType::BC || type == TShipType::CA || type == TShipType::CL) {
                    // Cruisers spread out ahead of the fleet.
                    const int yards = 15000 + 5000 * c + random.Random(10000);
                    const int bearing = AddBearing(flagDivision->Course, random.Random(30) - 15);
                    point = MovePoint(flagship.Position(), bearing, yards);
                } else {
                    // Other types go nearly astern (course plus 190), from 10000 plus 5000 yards
                    // per division counted plus a random extra.
                    const int yards = 10000 + 5000 * c + random.Random(12000);
                    point = MovePoint(flagship.Position(), AddBearing(flagDivision->Course, 190),
                                      yards);
                }
                MoveDivisionTo(world, *d, point);
            } else if (d->LeadDiv) {
                // A division with a lead and another role takes its station from its lead.
                MoveToStation(world, *d);
            }
        }
    }
}

} // namespace

// The order of checks decides: computer side or land target gives the computer; a force under
// computer control leaves the flag unchanged; a neutral gives the computer; the flag division of a
// force stays with the player; without a flagship the flag is unchanged; otherwise the rule
// decides by type.
void DecideDivisionAIControl(TBattleState& world, TDivision& division) {
    const TFightingShip* flag = division.Flagship();
    if (ComputerCommands(world, division.Side) || IsLandTarget(flag)) {
        division.AIControl = true;
        return;
    }
    const TForce* force = world.FindForce(division.Force);
    if (force != nullptr && force->AIControl) {
        return;
    }
    if (division.IsNeutral()) {
        division.AIControl = true;
        return;
    }
    if (force != nullptr && division.FlagDivisionMark) {
        division.AIControl = false;
        return;
    }
    if (flag == nullptr) {
        return;
    }
    const bool led = static_cast<bool>(division.LeadDiv);
    const TShipType t = flag->ShipType;
    // Only led divisions can be given to the computer by the rule: under aiCruisersAndDestroyers a
    // led division with a DD flagship goes to the computer, an unled one or one of any type not
    // listed stays with the player. Any other rule value leaves the flag as it was.
    switch (world.Rules.InitialAIControl) {
    case engine::aiAllSubordinates:
        division.AIControl = led;
        break;
    case engine::aiCruisersAndDestroyers:
        division.AIControl = led && (t == TShipType::CA || t == TShipType::CL ||
                                     t == TShipType::DD || t == TShipType::MS);
        break;
    case engine::aiDestroyers:
        division.AIControl = led && t == TShipType::DD;
        break;
    default:
        break;
    }
}

// A saved game skips every random step (steam draws, displacement, neutral turns), so restored
// positions and times stay as saved.
void SetDivisionAIControl(TBattleState& world, bool savedGame) {
    core::IMessages& messages = world.Messages();
    for (const auto& f : world.Forces) {
        core::RunGuarded(messages, "SetDivisionAIControl", f->Name, [&] {
            // Forces of a computer side are set to computer control; the player's forces keep the
            // AIControl the scenario gave them.
            const bool computer = ComputerCommands(world, f->Side);
            f->PlayerSteered = !computer;
            f->ComputerCommanded = computer;
            if (computer) {
                f->AIControl = true;
            }
            if (!savedGame) {
                f->TimeToRaiseSteam += world.Random().Random(f->RandomTimeToRaiseSteam);
            }
        });
    }
    // Displacement runs for all divisions before any control is decided, so the markers set in
    // HandOverToForce stand ahead of each division's final place.
    if (!savedGame) {
        for (std::size_t i = 0; i < world.Divisions.size(); ++i) {
            TDivision& d = *world.Divisions[i];
            core::RunGuarded(messages, "SetDivisionAIControl", d.DivisionName, [&] {
                DisplaceDivision(world, d);
                if (d.IsNeutral()) {
                    TurnNeutral(d, world.Random());
                }
                RaiseSteamTimes(world, d);
            });
        }
    }
    for (std::size_t i = 0; i < world.Divisions.size(); ++i) {
        TDivision& d = *world.Divisions[i];
        core::RunGuarded(messages, "SetDivisionAIControl", d.DivisionName, [&] {
            DecideDivisionAIControl(world, d);
            // The scenario read who commands each force before the sides were given out: a
            // force the computer now commands is no longer the player's.
            const TForce* force = world.FindForce(d.Force);
            for (TFightingShip* ship : d.Ships) {
                ship->PlayerCommanded = force != nullptr && !force->AIControl;
            }
            // LeadDiv is cleared only after DecideDivisionAIControl has read it, since the rule
            // depends on whether a division is led.
            if (d.Role == combat::roleIndependent) {
                d.LeadDiv = {};
            }
            if (d.Side == world.PlayerSide && force != nullptr && force->AIControl) {
                HandOverToForce(world, d);
            }
        });
    }
}

// Only sides 0 and 1 have alternate points. One draw serves all forces of the side and is taken
// even when forced; e.g. a chance of 30 and a draw of 42 leave every force where it is.
void PlaceForcesAtAlternatePoints(TBattleState& world, int side, bool forced) {
    if (!core::IsOpponent(side)) {
        return;
    }
    const int draw = world.Random().Random(100);
    if (!forced && draw >= world.Sides[static_cast<std::size_t>(side)].AlternatePointChance) {
        return;
    }
    for (std::size_t i = 0; i < world.Forces.size(); ++i) {
        TForce& force = *world.Forces[i];
        if (force.Side != side || IsZero(force.AlternatePoint)) {
            continue;
        }
        core::RunGuarded(world.Messages(), "PlaceForcesAtAlternatePoints", force.Name, [&] {
            // The alternate steam times and the alternate sighting activation replace the regular
            // ones for a moved force.
            force.TimeToRaiseSteam = force.AltTimeToRaiseSteam;
            force.RandomTimeToRaiseSteam = force.AltRandomTimeToRaiseSteam;
            force.ActivateOnSighting = force.ActivateAlternateOnSighting;
            // Only the first independent division is moved to the point; PlaceForce then arranges
            // the others around the flag division.
            for (TDivision* d : force.Divisions) {
                if (d->Role == combat::roleIndependent) {
                    MoveDivisionTo(world, *d, force.AlternatePoint);
                    break;
                }
            }
            PlaceForce(world, force);
        });
    }
}

std::optional<std::filesystem::path> FindScenario(const core::TGameFolders& folders,
                                                  const std::string& name) {
    namespace fs = std::filesystem;
    // One error code serves every test and is never read: a failed test counts as no file.
    std::error_code ec;
    const auto isFile = [&ec](const fs::path& p) { return fs::is_regular_file(p, ec); };
    const fs::path given(name);
    // An empty name finds nothing; an absolute name is found only as itself.
    if (name.empty()) {
        return std::nullopt;
    }
    if (given.is_absolute()) {
        return isFile(given) ? std::optional(given) : std::nullopt;
    }
    // The name as given, then under Scenarios, is looked up among the game files, and a custom
    // override of the found file is returned instead where there is one.
    for (const std::string& candidate : {name, "Scenarios/" + name}) {
        if (auto shipped = folders.FindGameFile(candidate); shipped && isFile(*shipped)) {
            return folders.WithCustomOverride(*shipped);
        }
    }
    // A modder's own scenario sits in Custom Files, whatever folder the name gives.
    const fs::path custom = folders.CustomFilesDir() / given.filename();
    if (isFile(custom)) {
        return custom;
    }
    // Last, the name relative to the current directory.
    return isFile(given) ? std::optional(given) : std::nullopt;
}

std::string NoScenarioReason(const core::TGameFolders& folders, const std::string& name) {
    std::error_code ec;
    // Reports the most basic cause first: no Designs folder, then no scenario in either folder,
    // only then the missing name.
    if (!std::filesystem::is_directory(folders.DesignsDir(), ec)) {
        return "The game folder " + folders.GameDir().string() +
               " is missing or has no Designs folder: there is nothing to play (name the "
               "folder of the game's data with --game-dir DIR or TARNWAKE_GAME_DIR)";
    }
    if (core::ListFilesWithExtension(folders.ScenariosDir(), ".nsc").empty() &&
        core::ListFilesWithExtension(folders.CustomFilesDir(), ".nsc").empty()) {
        return "The game folder " + folders.GameDir().string() +
               " has no scenarios (Scenarios/*.nsc), nor has the user folder (Custom "
               "Files/*.nsc)";
    }
    return "Cannot find scenario file: " + name;
}

bool StartGame(TBattleState& world, const std::filesystem::path& scenarioFile,
               const TSideChoices& sides, ILoadProgress* progress) {
    // Wraps the file into a setup with the world's current seed and rules and no scenario data
    // read earlier, so everything is read from disk.
    TGameSetup setup;
    setup.ScenarioName = scenarioFile.string();
    setup.ScenarioFile = scenarioFile;
    setup.Sides = sides;
    setup.Seed = world.SeedValue();
    setup.Rules = world.Rules;
    return StartGame(world, setup, progress);
}

std::optional<TGameSetup> SetupOfReplay(const core::TGameFolders& folders,
                                        const engine::TReplay& replay, std::string& error) {
    const auto file = FindScenario(folders, replay.Scenario);
    if (!file) {
        error = NoScenarioReason(folders, replay.Scenario);
        return std::nullopt;
    }
    TGameSetup setup;
    setup.ScenarioName = replay.Scenario;
    setup.ScenarioFile = *file;
    // The side the replay's player held is the human one: Side sideFirst gives {false, true}, and
    // a value that is neither side gives both sides to the computer.
    setup.Sides.ComputerCommanded = {replay.Side != core::sideFirst,
                                     replay.Side != core::sideSecond};
    setup.Sides.ForceLevel = replay.ForceLevels;
    setup.Seed = replay.Seed;
    setup.Rules = replay.Rules;
    return setup;
}

engine::TReplay ReplayOfGame(const TBattleState& world, const TGameSetup& setup) {
    engine::TReplay replay;
    replay.Scenario = setup.ScenarioName;
    replay.Side = world.PlayerSide;
    replay.ForceLevels = setup.Sides.ForceLevel;
    replay.Seed = setup.Seed;
    replay.Rules = setup.Rules;
    replay.Minutes = world.TimeElapsed;
    // The digest is taken only when no sub-step is pending; otherwise the replay keeps its default
    // digest.
    if (world.SubStepsLeft == 0) {
        replay.Digest = engine::StateDigest(world);
    }
    replay.Journal = world.Journal.Entries();
    return replay;
}

namespace {

// A game start whose design files are read through `designs`.
bool StartGameWith(TBattleState& world, const TGameSetup& setup, ILoadProgress* progress,
                   TDesignCache& designs) {
    const std::filesystem::path& scenarioFile = setup.ScenarioFile;
    const TSideChoices& sides = setup.Sides;
    const TScenarioData* data = setup.Data;
    // Clear comes before Seed, and the opponent and rules are set before loading, so nothing of an
    // earlier game reaches this one.
    world.Clear();
    world.Seed(setup.Seed);
    world.InstallOpponent(std::make_unique<ai::TComputerOpponent>(setup.AITrace));
    world.Rules = setup.Rules;
    // Without the rule tables every shot and every ship would play on made-up figures: the
    // game does not start.
    const auto refuse = [&world, &scenarioFile](const char* what) {
        world.Messages().Error("The scenario " + scenarioFile.string() + " cannot be played: " +
                               what + " cannot be read (see above): the game does not start");
        return false;
    };
    if (data != nullptr) {
        world.WeaponTables = data->WeaponTables;
    } else if (!world.WeaponTables.Load(world.Folders().GameDir(), world.Messages())) {
        return refuse("the weapon tables");
    }
    // Command and force level of each side are set before the scenario is loaded, which picks
    // ships by force level.
    for (std::size_t s = 0; s < 2; ++s) {
        world.Sides[s].ComputerCommanded = sides.ComputerCommanded[s];
        world.Sides[s].ForceLevel = sides.ForceLevel[s];
    }
    world.TimeElapsed = 0;
    const bool loaded = data != nullptr ? LoadScenario(world, data->Scenario, progress, &designs)
                                        : LoadScenario(world, scenarioFile, progress, &designs);
    if (!loaded) {
        return false;
    }
    if (world.Ships.empty()) {
        // A battle without ships would end in its first minute with no reason given.
        world.Messages().Error(scenarioFile.string() +
                               ": no ship takes part (no [Division#] section names a "
                               "DivisionName, or none of its ships could be made): the "
                               "scenario cannot be played and the game does not start");
        return false;
    }
    for (const core::TSideId side : core::kOpponents) {
        const bool hasShips = std::any_of(world.Ships.begin(), world.Ships.end(),
                                          [side](const auto& ship) { return ship->Side == side; });
        if (!hasShips) {
            // The game would end in its first minute, the side having no ship at sea.
            world.Messages().Error(
                scenarioFile.string() + ": side " + std::to_string(side) + " (" +
                world.Sides[static_cast<std::size_t>(side)].Name +
                ") has no ship at this force level: the scenario cannot be played and the game "
                "does not start");
            return false;
        }
    }
    world.TimeElapsed = 0;
    world.Environment.FirstSighting = {};
    if (data != nullptr) {
        world.Nations = data->Nations;
    } else if (!world.Nations.Load(world.Folders().DataDir(), world.ScenarioYear(),
                                   world.Messages())) {
        return refuse("the nations table");
    }

    const bool computer0 = world.Sides[0].ComputerCommanded;
    const bool computer1 = world.Sides[1].ComputerCommanded;
    // Both sides under the computer leave the player watching; only side 0 under the computer
    // gives the player side 1; otherwise, both human included, the player takes side 0.
    world.PlayerSide = computer0 && computer1 ? core::sideWatching
                                              : (computer0 ? core::sideSecond : core::sideFirst);
    // A player side marked in PlayerStartpos always starts at its alternate points; computer sides
    // move there only on their chance draw.
    if (world.PlayerSide != core::sideWatching &&
        world.Environment.PlayerStartpos[static_cast<std::size_t>(world.PlayerSide)]) {
        PlaceForcesAtAlternatePoints(world, world.PlayerSide, true);
    }
    for (const core::TSideId side : core::kOpponents) {
        if (world.Sides[static_cast<std::size_t>(side)].ComputerCommanded) {
            PlaceForcesAtAlternatePoints(world, side, false);
        }
    }
    for (const auto& ship : world.Ships) {
        // Ammunition is drawn per ship after all placement, with the nation's CLSmokeFloats
        // figure.
        ship->SetAmmoAllowance(world.Random(), world.NationOf(*ship).CLSmokeFloats);
    }
    // False: a new game, so divisions are displaced and steam times drawn.
    SetDivisionAIControl(world, false);
    results::ComputeTotalShipValues(world);
    return true;
}

} // namespace

bool StartGame(TBattleState& world, const TGameSetup& setup, ILoadProgress* progress) {
    // With scenario data the design cache is backed by its designs, so no design file is read
    // again.
    TDesignCache designs(setup.Data != nullptr ? &setup.Data->Designs : nullptr);
    return StartGameWith(world, setup, progress, designs);
}

std::unique_ptr<TScenarioData> LoadScenarioData(const core::TGameFolders& folders,
                                                const TGameSetup& setup,
                                                core::IMessages& messages) {
    // The probe has no sound and autosave off; with Data cleared it reads everything from disk,
    // filling data->Designs through the cache as it goes.
    auto data = std::make_unique<TScenarioData>();
    data->ScenarioFile = setup.ScenarioFile;
    core::TSilentSound sound;
    TBattleState probe(messages, sound, folders);
    probe.Preferences.AutosaveMinutes = 0;
    TGameSetup first = setup;
    first.Data = nullptr;
    // A failed probe start yields no data; its messages have already been reported.
    if (!StartGameWith(probe, first, nullptr, data->Designs)) {
        return nullptr;
    }
    // The probe has read the file and shown what it had to say of it.
    data->Scenario = TSectionReader::FromFile(setup.ScenarioFile);
    data->WeaponTables = probe.WeaponTables;
    data->Nations = probe.Nations;
    return data;
}

} // namespace tarnwake::scenario
