/*
 * Reads a scenario's sectioned file into the battle world: divisions and their ships, minefields,
 * search areas, objectives and submarines. LoadScenario first shows the reader's warnings and
 * collects the reasons from WhyUnplayable. Only a playable file reaches TLoader::Run, which
 * follows a fixed sequence: read the divisions, resolve their leads by name, report problems, draw
 * which divisions and ships take part, take the survivors to sea, and place dependents on their
 * leads before loading the campaign entries. Every step shares the world, its random generator and
 * the reader, so the draws come in the order Run sets. A TDesignCache lets each ship design file
 * be read once and then copied.
 */
#include "scenario/ScenarioLoader.h"

#include "campaign/Minefield.h"
#include "campaign/SearchArea.h"
#include "campaign/Submarine.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "core/Folders.h"
#include "core/GameClock.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "core/Text.h"
#include "designs/NationsTable.h"
#include "engine/BattleState.h"
#include "engine/entities/Objective.h"
#include "engine/phases/Minefields.h"
#include "engine/phases/Tracks.h"
#include "map/Geometry.h"
#include "map/Globe.h"
#include "map/GlobeLayer.h"
#include "map/PositionText.h"
#include "scenario/Environment.h"
#include "scenario/GameStart.h"
#include "scenario/LoadProgress.h"
#include "scenario/Placement.h"
#include "scenario/SectionReader.h"

#include <algorithm>
#include <stdexcept>

namespace tarnwake::scenario {

namespace {

using combat::TDivision;
using combat::TFightingShip;
using combat::TForce;
using engine::TBattleState;
using map::TGeoPos;

// This is the default for an absent DivisionName; a read that returns it means the section holds
// no division.
constexpr const char* kNoDivision = "XX";
// The same kind of default for an absent ShipNName.
constexpr const char* kNoShip = "XX";
// Used only to size the progress display when the Environment section gives no ShipCount.
constexpr int kDefaultShipCount = 100;
constexpr int kDefaultCourse = 12;
constexpr int kDefaultSpeed = 12;
// The ranges a modder's figures are held to; outside them a figure is refused, not bent.
constexpr int kLastDegree = 359;
constexpr int kMostKnots = 40;          // no ship of the era made 40 knots
constexpr int kMostDisplacement = 1000; // thousands of yards: 500 nautical miles
constexpr int kMostMinutes = 99999;     // 9999 is how scenarios keep a division in harbour
constexpr int kMostMines = 10000;
// An objective is worth at most a million points: the score adds them up with ships' values.
constexpr int kMostObjectivePoints = 1'000'000;
// Upper bound for probabilities, engine damage and ammunition level, all of which are read as
// percentages.
constexpr int kPercent = 100;
// Crews from raw reservists to a picked crew: each step is worth a tenth in gunnery.
constexpr int kBestCrew = 3;

std::string Number(int n) {
    return std::to_string(n);
}

// The side of an objective that is switched off.
constexpr int kNoObjectiveSide = 99;

// A key given with no side: the entry (minefield, search area, objective, submarine) is not
// there at all.
constexpr int kNoSideGiven = -1;

// The opponent an entry of a campaign or objective section belongs to. An entry without the key
// does not exist; a number that is no opponent is refused with a warning naming the file and
// line, and the entry is left out.
std::optional<core::TSideId> ReadEntrySide(const TSectionReader& reader, std::string_view section,
                                           const std::string& key, core::IMessages& messages) {
    const int side = reader.ReadIntegerOneOf(section, key, kNoSideGiven,
                                             {core::sideFirst, core::sideSecond}, messages);
    // The -1 default of an absent key fails this test, so such an entry is skipped without a
    // warning.
    if (!core::IsOpponent(side)) {
        return std::nullopt;
    }
    return static_cast<core::TSideId>(side);
}

// The force level a division's side plays at. Divisions of a side that is neither opponent
// (nor neutral) are reported when their flag is made; they are selected as "Variable".
int ForceLevelOf(const TBattleState& world, int side) {
    if (core::IsOpponent(side)) {
        // Only the two opponents index Sides; this check keeps other side values out of the array.
        return world.Sides[static_cast<std::size_t>(side)].ForceLevel;
    }
    return engine::flVariable;
}

void ResolveLeads(TBattleState& world) {
    for (const auto& d : world.Divisions) {
        // A lead is named by its Shortname on the same side, and FindDivWithName takes the first
        // match in list order. So after selection has removed a division, its name may resolve to
        // a surviving alternative with the same Shortname.
        d->LeadDiv = d->LeadDivName == core::kNoReference
                         ? combat::TDivisionId()
                         : core::IdOf(FindDivWithName(world, d->LeadDivName, d->Side));
    }
}

// A dependent division goes when its lead has gone; any other division only loses the lead.
// (Removing a division already clears every reference to it.)
void DependentDivisionPass(TBattleState& world) {
    // Walking from the back means a removal never shifts an entry not yet visited.
    for (int i = static_cast<int>(world.Divisions.size()) - 1; i >= 0; --i) {
        TDivision* d = world.Divisions[static_cast<std::size_t>(i)].get();
        const bool leadInPlay = world.FindDivision(d->LeadDiv) != nullptr;
        // Probability -1 marks a dependent division. A chain where A leads B and B leads C, with C
        // listed after B and A already removed, needs two passes: C still sees B when it is
        // checked, B then goes, and only the next pass finds C's lead cleared.
        if (d->Probability == -1 && !leadInPlay) {
            world.RemoveDivision(d);
        } else if (d->LeadDiv && !leadInPlay) {
            d->LeadDiv = {};
        }
    }
}

void SelectDivisions(TBattleState& world) {
    core::TRandomGenerator& random = world.Random();
    for (int i = static_cast<int>(world.Divisions.size()) - 1; i >= 0; --i) {
        TDivision* d = world.Divisions[static_cast<std::size_t>(i)].get();
        if (d->IsNeutral()) {
            continue;
        }
        // Probability 0 and the dependent -1 never remove a division here; a dependent's fate
        // follows its lead in DependentDivisionPass.
        const int p = d->Probability;
        bool remove = false;
        // Force levels other than Historical and Maximum take the default branch: with Probability
        // 70, a draw above 70 removes the division.
        switch (ForceLevelOf(world, d->Side)) {
        case engine::flHistorical:
            // Historical keeps only the divisions flagged Historical, whatever their probability.
            remove = !d->Historical;
            break;
        case engine::flMaximum:
            // A division that fails its chance still sails nine times in ten.
            remove = p > 0 && random.Random(100) > p && random.Random(100) > 90;
            break;
        default:
            remove = p > 0 && random.Random(100) > p;
            break;
        }
        if (remove) {
            world.RemoveDivision(d);
        }
    }
}

// Among alternative versions of one division the first that survived selection stays.
void RemoveDuplicateDivisions(TBattleState& world) {
    // Working from the back, each later copy still sees the earlier ones and is removed. With
    // versions at positions 2, 5 and 7, the count is 3 at 7, then 2 at 5, then 1 at 2, so only the
    // one at 2 stays.
    for (int i = static_cast<int>(world.Divisions.size()) - 1; i >= 0; --i) {
        TDivision* d = world.Divisions[static_cast<std::size_t>(i)].get();
        const auto same =
            std::count_if(world.Divisions.begin(), world.Divisions.end(), [d](const auto& o) {
                // Versions count as the same by DivisionName and Side, not by Shortname.
                return o->DivisionName == d->DivisionName && o->Side == d->Side;
            });
        if (same > 1) {
            world.RemoveDivision(d);
        }
    }
}

bool ShipTakesPart(const TBattleState& world, const TDivision& division, int probability,
                   bool historical, core::TRandomGenerator& random) {
    // Neutral divisions take every listed ship, with no draw.
    if (division.IsNeutral()) {
        return true;
    }
    switch (ForceLevelOf(world, division.Side)) {
    case engine::flHistorical:
        return historical;
    case engine::flMaximum:
        // A ship's Probability defaults to 100, and 0 means it always sails. At Maximum, a failed
        // draw gets a second draw against 90, as divisions do.
        return probability == 0 || random.Random(100) <= probability || random.Random(100) <= 90;
    default:
        return probability == 0 || random.Random(100) <= probability;
    }
}

// The ship being added is not yet in any division, so it never matches itself. A match needs the
// same name, side and class.
bool ShipAlreadyInPlay(const TBattleState& world, const TFightingShip& ship, int side) {
    for (const auto& d : world.Divisions) {
        for (const TFightingShip* s : d->Ships) {
            if (s->Name == ship.Name && s->Side == side && s->Classname == ship.Classname) {
                return true;
            }
        }
    }
    return false;
}

void PlaceDependentDivisions(TBattleState& world) {
    for (std::size_t i = 0; i < world.Divisions.size(); ++i) {
        TDivision& d = *world.Divisions[i];
        const TDivision* lead = world.FindDivision(d.LeadDiv);
        // Only dependents (-1) move here, and only when their lead is in play and both divisions
        // have ships. The range is measured between the two flagships.
        if (d.Probability != -1 || lead == nullptr || !d.HasShips() || !lead->HasShips()) {
            continue;
        }
        const double range =
            map::RangeYards(d.Flagship()->Position(), lead->Flagship()->Position());
        // A dependent already within kStationMoveRangeYards of its lead keeps the place the file
        // gave it.
        if (range > kStationMoveRangeYards) {
            MoveToStation(world, d);
        }
    }
}

// Reads the corners of a polygon ("<prefix>Point<k>LL", k = 0..last) into chain 0, stopping
// at the first absent point; a corner that cannot be read is reported and left out.
void ReadPolygon(const TSectionReader& reader, const std::string& section,
                 const std::string& prefix, int last, core::IMessages& messages,
                 map::TGeoShape& object) {
    std::vector<TGeoPos> points;
    // Keys run from Point0LL to Point<last>LL. The first missing one ends the polygon, so points
    // after a gap are never read.
    for (int k = 0; k <= last; ++k) {
        const std::string key = prefix + "Point" + Number(k) + "LL";
        const std::string text = reader.ReadString(section, key, "");
        if (text.empty()) {
            break;
        }
        TGeoPos p;
        // A corner that fails to parse is dropped, and the corners after it close up behind it.
        if (map::TextToPosition(text, reader.Where(section, key), true, messages, p)) {
            points.push_back(p);
        }
    }
    // Chain 0 is replaced as a whole and marked closed, so the last corner joins the first.
    object.SetChainPoints(0, std::move(points));
    object.SetClosed(true);
}

// Carries the world, reader, progress display and design cache through one load. All of them are
// borrowed references, and Run is the only entry point.
class TLoader {
public:
    TLoader(TBattleState& world, const TSectionReader& reader, ILoadProgress* progress,
            TDesignCache& designs)
        : world_(world), reader_(reader), progress_(progress), designs_(designs) {}

    void Run() {
        core::IMessages& messages = world_.Messages();
        try {
            world_.Chart.ClearLayers();
            LoadEnvironmentalData(world_, reader_);
            // ShipCount only sets the progress range; the display then steps once for each ship
            // created.
            const int shipCount =
                reader_.ReadInteger("Environment", "ShipCount", kDefaultShipCount);
            if (progress_ != nullptr) {
                progress_->Show(shipCount);
            }
            ReadDivisions();
            // Leads are resolved before selection, so the reports can follow them over every
            // division the file gives.
            ResolveLeads(world_);
            // Both reports run before any random selection, so the modder hears of every division
            // whatever the draws.
            ReportDivisionsWithoutShips();
            ReportCirclesOfLeads();
            // The first draws of the load decide which divisions take part.
            SelectDivisions(world_);
            // Leads are resolved again because selection removed divisions, and a lead's name may
            // now find the surviving division of that name.
            ResolveLeads(world_);
            DependentDivisionPass(world_);
            // A second pass removes dependents whose lead went in the first pass, when they stand
            // after that lead in the list.
            DependentDivisionPass(world_);
            RemoveDuplicateDivisions(world_);
            // A last pass removes dependents of the duplicates just taken out.
            DependentDivisionPass(world_);
            // Ships are drawn and created only for the divisions that survived, so all ship draws
            // follow all division draws.
            TakeToSea();
            // Placing dependents needs their flagships loaded, so it comes after TakeToSea.
            PlaceDependentDivisions(world_);
            ReportShipsOnLand();
            // Disallowed roles are reported first and then replaced by CheckDivisionRoles. In the
            // other order, RoleAllowed would already pass and nothing would be reported.
            ReportRolesNotAllowed();
            CheckDivisionRoles(world_, false);
            // Each force got its divisions in TakeToSea, so its flag division can now be decided.
            for (const auto& f : world_.Forces) {
                f->FlagDivision();
            }
            LoadMinefields(world_, reader_);
            world_.Chart.FindOrCreateLayer("MineLayer0");
            LoadSearchAreas(world_, reader_);
            LoadObjectives(world_, reader_);
            LoadSubmarines(world_, reader_);
            // Layers are arranged once they all exist, including those the minefield, search area
            // and objective loaders create.
            world_.Chart.ArrangeLayers(false, messages);
            // Submarines are moved last, after every layer exists.
            PlaceSubmarines();
        } catch (const std::exception& e) {
            // An exception stops the remaining steps; whatever was loaded before it stays in the
            // world.
            messages.Error(core::ProcedureErrorText("LoadScenario", reader_.Name(), e.what()));
        }
        // The progress display is hidden after both normal and failed runs.
        if (progress_ != nullptr) {
            progress_->Hide();
        }
    }

private:
    void ReadDivisions() {
        // Reads sections Division0 to Division<kMaxDivisionIndex>; gaps in the numbering are
        // skipped rather than ending the loop.
        for (int n = 0; n <= kMaxDivisionIndex; ++n) {
            const std::string section = "Division" + Number(n);
            const std::string name = reader_.ReadString(section, "DivisionName", kNoDivision);
            if (name == kNoDivision) {
                continue;
            }
            // A missing Side defaults to the first side. Neutral is allowed here, unlike for
            // campaign entries.
            const auto side = static_cast<core::TSideId>(reader_.ReadIntegerOneOf(
                section, "Side", core::sideFirst,
                {core::sideFirst, core::sideSecond, core::sideNeutral}, world_.Messages()));
            TDivision& d = world_.AddDivision(std::make_unique<TDivision>(name, side));
            // SectionName must be set before LoadDivisionData, which reads every other field from
            // that section.
            d.SectionName = section;
            // The range is -1 (dependent) to 100. The default of 0 means the division is never
            // dropped by its draw.
            d.Probability = reader_.ReadIntegerInRange(section, "Probability", 0, -1, kPercent,
                                                       world_.Messages());
            d.Historical = reader_.ReadBool(section, "Historical", false);
            LoadDivisionData(world_, reader_, d);
        }
    }

    // The divisions that take part get their ships, their flags and their forces.
    void TakeToSea() {
        // Loading ships may not change the list, but index it anyway: a reader must never
        // keep an iterator across calls that reach the world.
        for (std::size_t i = 0; i < world_.Divisions.size(); ++i) {
            TDivision& d = *world_.Divisions[i];
            // Ships are drawn and created one by one; the speed report and the track both need
            // them.
            LoadDivisionShips(world_, reader_, d, progress_, &designs_);
            ReportSpeedAboveDesign(d);
            engine::StartDivisionTrack(d);
            if (!d.IsNeutral()) {
                // Non-neutral divisions join the force whose id LoadDivisionData stored; neutral
                // divisions belong to none.
                if (TForce* force = world_.FindForce(d.Force)) {
                    force->Divisions.push_back(&d);
                } else {
                    world_.Messages().Warn("Warning! Division: " + d.DivisionName +
                                           " belongs to no force! (" +
                                           reader_.WhereGiven(d.SectionName, "Force") + ")");
                }
            }
            // Decided per division, after its force is known.
            DecideDivisionAIControl(world_, d);
        }
    }

    void PlaceSubmarines() {
        core::TRandomGenerator& random = world_.Random();
        for (const auto& sub : world_.Submarines) {
            // A RandomDistance of 0 leaves the submarine at its file position.
            if (sub->RandomDistance == 0) {
                continue;
            }
            bool placed = false;
            // Each draw starts again from OriginalLocation, so failed draws do not add up. With
            // RandomDistance 10, the distance is drawn below 10,000 yards.
            for (int draw = 0; draw < kSubmarinePlacementDraws && !placed; ++draw) {
                const int distance = random.Random(DisplacementYards(sub->RandomDistance));
                const int bearing = DisplacementBearing(sub->RandomAngle, random);
                const TGeoPos p = map::MovePoint(sub->OriginalLocation, bearing, distance);
                // Only land blocks a submarine: the test names no side and uses LandOnly, so
                // minefields do not count.
                if (!world_.Chart.IsBlocked(p, std::nullopt, map::TLandRule::LandOnly)) {
                    sub->Location = p;
                    placed = true;
                }
            }
            // When every draw fails, Location still holds the file position copied into it at
            // load.
            if (!placed) {
                world_.Messages().Warn(
                    "Warning! Cannot reposition submarine without putting it on land!\nSub: " +
                    sub->Description());
            }
        }
    }

    // A division whose section lists no ship never puts to sea, whatever the force level.
    void ReportDivisionsWithoutShips() {
        for (const auto& d : world_.Divisions) {
            bool listed = false;
            // LineOf only finds keys present in the file, so this separates a section with no ship
            // keys from one whose ships all failed their draws or designs.
            for (int n = 0; n <= kMaxShipIndex && !listed; ++n) {
                listed = reader_.LineOf(d->SectionName, "Ship" + Number(n) + "Name") > 0;
            }
            if (!listed) {
                world_.Messages().Warn("Warning! " + reader_.Where(d->SectionName, "") +
                                       ": division " + d->DivisionName +
                                       " lists no ships (no Ship0Name to Ship" +
                                       Number(kMaxShipIndex) + "Name)");
            }
        }
    }

    // Divisions that lead each other round in a circle have no division at their head to
    // follow: each circle is told once, at its first division in the file.
    void ReportCirclesOfLeads() {
        const std::size_t count = world_.Divisions.size();
        for (std::size_t i = 0; i < count; ++i) {
            const TDivision* start = world_.Divisions[i].get();
            std::vector<const TDivision*> circle;
            const TDivision* d = start;
            // The walk is limited to count steps; a walk that enters a circle not containing start
            // would otherwise go round forever.
            for (std::size_t step = 0; step < count && d != nullptr; ++step) {
                circle.push_back(d);
                d = world_.FindDivision(d->LeadDiv);
                if (d == start) {
                    break;
                }
            }
            // Reaching a missing lead, or a circle that does not include start, means start is not
            // part of a circle.
            if (d != start) {
                continue;
            }
            // Told at the division of the circle that comes first in the file.
            const auto indexOf = [this](const TDivision* c) {
                return std::find_if(world_.Divisions.begin(), world_.Divisions.end(),
                                    [c](const auto& owned) { return owned.get() == c; }) -
                       world_.Divisions.begin();
            };
            // Every division of a circle finds the same circle, so only the one with the lowest
            // list index reports it, checked by every member standing at or after i. A division
            // that leads itself is a circle of one.
            const bool first = std::all_of(circle.begin(), circle.end(), [&](const TDivision* c) {
                return indexOf(c) >= static_cast<std::ptrdiff_t>(i);
            });
            if (!first) {
                continue;
            }
            std::string names;
            for (const TDivision* c : circle) {
                // Names are joined with arrows in lead order; the message repeats the start's name
                // at the end to close the loop.
                names += (names.empty() ? "" : " -> ") + c->DivisionName;
            }
            world_.Messages().Warn("Warning! " + reader_.WhereGiven(start->SectionName, "LeadDiv") +
                                   ": the divisions lead each other in a circle (" + names +
                                   " -> " + start->DivisionName + "); none of them leads");
        }
    }

    // A division ordered faster than its slowest ship can steam is told once, naming the ship.
    void ReportSpeedAboveDesign(const TDivision& d) {
        const TFightingShip* slowest = nullptr;
        for (const TFightingShip* ship : d.Ships) {
            if (slowest == nullptr || ship->Speed < slowest->Speed) {
                slowest = ship;
            }
        }
        // Only reported when the file gives Speed; the default of 12 knots is never reported, even
        // if a ship is slower.
        if (slowest != nullptr && d.Speed > slowest->Speed &&
            reader_.LineOf(d.SectionName, "Speed") > 0) {
            world_.Messages().Warn("Warning! " + reader_.Where(d.SectionName, "Speed") + "=" +
                                   Number(d.Speed) + " is above the " + Number(slowest->Speed) +
                                   " knots that " + slowest->Name + " (" + slowest->Classname +
                                   ") can make");
        }
    }

    // A role the flagship's type may not take becomes "Independent": the modder who took the
    // numbers for another order of the roles hears of it, with the line.
    void ReportRolesNotAllowed() {
        // Whether a role is allowed depends on the scenario year as well as the flagship's type.
        const int year = world_.ScenarioYear();
        for (const auto& d : world_.Divisions) {
            if (d->RoleAllowed(d->Role, year)) {
                continue;
            }
            world_.Messages().Warn("Warning! " + reader_.WhereGiven(d->SectionName, "Role") +
                                   ": a " + designs::TypeCode(d->Flagship()->ShipType) +
                                   "-division may not be " + combat::RoleText(d->Role) + " in " +
                                   Number(year) + "; " + combat::RoleText(combat::roleIndependent) +
                                   " used");
        }
    }

    // Ships that start on land stay there, aground for the whole battle: the modder hears of
    // each one, with the line that placed it. Land targets stand on land by nature.
    void ReportShipsOnLand() {
        for (const auto& d : world_.Divisions) {
            for (const TFightingShip* ship : d->Ships) {
                if (ship->ShipType == designs::TShipType::LT ||
                    !world_.Chart.IsOnLand(ship->Position())) {
                    continue;
                }
                // The LL key of the first ShipN whose name matches this ship gives the file line;
                // with no match, the bare LL key is used.
                std::string key = "LL";
                for (int n = 0; n <= kMaxShipIndex; ++n) {
                    const std::string prefix = "Ship" + Number(n);
                    if (reader_.ReadString(d->SectionName, prefix + "Name", kNoShip) ==
                        ship->Name) {
                        key = prefix + "LL";
                        break;
                    }
                }
                world_.Messages().Warn("Warning! " + reader_.Where(d->SectionName, key) +
                                       ": division " + d->DivisionName + ", ship " + ship->Name +
                                       " starts on land at " +
                                       map::PositionToText(ship->Position()));
            }
        }
    }

    TBattleState& world_;
    const TSectionReader& reader_;
    ILoadProgress* progress_;
    TDesignCache& designs_;
};

} // namespace

std::vector<std::string> WhyUnplayable(const TSectionReader& reader) {
    // Collects every reason instead of stopping at the first, so one run shows the modder all of
    // them.
    std::vector<std::string> why;
    const std::string& file = reader.Name();
    constexpr const char* kEnvironment = "Environment";
    if (!reader.SectionExists(kEnvironment)) {
        why.push_back(file + ": there is no [Environment] section: the scenario has no date, "
                             "no chart and no length");
    } else {
        // An empty EnvironmentFile counts the same as an absent one.
        if (reader.ReadString(kEnvironment, "EnvironmentFile", "").empty()) {
            why.push_back(reader.Where(kEnvironment, "EnvironmentFile") +
                          " is not given: the scenario has no chart");
        }
        // A missing Year reads as 0 and fails the range check, so no date check runs in that case.
        const int year = reader.ReadInteger(kEnvironment, "Year", 0);
        if (year < kFirstScenarioYear || year > kLastScenarioYear) {
            why.push_back(reader.WhereGiven(kEnvironment, "Year") +
                          ": the start year must lie in " + Number(kFirstScenarioYear) + ".." +
                          Number(kLastScenarioYear));
        } else {
            const core::TDateParts start{year,
                                         reader.ReadInteger(kEnvironment, "Month", 11),
                                         reader.ReadInteger(kEnvironment, "Day", 1),
                                         reader.ReadInteger(kEnvironment, "Hour", 6),
                                         reader.ReadInteger(kEnvironment, "Minute", 5),
                                         0};
            core::TDateTime clock = 0.0;
            // TryEncodeDateTime decides whether the parts form a date; a failure is reported with
            // the parts as they were read.
            if (!core::TryEncodeDateTime(start, clock)) {
                why.push_back(file + ": the start " + Number(start.year) + "-" +
                              Number(start.month) + "-" + Number(start.day) + " " +
                              Number(start.hour) + ":" + Number(start.minute) +
                              " ([Environment] Year, Month, Day, Hour, Minute) is not a date");
            }
        }
        // An absent Length defaults to 1 and passes; 0 or less is refused.
        const int length = reader.ReadInteger(kEnvironment, "Length", 1);
        if (length <= 0) {
            why.push_back(reader.Where(kEnvironment, "Length") + "=" + Number(length) +
                          ": a battle lasts at least one minute");
        }
    }
    static constexpr const char* kSideWords[] = {"first", "second"};
    // Each opponent needs its own Side section, named by its side number.
    for (const core::TSideId side : core::kOpponents) {
        if (!reader.SectionExists("Side" + Number(side))) {
            why.push_back(file + ": there is no [Side" + Number(side) + "] section: the " +
                          kSideWords[side] + " side has no name");
        }
    }
    return why;
}

bool LoadScenario(TBattleState& world, const std::filesystem::path& file, ILoadProgress* progress,
                  TDesignCache* designs) {
    core::IMessages& messages = world.Messages();
    std::error_code ec;
    // The error_code form does not throw, and an existence check that fails counts as a missing
    // file.
    if (!std::filesystem::exists(file, ec)) {
        messages.Error(file.string() + " does not exist!");
        return false;
    }
    const TSectionReader reader = TSectionReader::FromFile(file);
    if (!reader.Ok()) {
        // A binary file, a file too large to be a scenario: nothing in it can be trusted.
        messages.Error("Cannot load scenario: " + reader.Error());
        return false;
    }
    return LoadScenario(world, reader, progress, designs);
}

bool LoadScenario(TBattleState& world, const TSectionReader& reader, ILoadProgress* progress,
                  TDesignCache* designs) {
    core::IMessages& messages = world.Messages();
    // Reader warnings and duplicate keys are shown before the playability check, so they appear
    // even for a refused file.
    for (const std::string& warning : reader.Warnings()) {
        messages.Warn("Warning! " + warning);
    }
    for (const std::string& duplicate : reader.Duplicates()) {
        messages.Warn(duplicate);
    }
    // When the file is refused, the world is left as it was; only messages are shown.
    const std::vector<std::string> why = WhyUnplayable(reader);
    if (!why.empty()) {
        for (const std::string& reason : why) {
            messages.Error(reason);
        }
        messages.Error("The scenario " + reader.Name() +
                       " cannot be played: the game does not start");
        return false;
    }
    // When the caller passes no cache, the local one serves this load only. The temporary TLoader
    // lives until the end of its statement, so its reference stays valid through Run.
    TDesignCache own;
    TLoader(world, reader, progress, designs != nullptr ? *designs : own).Run();
    // True means the file passed the checks; errors inside Run are shown but do not change the
    // answer.
    return true;
}

void LoadDivisionData(TBattleState& world, const TSectionReader& reader, TDivision& d) {
    const std::string& section = d.SectionName;
    try {
        d.Shortname = reader.ReadString(section, "Shortname", d.DivisionName);
        core::IMessages& messages = world.Messages();
        d.Course =
            reader.ReadIntegerInRange(section, "Course", kDefaultCourse, 0, kLastDegree, messages);
        d.Speed =
            reader.ReadIntegerInRange(section, "Speed", kDefaultSpeed, 0, kMostKnots, messages);
        d.Formation =
            reader.ReadIntegerInRange(section, "Formation", combat::formLineAhead,
                                      combat::formLineAhead, combat::formScreen, messages);
        // Every formation except line ahead turns together.
        d.TurnTogether = d.Formation != combat::formLineAhead;
        d.Role = reader.ReadIntegerInRange(section, "Role", combat::roleIndependent,
                                           combat::roleIndependent, combat::rolePatrol, messages);
        d.AIControl = reader.ReadBool(section, "AIControl", false);
        d.LeadDivName = reader.ReadString(section, "LeadDiv", core::kNoReference);
        d.RandomAngle =
            reader.ReadIntegerInRange(section, "RandomAngle", 0, 0, kLastDegree, messages);
        // Given in thousands of yards, at most 1000; DisplacementYards turns it into yards when
        // the division is displaced.
        d.RandomDistance =
            reader.ReadIntegerInRange(section, "RandomDistance", 0, 0, kMostDisplacement, messages);
        d.TimeToRaiseSteam =
            reader.ReadIntegerInRange(section, "TimeToRaiseSteam", 0, 0, kMostMinutes, messages);
        d.RandomTimeToRaiseSteam = reader.ReadIntegerInRange(section, "RandomTimeToRaiseSteam", 0,
                                                             0, kMostMinutes, messages);
        d.WI = reader.ReadInteger(section, "WI", 0);
        map::TextToPosition(reader.ReadString(section, "Objective", "000000E 000000N"),
                            "Division objective " + d.DivisionName + " (" +
                                reader.Where(section, "Objective") + ")",
                            true, world.Messages(), d.Objective);
        d.Base = reader.ReadString(section, "Base", "");
        d.StartYear = reader.ReadInteger(section, "StartYear", 1900);
        d.EndYear = reader.ReadInteger(section, "EndYear", 1922);
        d.StartMonth = reader.ReadInteger(section, "StartMonth", 1);
        d.EndMonth = reader.ReadInteger(section, "EndMonth", 1);
        // Neutral divisions need no force, so they stop here, after the common fields.
        if (d.IsNeutral()) {
            return;
        }
        const int force = reader.ReadInteger(section, "Force", -1);
        // -1 is the absent-key default: a warning is given, and the division's Force stays as it
        // was.
        if (force == -1) {
            world.Messages().Warn("Warning, cannot find force for division! " + d.Shortname + " (" +
                                  reader.WhereGiven(section, "Force") + ")");
            return;
        }
        // A number outside the scenario's forces throws. The catch below reports it as an error,
        // and the fields already read remain.
        if (force < 0 || force >= static_cast<int>(world.Forces.size())) {
            throw std::out_of_range(reader.Where(section, "Force") + ": force index " +
                                    Number(force) + " is not one of the " +
                                    Number(static_cast<int>(world.Forces.size())) +
                                    " forces of the scenario");
        }
        // The file gives a position in the force list; the division stores that force's id.
        d.Force = world.Forces[static_cast<std::size_t>(force)]->Id;
    } catch (const std::exception& e) {
        world.Messages().Error(
            core::ProcedureErrorText("LoadDivisionData", "Division: " + d.DivisionName, e.what()));
    }
}

void LoadDivisionShips(TBattleState& world, const TSectionReader& reader, TDivision& d,
                       ILoadProgress* progress, TDesignCache* cache) {
    const std::string& section = d.SectionName;
    core::IMessages& messages = world.Messages();
    core::TRandomGenerator& random = world.Random();
    try {
        // Ship keys numbered past kMaxShipIndex are never read; they are reported together in one
        // warning.
        const std::vector<std::string> beyond =
            reader.KeysNumberedAbove(section, "Ship", kMaxShipIndex);
        if (!beyond.empty()) {
            // One warning for them all, at the first one's line.
            std::string keys = reader.Where(section, beyond.front());
            for (std::size_t i = 1; i < beyond.size(); ++i) {
                keys += ", " + beyond[i];
            }
            messages.Warn("Warning! " + keys + " ignored: a division holds at most " +
                          Number(kMaxShipIndex + 1) + " ships (Ship0 to Ship" +
                          Number(kMaxShipIndex) + ")");
        }
        for (int n = 0; n <= kMaxShipIndex; ++n) {
            const std::string prefix = "Ship" + Number(n);
            const std::string name = reader.ReadString(section, prefix + "Name", kNoShip);
            if (name == kNoShip) {
                continue;
            }
            // The design path is found for every listed ship, before its draw.
            const auto path =
                DesignFilePath(world.Folders(), reader.ReadString(section, prefix + "Classname",
                                                                  core::kNoReference));
            const int probability = reader.ReadIntegerInRange(section, prefix + "Probability",
                                                              kPercent, 0, kPercent, messages);
            const bool historical = reader.ReadBool(section, prefix + "Historical", false);
            // The draw comes before the design is read, so a ship that does not sail costs no file
            // read.
            if (!ShipTakesPart(world, d, probability, historical, random)) {
                continue;
            }
            std::unique_ptr<TFightingShip> created = CreateShipFromDesign(
                world, path, name, cache, reader.Where(section, prefix + "Classname"));
            // CreateShipFromDesign has already shown the error, so the ship is simply left out.
            if (!created) {
                continue;
            }
            if (progress != nullptr) {
                // The progress display steps for every created ship, including duplicates dropped
                // just after.
                progress->Step();
            }
            // A ship listed in several alternative divisions sails in the first one loaded.
            if (ShipAlreadyInPlay(world, *created, d.Side)) {
                continue;
            }
            TFightingShip& ship = world.AddShip(std::move(created));
            // Taken before the push, so for the first ship of a division it is null and there is
            // no flagship to fall back on.
            const TFightingShip* flagship = d.Flagship();
            d.Ships.push_back(&ship);
            ship.Side = d.Side;
            ship.InitialDivision = d.Id;
            ship.CurrentSpeed = d.Speed;
            ship.OrderedSpeed = d.Speed;
            TGeoPos where;
            const std::string at = prefix + "LL";
            const std::string text = reader.ReadString(section, at, "");
            const bool read = !text.empty() &&
                              map::TextToPosition(text,
                                                  "Division " + d.DivisionName + " ship " + name +
                                                      " (" + reader.Where(section, at) + ")",
                                                  true, messages, where);
            // 0 N 0 E is where a position left at nought puts a ship: never a battle's sea.
            const bool nowhere = read && where == TGeoPos{};
            // If the text is empty, a warning is given and the ship takes the flagship's place, or
            // keeps the position it was made with when there is no flagship yet. A read of 0 N 0 E
            // is warned about and replaced by the flagship's place, though the first ship stays at
            // 0 N 0 E. Text that fails to parse gets no warning here and takes the flagship's
            // place if there is one; any other read is used as given.
            if (text.empty() || nowhere) {
                messages.Warn("Warning! " + reader.WhereGiven(section, at) + ": division " +
                              d.DivisionName + ", ship " + name +
                              (nowhere ? " would start at 0 N 0 E, in the Gulf of Guinea"
                                       : " has no starting position") +
                              (flagship != nullptr ? "; she starts with her flagship"
                                                   : "; she starts at 0 N 0 E"));
            }
            if (read && (!nowhere || flagship == nullptr)) {
                ship.SetPosition(where);
            } else if (flagship != nullptr) {
                // Better with its division than off the coast of Africa at 0 N 0 E.
                ship.SetPosition(flagship->Position());
            }
            ship.CrewQuality = reader.ReadIntegerInRange(section, prefix + "CrewQuality", 0,
                                                         -kBestCrew, kBestCrew, messages);
            ship.TimeToRaiseSteam = reader.ReadInteger(section, prefix + "TimeToRaiseSteam", 0);
            ship.Mines =
                reader.ReadIntegerInRange(section, prefix + "Mines", 0, 0, kMostMines, messages);
            // The file gives damage, so EngineDamage 30 yields an efficiency of 70.
            ship.EngineEfficiency =
                kPercent - reader.ReadIntegerInRange(section, prefix + "EngineDamage", 0, 0,
                                                     kPercent, messages);
            ship.AmmoLevel = reader.ReadIntegerInRange(section, prefix + "AmmoLevel", kPercent, 0,
                                                       kPercent, messages);
            // Only land targets may take their own course; every other ship takes the division's.
            if (ship.ShipType == designs::TShipType::LT) {
                ship.SetCourse(reader.ReadIntegerInRange(section, prefix + "Course", d.Course, 0,
                                                         kLastDegree, messages));
            } else {
                ship.SetCourse(d.Course);
            }
            ship.OrderedCourse = ship.Course();
            // PlayerCommanded follows the force's AIControl; neutral divisions have no force and
            // leave it as it is.
            if (const TForce* force = world.FindForce(d.Force)) {
                ship.PlayerCommanded = !force->AIControl;
            }
        }
    } catch (const std::exception& e) {
        messages.Error(
            core::ProcedureErrorText("LoadDivisionShips", "Division: " + d.DivisionName, e.what()));
    }
}

void LoadMinefields(TBattleState& world, const TSectionReader& reader) {
    core::IMessages& messages = world.Messages();
    core::TRandomGenerator& random = world.Random();
    constexpr const char* kSection = "Minefields";
    try {
        // Minefield entries are numbered up to the division limit, kMaxDivisionIndex.
        for (int n = 0; n <= kMaxDivisionIndex; ++n) {
            const std::string prefix = "Minefield" + Number(n);
            const auto read = ReadEntrySide(reader, kSection, prefix + "Side", messages);
            if (!read) {
                continue;
            }
            const core::TSideId side = *read;
            // Each side's mine layer is created before that side's first field is added.
            world.Chart.FindOrCreateLayer(engine::MineLayerName(side));
            auto& field = world.AddMinefield(std::make_unique<campaign::TMinefield>());
            map::TGeoShape& outline = field.Outline;
            field.Side = side;
            field.Density = reader.ReadInteger(kSection, prefix + "Density", -1);
            field.Title = reader.ReadString(kSection, prefix + "Title", "Minefield" + Number(n));
            field.PlayerLaid = reader.ReadBool(kSection, prefix + "PlayerLaid", false);
            ReadPolygon(reader, kSection, prefix, kMaxMinefieldPoint, messages, outline);
            // A bearing: past 359 its opposite, worked out by adding, could wrap.
            field.RandomAngle = reader.ReadIntegerInRange(kSection, prefix + "RandomAngle", 0, 0,
                                                          kLastDegree, messages);
            // Not range-checked here; DisplacementYards bounds it when it is used.
            field.RandomDistance = reader.ReadInteger(kSection, prefix + "RandomDistance", 0);
            // Fields with no corners are not moved.
            if (field.RandomDistance != 0 && outline.Chain(0).Count() > 0) {
                // The whole field moves by one random vector; mines may lie off any coast.
                const int distance = random.Random(DisplacementYards(field.RandomDistance));
                const int bearing = DisplacementBearing(field.RandomAngle, random);
                std::vector<TGeoPos> moved;
                for (const TGeoPos& p : outline.Chain(0).Points()) {
                    moved.push_back(map::MovePoint(p, bearing, distance));
                }
                outline.SetChainPoints(0, std::move(moved));
            }
        }
    } catch (const std::exception& e) {
        messages.Error(core::ProcedureErrorText("LoadMinefields", reader.Name(), e.what()));
    }
}

void LoadSearchAreas(TBattleState& world, const TSectionReader& reader) {
    core::IMessages& messages = world.Messages();
    constexpr const char* kSection = "SearchAreas";
    try {
        // SearchLayer is created even when the section has no entries.
        world.Chart.FindOrCreateLayer("SearchLayer");
        for (int n = 0; n <= kMaxSearchAreaIndex; ++n) {
            const std::string prefix = "SearchArea" + Number(n);
            const auto side = ReadEntrySide(reader, kSection, prefix + "Side", messages);
            if (!side) {
                continue;
            }
            // Category is -1 when absent; every category except the protected zone uses
            // SearchLayer.
            const int category = reader.ReadInteger(kSection, prefix + "Category", -1);
            // Protected zones have their own layer; every other category watches the sea.
            world.Chart.FindOrCreateLayer(category == campaign::saProtectedZone ? "BKZLayer"
                                                                                : "SearchLayer");
            auto& area = world.AddSearchArea(std::make_unique<campaign::TSearchArea>());
            area.Side = *side;
            area.Category = category;
            area.Title = reader.ReadString(kSection, prefix + "Title", "Xxx");
            area.SpotChance = reader.ReadInteger(kSection, prefix + "SpotChance", -1);
            ReadPolygon(reader, kSection, prefix, kMaxSearchAreaPoint, messages, area.Area);
        }
    } catch (const std::exception& e) {
        messages.Error(core::ProcedureErrorText("LoadSearchAreas", reader.Name(), e.what()));
    }
}

void LoadObjectives(TBattleState& world, const TSectionReader& reader) {
    core::IMessages& messages = world.Messages();
    constexpr const char* kSection = "Objectives";
    try {
        world.Chart.FindOrCreateLayer("ObjectiveLayer");
        for (int n = 0; n <= kMaxObjectiveIndex; ++n) {
            const std::string prefix = "Objective" + Number(n);
            // Scenarios switch an objective off with a side of neither opponent (99).
            const int side = reader.ReadInteger(kSection, prefix + "Side", kNoObjectiveSide);
            // Side is read without the one-of check, so the usual off value 99 draws no warning.
            if (!core::IsOpponent(side)) {
                continue;
            }
            auto objective = std::make_unique<engine::TObjectiveCondition>();
            engine::TObjectiveCondition& o = *objective;
            o.Side = static_cast<core::TSideId>(side);
            o.Number = reader.ReadInteger(kSection, prefix + "Number", 0);
            o.PointValue = reader.ReadIntegerInRange(kSection, prefix + "PointValue", 0, 0,
                                                     kMostObjectivePoints, messages);
            o.Goal = reader.ReadInteger(kSection, prefix + "Goal", 0);
            o.ShipType = reader.ReadInteger(kSection, prefix + "ShipType", 0);
            map::TextToPosition(reader.ReadString(kSection, prefix + "Location", "X X"),
                                "Objective location (" +
                                    reader.Where(kSection, prefix + "Location") + ")",
                                true, messages, o.Location);
            map::TextToPosition(reader.ReadString(kSection, prefix + "AltLoc", "0 0"),
                                "Objective alt location (" +
                                    reader.Where(kSection, prefix + "AltLoc") + ")",
                                true, messages, o.AltLoc);
            o.EndGame = reader.ReadBool(kSection, prefix + "EndGame", false);
            o.Mandatory = reader.ReadInteger(kSection, prefix + "Mandatory", 0);
            o.VisibleToEnemy = reader.ReadBool(kSection, prefix + "VisibleToEnemy", true);
            o.Status = reader.ReadInteger(kSection, prefix + "Status", 0);
            o.StartYear = reader.ReadInteger(kSection, prefix + "StartYear", 0);
            o.EndYear = reader.ReadInteger(kSection, prefix + "EndYear", 0);
            o.StartMonth = reader.ReadInteger(kSection, prefix + "StartMonth", 1);
            o.EndMonth = reader.ReadInteger(kSection, prefix + "EndMonth", 1);
            o.ForceName = reader.ReadString(kSection, prefix + "Force", core::kNoReference);
            o.IntelText = reader.ReadString(kSection, prefix + "IntelText", "");
            // The force is found by name, and the first match wins. An objective with no matching
            // force is still added, after a warning.
            o.Force = core::IdOf(FindForceWithName(world, o.ForceName));
            if (!o.Force) {
                messages.Warn("Warning! Objective has no force! " + o.Description() + " (" +
                              reader.WhereGiven(kSection, prefix + "Force") + ")");
            }
            world.AddObjective(std::move(objective));
        }
    } catch (const std::exception& e) {
        messages.Error(core::ProcedureErrorText("LoadObjectives", reader.Name(), e.what()));
    }
}

void LoadSubmarines(TBattleState& world, const TSectionReader& reader) {
    core::IMessages& messages = world.Messages();
    constexpr const char* kSection = "Submarines";
    try {
        for (int n = 0; n <= kMaxDivisionIndex; ++n) {
            const std::string prefix = "Submarine" + Number(n);
            const auto side = ReadEntrySide(reader, kSection, prefix + "Side", messages);
            if (!side) {
                continue;
            }
            auto sub = std::make_unique<campaign::TSubmarine>();
            sub->Side = *side;
            sub->Availability = reader.ReadInteger(kSection, prefix + "Availability", -1);
            sub->InPlay = reader.ReadBool(kSection, prefix + "InPlay", false);
            sub->Reinforcement = reader.ReadInteger(kSection, prefix + "Reinforcement", 0);
            sub->Downtime = reader.ReadInteger(kSection, prefix + "Downtime", 0);
            sub->Name = reader.ReadString(kSection, prefix + "Name", "No name");
            map::TextToPosition(reader.ReadString(kSection, prefix + "Location", "X X"),
                                "Submarine location " + sub->Name + " (" +
                                    reader.Where(kSection, prefix + "Location") + ")",
                                true, messages, sub->Location);
            // Kept apart so that PlaceSubmarines can draw every displacement from the file
            // position.
            sub->OriginalLocation = sub->Location;
            sub->Accuracy = reader.ReadInteger(kSection, prefix + "Accuracy", 0);
            // Not range-checked; DisplacementYards bounds it when it is used.
            sub->RandomDistance = reader.ReadInteger(kSection, prefix + "RandomDistance", 0);
            sub->RandomAngle = reader.ReadIntegerInRange(kSection, prefix + "RandomAngle", 0, 0,
                                                         kLastDegree, messages);
            sub->Fate = reader.ReadString(kSection, prefix + "Fate", "");
            sub->TorpsFired = reader.ReadInteger(kSection, prefix + "TorpsFired", 0);
            sub->SubType = reader.ReadInteger(kSection, prefix + "SubType", 0);
            world.AddSubmarine(std::move(sub));
        }
    } catch (const std::exception& e) {
        messages.Error(core::ProcedureErrorText("LoadSubmarines", reader.Name(), e.what()));
    }
}

TDivision* FindDivWithName(const TBattleState& world, std::string_view shortName, int side) {
    // Detached divisions and those that have left the game are searched too once the world
    // keeps them.
    for (const auto& d : world.Divisions) {
        // Matches Shortname, which defaults to DivisionName; the first match in list order wins.
        if (d->Shortname == shortName && d->Side == side) {
            return d.get();
        }
    }
    return nullptr;
}

TForce* FindForceWithName(const TBattleState& world, std::string_view name) {
    for (const auto& f : world.Forces) {
        // Names must match exactly, and the first force with that name wins.
        if (f->Name == name) {
            return f.get();
        }
    }
    return nullptr;
}

std::filesystem::path DesignFilePath(const core::TGameFolders& folders,
                                     std::string_view className) {
    const std::string fileName = std::string(className) + ".sdf";
    std::filesystem::path shipped;
    // The lookup in DesignsDir ignores letter case.
    if (const auto found = core::FindFileNoCase(folders.DesignsDir(), fileName)) {
        shipped = *found;
    } else {
        // Not there: the path is only named in messages, and a class name from a file may
        // never lead outside the Designs folder.
        std::string safe = fileName;
        // For example, a class name "Foo/Bar" becomes Foo_Bar.sdf inside DesignsDir.
        std::replace(safe.begin(), safe.end(), '/', '_');
        std::replace(safe.begin(), safe.end(), '\\', '_');
        shipped = folders.DesignsDir() / safe;
    }
    // The path actually used is whatever WithCustomOverride makes of the shipped path.
    return folders.WithCustomOverride(shipped);
}

std::unique_ptr<TFightingShip>
CreateShipFromDesign(TBattleState& world, const std::filesystem::path& path,
                     const std::string& shipName, TDesignCache* cache, const std::string& namedAt) {
    core::IMessages& messages = world.Messages();
    auto ship = std::make_unique<TFightingShip>();
    world.Chart.FindOrCreateLayer("ShipLayer");
    // A cached design is copied into the ship's Tship part and its design state applied, without
    // reading the file again.
    if (const designs::Tship* design = cache != nullptr ? cache->Find(path) : nullptr) {
        static_cast<designs::Tship&>(*ship) = *design;
        ship->ApplyDesignState();
    } else if (ship->LoadDesign(path, designs::kHighestNationIndex, messages)) {
        if (cache != nullptr) {
            cache->Add(path, *ship);
        }
    } else {
        // namedAt, when given, tells where the class name came from.
        messages.Error("Unable to create ship " + shipName + " Filename: " + path.string() +
                       (namedAt.empty() ? std::string() : "\n(class named at " + namedAt + ")"));
        return nullptr;
    }
    ship->Name = shipName;
    // Torpedo data comes from the world's weapon tables by the design's designation, whether the
    // design was cached or freshly read.
    ship->TorpedoData = world.WeaponTables.TorpedoDataFor(ship->TorpedoDesignation);
    return ship;
}

// Has two modes. With report, each disallowed role is warned about and the answer is false.
// Without it, each disallowed role is silently made Independent and the answer stays true.
bool CheckDivisionRoles(TBattleState& world, bool report) {
    bool ok = true;
    const int year = world.ScenarioYear();
    for (const auto& d : world.Divisions) {
        if (d->RoleAllowed(d->Role, year)) {
            continue;
        }
        if (report) {
            world.Messages().Warn("Division: " + d->DivisionName + " Role " +
                                  combat::RoleText(d->Role) + " is not allowed for a " +
                                  designs::TypeCode(d->Flagship()->ShipType) + "-division");
            ok = false;
        } else {
            d->Role = combat::roleIndependent;
        }
    }
    return ok;
}

} // namespace tarnwake::scenario
