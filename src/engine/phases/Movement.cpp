/*
 * Moves every ship of every division through one sub-step of a minute. MoveAllShips settles a
 * division's role and formation and hands it to MoveDivisionShips. On steering sub-steps,
 * MoveDivisionShips sets each ship's ordered course and speed from the formation and bends the
 * course clear of land and known minefields; CheckAvoidCloseEnemy may then turn her away from
 * nearby enemies before MoveShipStep turns her toward the ordered course and moves her. State
 * carries across calls: the LastRunYards of the ship ahead sizes a follower's station gap, and
 * TurnDelay counts down the yards to a turning point. ChangeSpeedForMinute and MatchStationSpeed
 * adjust speeds one step at a time.
 */
#include "engine/phases/Movement.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "combat/Stations.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "core/Rounding.h"
#include "engine/BattleState.h"
#include "engine/phases/Hazards.h"
#include "engine/phases/Sighting.h"
#include "engine/phases/Smoke.h"
#include "engine/services/ComputerOpponent.h"
#include "map/Geometry.h"
#include "map/Globe.h"
#include "map/GlobeLayer.h"
#include "map/GlobeUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace tarnwake::engine {

using combat::kLightNight;
using combat::TDivision;
using combat::TFightingShip;
using designs::TShipType;
using map::AddBearing;
using map::MovePoint;
using map::TGeoPos;
using map::TLandRule;

namespace {

// Ceiling in knots on any ship's speed: MaxSpeedForWind returns it in winds up to force 5, and
// MoveShipStep clamps to it.
constexpr int kMaxShipSpeed = 40;
constexpr int kMineLayingSpeed = 10;
// A division whose flagship is within 3000 yards of the wreck it is to rescue is slowed to 5
// knots.
constexpr double kRescueRangeYards = 3000.0;
constexpr int kRescueSpeed = 5;
// A probe 100 yards ahead on the ordered course: land there cuts speed to 5 knots at most, and a
// known minefield cuts it to 10.
constexpr double kLandAheadYards = 100.0;
constexpr int kSpeedBeforeLand = 5;
constexpr int kSpeedBeforeMinefield = 10;
// A friend of another division nearer than this, and closing, is steered clear of.
constexpr double kCloseFriendYards = 900.0;

// Clear-course refinement of every steering sub-step: look far, then nearer and nearer.
constexpr double kClearCourseSteps[] = {3000.0, 1500.0, 250.0, 50.0};
// Degrees searched on each side of the wanted course: 16 tries of 10 degrees either way.
constexpr int kClearCourseSpan = 160;
// How far around a ship the chart must be free for her sub-step to need no probing: the
// farthest clear-course probe, which is also more than twice the longest run of a sub-step
// (a full minute at the highest speed).
constexpr double kOpenWaterYards = kClearCourseSteps[0];

using map::CourseDifference;
using map::NormaliseCourse;

int BearingTo(const TFightingShip& from, const TGeoPos& to) {
    return combat::TrueBearing(from, to);
}

// A sub-step covers D parts in kSubStepsPerMinuteBase of a minute, so a minute has
// kSubStepsPerMinuteBase / D of them.
int D(const TBattleState& world) {
    return GameSpeed(world.SpeedIndex).D;
}

// A point is blocked for a ship when it lies in a minefield its side knows of, or on land;
// the ship's own motion tests only dry land, course finding the coast as well.
bool Blocked(TBattleState& world, const TGeoPos& p, const TFightingShip* ship, TLandRule rule) {
    return world.Chart.IsBlocked(p, combat::MineSide(ship), rule);
}

// Steering toward a point sets the ordered course only; the turn comes in MoveShipStep.
void SteerFor(TFightingShip& ship, const TGeoPos& point) {
    ship.OrderedCourse = BearingTo(ship, point);
}
// The same toward another ship, from both ships' worked-out positions (the same bearing).
void SteerFor(TFightingShip& ship, const TFightingShip& other) {
    ship.OrderedCourse = combat::TrueBearing(ship, other);
}

// Speed keeping on a station point: close up fast from afar, ease off on arrival.
int StationSpeed(double yardsFromStation, int baseSpeed) {
    // Under 200 yards from the station point the ship makes one knot below the base speed, up to
    // 500 yards the base speed, and farther out four knots over. With base 12, 150 yards gives 11,
    // 400 gives 12 and 900 gives 16.
    if (yardsFromStation < 200.0) {
        return baseSpeed - 1;
    }
    if (yardsFromStation <= 500.0) {
        return baseSpeed;
    }
    return baseSpeed + 4;
}

// Until the array is full the wake grows; after that the oldest point is rotated out at the front
// and the new one goes at the back, so the points always run oldest first.
void AddWakePoint(TFightingShip& ship, const TGeoPos& p) {
    if (ship.WakeCount < TFightingShip::kWakePoints) {
        ship.Wake[static_cast<std::size_t>(ship.WakeCount++)] = p;
        return;
    }
    std::rotate(ship.Wake.begin(), ship.Wake.begin() + 1, ship.Wake.end());
    ship.Wake.back() = p;
}

// Wakes fade: points near the ship go with the wind, older ones faster. A wake only shows, so
// its fading is drawn from the cosmetic generator.
void TrimWake(TBattleState& world, TFightingShip& ship) {
    const int wind = world.Environment.WindForce;
    int kept = 0;
    for (int i = 0; i < ship.WakeCount; ++i) {
        const int age = ship.WakeCount - 1 - i;
        // The threshold rises with the point's age and with the wind: at wind 4 it is 29 for the
        // two newest points, 44 up to age 19 and 54 beyond. A point survives only when its draw
        // reaches the threshold.
        const int chance = age < 2 ? wind + 25 : (age < 20 ? 2 * wind + 36 : 2 * wind + 46);
        if (world.Cosmetic().Random(100) >= chance) {
            // Compacting in place keeps the order, and kept never passes i, so no point is
            // overwritten before it is read.
            ship.Wake[static_cast<std::size_t>(kept++)] = ship.Wake[static_cast<std::size_t>(i)];
        }
    }
    ship.WakeCount = kept;
}

// Ordered course of ship i by its division's formation (first rule that applies).
void SetFormationCourse(TBattleState& world, TDivision& division, std::size_t i,
                        TFightingShip& ship) {
    // A set rudder overrides every formation rule. Status 1 orders the course 179 degrees
    // clockwise, so the shorter turn MoveShipStep makes is to starboard, and the order is renewed
    // at each steering step. Status 3 does the same to port, and status 2 holds the present
    // course.
    switch (ship.RudderStatus) {
    case 1:
        ship.OrderedCourse = NormaliseCourse(ship.Course() + 179);
        return;
    case 2:
        ship.OrderedCourse = ship.Course();
        return;
    case 3:
        ship.OrderedCourse = NormaliseCourse(ship.Course() - 179);
        return;
    default:
        break;
    }
    // Such a ship keeps whatever ordered course she already has.
    if (ship.OutOfControl > 0 || ship.OwnCourse) {
        return;
    }
    const int formation = division.Formation;
    if (formation == combat::formSearchLine || formation == combat::formScreen) {
        // The first ship of a screen or search line runs on the division's course; the others
        // steer for their station points.
        if (i == 0) {
            ship.OrderedCourse = division.Course;
            return;
        }
        const TDivision* lead = world.FindDivision(division.LeadDiv);
        const TFightingShip* leadFlag = lead != nullptr ? lead->Flagship() : nullptr;
        // A cruiser that has been fighting at long range draws ahead of the lead to engage.
        const bool fighting = (ship.ShipType == TShipType::CL && ship.ShotsFired >= 7) ||
                              (ship.ShipType == TShipType::CA && ship.ShotsFired >= 11);
        // Ship i heads for the PointAhead of the lead flagship at 3000 - 400 i yards, so the
        // second ship (i = 1) aims 2600 yards ahead and the fourth 1800.
        if (fighting && leadFlag != nullptr && combat::RangeYards(ship, *leadFlag) >= 8001.0) {
            SteerFor(ship, combat::PointAhead(*leadFlag, 3000 - 400 * static_cast<int>(i)));
        } else if (i < division.StationPoints.size()) {
            SteerFor(ship, division.StationPoints[i]);
        } else {
            ship.OrderedCourse = division.Course;
        }
        // Speed is worked from the lead division's speed when there is one. A ship without a
        // station point keeps the division speed that MoveDivisionShips ordered before this call.
        const int baseSpeed = lead != nullptr ? lead->Speed : division.Speed;
        if (i < division.StationPoints.size()) {
            ship.OrderedSpeed =
                StationSpeed(combat::RangeYards(ship, division.StationPoints[i]), baseSpeed);
        }
        return;
    }
    // When turning together, every ship takes the division's course at once.
    if (division.TurnTogether) {
        ship.OrderedCourse = division.Course;
        return;
    }
    // Line ahead or line abreast.
    if (i == 0) {
        // Followers' delays are set only while the flagship has still to turn, and a follower
        // keeps any delay already running. The third ship (j = 2) runs on 2 x kStationInterval
        // yards before she turns, counted down by LastRunYards.
        if (ship.OrderedCourse != division.Course) {
            // The followers turn where the flagship turned, each one interval further on.
            for (std::size_t j = 1; j < division.Ships.size(); ++j) {
                TFightingShip& follower = *division.Ships[j];
                if (follower.TurnDelay <= 0.0) {
                    follower.TurnDelay = static_cast<double>(j) * kStationInterval;
                }
            }
        }
        ship.OrderedCourse = division.Course;
        return;
    }
    TFightingShip& ahead = *division.Ships[i - 1];
    TFightingShip& flag = *division.Ships[0];
    // Ship i steers for a point i x 1000 yards off the flagship's starboard beam: the third ship
    // (i = 2) makes for 2000 yards.
    if (ship.LayingMinefield()) {
        // A minelayer lays its field abeam of the flagship, out of the column's track.
        SteerFor(ship, MovePoint(flag.Position(), AddBearing(flag.Course(), 90),
                                 static_cast<double>(i) * 1000.0));
        return;
    }
    const double gap = combat::RangeYards(ship, ahead);
    // Either the delay is spent or the gap has opened past two intervals; both end the delay, and
    // she follows at once. Otherwise she runs on, counting the delay down.
    if (ship.TurnDelay <= 0.0 || gap > 2 * kStationInterval) {
        ship.TurnDelay = 0.0;
        // Where the ship ahead bears matters only to a ship too slow for the division's speed.
        const auto abaft = [&] {
            const int aheadBearing = ship.GetBearingToShip(&ahead, world.Messages());
            return aheadBearing >= 91 && aheadBearing <= 269;
        };
        // This branch is for a ship whose present top speed is below the division's, with the ship
        // ahead bearing from 91 to 269; every other follower steers straight for the ship ahead.
        if (ship.CurrentMaxSpeed() < division.Speed && abaft()) {
            // Overtaking a slower ship ahead: ease out of the line a little.
            if (world.Random().Random(100) < 60 &&
                CourseDifference(ship.Course(), ahead.Course()) < 5) {
                int nudge = 0;
                if (const TFightingShip* target = world.TargetOf(ship, combat::batteryMain)) {
                    const int r = ship.GetBearingToShip(target, world.Messages());
                    // With a main-battery target at a bearing from 1 to 180 the nudge is -2,
                    // otherwise +2; with no target it is one degree either way at random.
                    nudge = r >= 1 && r <= 180 ? -2 : 2;
                } else {
                    nudge = world.Random().Random(2) == 0 ? -1 : 1;
                }
                ship.OrderedCourse = NormaliseCourse(ship.OrderedCourse + nudge);
            } else if (CourseDifference(ship.Course(), ahead.Course()) >= 6) {
                // With her course 6 or more degrees off that of the ship ahead, she makes for the
                // flagship instead.
                SteerFor(ship, flag);
            }
        } else {
            SteerFor(ship, ahead);
        }
        // A ship farther from the flagship than 1000 yards per ship of the division (past 4000
        // yards in a division of four) makes for the flagship, whatever was chosen above.
        if (combat::RangeYards(ship, flag) > 1000.0 * static_cast<double>(division.Ships.size())) {
            SteerFor(ship, flag);
        }
    } else {
        // Still short of the turning point: run on and count the distance down.
        ship.TurnDelay -= ship.LastRunYards;
    }
}

} // namespace

// Force 6 caps speed at 23 knots, and each force above takes a knot more off, down to 20 at force
// 9. Force 10 or more gives 16, and anything up to force 5 leaves the 40-knot ceiling.
int MaxSpeedForWind(int windForce) {
    if (windForce >= 10) {
        return 16;
    }
    switch (windForce) {
    case 9:
        return 20;
    case 8:
        return 21;
    case 7:
        return 22;
    case 6:
        return 23;
    default:
        return kMaxShipSpeed;
    }
}

// The rate is in degrees per minute, which MoveShipStep shares out over the minute's sub-steps.
// Below 5 knots the rate is small whatever the ship's size: 15 up to 2 knots, 25 up to 4. From 5
// knots it falls with displacement, so 12000 gives 70. Land targets and stopped ships do not turn.
int TurnRate(int displacement, int speed, bool landTarget) {
    if (landTarget || speed <= 0) {
        return 0;
    }
    if (speed <= 2) {
        return 15;
    }
    if (speed <= 4) {
        return 25;
    }
    if (displacement < 4000) {
        return 120;
    }
    if (displacement < 7000) {
        return 100;
    }
    if (displacement < 10000) {
        return 80;
    }
    if (displacement < 14000) {
        return 70;
    }
    if (displacement < 21000) {
        return 60;
    }
    if (displacement < 29000) {
        return 55;
    }
    return 40;
}

void MoveAllShips(TBattleState& world, bool fullStep, bool steering) {
    for (auto& owned : world.Divisions) {
        TDivision& d = *owned;
        // A division whose lead has gone takes up its own station again.
        if (!d.LeadDiv && d.Role != combat::roleIndependent) {
            // With its lead gone, a support division falls back to line ahead, every such role but
            // patrol becomes independent, and a screen turns into a search line.
            if (d.Role == combat::roleSupport) {
                d.Formation = combat::formLineAhead;
            }
            if (d.Role != combat::rolePatrol) {
                d.Role = combat::roleIndependent;
            }
            if (d.Formation == combat::formScreen) {
                d.Formation = combat::formSearchLine;
            }
        }
        MoveDivisionShips(world, d, fullStep, steering);
    }
}

void MoveDivisionShips(TBattleState& world, TDivision& division, bool fullStep, bool steering) {
    // The index is kept outside the try so the error message can name the ship being moved when
    // anything throws.
    std::size_t index = 0;
    try {
        // Screen and search-line station points are worked out afresh on steering sub-steps only.
        if (steering) {
            if (division.Formation == combat::formScreen) {
                combat::UpdateScreenPoints(division, world);
            } else if (division.Formation == combat::formSearchLine) {
                combat::UpdateSearchLinePoints(division, world);
            }
        }
        TFightingShip* flag = division.Flagship();
        const TFightingShip* wreck = world.FindSunkShip(division.RescueTarget);
        // The rescue slowdown is written to the division's speed, which each ship then takes as
        // her ordered speed when steering.
        if (flag != nullptr && wreck != nullptr &&
            combat::RangeYards(*flag, *wreck) < kRescueRangeYards) {
            division.Speed = kRescueSpeed;
        }
        for (index = 0; index < division.Ships.size(); ++index) {
            TFightingShip& ship = *division.Ships[index];
            // Ships out of play and land targets are stopped and skip the rest of the sub-step,
            // including the wake and mine checks.
            if (!ship.InPlay() || ship.IsLandTarget()) {
                ship.OrderedSpeed = 0;
                continue;
            }
            // Far out at sea no probe of this sub-step can find land or a known minefield, so
            // none is made: the answers would all be "clear".
            const bool openWater =
                world.Chart.IsClearAround(ship.Position(), kOpenWaterYards, ship.Side,
                                          TLandRule::LandOrCoast, ship.OpenWater);
            // Steering waits until the ship has raised steam; until then she keeps her orders but
            // still moves below.
            if (steering && ship.TimeToRaiseSteam <= 0) {
                ship.OrderedSpeed = division.Speed;
                SetFormationCourse(world, division, index, ship);
                if (openWater) {
                    ship.OrderedCourse = NormaliseCourse(ship.OrderedCourse);
                } else {
                    // Probes run from far to near, each starting from the last answer. A course
                    // clear at 3000 yards is tested again at 1500, 250 and 50 yards, and is
                    // shifted only where something nearer blocks it.
                    for (double distance : kClearCourseSteps) {
                        ship.OrderedCourse = FindClearCourse(world, ship, distance,
                                                             kClearCourseSpan, ship.OrderedCourse);
                    }
                    const TGeoPos ahead =
                        MovePoint(ship.Position(), ship.OrderedCourse, kLandAheadYards);
                    // Land is tested first, so the second test, which also counts known
                    // minefields, cuts speed to 10 knots only for a minefield.
                    if (world.Chart.IsOnLand(ahead)) {
                        ship.CurrentSpeed = std::min(ship.CurrentSpeed, kSpeedBeforeLand);
                    } else if (Blocked(world, ahead, &ship, TLandRule::LandOnly)) {
                        ship.CurrentSpeed = std::min(ship.CurrentSpeed, kSpeedBeforeMinefield);
                    }
                }
            }

            const bool column = division.Formation == combat::formLineAhead;
            if (!column || index == 0) {
                CheckAvoidCloseEnemy(world, division, ship);
                ship.LastRunYards = MoveShipStep(world, ship, false, openWater);
            } else {
                TFightingShip& ahead = *division.Ships[index - 1];
                const double gap = combat::RangeYards(ship, ahead);
                // Closer than one interval plus the ship ahead's last run is too close. With
                // division speed 15 and the ship at 17, she loses a knot to 16, and a second knot
                // to 15 when she is also more than 100 yards inside that mark.
                if (gap < kStationInterval + ahead.LastRunYards) {
                    // Too close to the ship ahead: drop back into station.
                    ship.OrderedSpeed = division.Speed - 1;
                    if (ship.CurrentSpeed > division.Speed - 1) {
                        --ship.CurrentSpeed;
                        if (gap < kStationInterval + ahead.LastRunYards - 100.0 &&
                            ship.CurrentSpeed > division.Speed - 2) {
                            --ship.CurrentSpeed;
                        }
                    }
                    // A flagship that cannot make the division's speed sets the pace for the ships
                    // closing on her.
                    if (flag != nullptr && flag->CurrentMaxSpeed() < division.Speed) {
                        ship.OrderedSpeed = flag->CurrentMaxSpeed();
                    }
                    CheckAvoidCloseEnemy(world, division, ship);
                    // closeUp cuts the run to 70 per cent, so she drops back even at equal speed.
                    ship.LastRunYards = MoveShipStep(world, ship, true, openWater);
                } else {
                    // Within 40 yards beyond the interval she is on station. Farther back, if she
                    // can outrun the division, she closes at one knot over within 100 yards and
                    // two knots over beyond that: a gap of the interval plus 150 yards gives
                    // division speed + 2.
                    if (gap <= kStationInterval + 40.0) {
                        ship.OrderedSpeed = division.Speed;
                    } else if (ship.CurrentMaxSpeed() > division.Speed) {
                        // Fallen astern: close up on a clear course.
                        if (openWater) {
                            ship.OrderedCourse = NormaliseCourse(ship.OrderedCourse);
                        } else {
                            ship.OrderedCourse =
                                FindClearCourse(world, ship, 200.0, 90, ship.OrderedCourse);
                            ship.OrderedCourse =
                                FindClearCourse(world, ship, 50.0, 90, ship.OrderedCourse);
                        }
                        ship.OrderedSpeed =
                            division.Speed + (gap <= kStationInterval + 100.0 ? 1 : 2);
                    }
                    CheckAvoidCloseEnemy(world, division, ship);
                    ship.LastRunYards = MoveShipStep(world, ship, false, openWater);
                }
            }

            // Mine strikes are tried once a minute, on the last sub-step only.
            if (world.SubStepsLeft == 1) {
                CheckMineStrike(world, ship);
            }
            // A ship driven onto land or into a known minefield is put back in free water.
            if (!openWater && Blocked(world, ship.Position(), &ship, TLandRule::LandOnly)) {
                // This is tested only outside open water, as the probes above are; the new
                // position is drawn from the battle's own random generator, not the cosmetic one
                // the wake uses.
                const TGeoPos free = map::RandomFreePointNear(world.Chart, ship.Position(), 200, 0,
                                                              ship.Side, world.Random());
                ship.SetPosition(free);
            }
            // Wake points are laid only on full steps.
            if (fullStep) {
                AddWakePoint(ship, ship.Position());
                TrimWake(world, ship);
            }
        }
    } catch (const std::exception& e) {
        // A throw ends the division's loop, so the ships after the failing one do not move this
        // sub-step; the message names the division and the ship's index.
        world.Messages().Error(
            "Error in MoveDivisionShips procedure!\rDivision: " + division.DivisionName +
            "\nShipno: " + std::to_string(index) + "\n" + e.what());
    }
}

// Returns the yards run this sub-step, or 0 when the ship did not move or was only edged off an
// obstruction.
double MoveShipStep(TBattleState& world, TFightingShip& ship, bool closeUp, bool openWater) {
    if (ship.IsLandTarget()) {
        return 0.0;
    }
    try {
        // The wind cap, and then a minelayer's 10-knot cap, are written back into CurrentSpeed, so
        // the lower speed lasts into later sub-steps and ChangeSpeedForMinute works up from it.
        int speed = std::min(ship.CurrentSpeed, MaxSpeedForWind(world.Environment.WindForce));
        if (ship.LayingMinefield()) {
            speed = std::min(speed, std::min(kMineLayingSpeed, ship.CurrentMaxSpeed()));
        }
        ship.CurrentSpeed = std::clamp(speed, 0, kMaxShipSpeed);

        const int subSteps = kSubStepsPerMinuteBase / D(world);
        // With electrics disabled, the turn is made only on sub-steps whose draw of Random(100) is
        // 49 or less.
        if (ship.Course() != ship.OrderedCourse &&
            (!ship.ElectricDisabled || world.Random().Random(100) <= 49)) {
            const int rate = TurnRate(ship.Displacement, ship.CurrentSpeed, false);
            // Headings are kept in thousandths of a degree: a rate of 80 over a minute of 10
            // sub-steps gives a step of 8000, that is 8 degrees.
            const int step = static_cast<int>(core::Round(rate * 1000.0 / subSteps));
            const int target = NormaliseCourse(ship.OrderedCourse) * 1000;
            int remaining = target - ship.CourseMilli();
            // This takes the shorter way round: from 350000 toward 10000, the difference of
            // -340000 becomes +20000, a 20-degree turn to starboard.
            if (remaining > 180000) {
                remaining -= 360000;
            } else if (remaining < -180000) {
                remaining += 360000;
            }
            // Within one step of the ordered course she takes it exactly, so the last step never
            // overshoots.
            if (std::abs(remaining) < step) {
                ship.SetCourse(ship.OrderedCourse);
            } else if (step > 0) {
                // With a step of 0, as for a stopped ship, the course is left as it is.
                ship.SetCourseMilli(ship.CourseMilli() + (remaining > 0 ? step : -step));
            }
        }

        // The run: speed / 60 x D / 240 nautical miles.
        double run = static_cast<double>(
            map::FromUnits(ship.CurrentSpeed / 60.0 * D(world) / kSubStepsPerMinuteBase,
                           map::TGlobeUnitTypes::NauticalMile));
        // The run is in whole globe units, cut to 70 per cent when closing up and to 90 per cent
        // when flinching, each time rounded.
        if (closeUp) {
            run = std::round(run * 0.7);
        }
        if (ship.Flinch) {
            run = std::round(run * 0.9);
        }
        const double yards =
            map::ToUnits(static_cast<std::int64_t>(run), map::TGlobeUnitTypes::Yard);
        // A run that rounds to nothing leaves the ship where she is.
        if (yards <= 0.0) {
            return 0.0;
        }
        const double heading = ship.CourseMilli() / 1000.0;
        const TGeoPos from = ship.Position();
        // The move uses the fractional heading, so turns of less than a degree show in the track.
        const TGeoPos to = MovePoint(ship.SpherePosition(), heading, yards);
        // When the destination is blocked, a clear course is sought from the present heading at
        // the run's length, and speed drops to 10 knots at most. The ship edges 60 yards to
        // starboard, else 60 to port, else 40 yards astern; if all three are blocked she stays
        // put.
        if (!openWater && Blocked(world, to, &ship, TLandRule::LandOnly)) {
            ship.OrderedCourse =
                FindClearCourse(world, ship, yards, kClearCourseSpan, ship.Course());
            ship.CurrentSpeed = std::min(ship.CurrentSpeed, kMineLayingSpeed);
            // Edge away from the obstruction rather than run on to it.
            for (const auto& [bearing, distance] :
                 {std::pair{90, 60.0}, std::pair{-90, 60.0}, std::pair{180, 40.0}}) {
                const TGeoPos escape =
                    MovePoint(from, AddBearing(ship.Course(), bearing), distance);
                if (!Blocked(world, escape, &ship, TLandRule::LandOnly)) {
                    ship.SetPosition(escape);
                    break;
                }
            }
            return 0.0;
        }
        // The yards returned become the caller's LastRunYards, which followers and turn delays
        // read.
        ship.SetPosition(to);
        return yards;
    } catch (const std::exception&) {
        return 0.0; // the ship simply does not move this sub-step
    }
}

int FindClearCourse(TBattleState& world, const TFightingShip& ship, double distance, int span,
                    int course) {
    // Passing kOrderedCourse starts the search from the ship's ordered course.
    if (course == kOrderedCourse) {
        course = ship.OrderedCourse;
    }
    const TGeoPos here = ship.Position();
    const auto clear = [&](int c) {
        return !Blocked(world, MovePoint(here, NormaliseCourse(c), distance), &ship,
                        TLandRule::LandOrCoast);
    };
    int result = course;
    if (!clear(course)) {
        // Tries alternate starboard then port, 10 degrees more each time: a blocked 350 tries 360,
        // then 340, then 370, up to span / 10 pairs, and the first clear one wins.
        for (int k = 1; k <= span / 10; ++k) {
            if (clear(course + 10 * k)) {
                result = course + 10 * k;
                break;
            }
            if (clear(course - 10 * k)) {
                result = course - 10 * k;
                break;
            }
        }
    }
    // With nothing clear the ship keeps the course it asked for; either way a compass course.
    return NormaliseCourse(result);
}

void SetDivisionCourse(TBattleState& world, TDivision& division, int course) {
    // A course outside 0 to 360 becomes 0.
    if (course < 0 || course > 360) {
        course = 0;
    }
    course = NormaliseCourse(course);
    TFightingShip* flag = division.Flagship();
    if (flag != nullptr) {
        const TGeoPos ahead = MovePoint(flag->Position(), course, 1500.0);
        // With land or a known minefield 1500 yards ahead of the flagship on the new course, the
        // division turns a quarter of the change the shorter way and searches from there. From 350
        // toward 30 the change is +40 and the search starts at 360.
        if (Blocked(world, ahead, flag, TLandRule::LandOnly)) {
            // Turn a quarter of the way and find the nearest clear course from there.
            int change = course - division.Course;
            if (change > 180) {
                change -= 360;
            } else if (change < -180) {
                change += 360;
            }
            const int start = division.Course + static_cast<int>(core::Round(change / 4.0));
            course =
                FindClearCourse(world, *flag, 1500.0, kClearCourseSpan, NormaliseCourse(start));
        }
        // In destroyer divisions, a stance below 2 turns together, 2 or 3 turns in succession, and
        // a higher stance leaves the setting as it was.
        if (flag->ShipType == TShipType::DD) {
            if (division.TacticalStance < 2) {
                division.TurnTogether = true;
            } else if (division.TacticalStance <= 3) {
                division.TurnTogether = false;
            }
        }
    }
    division.Course = course;
}

void CheckAvoidCloseEnemy(TBattleState& world, TDivision& division, TFightingShip& ship) {
    try {
        core::TRandomGenerator& random = world.Random();
        // At a D below 6 the check runs only on sub-steps whose count is a multiple of
        // TorpedoCheckPeriod (taken as at least 1), and even then only on half the draws.
        if (D(world) < 6 && world.SubStepsLeft % std::max(1, world.TorpedoCheckPeriod) != 0) {
            return;
        }
        if (random.Random(100) >= 50) {
            return;
        }
        const int friendCourse = AvoidCloseFriend(world, ship, division);
        // A course to clear a friend is taken only when it is 11 degrees or more off the present
        // order.
        if (friendCourse != 0 && CourseDifference(friendCourse, ship.OrderedCourse) >= 11) {
            ship.OrderedCourse = friendCourse;
        }

        double range = 0.0;
        TFightingShip* enemy = NearestSightedEnemy(world, ship, false, range);
        // Within 35 yards the collision decides, and nothing else is tried this sub-step.
        if (enemy != nullptr && range < 35.0) {
            ResolveCollision(world, ship, *enemy);
            return;
        }
        // An enemy is considered when it is a threat, when a draw of Random(100) is below 30, or
        // when it is inside 1000 yards.
        if (enemy != nullptr &&
            (IsThreat(world, *enemy) || random.Random(100) < 30 || range < 1000.0)) {
            int urgency = 0;
            // limit is the range inside which she turns away. A CA under computer control, seeing
            // two or more ships by day and facing a DD, keeps the 4000 yards with no deductions.
            double limit = 5000.0;
            if (enemy->IsLandTarget()) {
                limit = std::max(enemy->BatteryValue() * 600.0, 4000.0);
            } else if (enemy->ShipType == TShipType::DD || enemy->ShipType == TShipType::AV ||
                       ship.ShipType == TShipType::DD) {
                limit = 4000.0;
            } else if (enemy->ShipType == TShipType::MS || enemy->ShipType == TShipType::TR) {
                limit = 3000.0;
            }
            // A destroyer turns away when a draw of Random(12) + 1 falls below her hits plus three
            // times her heavy hits; urgency then starts at hits + 20, and the limit widens to
            // 6000.
            if (ship.ShipType == TShipType::DD &&
                random.Random(12) + 1 < ship.HitsThisMinute + 3 * ship.HeavyHitsThisMinute) {
                // A destroyer badly hit this minute turns away.
                urgency = ship.HitsThisMinute + 20;
                limit = 6000.0;
            }
            if (!division.AIControl) {
                limit -= 1000.0;
            }
            if (ship.ShipType == TShipType::CL) {
                limit -= 500.0;
            }
            if (ship.Sighted.size() < 2) {
                limit -= 500.0;
            }
            const auto big = [](const TFightingShip& s) { return s.ShipType <= TShipType::CA; };
            if (!big(ship) && !big(*enemy) && !enemy->IsLandTarget()) {
                limit -= 1000.0;
            }
            // At night the limit is halved and truncated, so 3500 becomes 1750.
            if (ship.LightState == kLightNight) {
                limit = std::trunc(limit / 2.0);
            }
            const int toEnemy = BearingTo(ship, enemy->Position());
            // Only an enemy inside the limit and within 110 degrees of the ordered course raises
            // urgency: 16, plus 10 inside 4000 yards and 10 more inside 3000, while inside 2000
            // urgency is 100. At 3500 yards an urgency of 26 turns her away when a draw of
            // Random(40) is under 26.
            if (range < limit && CourseDifference(toEnemy, ship.OrderedCourse) <= 110) {
                urgency += 16;
                if (range < 4000.0) {
                    urgency += 10;
                }
                if (range < 3000.0) {
                    urgency += 10;
                }
                if (range < 2000.0) {
                    urgency = 100;
                }
                if (random.Random(40) < urgency) {
                    int course = ship.OrderedCourse;
                    // This is the enemy's bearing relative to the present heading. Under 90 she
                    // starts from toEnemy - 95, from 90 to 269 she starts from toEnemy + 95, and
                    // from 270 the ordered course is kept as the start.
                    const int relative = AddBearing(toEnemy, -ship.Course());
                    if (relative < 90) {
                        course = toEnemy - 95;
                    } else if (relative < 270) {
                        course = toEnemy + 95;
                    }
                    const bool night = ship.LightState == kLightNight;
                    course = world.Opponent().TryCourseAvoidClose(world, ship, night ? 160 : 170,
                                                                  night ? 3000 : 4000,
                                                                  NormaliseCourse(course));
                    // If the answer still points within 90 degrees of the enemy, the reverse
                    // bearing is tried instead.
                    if (CourseDifference(course, toEnemy) <= 90) {
                        course = world.Opponent().TryCourseAvoidClose(
                            world, ship, 170, 4000, NormaliseCourse(toEnemy + 180));
                    }
                    // Changes under 11 degrees leave the order as it was.
                    if (CourseDifference(course, ship.OrderedCourse) >= 11) {
                        ship.OrderedCourse = NormaliseCourse(course);
                    }
                }
            }
        }

        double batteryRange = 0.0;
        // This is a second search with its flag set. A find with a BatteryValue of 4 or more is
        // avoided within 700 yards per point of BatteryValue, never under 3500, so a value of 6
        // gives 4200.
        TFightingShip* battery = NearestSightedEnemy(world, ship, true, batteryRange);
        if (battery != nullptr && battery->BatteryValue() >= 4 &&
            (IsThreat(world, *battery) || random.Random(100) < 30)) {
            const double reach = std::max(battery->BatteryValue() * 700.0, 3500.0);
            if (batteryRange < reach) {
                const int course = world.Opponent().TryCourseAvoidClose(
                    world, ship, 90, static_cast<int>(reach), ship.OrderedCourse);
                if (CourseDifference(course, ship.OrderedCourse) >= 11) {
                    ship.OrderedCourse = NormaliseCourse(course);
                }
            }
        }
    } catch (const std::exception& e) {
        // The error is reported, and the ship keeps whatever order she had reached.
        world.Messages().Error("Error in CheckAvoidCloseEnemy procedure!\rShip: " + ship.Name +
                               "\n" + e.what());
    }
}

// Returns the course taken to clear a friend, which is also written into OrderedCourse, or 0 for
// no change.
int AvoidCloseFriend(TBattleState& world, TFightingShip& ship, TDivision& division) {
    const TFightingShip* flag = division.Flagship();
    const combat::TForce* force = world.FindForce(division.Force);
    // The force's cached flagship never gives way, and neither does a ship of a division without a
    // flagship.
    if (flag == nullptr || (force != nullptr && force->CachedFlagship() == &ship)) {
        return 0;
    }
    const TFightingShip* nearest = nullptr;
    double nearestRange = 0.0;
    const TGeoPos here = ship.Position();
    const double cosLatitude = ship.SpherePosition().CosPhi;
    // Ships of its own division keep station on it and are no danger to avoid; friends surely
    // too far to matter are not measured.
    const auto ships = world.ShipLookup();
    for (const combat::TShipId id : ship.NearFriends) {
        const TFightingShip* f = ships.Find(id);
        // Friends of the DD and MS types are not steered clear of.
        if (f == nullptr || f->ShipType == TShipType::DD || f->ShipType == TShipType::MS) {
            continue;
        }
        const map::TGeoPos there = f->Position();
        // Cheap tests on latitude and rough distance skip friends surely beyond 900 yards before
        // the full range is worked.
        if (map::LatitudesFartherApartThan(here, there, kCloseFriendYards) ||
            map::SurelyFartherApartThan(here, there, cosLatitude, kCloseFriendYards) ||
            std::find(division.Ships.begin(), division.Ships.end(), f) != division.Ships.end()) {
            continue;
        }
        const double r = combat::RangeYards(ship, *f);
        if (nearest == nullptr || r < nearestRange) {
            nearest = f;
            nearestRange = r;
        }
    }
    if (nearest == nullptr || nearestRange >= kCloseFriendYards) {
        return 0;
    }
    // Only when the two are closing: their positions 500 yards on are nearer than now, both
    // measured alike (two ships on one course and speed are not closing, to the last bit).
    const TGeoPos mineAhead = MovePoint(ship.SpherePosition(), ship.Course(), 500.0);
    const TGeoPos theirsAhead = MovePoint(nearest->SpherePosition(), nearest->Course(), 500.0);
    // The two are not closing when, 500 yards on along each ship's course, they are no nearer than
    // now.
    if (map::RangeYards(mineAhead, theirsAhead) >= map::RangeYards(here, nearest->Position())) {
        return 0;
    }
    // Only a friend whose bearing c from the flagship is 84 or less, or 276 or more, gives a
    // course: c = 30 with the friend bearing 60 gives 60 + 30 - 100 = -10, that is 350.
    const int c = flag->GetBearingToShip(nearest, world.Messages());
    const int toFriend = BearingTo(ship, nearest->Position());
    int course = 0;
    if (c <= 84) {
        course = NormaliseCourse(toFriend + c - 100);
    } else if (c >= 276) {
        course = NormaliseCourse(toFriend + c - 260);
    } else {
        return 0;
    }
    // The course stands only if it differs by more than 10 degrees from the flagship's ordered
    // course.
    if (CourseDifference(course, flag->OrderedCourse) > 10) {
        ship.OrderedCourse = course;
        return course;
    }
    return 0;
}

bool IsThreat(TBattleState& world, const TFightingShip& enemy) {
    // Working guns are the turrets counted with the true flag plus the current secondaries on both
    // sides; all is the same count with the false flag and the initial secondaries.
    const int working = enemy.TotalTurretGuns(true) + enemy.CurrentSecondariesPort +
                        enemy.CurrentSecondariesStarboard;
    // A land target is a threat while any of its guns works.
    if (enemy.IsLandTarget()) {
        return working > 0;
    }
    const int all = enemy.TotalTurretGuns(false) + enemy.InitialSecondariesPort +
                    enemy.InitialSecondariesStarboard;
    // A ship that never carried guns is no threat. Past 70 per cent damage, a ship that began with
    // 20 guns and has 6 working counts as a threat when a draw of Random(20) is under 4.
    if (all == 0) {
        return false;
    }
    // A ship that has lost most of its guns may still be dangerous: the draw says whether
    // enough of them are left.
    return enemy.GetDamagePercentage(world.Messages()) < 70 ||
           world.Random().Random(all) + 2 < working;
}

void ChangeSpeedForMinute(TFightingShip& ship) {
    const int maxSpeed = ship.CurrentMaxSpeed();
    // The order is capped at what the ship can make now, before sinking or loss of control is
    // considered.
    ship.OrderedSpeed = std::min(ship.OrderedSpeed, maxSpeed);
    // A ship going down has lost all way: she is not got under way again.
    if (ship.Sinking > 0) {
        ship.OrderedSpeed = 0;
    }
    // A ship out of control keeps her present speed; only her order is capped.
    if (ship.OutOfControl > 0) {
        return;
    }
    // Speed rises one knot per call, and falls four knots at 20 or under and five above. A ship at
    // 24 slowing toward 15 goes to 19, then 15.
    if (ship.CurrentSpeed < ship.OrderedSpeed) {
        ship.CurrentSpeed = std::min(ship.CurrentSpeed + 1, maxSpeed);
    } else if (ship.CurrentSpeed > ship.OrderedSpeed) {
        // Ships lose way faster than they gain it, and faster still at high speed.
        ship.CurrentSpeed = std::max(0, ship.CurrentSpeed - (ship.CurrentSpeed <= 20 ? 4 : 5));
    }
}

void MatchStationSpeed(TBattleState& world, TDivision& division) {
    TFightingShip* flag = division.Flagship();
    TDivision* lead = world.FindDivision(division.LeadDiv);
    // The speed is left alone without a flagship, a lead division or ships in the lead division.
    if (flag == nullptr || lead == nullptr || !lead->HasShips()) {
        return;
    }
    std::optional<TGeoPos> point;
    int speed = 0;
    // Support divisions pace on the lead flagship's present speed and scouts on the lead
    // division's ordered speed; other roles leave the speed alone.
    if (division.Role == combat::roleSupport) {
        point = combat::SupportPoint(division, *lead, world);
        speed = lead->Flagship()->CurrentSpeed;
    } else if (division.Role == combat::roleScout) {
        point = combat::ScoutPoint(division, lead, world);
        speed = lead->Speed;
    }
    if (!point) {
        return;
    }
    const double r = map::RangeYards(flag->Position(), *point);
    // Under 300 yards from the station point the division makes one knot under that speed, and
    // under 800 yards the same speed; farther out its speed is left as it was.
    if (r < 300.0) {
        division.Speed = speed - 1;
    } else if (r < 800.0) {
        division.Speed = speed;
    }
}

} // namespace tarnwake::engine
