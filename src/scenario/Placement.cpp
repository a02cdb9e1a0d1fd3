/*
 * Puts divisions and their ships at their starting places on the chart. MoveDivisionTo shifts a
 * whole division so that its flagship stands on a given point. The MoveTo*Point functions ask the
 * combat station code where a dependent division belongs relative to its lead, move it there, and,
 * for screens, spread its ships with PlaceShipsAtScreenPoints. PlaceShipsInFormation lays a
 * division out on its course according to its formation. Each placement tests the chart for
 * blocked water against the side of the ship being placed, and starts the division's track once
 * the ships stand in their new places.
 */
#include "scenario/Placement.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Stations.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "engine/BattleState.h"
#include "engine/phases/Tracks.h"
#include "map/Geometry.h"
#include "map/Globe.h"
#include "map/GlobeLayer.h"

#include <algorithm>
#include <stdexcept>

namespace tarnwake::scenario {

namespace {

using combat::TDivision;
using combat::TFightingShip;
using designs::TShipType;
using engine::TBattleState;
using map::AddBearing;
using map::MovePoint;
using map::TGeoPos;

// A ship whose station is blocked waits this far astern of its flagship.
constexpr double kBlockedStationYards = 200.0;

// A null ship counts as no land target.
bool IsLandTarget(const TFightingShip* ship) {
    return ship != nullptr && ship->ShipType == TShipType::LT;
}

// An empty optional means the station code found no point, and the division keeps its place.
void MoveTo(TBattleState& world, TDivision& division, const std::optional<TGeoPos>& point) {
    if (point) {
        MoveDivisionTo(world, division, *point);
    }
}

// After a support, scout or screen division reaches its station, a division in screen
// formation spreads its ships on their own stations.
void SpreadScreen(TBattleState& world, TDivision& division) {
    // The points are brought up to date first, because the ships are then put on them with the
    // default 200-yard set-back.
    combat::UpdateScreenPoints(division, world);
    PlaceShipsAtScreenPoints(world, division);
}

} // namespace

// Clamping before multiplying keeps the product inside an int. For example, 5 gives 5000 yards, a
// negative figure gives 0, and 2,000,000 is held to 1,000,000, which gives 1,000,000,000 yards.
int DisplacementYards(int thousands) {
    constexpr int kMostThousands = 1'000'000;
    return std::clamp(thousands, 0, kMostThousands) * 1000;
}

// With a fixed angle, the draw only chooses between that angle and its reciprocal: randomAngle 30
// gives 30 when the draw is above 49, else 210. Because 0 selects the any-bearing case, a fixed
// bearing of exactly 0 cannot be asked for.
int DisplacementBearing(int randomAngle, core::TRandomGenerator& random) {
    if (randomAngle == 0) {
        return random.Random(360);
    }
    return random.Random(100) > 49 ? randomAngle : AddBearing(randomAngle, 180);
}

void MoveDivisionTo(TBattleState& world, TDivision& division, const TGeoPos& point) {
    TFightingShip* flag = division.Flagship();
    if (flag == nullptr) {
        return;
    }
    map::TGlobe& chart = world.Chart;
    // If the flagship's target is blocked, the whole move is cancelled, so the division is never
    // split from a flagship left behind.
    if (chart.IsBlocked(point, combat::MineSide(flag))) {
        return;
    }
    // Each ship keeps its bearing and range from the flagship, taken in the chart's own
    // units: the same move applied from each ship's own place, with the bearing rounded to
    // the degree, would scatter the ships by up to a ninetieth of the distance moved.
    const TGeoPos from = flag->Position();
    for (TFightingShip* ship : division.Ships) {
        if (ship == flag) {
            continue;
        }
        // Bearing and range are measured from the flagship's old place to the ship, then laid off
        // again from the new point, which keeps the division's shape.
        const TGeoPos moved =
            map::DestinationPoint(point, map::InitialBearing(from, ship->Position()),
                                  map::GreatCircleDistance(from, ship->Position()));
        // A ship whose new place is blocked is put on the flagship's new point rather than left at
        // its old place.
        ship->SetPosition(chart.IsBlocked(moved, combat::MineSide(ship)) ? point : moved);
    }
    // `from` is a copy, so moving the flagship last does not disturb the offsets. The track starts
    // only after every ship has its new place.
    flag->SetPosition(point);
    engine::StartDivisionTrack(division);
}

void MoveToCorePoint(TBattleState& world, TDivision& division) {
    try {
        // Any exception from the core station computation leaves the division where it was and is
        // shown as an error naming the division.
        MoveDivisionTo(world, division, combat::CoreStartPoint(division, world));
    } catch (const std::exception& e) {
        world.Messages().Error("Error in MoveToCorePoint procedure! \n" + division.DivisionName +
                               "\n" + e.what());
    }
}

void MoveToSupportPoint(TBattleState& world, TDivision& division) {
    // LeadDiv holds an id resolved from the lead's name. If the lead is gone, a warning is given
    // and the division does not move.
    TDivision* lead = world.FindDivision(division.LeadDiv);
    if (lead == nullptr) {
        world.Messages().Warn(division.DivisionName + " No screened division!");
        return;
    }
    MoveTo(world, division, combat::SupportPoint(division, *lead, world));
    // The support point drops a lead it cannot work from.
    if (division.LeadDiv && lead->Formation == combat::formScreen) {
        // The spread runs only when the lead, not the division itself, is in screen formation, and
        // only if LeadDiv is still set after SupportPoint.
        SpreadScreen(world, division);
    }
}

void MoveToScoutPoint(TBattleState& world, TDivision& division) {
    TDivision* lead = world.FindDivision(division.LeadDiv);
    if (lead == nullptr) {
        world.Messages().Warn("No screened division!");
        return;
    }
    // ScoutPoint takes the lead by pointer and may find no point, in which case the division does
    // not move. A point it finds is set back along the reciprocal of the division's course: on
    // course 90, the division starts 100 yards from its station on bearing 270.
    if (auto point = combat::ScoutPoint(division, lead, world)) {
        MoveDivisionTo(
            world, division,
            MovePoint(*point, AddBearing(division.Course, 180), kScoutStartSetBackYards));
    }
    // The spread runs even when no scout point was found, using wherever the division already
    // stands.
    if (division.Formation == combat::formScreen) {
        SpreadScreen(world, division);
    }
}

void MoveToScreenPoint(TBattleState& world, TDivision& division) {
    TDivision* lead = world.FindDivision(division.LeadDiv);
    if (lead == nullptr) {
        world.Messages().Warn("No screened division!");
        return;
    }
    MoveTo(world, division, combat::ScreenPoint(division, *lead, world));
    if (division.Formation == combat::formScreen) {
        SpreadScreen(world, division);
    }
}

void MoveToStation(TBattleState& world, TDivision& division) {
    // Roles without a case leave the division where the file put it.
    switch (division.Role) {
    case combat::roleCore:
        MoveToCorePoint(world, division);
        break;
    case combat::roleSupport:
        MoveToSupportPoint(world, division);
        break;
    case combat::roleScout:
        MoveToScoutPoint(world, division);
        break;
    case combat::roleScreen:
        MoveToScreenPoint(world, division);
        break;
    default:
        break;
    }
}

void PlaceShipsInFormation(TBattleState& world, TDivision& division) {
    try {
        // Every ship takes the division's course as its ordered course before the land-target
        // check, so land targets get it too.
        for (TFightingShip* ship : division.Ships) {
            ship->OrderedCourse = division.Course;
        }
        const TFightingShip* flag = division.Flagship();
        // Land targets stay where they stand.
        if (flag == nullptr || IsLandTarget(flag)) {
            return;
        }
        // Search lines and screens are set back from their station points by different amounts:
        // 100 and 200 yards astern.
        switch (division.Formation) {
        case combat::formLineAhead:
            combat::PlaceLineAhead(division);
            break;
        case combat::formSearchLine:
            combat::UpdateSearchLinePoints(division, world);
            PlaceShipsAtScreenPoints(world, division, kSearchLineSetBackYards);
            break;
        case combat::formScreen:
            // A screen without a lead has nothing to form around and keeps its file positions,
            // though its track still starts below.
            if (division.LeadDiv) {
                combat::UpdateScreenPoints(division, world);
                PlaceShipsAtScreenPoints(world, division, kScreenSetBackYards);
            }
            break;
        case combat::formLineAbreast:
            // Line abreast is only reported: the ships keep their places, but their track still
            // starts below.
            world.Messages().Inform("No automatic placement for formation: " +
                                    combat::FormationText(combat::formLineAbreast));
            break;
        default:
            break;
        }
        engine::StartDivisionTrack(division);
    } catch (const std::exception& e) {
        world.Messages().Error(core::ProcedureErrorText(
            "PlaceShipsInFormation", "Division: " + division.DivisionName, e.what()));
    }
}

void PlaceShipsAtScreenPoints(TBattleState& world, TDivision& division, double setBackYards) {
    try {
        TFightingShip* flag = division.Flagship();
        if (flag == nullptr || IsLandTarget(flag)) {
            return;
        }
        map::TGlobe& chart = world.Chart;
        // This bearing astern of the division's course serves blocked stations, column followers
        // and the set-back; on course 45 it is 225.
        const int astern = AddBearing(division.Course, 180);
        flag->SetCourse(division.Course);
        flag->OrderedCourse = division.Course;
        // Index 0 is left in place. Each ship from index 1 on takes the station point with the
        // same index.
        for (std::size_t i = 1; i < division.Ships.size(); ++i) {
            TFightingShip* ship = division.Ships[i];
            // Land targets keep their places but still take up an index, so the ships after them
            // keep their matching stations.
            if (IsLandTarget(ship)) {
                continue;
            }
            TGeoPos station;
            // Ships past the end of StationPoints follow in a column, each trailing the
            // already-moved ship before it. With three station points and five ships, ship 3
            // trails ship 2 and ship 4 trails ship 3, one line spacing apart.
            if (i < division.StationPoints.size()) {
                station = division.StationPoints[i];
                if (chart.IsBlocked(station, combat::MineSide(ship))) {
                    // All ships with blocked stations share this one point, 200 yards astern of
                    // the flagship.
                    station = MovePoint(flag->Position(), astern, kBlockedStationYards);
                }
            } else {
                // More ships than stations: the rest follow in a column.
                station =
                    MovePoint(division.Ships[i - 1]->Position(), astern, combat::kLineSpacingYards);
            }
            const TGeoPos setBack = MovePoint(station, astern, setBackYards);
            // If the set-back point is blocked, the ship stays on the station itself.
            ship->SetPosition(chart.IsBlocked(setBack, combat::MineSide(ship)) ? station : setBack);
            ship->SetCourse(division.Course);
            ship->OrderedCourse = division.Course;
        }
        engine::StartDivisionTrack(division);
    } catch (const std::exception&) {
        world.Messages().Error("Error in PlaceShipsAtScreenPoints\nDivision: " +
                               division.DivisionName);
    }
}

} // namespace tarnwake::scenario
