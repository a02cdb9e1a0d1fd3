/*
 * Works out where a division's ships should steer: placing them in line ahead, filling per-ship
 * station points for search lines, scouts, screens and supports, and finding the single point a
 * division steers for relative to its lead. The station functions rebuild division.StationPoints
 * from the flagship, one point per ship. The point functions return a position or nothing, and
 * when the lead has no ships they drop the lead so the division becomes independent. Every
 * position is a MovePoint offset on a bearing taken relative to a course. Several of these
 * functions catch exceptions, report them through the context's messages and return without a
 * point.
 */
#include "combat/Stations.h"

#include "combat/BattleContext.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "core/Messages.h"
#include "core/Rounding.h"
#include "designs/NationsTable.h"
#include "map/Geometry.h"
#include "map/Globe.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace tarnwake::combat {

using designs::TShipType;
using map::AddBearing;
using map::MovePoint;
using map::TGeoPos;

namespace {

// Caps the walk up the lead chain in LeadPoint, so divisions that lead each other in a cycle
// cannot loop forever.
constexpr int kMaxLeadChain = 100;
constexpr int kSearchLineStations = 10;
constexpr int kLastSupportStation = 9;

// Station i is read only by ship i of the division: points past the last ship are not worked
// out (a division's stations are found again on every steering sub-step).
bool AllStationsSet(const TDivision& division) {
    // Filling stops once there is a point for each ship. A four-ship division, for example, gets
    // at most four points.
    return division.StationPoints.size() >= division.Ships.size();
}
// Beyond this range LeadPoint stops keeping station and steers to close the lead.
constexpr double kFollowRangeYards = 20000.0;

// The divisions of a role on one lead, in list order, and this division's number among them.
struct TPlaceAmong {
    int count = 0;
    int number = 0;     // 1-based; 0 when the division itself is not among them
    int beforeLead = 0; // how many of them stand before the lead in the list
};

// Walks every division in the context's order and counts those with the given role that are led by
// lead. beforeLead counts the ones met before the lead itself. For example, in the list [S1, L,
// S2] with S1 and S2 as matches, count is 2 and beforeLead is 1, and S2 gets number 2.
TPlaceAmong PlaceAmong(const TDivision& division, const TDivision& lead, int role,
                       IBattleContext& context) {
    TPlaceAmong place;
    bool leadSeen = false;
    for (const TDivision* d : context.AllDivisions()) {
        // The lead is marked as seen before the role test, so if the lead itself qualifies it is
        // not counted as standing before itself.
        leadSeen = leadSeen || d == &lead;
        if (d->Role != role || !d->LedBy(lead)) {
            continue;
        }
        ++place.count;
        if (!leadSeen) {
            ++place.beforeLead;
        }
        if (d == &division) {
            place.number = place.count;
        }
    }
    return place;
}

void DropLead(TDivision& division) {
    division.LeadDiv = {};
    division.Role = roleIndependent;
}

// The relative bearing of a ship's main target from its bow.
int TargetBearing(const TFightingShip& ship, IBattleContext& context) {
    return ship.GetBearingToShip(context.TargetOf(ship, batteryMain), context.Messages());
}

} // namespace

// Every ship takes the division course. Each ship after the first is placed kLineSpacingYards
// astern of the one before, so the first ship keeps its position.
void PlaceLineAhead(TDivision& division) {
    division.TurnTogether = false;
    TFightingShip* previous = nullptr;
    for (TFightingShip* ship : division.Ships) {
        ship->SetCourse(division.Course);
        ship->OrderedCourse = division.Course;
        if (previous != nullptr) {
            ship->SetPosition(MovePoint(previous->Position(), AddBearing(division.Course, 180),
                                        kLineSpacingYards));
        }
        previous = ship;
    }
}

void UpdateSearchLinePoints(TDivision& division, IBattleContext& context) {
    try {
        const TFightingShip* flag = division.Flagship();
        if (flag == nullptr) {
            return;
        }
        // Ships spread so that each sees a little past the halfway mark to its neighbour.
        const double s = std::min(20000.0, std::max(3000.0, 0.95 * context.VisibilityRange(*flag)));
        const int course = division.Course;
        const int towardOdd = course <= 180 ? AddBearing(course, 90) : AddBearing(course, -90);
        const int towardEven = course <= 180 ? AddBearing(course, -90) : AddBearing(course, 90);
        division.StationPoints.clear();
        const map::TSpherePoint& from = flag->SpherePosition();
        for (int i = 1; i <= kSearchLineStations && !AllStationsSet(division); ++i) {
            const bool odd = i % 2 == 1;
            // Odd stations go to one beam and even stations to the other, stepping out in pairs.
            // Stations 1 and 2 lie s out, stations 3 and 4 lie 2s out, station 5 lies 3s out, and
            // so on, all measured from the flagship.
            const int steps = odd ? i / 2 + 1 : (i - 1) / 2 + 1;
            division.StationPoints.push_back(
                MovePoint(from, odd ? towardOdd : towardEven, s * steps));
        }
    } catch (const std::exception&) {
        context.Messages().Error("Error in UpdateSearchLinePoints procedure!");
    }
}

void UpdateScreenPoints(TDivision& division, IBattleContext& context) {
    try {
        // A division with no lead that is not on patrol becomes independent. A patrol division
        // goes on, but its station points are then cleared and it returns without filling them,
        // because patrol is not one of the handled roles.
        if (!division.LeadDiv && division.Role != rolePatrol) {
            division.Role = roleIndependent;
            return;
        }
        const TFightingShip* flag = division.Flagship();
        if (flag == nullptr) {
            return;
        }
        division.StationPoints.clear();
        const TDivision* lead = context.FindDivision(division.LeadDiv);
        if (lead == nullptr || (division.Role != roleScout && division.Role != roleScreen &&
                                division.Role != roleSupport)) {
            return;
        }
        const int c = lead->Course;
        const TGeoPos own = flag->Position();
        const map::TSpherePoint& from = flag->SpherePosition();
        // Station 0 is the flagship's own position, so ship 0 holds where it is while the others
        // take offsets from it.
        division.StationPoints.push_back(own);
        struct TOffset {
            int x;
            double k;
        };
        // Each offset is a bearing relative to the lead's course plus a multiple of the base
        // distance b. Adding stops as soon as every ship has a point.
        const auto addAll = [&](double b, std::initializer_list<TOffset> offsets) {
            for (const TOffset& o : offsets) {
                if (AllStationsSet(division)) {
                    return;
                }
                division.StationPoints.push_back(MovePoint(from, AddBearing(c, o.x), o.k * b));
            }
        };
        if (division.Role == roleScout) {
            // The scout base distance is 80% of visibility and at least 2000 yards. For example,
            // visibility 10000 gives b = 8000, so a two-ship scout puts its second ship 6400 yards
            // away on relative bearing 270.
            const double b = std::max(2000.0, 0.8 * context.VisibilityRange(*flag));
            if (division.Ships.size() == 2) {
                addAll(b, {{270, 0.8}});
            } else {
                addAll(b, {{260, 0.7},
                           {100, 0.7},
                           {230, 1.1},
                           {130, 1.1},
                           {200, 1.6},
                           {160, 1.6},
                           {180, 0.2},
                           {190, 0.3}});
            }
        } else if (division.Role == roleScreen) {
            const TFightingShip* leadFlag = lead->Flagship();
            // The screen base distance is the range from the own flagship to the lead's flagship,
            // capped at 5000. It is 5000 when the lead has no flagship.
            const double range =
                leadFlag != nullptr ? map::RangeYards(own, leadFlag->Position()) : 5000.0;
            addAll(std::min(5000.0, range), {{260, 0.7},
                                             {100, 0.7},
                                             {230, 1.1},
                                             {130, 1.1},
                                             {200, 1.6},
                                             {160, 1.6},
                                             {180, 0.2},
                                             {190, 0.4},
                                             {190, 0.6}});
        } else {
            // Support: a column astern of each of the lead's ships, then on astern of its flag.
            const int astern = AddBearing(c, 180);
            // The support's first points lie one spacing astern of each lead ship in turn. Any
            // further ships then take points i spacings astern of the lead's flagship, with i
            // starting at the lead's ship count minus one and running up to 9.
            for (const TFightingShip* s : lead->Ships) {
                if (AllStationsSet(division)) {
                    return;
                }
                division.StationPoints.push_back(
                    MovePoint(s->SpherePosition(), astern, kLineSpacingYards));
            }
            if (const TFightingShip* leadFlag = lead->Flagship()) {
                for (int i = static_cast<int>(lead->Ships.size()) - 1;
                     i <= kLastSupportStation && !AllStationsSet(division); ++i) {
                    division.StationPoints.push_back(
                        MovePoint(leadFlag->SpherePosition(), astern, i * kLineSpacingYards));
                }
            }
        }
    } catch (const std::exception&) {
        context.Messages().Error("Error in UpdateScreenPoints procedure! " + division.DivisionName);
    }
}

std::optional<TGeoPos> SupportPoint(TDivision& division, TDivision& lead, IBattleContext& context) {
    try {
        if (!lead.HasShips()) {
            DropLead(division);
            return std::nullopt;
        }
        // k is this division's place among the lead's supports, raised to at least 1 when it is
        // not among them. k picks both the formation and the distance out.
        const TPlaceAmong place = PlaceAmong(division, lead, roleSupport, context);
        const int k = std::max(place.number, 1);
        const TFightingShip* ownFlag = division.Flagship();
        const bool battleCruiser = ownFlag != nullptr && ownFlag->ShipType == TShipType::BC;
        // Only the first support that is not a battlecruiser division copies the lead's screen or
        // search-line formation, and only when the lead has more than one ship. Every other case
        // sails in line ahead.
        if (k == 1 && lead.Formation == formScreen && lead.Ships.size() > 1 && !battleCruiser) {
            division.Formation = formScreen;
        } else if (k == 1 && lead.Formation == formSearchLine && lead.Ships.size() >= 2 &&
                   !battleCruiser) {
            division.Formation = formSearchLine;
        } else {
            division.Formation = formLineAhead;
        }

        TFightingShip& s = *lead.Flagship();
        const int c = s.Course();
        // Each further support division keeps 800 yards east of the one before.
        const auto shifted = [k](TGeoPos p) { return k >= 2 ? MovePoint(p, 90, k * 800.0) : p; };
        if (s.LightState == kLightNight && context.NationOf(s).NightFighting <= 0) {
            // Navies untrained for night action kept their supports close at night.
            const double distance = s.ShipType > TShipType::B ? 2000.0 : 6000.0;
            return shifted(MovePoint(s.Position(), AddBearing(c, 170), distance));
        }
        if (context.WeatherCode() < 2 && s.Nation != 0) {
            return shifted(MovePoint(s.Position(), AddBearing(c, 170), 3000.0));
        }
        if (k == 1 && lead.Ships.size() == 1 && !s.Targets[batteryMain] && !s.LayingMinefield()) {
            // A lone lead ship that is neither firing its main battery nor laying mines takes its
            // single support 800 yards dead astern.
            return MovePoint(s.Position(), AddBearing(c, 180), 800.0);
        }
        int a = lead.SupportSideAngle;
        // While engaged, the support side is chosen from the target's bearing. The lead also
        // stores 260 or 100 in SupportSideAngle, and later calls use that value while the lead is
        // not engaged. The distance is k * 1200 yards, so k = 2 gives 2400.
        if (s.Targets[batteryMain]) {
            // Keep to the disengaged side: the quarter away from the enemy.
            if (TargetBearing(s, context) <= 180) {
                a = 300;
                lead.SupportSideAngle = 260;
            } else {
                a = 60;
                lead.SupportSideAngle = 100;
            }
        }
        return MovePoint(s.Position(), AddBearing(c, a), k * 1200.0);
    } catch (const std::exception&) {
        // Clears only the lead link and leaves the role unchanged, unlike DropLead.
        division.LeadDiv = {};
        return std::nullopt;
    }
}

std::optional<TGeoPos> ScoutPoint(TDivision& division, TDivision* lead, IBattleContext& context) {
    try {
        if (!division.LeadDiv || lead == nullptr) {
            division.Role = roleIndependent;
            return std::nullopt;
        }
        if (!lead->HasShips()) {
            DropLead(division);
            return std::nullopt;
        }
        const TFightingShip& leadFlag = *lead->Flagship();
        // The scout distance is 80% of the lead flagship's visibility, rounded, and at least 2000
        // yards.
        const double d = std::max<double>(
            2000.0, static_cast<double>(core::Round(0.8 * context.VisibilityRange(leadFlag))));
        const TPlaceAmong place = PlaceAmong(division, *lead, roleScout, context);
        const int n = place.count;
        const int k = place.number;
        // The scouts fan out ahead of the lead, evenly across its bow.
        static const std::vector<std::vector<int>> kFans = {{},
                                                            {0},
                                                            {-45, 45},
                                                            {-60, 0, 60},
                                                            {-90, -30, 30, 90},
                                                            {-90, -45, 0, 45, 90},
                                                            {-110, -70, -30, 30, 70, 110}};
        // For 2 to 6 scouts, scout k takes kFans[n][k - 1]; for example, scout 3 of 3 goes 60
        // degrees to starboard of the lead's course. A single scout goes dead ahead, or 20 degrees
        // off when its division has two ships. More than six scouts, or a division not among them,
        // also get 0.
        int x = 0;
        if (n == 1) {
            x = division.Ships.size() == 2 ? 20 : 0;
        } else if (n >= 2 && n < static_cast<int>(kFans.size()) && k >= 1 && k <= n) {
            x = kFans[static_cast<std::size_t>(n)][static_cast<std::size_t>(k - 1)];
        }
        const int bearing = AddBearing(lead->Course, x);
        TGeoPos station = MovePoint(leadFlag.Position(), bearing, d);
        if (const TFightingShip* aimed = context.TargetOf(leadFlag, batteryMain)) {
            const TGeoPos target = aimed->Position();
            // When the station would lie nearer the lead's target than the lead's flagship does,
            // it is pulled back to half distance on the same bearing.
            if (map::RangeYards(station, target) < map::RangeYards(leadFlag.Position(), target)) {
                station = MovePoint(leadFlag.Position(), bearing, d / 2);
            }
        }
        // Land ahead of the station: close in and follow in line ahead.
        const TFightingShip* ownFlag = division.Flagship();
        map::TGlobe& globe = context.Globe();
        const TGeoPos ahead = MovePoint(station, lead->Course, 5000.0);
        const auto fallBack = [&](const TGeoPos& from) {
            station = MovePoint(from, bearing, 2000.0);
            division.Formation = formLineAhead;
            division.TurnTogether = false;
        };
        // Both checks use the own flagship's mine side. When the point 5000 yards ahead of the
        // station is blocked, the station moves 2000 yards past that point along the fan bearing.
        // When that station is itself blocked, it moves on another 2000, and each fallback
        // switches the division to line ahead.
        if (globe.IsBlocked(ahead, MineSide(ownFlag))) {
            fallBack(ahead);
        }
        if (globe.IsBlocked(station, MineSide(ownFlag))) {
            fallBack(station);
        }
        return station;
    } catch (const std::exception&) {
        context.Messages().Error("Error in GetscoutPoint procedure!");
        return std::nullopt;
    }
}

std::optional<TGeoPos> ScreenPoint(TDivision& division, TDivision& lead, IBattleContext& context) {
    if (!lead.HasShips()) {
        DropLead(division);
        return std::nullopt;
    }
    const TPlaceAmong place = PlaceAmong(division, lead, roleScreen, context);
    const TFightingShip& s = *lead.Flagship();
    if (s.Targets[batteryMain]) {
        // Engaged: the screen draws ahead on the bow away from the enemy.
        const int x = TargetBearing(s, context) <= 180 ? 315 : 45;
        division.Formation = formLineAhead;
        // The distance uses the total number of screens, not this division's place. For example,
        // two screens both steer 3000 yards out on the disengaged bow.
        return MovePoint(s.Position(), AddBearing(s.Course(), x), place.count * 1500.0);
    }
    const TFightingShip* ownFlag = division.Flagship();
    // Any screen listed before the lead, or a battlecruiser division, sails in line ahead. Its
    // point is ahead of the lead's flagship by its own ship count times the line spacing plus 2000
    // yards; five ships, for example, give five spacings plus 2000.
    if (place.beforeLead > 0 || (ownFlag != nullptr && ownFlag->ShipType == TShipType::BC)) {
        division.Formation = formLineAhead;
        division.TurnTogether = false;
        return MovePoint(s.Position(), s.Course(),
                         static_cast<double>(division.Ships.size()) * kLineSpacingYards + 2000.0);
    }
    division.Formation = formScreen;
    const bool night = ownFlag != nullptr && ownFlag->LightState == kLightNight;
    // Only the own flagship's light state decides the night distance.
    return MovePoint(s.Position(), s.Course(), night ? 2000.0 : 3000.0);
}

std::optional<TLeadPoints> LeadPoint(TDivision& division, IBattleContext& context) {
    const TDivision* lead = context.FindDivision(division.LeadDiv);
    const TFightingShip* ownFlag = division.Flagship();
    if (lead == nullptr || lead->Flagship() == nullptr || ownFlag == nullptr) {
        context.Messages().Warn(
            "No lead division or flagship for lead point calculation!\rDivision: " +
            division.DivisionName);
        return std::nullopt;
    }
    const TFightingShip& leadFlag = *lead->Flagship();
    const double r = RangeYards(*ownFlag, leadFlag);
    if (r > kFollowRangeYards) {
        // Far astern: close the lead by steering for the point halfway along its track ahead.
        const TGeoPos p = PointAhead(leadFlag, static_cast<int>(r) / 2);
        return TLeadPoints{p, p};
    }
    TForce* force = context.FindForce(division.Force);
    if (division.AbeamStation(context) && force != nullptr && force->ForceFlagship() != nullptr) {
        // k starts at 1 and grows by one for each core division met going up from the lead. A core
        // lead whose own lead is not core gives k = 2, which places the point 6000 yards to
        // starboard of the force flagship's ordered course.
        int k = 1;
        const TDivision* up = lead;
        for (int steps = 0; up != nullptr && up->Role == roleCore && steps < kMaxLeadChain;
             ++steps) {
            ++k;
            up = context.FindDivision(up->LeadDiv);
        }
        const TFightingShip& f = *force->ForceFlagship();
        const TGeoPos p = MovePoint(f.Position(), AddBearing(f.OrderedCourse, 90), k * 3000.0);
        // The second point lies 8000 yards on from the first along the force flagship's present
        // course.
        return TLeadPoints{p, MovePoint(p, f.Course(), 8000.0)};
    }
    if (ownFlag->ShipType == TShipType::TR && leadFlag.ShipType == TShipType::TR) {
        // Merchant ships in convoy sail in columns abreast.
        const TGeoPos p =
            MovePoint(leadFlag.Position(), AddBearing(leadFlag.OrderedCourse, 90), 3000.0);
        return TLeadPoints{p, MovePoint(p, leadFlag.OrderedCourse, 2000.0)};
    }
    const TFightingShip& rear = *lead->RearShip();
    const int toUs = TrueBearing(rear, *ownFlag);
    // Otherwise the division steers for a point 1000 yards from the lead's rear ship toward its
    // own flagship, paired with the rear ship's position.
    return TLeadPoints{MovePoint(rear.Position(), toUs, 1000.0), rear.Position()};
}

TGeoPos CoreStartPoint(TDivision& division, IBattleContext& context) {
    const TDivision* lead = context.FindDivision(division.LeadDiv);
    const TFightingShip* ownFlag = division.Flagship();
    if (lead == nullptr || lead->Flagship() == nullptr) {
        context.Messages().Warn(
            "No lead division or flagship for core division start point calculation!\rDivision: " +
            division.DivisionName);
        // With no usable lead, the division starts where its flagship is, or at a
        // default-constructed position when it has no flagship.
        return ownFlag != nullptr ? ownFlag->Position() : TGeoPos{};
    }
    if (division.AbeamStation(context)) {
        // An abeam division starts 3000 yards to starboard of the lead's flagship. Any other
        // division starts 1000 yards astern of the lead's rear ship.
        return MovePoint(lead->Flagship()->Position(), AddBearing(lead->Course, 90), 3000.0);
    }
    return MovePoint(lead->RearShip()->Position(), AddBearing(lead->Course, 180), 1000.0);
}

} // namespace tarnwake::combat
