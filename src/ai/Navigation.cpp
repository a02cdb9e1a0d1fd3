/*
 * Finds courses for the division AI: it tests whether a course runs into sighted enemies or land,
 * and widens the search from a wanted course until one passes. CourseClearOfEnemies thins the
 * sighted list by side, type, range and bearing, and hands only the ships dead on the course to
 * the costlier CoursesDiverge. TryCourse, TryCourseAvoidClose, TryForHome and the land searches
 * build on EitherSide. EitherSide writes the course only when a candidate passes, so every turn in
 * a chain is measured from the starting course. FollowLead, KeepTargetInArc, StanceCourseCheck and
 * EnemyRelativeBearing answer station, gun-arc and fouling questions for the stance logic.
 */
#include "ai/Navigation.h"

#include "ai/DecisionContext.h"
#include "ai/EnemyKnowledge.h"
#include "ai/Measures.h"
#include "campaign/SearchArea.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "combat/Stations.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "engine/BattleState.h"
#include "map/Geometry.h"
#include "map/Globe.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tarnwake::ai {

using combat::TDivision;
using combat::TFightingShip;
using designs::TShipType;

namespace {

constexpr int kReverse = 180;
// Sector() adds the half sector before dividing, so each 90-degree sector is centred on the bow, a
// beam or the stern rather than starting there.
constexpr int kDegreesPerSector = 90;
constexpr int kHalfSector = 45;

// CoursesDiverge: running within 40 degrees of straight away opens the range; heading within
// 29 degrees of the other closes it; courses within 9 degrees of each other are a chase.
constexpr int kRunningAwayAngle = 40;
constexpr int kHeadingAtAngle = 29;
constexpr int kParallelAngle = 9;
// The gap may shrink by less than a twentieth and still count as opening.
constexpr double kOpeningFactor = 1.05;

// Enemies that matter to a course: within 15,000 yards, capital ships within 24,000.
constexpr int kNearEnemyYards = 14999;
// Both limits are tested as range > limit on whole yards, so 15,000 yards is already out for most
// types and 24,000 for capital ones.
constexpr int kFarCapitalYards = 23999;

// TryCourse: the turns tried either side of the course, and how strict each stage is.
constexpr int kFirstTurn = 20;
constexpr int kSecondTurn = 30;
constexpr int kThirdTurn = 50;
// These turns are tried only when minAngle exceeds kThirdStageAngle, after ±50, and each is tried
// at minAngle lowered by kWideTurnEasing.
constexpr std::array<int, 3> kWideTurns{80, 120, 160};
constexpr int kWideTurnEasing = 5;
constexpr int kSecondStageAngle = 20;
constexpr int kThirdStageAngle = 29;

// TryCourseAvoidClose: each turn tried either side, the clearance it needs, and from which
// largest deviation it is tried.
struct TAvoidStep {
    int Turn;
    int Angle;
    // A step runs only while maxDeviation is greater than this; -1 admits every maxDeviation from
    // 0 up.
    int AboveDeviation;
};
// AboveDeviation never falls from one step to the next, so once a step is out every later one is
// too, and the search stops at the first. Example: maxDeviation 50 tries the course, ±20, ±40 and
// ±70, then returns before ±100 without turning about.
constexpr std::array<TAvoidStep, 6> kAvoidSteps{
    {{0, 90, -1}, {20, 90, -1}, {40, 80, 20}, {70, 80, 40}, {100, 80, 70}, {150, 70, 70}}};

// Land searches step 10 degrees either side.
constexpr int kLandSearchStep = 10;

// TryForHome: the clearance a course home needs, strict near the goal course and a little less
// further off it; less in a protected zone of the side's own, and less again for a division
// others follow.
constexpr int kHomeStrictAngle = 120;
constexpr int kHomeLooseAngle = 110;
// It is subtracted from both angles, so in the side's own protected zone the strict test needs 80
// degrees and the loose one 70.
constexpr int kProtectedZoneMargin = 40;
constexpr int kFollowedMargin = 5;
constexpr int kHomeNearTurn = 20;
// These turns are tried at the loose angle once the home course itself and ±20 have failed at the
// strict angle; each turn is measured from the home course.
constexpr std::array<int, 5> kHomeWideTurns{30, 50, 70, 90, 120};
// A waypoint on the way home must be more than this far off to be worth steering for.
constexpr double kHomeWaypointYards = 5000.0;
// The main force is worth making for when it lies this near and within this angle of home.
constexpr double kMainForceYards = 350000.0;
constexpr int kMainForceAngle = 90;
// The search for a land-free way to the main force flagship runs in 10-degree steps to this many
// degrees each side, which is one step each way.
constexpr int kMainForceSearch = 10;

// FollowLead.
constexpr int kMixUpPercent = 5;
constexpr int kMixUpStunPercent = 40;
constexpr int kMixUpStunMinutes = 4;
constexpr int kFollowLeadFlagshipAngle = 20;
constexpr int kCloseOnLeadSlowing = 5;
constexpr double kOnFollowPointYards = 300.0;
constexpr double kAbaftFollowPointYards = 800.0;
constexpr double kFarFollowPointYards = 1000.0;
constexpr int kFarSpeedStep = 4;
constexpr int kNearSpeedStep = 2;
constexpr int kBeam = 90;

// KeepTargetInArc: the guns bear from 45 to 135 degrees either side; a correction is rounded
// out by 3 degrees more.
constexpr int kArcForward = 45;
constexpr int kArcAft = 135;
constexpr int kArcAftPort = 225;
constexpr int kArcForwardPort = 315;
// The margin is added beyond the exact edge of the arc, so after the turn the target stands inside
// the 45..135 band rather than on its limit.
constexpr int kArcMargin = 3;

// StanceCourseCheck: a battleship of the own side this near and this fine on a course fouls it.
constexpr std::array<int, 7> kFlagDivisionCourses{0, 20, -20, 50, -50, 80, -80};
constexpr double kFoulingYards = 6000.0;
// A battleship within 6,000 yards whose bearing lies within 14 degrees of a course blocks that
// course.
constexpr int kFoulingAngle = 14;

int Range(const TDecisionContext& context, const TFightingShip& a, const TFightingShip& b) {
    // Gives the range in whole yards; the divergence and near-enemy tests below read the unrounded
    // SightingPairs.Range instead.
    return context.World.SightingPairs.RoundedRange(a, b);
}

int Bearing(const TDecisionContext& context, const TFightingShip& a, const TFightingShip& b) {
    return context.World.SightingPairs.Bearing(a, b);
}

int Relative(int bearing, const TFightingShip& from) {
    // Gives the bearing off this ship's bow; for example, true bearing 30 from a ship on course
    // 350 gives 40.
    return map::AddBearing(bearing, -from.Course());
}

bool Capital(TShipType type) {
    // Every type whose index is at or before CA's counts as capital.
    return designs::TypeIndex(type) <= designs::TypeIndex(TShipType::CA);
}

bool Blocked(const TDecisionContext& context, const TFightingShip& ship, int course, double yards) {
    // Only the end point, `yards` along `course`, is tested, for the ship's side; callers that
    // need the track sample it themselves.
    return context.World.Chart.IsBlocked(map::MovePoint(ship.Position(), course, yards), ship.Side);
}

// Calls `clear` with course + turn and then course - turn; the first that is clear becomes the
// course.
template <typename Clear> bool EitherSide(int& course, int turn, int angle, Clear&& clear) {
    // The positive turn, to starboard, goes first, so it wins when both sides are clear. `course`
    // changes only on success, so callers can chain widening turns that all start from the same
    // course.
    for (const int sign : {1, -1}) {
        const int candidate = map::AddBearing(course, sign * turn);
        if (clear(candidate, angle)) {
            course = candidate;
            return true;
        }
    }
    return false;
}

bool InProtectedZone(const engine::TBattleState& world, const TFightingShip& ship) {
    // True when the ship stands inside any protected-zone search area that belongs to its own
    // side.
    return std::any_of(world.SearchAreas.begin(), world.SearchAreas.end(), [&](const auto& area) {
        return area->Side == ship.Side && area->Category == campaign::saProtectedZone &&
               area->Area.ContainsPoint(ship.Position());
    });
}

// Some division of the force follows this one in its line (detached ships aside).
bool Followed(const engine::TBattleState& world, const TDivision& division) {
    const combat::TForce* force = world.FindForce(division.Force);
    if (force == nullptr) {
        return false;
    }
    return std::any_of(force->Divisions.begin(), force->Divisions.end(), [&](const TDivision* d) {
        // The '*' in a division name is the detached mark; Detached() in the stance code reads the
        // same mark.
        return d->LedBy(division) && d->Role == combat::roleCore &&
               d->DivisionName.find('*') == std::string::npos;
    });
}

} // namespace

int Sector(int relative) {
    // Maps a relative bearing of 0..359 to sector 1 ahead (315..44), 2 starboard (45..134), 3
    // astern (135..224) or 4 port (225..314). Example: 350 gives (395 % 360) / 90 + 1 = 1; 200
    // gives 245 / 90 + 1 = 3.
    return ((relative + kHalfSector) % 360) / kDegreesPerSector + 1;
}

bool CoursesDiverge(const TDecisionContext& context, const TFightingShip& ship,
                    const TFightingShip& other, int course) {
    // kPresentCourse asks about the ship's present course rather than a proposed one.
    if (course == kPresentCourse) {
        course = ship.Course();
    }
    const int otherCourse = context.Enemy.Course(other);
    // Near-parallel courses never count as diverging, whatever the geometry: one ship is chasing
    // the other.
    if (map::CourseDifference(course, otherCourse) <= kParallelAngle) {
        return false;
    }
    const int bearing = Bearing(context, ship, other);
    // Within 40 degrees of the reciprocal of his bearing the ship is running straight away, so the
    // courses diverge without the projection below.
    if (map::CourseDifference(course, map::AddBearing(bearing, kReverse)) < kRunningAwayAngle) {
        return true;
    }
    if (map::CourseDifference(course, bearing) <= kHeadingAtAngle) {
        return false;
    }
    // Otherwise both ships are run forward half the present range along their courses and the gaps
    // are compared. Example: with range 10,000 and a projected gap of 9,600, 1.05 × 9,600 = 10,080
    // exceeds 10,000, so the courses diverge; a gap of 9,500 gives 9,975, and they do not.
    const double range = context.World.SightingPairs.Range(ship, other);
    const map::TGeoPos ahead = map::MovePoint(ship.Position(), course, range / 2.0);
    const map::TGeoPos otherAhead = map::MovePoint(other.Position(), otherCourse, range / 2.0);
    return range < kOpeningFactor * map::RangeYards(ahead, otherAhead);
}

bool CourseClearOfEnemies(const TDecisionContext& context, const TFightingShip& ship, int course,
                          int minAngle) {
    // Destroyers take every course as clear of enemies.
    if (ship.ShipType == TShipType::DD) {
        return true;
    }
    for (const TFightingShip* other : combat::ShipsNamed(context.World, ship.Sighted)) {
        if (other->Side == ship.Side) {
            continue;
        }
        // The enemy's type is the one EnemyKnowledge gives; ships believed to be destroyers never
        // block a course.
        const TShipType type = context.Enemy.Type(*other);
        if (type == TShipType::DD) {
            continue;
        }
        const int range = Range(context, ship, *other);
        // A ship is kept only within 14,999 yards, or within 23,999 when its type is capital;
        // every farther ship is ignored.
        if (range > kNearEnemyYards && !(Capital(type) && range <= kFarCapitalYards)) {
            continue;
        }
        // A ship bearing at least minAngle off the course is out of its way.
        if (map::CourseDifference(course, Bearing(context, ship, *other)) >= minAngle) {
            continue;
        }
        // Only an enemy the course would run into is asked whether the course already opens
        // from it: the costly test, for the few that need it.
        if (!CoursesDiverge(context, ship, *other, course)) {
            return false;
        }
    }
    return true;
}

bool CourseClearOfNearEnemies(const TDecisionContext& context, const TFightingShip& ship,
                              int course, int maxRange, int minAngle) {
    // Every ship on the sighted list counts here, whatever its side or type; one nearer than
    // maxRange and within minAngle of the course blocks it.
    for (const TFightingShip* other : combat::ShipsNamed(context.World, ship.Sighted)) {
        if (context.World.SightingPairs.Range(ship, *other) < maxRange &&
            map::CourseDifference(course, Bearing(context, ship, *other)) < minAngle) {
            return false;
        }
    }
    return true;
}

bool TryCourse(const TDecisionContext& context, const TDivision& division, int& course,
               int minAngle) {
    // Without a flagship there is nothing to test from, and `course` is left alone.
    const TFightingShip* flag = division.Flagship();
    if (flag == nullptr) {
        return false;
    }
    bool found = false;
    context.Guarded(
        "TryCourse", [&] { return "Division: " + division.DivisionName; },
        [&] {
            const auto clear = [&](int candidate, int angle) {
                return CourseClearOfEnemies(context, *flag, candidate, angle);
            };
            // The stages widen with minAngle: up to 20, only the course and ±20; up to 29, also
            // ±30; above 29, also ±50, then ±80, ±120 and ±160 at minAngle - 5. Example: course 0
            // with minAngle 90 tries 0, 20, 340, 30, 330, 50 and 310, then 80 and 280 at 85, and
            // so on.
            int tried = course;
            found =
                clear(tried, minAngle) || EitherSide(tried, kFirstTurn, minAngle, clear) ||
                (minAngle > kSecondStageAngle && EitherSide(tried, kSecondTurn, minAngle, clear));
            if (!found && minAngle > kThirdStageAngle) {
                found = EitherSide(tried, kThirdTurn, minAngle, clear);
                for (std::size_t i = 0; !found && i < kWideTurns.size(); ++i) {
                    found = EitherSide(tried, kWideTurns[i], minAngle - kWideTurnEasing, clear);
                }
            }
            // Only a passing candidate replaces the caller's course; on failure the goal stays,
            // and Tried() in the stance code relies on that.
            if (found) {
                course = tried;
            }
        });
    return found;
}

bool TryCourseAvoidClose(const TDecisionContext& context, const TFightingShip& ship, int& course,
                         int maxDeviation, int maxRange) {
    bool found = false;
    context.Guarded(
        "TryCourseAvoidClose", [&] { return "Division: " + ship.IdentifiedName(); },
        [&] {
            const auto clear = [&](int candidate, int angle) {
                return CourseClearOfNearEnemies(context, ship, candidate, maxRange, angle);
            };
            int tried = course;
            for (const TAvoidStep& step : kAvoidSteps) {
                // Returning here leaves both `course` and the result untouched, so the turnabout
                // below is reached only when maxDeviation exceeds 70 and all six steps fail.
                if (maxDeviation <= step.AboveDeviation) {
                    return;
                }
                found = step.Turn == 0 ? clear(tried, step.Angle)
                                       : EitherSide(tried, step.Turn, step.Angle, clear);
                if (found) {
                    course = tried;
                    return;
                }
            }
            // Boxed in on every side: she turns about.
            course = map::AddBearing(ship.OrderedCourse, kReverse);
        });
    return found;
}

bool IsFreeOfLandInDirection(const TDecisionContext& context, const TFightingShip& ship,
                             int distance, int maxDeviation, int& course) {
    // Each candidate is tested along its own track, at its end and halfway there.
    const auto free = [&](int candidate, int) {
        return !Blocked(context, ship, candidate, distance) &&
               !Blocked(context, ship, candidate, distance / 2.0);
    };
    // The angle that EitherSide passes is ignored by these land tests.
    if (free(course, 0)) {
        return true;
    }
    // Headings are tried in 10-degree steps out to maxDeviation, nearest first and starboard
    // before port; on success `course` holds the free heading. Example: maxDeviation 25 tries ±10
    // and ±20, and 0 tries only the course itself.
    for (int k = 1; k <= maxDeviation / kLandSearchStep; ++k) {
        if (EitherSide(course, k * kLandSearchStep, 0, free)) {
            return true;
        }
    }
    return false;
}

std::optional<int> FreeCourseNear(const TDecisionContext& context, const TFightingShip& ship,
                                  int distance, int maxDeviation, int course) {
    // kOrderedCourse asks for the ship's ordered course as the starting point.
    int tried = course == kOrderedCourse ? ship.OrderedCourse : course;
    // Unlike IsFreeOfLandInDirection, only the end point is tested, not the halfway point.
    const auto free = [&](int candidate, int) {
        return !Blocked(context, ship, candidate, distance);
    };
    if (free(tried, 0)) {
        return tried;
    }
    for (int k = 1; k <= maxDeviation / kLandSearchStep; ++k) {
        if (EitherSide(tried, k * kLandSearchStep, 0, free)) {
            return tried;
        }
    }
    return std::nullopt;
}

int AdjustAngleTowardsFriendlyBase(const TDecisionContext& context, const TDivision& division,
                                   int course, int step) {
    const TFightingShip* flag = division.Flagship();
    if (flag == nullptr) {
        return course;
    }
    try {
        map::TGeoPos base;
        std::string title;
        // With no base found, the course is returned unchanged.
        if (!context.World.NearestBase(*flag, base, title)) {
            return course;
        }
        const int toBase = map::BearingBetween(flag->Position(), base);
        // The course turns by exactly `step` toward the side SignedTurn gives for the base; a
        // signed turn of zero counts as starboard.
        return map::AddBearing(course, map::SignedTurn(course, toBase) < 0 ? -step : step);
    } catch (const std::exception& e) {
        // Errors from the base lookup are reported, and the course falls back to the one passed
        // in.
        context.World.Messages().Error(
            std::string("Error in AdjustAngleTowardsFriendlyBase function!\n") + e.what());
    }
    return course;
}

bool TryForHome(const TDecisionContext& context, TDivision& division, int& course) {
    const TFightingShip* flag = division.Flagship();
    // The force is looked up before the flagship check; a missing force only removes the force's
    // home, waypoints and main force from the choice.
    const combat::TForce* force = context.World.FindForce(division.Force);
    if (flag == nullptr) {
        return false;
    }
    bool found = false;
    context.Guarded(
        "TryForHome", [&] { return "Division: " + division.DivisionName; },
        [&] {
            engine::TBattleState& world = context.World;
            const map::TGeoPos at = flag->Position();
            int margin = 0;
            std::optional<map::TGeoPos> goal;
            // In a campaign the goal is the nearest friendly base; outside one, or with no base
            // found, it is the force's home.
            if (world.Campaign) {
                if (InProtectedZone(world, *flag)) {
                    margin = kProtectedZoneMargin;
                }
                map::TGeoPos base;
                std::string title;
                if (world.NearestBase(*flag, base, title)) {
                    goal = base;
                }
            }
            if (!goal && force != nullptr) {
                goal = force->Home;
            }
            if (!goal) {
                return;
            }
            if (Followed(world, division)) {
                margin -= kFollowedMargin;
            }
            int homeCourse = map::BearingBetween(at, *goal);
            // Only while the flagship sights nothing: the first waypoint from the division's own
            // index on that lies nearer the goal than the flagship and more than 5,000 yards off
            // becomes the course, so the way home follows the planned track.
            if (force != nullptr && flag->Sighted.empty()) {
                const double fromGoal = map::RangeYards(at, *goal);
                for (std::size_t i = static_cast<std::size_t>(std::max(division.WaypointIndex, 0));
                     i < force->Waypoints.size(); ++i) {
                    const map::TGeoPos& waypoint = force->Waypoints[i];
                    if (map::RangeYards(waypoint, *goal) < fromGoal &&
                        map::RangeYards(at, waypoint) > kHomeWaypointYards) {
                        homeCourse = map::BearingBetween(at, waypoint);
                        break;
                    }
                }
            }
            // The main force flagship replaces the course when it lies within 90 degrees of it and
            // under 350,000 yards, and a land-free way exists at half that range within ±10
            // degrees; the land search may bend that bearing.
            combat::TForce* mainForce =
                force != nullptr ? context.World.FindForce(force->MainForce) : nullptr;
            if (mainForce != nullptr) {
                if (const TFightingShip* mainFlag = mainForce->ForceFlagship()) {
                    int toMain = map::BearingBetween(at, mainFlag->Position());
                    const double range = map::RangeYards(at, mainFlag->Position());
                    if (map::CourseDifference(homeCourse, toMain) < kMainForceAngle &&
                        range < kMainForceYards &&
                        IsFreeOfLandInDirection(context, *flag, static_cast<int>(range / 2.0),
                                                kMainForceSearch, toMain)) {
                        homeCourse = toMain;
                    }
                }
            }
            const auto clear = [&](int candidate, int angle) {
                return CourseClearOfEnemies(context, *flag, candidate, angle);
            };
            const int strict = kHomeStrictAngle - margin;
            const int loose = kHomeLooseAngle - margin;
            int tried = homeCourse;
            // Example outside a protected zone: the home course and ±20 need 120 degrees of
            // clearance, and ±30 to ±120 need 110.
            found = clear(tried, strict) || EitherSide(tried, kHomeNearTurn, strict, clear);
            for (std::size_t i = 0; !found && i < kHomeWideTurns.size(); ++i) {
                found = EitherSide(tried, kHomeWideTurns[i], loose, clear);
            }
            if (found) {
                course = tried;
            } else if (homeCourse == 0) {
                context.Note(division,
                             "Warning - " + division.DivisionName + " Go for home course 0!");
            }
        });
    return found;
}

std::optional<TFollowLead> FollowLead(const TDecisionContext& context, TDivision& division) {
    TFightingShip* flag = division.Flagship();
    const TDivision* lead = context.World.FindDivision(division.LeadDiv);
    // No flagship, no lead division or an empty lead gives no advice.
    if (flag == nullptr || lead == nullptr || !lead->HasShips()) {
        return std::nullopt;
    }
    engine::TBattleState& world = context.World;
    core::TRandomGenerator& random = world.Random();
    // A division without its route has misread the signals: it holds on, and the confusion on
    // the bridge may last a few minutes.
    if (division.WaypointIndex == -1 && random.Random(100) < kMixUpPercent) {
        if (random.Random(100) < kMixUpStunPercent) {
            // The flagship is out of control for Random(4) + 1 minutes; the result keeps the
            // division's present course and sets no speed.
            flag->OutOfControl = random.Random(kMixUpStunMinutes) + 1;
        }
        return TFollowLead{division.Course, std::nullopt, "on FOLLOW LEAD - ADMIN MESSUP"};
    }
    // LeadPoint gives two points: P is steered for and Q sets the speed. Without them there is no
    // advice.
    const std::optional<combat::TLeadPoints> points = combat::LeadPoint(division, world);
    if (!points) {
        return std::nullopt;
    }
    const TFightingShip& leadFlag = *lead->Flagship();
    const map::TGeoPos at = flag->Position();
    const auto offBow = [&](const map::TGeoPos& p) {
        return map::CourseDifference(0, Relative(map::BearingBetween(at, p), *flag));
    };
    // Both angles are measured off the bow, 0..180 to either side.
    const int leadOffBow =
        map::CourseDifference(0, Relative(Bearing(context, *flag, leadFlag), *flag));
    const int stationOffBow = offBow(points->P);
    TFollowLead follow;
    // When the lead flagship lies nearer the bow than P, and P is more than 20 degrees off it, the
    // division steers at the flagship itself. Closer than the lead's column length (ships × line
    // spacing), it drops to 5 under the flagship's current speed.
    if (leadOffBow < stationOffBow && stationOffBow > kFollowLeadFlagshipAngle) {
        follow.Course = Bearing(context, *flag, leadFlag);
        follow.Reason = "on FOLLOW LEAD FLAGSHIP ";
        const double column = static_cast<double>(lead->Ships.size()) * combat::kLineSpacingYards;
        if (context.World.SightingPairs.Range(*flag, leadFlag) < column) {
            follow.Speed = leadFlag.CurrentSpeed - kCloseOnLeadSlowing;
        }
        return follow;
    }
    follow.Course = map::BearingBetween(at, points->P);
    follow.Reason = "on FOLLOW LEAD ";
    const double toFollowPoint = map::RangeYards(at, points->Q);
    // Within 300 yards of Q the lead's speed is matched.
    if (toFollowPoint < kOnFollowPointYards) {
        follow.Speed = lead->Speed;
        return follow;
    }
    // The step is 4 at 1,000 yards or more and 2 nearer. Q abaft the beam (relative 91..269) and
    // under 800 yards slows by the step; anything else speeds up. Example: Q 900 yards off at
    // relative 200 gives lead + 2; 500 yards off at 200 gives lead - 2.
    const int step = toFollowPoint >= kFarFollowPointYards ? kFarSpeedStep : kNearSpeedStep;
    const int relative = Relative(map::BearingBetween(at, points->Q), *flag);
    const bool abaft = relative > kBeam && relative < 360 - kBeam;
    follow.Speed =
        abaft && toFollowPoint < kAbaftFollowPointYards ? lead->Speed - step : lead->Speed + step;
    return follow;
}

TWaypointCourse NextWaypointCourse(const TDecisionContext& context, combat::TForce& force,
                                   int index, const TFightingShip& flagship) {
    TWaypointCourse next;
    // WaypointFor picks the point and fills the reason; the course runs from the flagship to that
    // point.
    next.Point = force.WaypointFor(index, context.World, next.Reason);
    next.Course = map::BearingBetween(flagship.Position(), next.Point);
    return next;
}

int KeepTargetInArc(int course, int bearing, int limit) {
    // r is the target's bearing off the bow; the guns bear over 45..135 and 225..315. Outside
    // those arcs the turn that brings the nearest arc edge onto the target is taken, plus 3
    // degrees. Example: course 0, bearing 40 gives turn -5, course 352, and the target now at 48.
    // A turn of `limit` or more is refused: bearing 20 with limit 10 needs -25.
    const int r = map::AddBearing(bearing, -course);
    int turn = 0;
    if (r < kArcForward) {
        turn = r - kArcForward;
    } else if (r > kArcAft && r < kReverse) {
        turn = r - kArcAft;
    } else if (r >= kReverse && r < kArcAftPort) {
        turn = r - kArcAftPort;
    } else if (r > kArcForwardPort) {
        turn = r - kArcForwardPort;
    }
    if (turn == 0 || std::abs(turn) >= limit) {
        return course;
    }
    return map::AddBearing(course, turn < 0 ? turn - kArcMargin : turn + kArcMargin);
}

bool StanceCourseCheck(const TDecisionContext& context, const TDivision& division) {
    const TFightingShip* flag = division.Flagship();
    // Only independent divisions with the flag-division mark are checked; every other division
    // passes.
    if (flag == nullptr || division.Role != combat::roleIndependent || !division.FlagDivisionMark) {
        return true;
    }
    // The division's present course and three turns each side are tested; a course a caller has
    // just worked out is not passed in.
    const auto fouled = [&](int course) {
        const auto friends = combat::ShipsNamed(context.World, flag->NearFriends);
        return std::any_of(friends.begin(), friends.end(), [&](const TFightingShip* f) {
            return f->Side == flag->Side &&
                   designs::IsOneOf(f->ShipType, {TShipType::BB, TShipType::B}) &&
                   context.World.SightingPairs.Range(*flag, *f) < kFoulingYards &&
                   map::CourseDifference(course, Bearing(context, *flag, *f)) <= kFoulingAngle;
        });
    };
    // The check passes when at least one of the seven courses is free of a nearby own battleship.
    return std::any_of(kFlagDivisionCourses.begin(), kFlagDivisionCourses.end(),
                       [&](int turn) { return !fouled(map::AddBearing(division.Course, turn)); });
}

int EnemyRelativeBearing(const TDecisionContext& context, const TDivision& division) {
    const TFightingShip* flag = division.Flagship();
    // -1 means the flagship has no nearest enemy; otherwise the answer is 0..359.
    if (flag == nullptr || NearestEnemy(context, *flag) == nullptr) {
        return -1;
    }
    const TFightingShip* from = nullptr;
    const TFightingShip* enemy = nullptr;
    int best = 0;
    // The ship of the division that stands nearest to its own nearest enemy is taken; on equal
    // ranges the earlier ship in the list stays.
    for (const TFightingShip* ship : division.Ships) {
        const TFightingShip* nearest = NearestEnemy(context, *ship);
        if (nearest == nullptr) {
            continue;
        }
        const int range = Range(context, *ship, *nearest);
        if (enemy == nullptr || range < best) {
            from = ship;
            enemy = nearest;
            best = range;
        }
    }
    // The bearing is relative to that ship's own bow, not to the flagship's.
    return Relative(Bearing(context, *from, *enemy), *from);
}

} // namespace tarnwake::ai
