/*
 * Aims and reloads a ship's torpedo mounts. FireSolution finds the lead angle by the sine rule,
 * RunDistance finds the run to the meeting point, and AimSetting combines the two and rejects runs
 * the torpedo cannot reach. TorpedoMountLines estimates the target's speed, aims HIGH and then
 * LOW, jitters each course, and gives every mount the first setting it can fire on, or the reason
 * it cannot. After firing, StartReload sets a mount's ReloadTime; ReloadTorpedoMounts, called once
 * a minute, counts it down through ReloadStep until TorpsLeft is refilled.
 */
#include "combat/TorpedoMounts.h"

#include "combat/BattleContext.h"
#include "combat/FightingShip.h"
#include "core/Random.h"
#include "core/Rounding.h"
#include "map/Geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tarnwake::combat {

namespace {

// Used both ways: multiplied in Sine to get radians, and divided in FireSolution to turn asin's
// radians back into degrees.
constexpr double kDegreesToRadians = std::numbers::pi / 180.0;

// A submerged tube is reloaded from the torpedo room below in half an hour or so; a deck mount
// in four hours or more, slowed by every point of sea.
constexpr int kSubmergedReloadMinutes = 30;
constexpr int kSubmergedReloadSpread = 20;
constexpr int kDeckReloadMinutes = 240;
constexpr int kDeckReloadPerSeaState = 10;
constexpr int kDeckReloadSpread = 120;
// Up to this sea state the reload crews never lose a minute.
constexpr int kCalmForReloading = 4;
// The flooding a hull takes before it slows the work in the torpedo rooms.
constexpr int kFloodingBeforeReloadsSlow = 20;
constexpr const char* kTubeReloaded = "Torpedo tube reloaded";

// The estimate of a course is a degree out either way, a fifth of the time each; a target whose
// class is unknown is misjudged more often.
constexpr int kSpeedDoubtChance = 20;
constexpr int kIdentityDoubtChance = 40;
// A stopped target is judged to within a knot, a moving one to within two.
constexpr int kMovingSpeedDoubt = 3;
constexpr int kStoppedSpeedDoubt = 2;

// A friend this close has the torpedoes pass close ahead of it; one farther off (among the
// near friends the sighting found) needs a wider margin of the water it steams into.
constexpr double kCloseFriendYards = 2000.0;
constexpr double kNearFriendLeadYards = 400.0;
constexpr double kFarFriendLeadYards = 1000.0;
constexpr int kLineOfFireArc = 20;

double Sine(double degrees) {
    return std::sin(degrees * kDegreesToRadians);
}

int Bounded(double yards) {
    // Clamps before the cast, because converting a double outside int's range is undefined; a huge
    // run, as from a near-zero sine divisor, becomes kNeverReached.
    if (yards >= static_cast<double>(kNeverReached)) {
        return kNeverReached;
    }
    if (yards <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(core::Round(yards));
}

} // namespace

int SettingSpeed(const designs::TTorpedoType& type, TTorpedoSetting setting) {
    return setting == TTorpedoSetting::High ? type.FastSpeed : type.SlowSpeed;
}

int SettingRange(const designs::TTorpedoType& type, TTorpedoSetting setting) {
    return setting == TTorpedoSetting::High ? type.FastRange : type.SlowRange;
}

std::optional<double> FireSolution(int bowAngle, int torpedoSpeed, int targetSpeed) {
    if (torpedoSpeed <= 0) {
        return std::nullopt;
    }
    // Example: a 20-knot target at bow angle 90 and a 40-knot torpedo give x = 20 x 1 / 40 = 0.5,
    // so the lead is 30 degrees.
    const double x = targetSpeed * Sine(bowAngle) / torpedoSpeed;
    // Past ±1 there is no arcsine, because the target outruns the torpedo's crossing at this bow
    // angle.
    if (x > 1.0 || x < -1.0) {
        return std::nullopt;
    }
    return std::asin(x) / kDegreesToRadians;
}

int RunDistance(int lead, int bowAngle, int range, int torpedoSpeed, int targetSpeed) {
    const int b = map::NormaliseCourse(bowAngle);
    // Here sin B is 0, so the sine rule would give a run of zero. Example: range 6000, torpedo 40,
    // target 20 gives 6000 x 40 / 60 = 4000 yards.
    if (b == 0) {
        // Bow on, torpedo and target run at each other along the line between them.
        const int closing = torpedoSpeed + targetSpeed;
        // The estimated target speed can be negative, so the closing speed can fall to zero or
        // below.
        if (closing <= 0) {
            return kNeverReached;
        }
        return Bounded(static_cast<double>(range) * torpedoSpeed / closing);
    }
    // d is the triangle's angle at the meeting point. Continuing FireSolution's example at 6000
    // yards: d = 60, and the run is 6000 / sin 60, about 6928 yards, twice the target's 3464 as
    // the speeds require.
    const int d = 180 - b - lead;
    if (d == 0) {
        return kNeverReached;
    }
    return Bounded(Sine(b) * range / Sine(d));
}

std::optional<TTorpedoAim> AimSetting(int bowAngle, int torpedoSpeed, int targetSpeed, int range,
                                      int settingRange) {
    const std::optional<double> lead = FireSolution(bowAngle, torpedoSpeed, targetSpeed);
    if (!lead) {
        return std::nullopt;
    }
    TTorpedoAim aim;
    // The run is computed for the rounded lead, which is the same angle the course is laid on.
    aim.Lead = static_cast<int>(core::Round(*lead));
    aim.Run = RunDistance(aim.Lead, bowAngle, range, torpedoSpeed, targetSpeed);
    // A meeting point behind the tubes is a target the torpedo can never catch.
    if (aim.Run <= 0 || aim.Run > settingRange) {
        return std::nullopt;
    }
    return aim;
}

int JitteredCourse(int course, bool speedDoubt, bool identityDoubt,
                   core::TRandomGenerator& random) {
    int c = map::AddBearing(course, 0);
    if (speedDoubt) {
        // Each pair of draws nets -1, 0 or +1 degree, since two hits cancel. With both doubts the
        // course moves at most two degrees.
        if (random.Random(100) < kSpeedDoubtChance) {
            c = map::AddBearing(c, 1);
        }
        if (random.Random(100) < kSpeedDoubtChance) {
            c = map::AddBearing(c, -1);
        }
    }
    if (identityDoubt) {
        if (random.Random(100) < kIdentityDoubtChance) {
            c = map::AddBearing(c, -1);
        }
        if (random.Random(100) < kIdentityDoubtChance) {
            c = map::AddBearing(c, 1);
        }
    }
    return c;
}

bool MountReady(const designs::TFightingTorpedoMount& mount) {
    return !mount.Destroyed && mount.TorpsLeft > 0;
}

int FirstMountReady(const TFightingShip& ship, int course) {
    // MountCanFire takes a bearing relative to the ship's heading, not the true course.
    const int relative = map::AddBearing(course, -ship.Course());
    for (std::size_t i = 0; i < ship.TorpedoMounts.size(); ++i) {
        const designs::TFightingTorpedoMount& mount = ship.TorpedoMounts[i];
        if (MountReady(mount) && designs::MountCanFire(mount.Pos, relative)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void StartReload(designs::TFightingTorpedoMount& mount, int seaState,
                 core::TRandomGenerator& random) {
    // With no reloads left, ReloadTime is zeroed and ReloadStep returns false at once.
    if (mount.Reloads <= 0) {
        mount.ReloadTime = 0;
    } else if (designs::MountIsSubmerged(mount.Pos)) {
        mount.ReloadTime = kSubmergedReloadMinutes + random.Random(kSubmergedReloadSpread);
    } else {
        // Example: at sea state 3 the reload takes 240 + 30 minutes plus the random spread.
        mount.ReloadTime = kDeckReloadMinutes + kDeckReloadPerSeaState * seaState +
                           random.Random(kDeckReloadSpread);
    }
}

bool ReloadStep(designs::TFightingTorpedoMount& mount, int seaState,
                core::TRandomGenerator& random) {
    if (mount.Reloads <= 0) {
        return false;
    }
    // A torpedo comes ready on the call that finds ReloadTime at 1, not the call that brings it
    // there. So a time of 3 completes on the third minute that counts.
    if (mount.ReloadTime == 1) {
        mount.Reloads = std::max(0, mount.Reloads - 1);
        // TorpsLeft is set to 1, not added to.
        mount.TorpsLeft = 1;
        mount.ReloadTime = 0;
        return true;
    }
    // A minute counts only when the draw beats seaState - 4. Each sea state above 4 raises the bar
    // by one, so at sea state 7 the draw must exceed 3.
    if (random.Random(10) > seaState - kCalmForReloading) {
        mount.ReloadTime = std::max(0, mount.ReloadTime - 1);
    }
    return false;
}

void ReloadTorpedoMounts(TFightingShip& ship, int seaState, const std::string& time,
                         core::TRandomGenerator& random) {
    for (designs::TFightingTorpedoMount& mount : ship.TorpedoMounts) {
        // Deck mounts are skipped, so this function never counts down their ReloadTime.
        if (mount.Destroyed || !designs::MountIsSubmerged(mount.Pos)) {
            continue;
        }
        // At 50 percent flooding the draw must exceed 30. On a failed draw, ReloadStep is not
        // called at all.
        if (random.Random(100) > ship.FloodingPercentage() - kFloodingBeforeReloadsSlow &&
            ReloadStep(mount, seaState, random)) {
            ship.Hits.push_back(time + " " + kTubeReloaded);
        }
    }
}

bool FriendInLineOfFire(const TFightingShip& ship, const TFightingShip& target,
                        const IBattleContext& world, core::IMessages& messages) {
    const int toTarget = ship.TrueBearingToShip(&target, messages);
    for (const TShipId friendId : ship.NearFriends) {
        const TFightingShip* friendShip = world.FindShip(friendId);
        // A friend missing from the world, or the firer listed among its own friends, is passed
        // over.
        if (friendShip == nullptr || friendShip == &ship) {
            continue;
        }
        // The point projected along the friend's course is 400 yards ahead for a friend under 2000
        // yards off, and 1000 yards otherwise.
        const double lead = RangeYards(ship, *friendShip) < kCloseFriendYards ? kNearFriendLeadYards
                                                                              : kFarFriendLeadYards;
        const map::TGeoPos ahead =
            map::MovePoint(friendShip->Position(), friendShip->Course(), lead);
        // Fire is blocked if either the friend or that point lies within 20 degrees of the
        // target's bearing. The first such friend ends the search.
        if (map::CourseDifference(ship.TrueBearingToShip(friendShip, messages), toTarget) <
                kLineOfFireArc ||
            map::CourseDifference(map::BearingBetween(ship.Position(), ahead), toTarget) <
                kLineOfFireArc) {
            return true;
        }
    }
    return false;
}

std::vector<TTorpedoMountLine>
TorpedoMountLines(const TFightingShip& ship, const TFightingShip& target,
                  const std::vector<std::unique_ptr<TFightingShip>>& ships,
                  const IBattleContext& world, core::TRandomGenerator& random,
                  core::IMessages& messages) {
    // Uncertain identity holds fire only when the main battery aims at this target.
    if (ship.HoldFireUncertain && ship.Aims(batteryMain, target)) {
        return {{kUncertainIdentity}};
    }
    // A ship in between, or a friend in the line of fire, blocks every mount with a single line.
    if (ship.CountShipsInBetween(&target, ships, false) >= 1 ||
        FriendInLineOfFire(ship, target, world, messages)) {
        return {{kFriendInLineOfFire}};
    }

    const bool stopped = target.CurrentSpeed == 0;
    const int doubt = stopped ? kStoppedSpeedDoubt : kMovingSpeedDoubt;
    // One draw is added and one subtracted, so the error falls on both sides of the true speed. A
    // stopped target can come out at a negative speed.
    int estimatedSpeed = target.CurrentSpeed + random.Random(doubt);
    estimatedSpeed -= random.Random(doubt);
    // The bow angle is the firer's bearing as seen from the target, which is what FireSolution
    // expects.
    const int bowAngle = target.GetBearingToShip(&ship, messages);
    const int range = ship.GetRoundedRangeToShip(&target, false, random, messages);
    const int bearing = ship.TrueBearingToShip(&target, messages);
    const bool identityDoubt = target.SightingLevel == kTypeIdentified;

    struct TSettingCourse {
        TTorpedoSetting Setting;
        std::optional<int> Course;
        int Relative = 0;
    };
    // HIGH is listed first, so a mount that can fire on both settings gets HIGH.
    std::array<TSettingCourse, 2> settings{
        {{TTorpedoSetting::High, std::nullopt}, {TTorpedoSetting::Low, std::nullopt}}};
    for (TSettingCourse& s : settings) {
        const auto aim =
            AimSetting(bowAngle, SettingSpeed(ship.TorpedoData, s.Setting), estimatedSpeed, range,
                       SettingRange(ship.TorpedoData, s.Setting));
        if (aim) {
            // Course is the bearing plus the lead. Speed doubt is always applied here.
            s.Course =
                JitteredCourse(map::AddBearing(bearing, aim->Lead), true, identityDoubt, random);
            s.Relative = map::AddBearing(*s.Course, -ship.Course());
        }
    }

    std::vector<TTorpedoMountLine> lines;
    for (std::size_t i = 0; i < ship.TorpedoMounts.size(); ++i) {
        const designs::TFightingTorpedoMount& mount = ship.TorpedoMounts[i];
        const std::string name = designs::MountPositionName(mount.Pos);
        TTorpedoMountLine line;
        if (!MountReady(mount)) {
            // Covers destroyed mounts as well as empty ones, since MountReady tests both.
            line.Text = name + " Expended ";
        } else {
            const auto firing = std::find_if(settings.begin(), settings.end(), [&](const auto& s) {
                return s.Course && designs::MountCanFire(mount.Pos, s.Relative);
            });
            if (firing != settings.end()) {
                const bool high = firing->Setting == TTorpedoSetting::High;
                line.Text = name + (high ? " HIGH " : " LOW ") + std::to_string(*firing->Course);
                line.Mount = static_cast<int>(i);
                line.Setting = firing->Setting;
                line.Course = *firing->Course;
            } else if (!settings[0].Course && !settings[1].Course) {
                line.Text = name + " No solution ";
            } else {
                line.Text = name + " Out of arc ";
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace tarnwake::combat
