/*
 * Decides when ships leave their divisions and when they rejoin them. CheckDetach reorders the
 * line and then walks it from the rear, testing each ship against the ship ahead; some outcomes
 * end that minute's checks for the division. DetachShip moves a ship into a fresh one-ship
 * division built by FormDivision, runs an optional prepare callback on it, and only then lets the
 * computer opponent decide for it. CheckReattach returns ships to their initial divisions once
 * they are close and their delay has run out. DetachCommand carries out the player's order after
 * DetachRefusal has approved it.
 */
#include "engine/phases/Detach.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "engine/BattleState.h"
#include "engine/phases/Sighting.h"
#include "engine/phases/Tracks.h"
#include "engine/services/ComputerOpponent.h"
#include "map/Geometry.h"
#include "map/Globe.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace tarnwake::engine {

using combat::TDivision;
using combat::TFightingShip;
using designs::TShipType;

namespace {

// A detached ship keeps away from her division this long before she may rejoin.
constexpr int kReattachDelayMinutes = 15;
// Above this damage a detached ship is a cripple that makes for home alone.
constexpr int kCrippleDamage = 40;
// The player is not asked again about a ship he chose to keep for this many checks.
constexpr int kAskAgainAfter = 30;
// Stragglers: this far behind the ship ahead and this much slower than the division.
constexpr double kStragglerYards = 5000.0;
// Beyond this distance a ship is a straggler on the ordered-speed margin alone, whatever the
// median speed.
constexpr double kFarStragglerYards = 8000.0;
// Knots below the division's median top speed.
constexpr int kStragglerMedianMargin = 4;
// Knots below the division's ordered speed.
constexpr int kStragglerOrderedMargin = 2;
// Damage above this percentage detaches a ship unconditionally, and her escorts are split off with
// her.
constexpr int kHeavyDamagePercent = 90;
// A ship well astern of her next ahead (or spread in a search line) turns on an enemy close
// by rather than follow.
constexpr double kWellAsternYards = 4000.0;
// Compared against half the enemy's visibility range, and the smaller of the two limits applies.
constexpr int kCloseEnemyYards = 15000;
// When a transport leads the division, an enemy inside this range may make each ship scatter.
constexpr double kConvoyScatterYards = 10000.0;
// Ships lost in the dark steer anything up to 20 degrees off, out of control for a while.
constexpr int kLostContactDrift = 40;
// The detached division's course is offset from the old division's course by a random amount drawn
// from this spread, centred on zero.
constexpr int kLostContactCourseSpread = 80;
// The search point is chosen near the spot this far ahead along the ship's present course.
constexpr int kLostContactRunYards = 30000;
// Radius and minimum distance passed to RandomFreePointNear when it picks the lost division's
// second point.
constexpr int kLostContactSearchYards = 40000;
constexpr int kLostContactSearchMinYards = 2000;
// The ship stays out of control for at least this many minutes, plus a random number drawn from
// 10.
constexpr int kLostContactOutOfControl = 5;
// A lost ship waits at least this long before she may rejoin, plus a random draw from the spread
// below.
constexpr int kLostContactRejoinMinutes = 30;
constexpr int kLostContactRejoinSpread = 120;
// Degrees the fresh division turns away from the old division's course.
constexpr int kFallOutOfLineTurn = 30;
constexpr int kFallOutOfLineMinutes = 3;
// Before 1908 signalling by night and in thick weather was poor.
constexpr int kGoodSignallingYear = 1908;
// Rejoining: close up on the rear ship, or come near the flagship.
constexpr double kRejoinRearYards = 2500.0;
// Alongside kRejoinRearYards, this applies only while the detached flagship is still in play.
constexpr double kRejoinNearFlagshipYards = 6000.0;
// Inside this range of the initial division's flagship, rejoining needs no other condition.
constexpr double kRejoinFlagshipYards = 3000.0;
// The player's "Detach" is for ships that need it.
constexpr int kDetachDamage = 30;
// Engine efficiency at or below this makes a ship eligible for the player's Detach.
constexpr int kDetachEngines = 94;

bool JammedToOneSide(const TFightingShip& ship) {
    return ship.RudderStatus == 1 || ship.RudderStatus == 3;
}

void MoveToEnd(TDivision& division, TFightingShip* ship) {
    auto& ships = division.Ships;
    const auto at = std::find(ships.begin(), ships.end(), ship);
    if (at != ships.end()) {
        std::rotate(at, at + 1, ships.end());
    }
}

// The division the ship leaves her own for, before it decides anything.
TDivision& FormDivision(TBattleState& world, TDivision& division, TFightingShip& ship) {
    auto& ships = division.Ships;
    // The ship leaves her old division before the new one exists, so no ship is ever in both at
    // once.
    ships.erase(std::remove(ships.begin(), ships.end(), &ship), ships.end());
    TDivision& fresh =
        world.AddDivision(std::make_unique<TDivision>(ship.Name + " *", division.Side));
    fresh.Shortname = fresh.DivisionName;
    fresh.Course = division.Course;
    fresh.Force = division.Force;
    if (combat::TForce* force = world.FindForce(fresh.Force)) {
        force->Divisions.push_back(&fresh);
    }
    // A detached ship is steered by the computer whenever her parent was, and also under the
    // admiral realism setting.
    fresh.AIControl = division.AIControl || world.Rules.RealismSetting == kRealismAdmiral;
    fresh.ReportsBySignal = division.ReportsBySignal;
    fresh.DetachedShip = true;
    fresh.Ships.push_back(&ship);
    ship.ReattachDelay = kReattachDelayMinutes;
    // Example: at 35 percent damage the ship keeps the parent's role and leader, and a patrol
    // keeps its objective; at 45 percent she is made independent and sent home.
    if (ship.DamagePercentage() <= kCrippleDamage) {
        fresh.Role = division.Role;
        fresh.LeadDiv = division.LeadDiv;
        if (division.Role == combat::rolePatrol) {
            fresh.Objective = division.Objective;
        }
    } else {
        fresh.GoHome = true;
        fresh.Role = combat::roleIndependent;
    }
    // With a single ship aboard, the median speed is simply her own.
    fresh.Speed = fresh.MedianSpeed();
    StartDivisionTrack(fresh);
    return fresh;
}

void Decide(TBattleState& world, TDivision& division) {
    const TFightingShip* flag = division.Flagship();
    if (division.AIControl && flag != nullptr && !flag->IsSinkingOrSunk()) {
        // Only a computer-controlled division whose flagship is afloat gets a decision made for
        // it.
        world.Opponent().DivisionDecides(world, division);
    }
}

bool AskedOfPlayer(const TBattleState& world, const TDivision& division) {
    return division.Side == world.PlayerSide && !division.AIControl;
}

// Loses contact with her division in the dark or in thick weather.
bool LosesContact(TBattleState& world, const TDivision& division, const TFightingShip& ship) {
    const TFightingShip* flag = division.Flagship();
    const int weather = world.Environment.Weather;
    const bool night = flag->LightState == combat::kLightNight;
    const bool thick = weather == 0 || weather == 1 || weather == 7;
    const bool spread = division.Formation == combat::formLineAbreast ||
                        division.Formation == combat::formSearchLine ||
                        division.Formation == combat::formScreen;
    const combat::TForce* force = world.FindForce(division.Force);
    // Contact can be lost only in spread formations, only by night or in weather 0, 1 or 7, and
    // only in a force the player steers.
    if (!spread || !(night || thick) || force == nullptr || !force->PlayerSteered) {
        return false;
    }
    core::TRandomGenerator& random = world.Random();
    const bool rain = weather == 6 || weather == 7;
    // Example: with a NightFighting value of 5 the base chance is one in 2500 a minute. Night with
    // weather 6 or 7, or a year before 1908, each adds a one-in-2000 chance.
    return random.Random(2000 + 100 * world.NationOf(ship).NightFighting) == 1 ||
           (night && rain && random.Random(2000) == 1) ||
           (world.ScenarioYear() < kGoodSignallingYear && random.Random(2000) == 1);
}

void DetachLostShip(TBattleState& world, TDivision& division, TFightingShip& ship) {
    core::TRandomGenerator& random = world.Random();
    // The ordered course is set before detaching, so the drift carries into the new division;
    // FormDivision changes only the division's course.
    ship.OrderedCourse =
        map::AddBearing(ship.Course(), random.Random(kLostContactDrift) - kLostContactDrift / 2);
    ship.OutOfControl = random.Random(10) + kLostContactOutOfControl;
    DetachShip(world, division, &ship, [&](TDivision& fresh) {
        fresh.Course =
            map::AddBearing(division.Course,
                            kLostContactCourseSpread / 2 - random.Random(kLostContactCourseSpread));
        fresh.AIControl = true;
        fresh.SecondPoint = map::RandomFreePointNear(
            world.Chart, map::MovePoint(ship.Position(), ship.Course(), kLostContactRunYards),
            kLostContactSearchYards, kLostContactSearchMinYards, ship.Side, random);
        fresh.LockedAI = true;
        fresh.Role = combat::roleIndependent;
        // Runs after FormDivision has set the standard 15-minute delay, so this longer random
        // delay replaces it.
        ship.ReattachDelay = random.Random(kLostContactRejoinSpread) + kLostContactRejoinMinutes;
        if (world.PlayerMaySee(ship)) {
            world.Log.AddLogLine("4 " + ship.Name + " loses contact with division!", &ship);
        }
    });
}

void FallOutOfLine(TBattleState& world, TDivision& division, TFightingShip& ship) {
    ship.OutOfControl = kFallOutOfLineMinutes;
    DetachShip(world, division, &ship, [&](TDivision& fresh) {
        if (const TFightingShip* target = world.TargetOf(ship, combat::batteryMain)) {
            const int r = ship.GetBearingToShip(target, world.Messages());
            // The turn's direction follows the bearing to the main-battery target: a bearing of
            // 180 or less gives a turn of minus 30, anything more gives plus 30.
            fresh.Course = map::AddBearing(division.Course,
                                           r <= 180 ? -kFallOutOfLineTurn : kFallOutOfLineTurn);
        } else {
            fresh.Course =
                map::AddBearing(division.Course,
                                kFallOutOfLineTurn - world.Random().Random(2 * kFallOutOfLineTurn));
        }
        if (world.PlayerMaySee(ship)) {
            world.Log.AddLogLine(ship.Name + " falls out of line!", &ship);
        }
    });
}

// Slow ships drop to the rear; a flagship flooding badly or with her rudder jammed hauls out
// of the line, and the line falls into disorder.
void ShuffleLine(TBattleState& world, TDivision& division) {
    core::TRandomGenerator& random = world.Random();
    const int median = division.MedianSpeed();
    // The rear ship is left out of the copy, since moving her to the end would change nothing;
    // iterating a copy keeps the indices stable while MoveToEnd rotates the real list.
    const std::vector<TFightingShip*> line(division.Ships.begin(), division.Ships.end() - 1);
    bool disrupted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        TFightingShip* ship = line[i];
        // Index 0 of the copy is the flagship at the start, even if an earlier move has since
        // changed the real order.
        const bool flagship = i == 0;
        const int top = ship->CurrentMaxSpeed();
        // A straggler moves astern only on a coin toss, and only when her top speed is below both
        // the median less 4 knots and the ordered speed.
        if (random.Random(100) < 50 && top < median - kStragglerMedianMargin &&
            top < division.Speed) {
            MoveToEnd(division, ship);
            disrupted = disrupted || flagship;
        }
        // A flagship that moves astern always disrupts the line; a heavily flooded one moves on
        // half of a coin toss, so the chance is one in four.
        if (flagship && random.Random(100) < 50 &&
            ((ship->HeavilyFlooded() && random.Random(20) < 10) || JammedToOneSide(*ship))) {
            MoveToEnd(division, ship);
            disrupted = true;
        }
        if (ship->IsSinkingOrSunk()) {
            MoveToEnd(division, ship);
        }
        // Once the line is disrupted, every ship from that point on in the copy gets a random
        // course offset and one or more minutes out of control.
        if (disrupted && division.Ships.size() > 1) {
            ship->OrderedCourse = map::AddBearing(ship->Course(), random.Random(80) - 40);
            ship->OutOfControl = random.Random(5) + 1;
        }
    }
}

// The checks of one ship against the ship ahead; answers whether the minute's checks end.
bool CheckShip(TBattleState& world, TDivision& division, TFightingShip& ship,
               const TFightingShip& ahead, int median) {
    core::TRandomGenerator& random = world.Random();
    const bool seen = world.PlayerMaySee(ship);
    const auto say = [&](const std::string& text) {
        if (seen) {
            world.Log.AddLogLine(ship.Name + text, &ship);
        }
    };
    const auto detachAndSplit = [&] {
        TDivision* fresh = DetachShip(world, division, &ship);
        SplitEscorts(world, division, *fresh);
    };
    // A sinking ship adds half her loss value to the division's losses. Returning false lets the
    // walk carry on towards the flagship.
    if (ship.Sinking > 0) {
        DetachShip(world, division, &ship);
        division.Losses += LossValue(ship) / 2;
        say(" is sinking and has been detached");
        return false;
    }
    if (!ship.InPlay()) {
        DetachShip(world, division, &ship);
        say(" has sunk and has been detached");
        return false;
    }
    const double behind = combat::RangeYards(ship, ahead);
    const int top = ship.CurrentMaxSpeed();
    // Example: with a median of 20, an ordered speed of 18 and a top speed of 15, the ship counts
    // as a straggler at 6000 yards astern, since 15 is below both 16 and 16. At 9000 yards only
    // the test against 16 matters.
    if ((behind > kStragglerYards && top < median - kStragglerMedianMargin &&
         top < division.Speed - kStragglerOrderedMargin) ||
        (behind > kFarStragglerYards && top < division.Speed - kStragglerOrderedMargin)) {
        if (!AskedOfPlayer(world, division) ||
            AskDetach(world, ship, " cannot keep up with the division.")) {
            detachAndSplit();
            say(" cannot keep up and has been detached");
        }
        // True is returned even when the player declines, so no further ship is checked this
        // minute.
        return true;
    }
    if (ship.DamagePercentage() > kHeavyDamagePercent) {
        detachAndSplit();
        say(" has been detached due to heavy damage");
        return true;
    }
    double range = 0.0;
    const TFightingShip* enemy = NearestSightedEnemy(world, ship, false, range);
    // Example: a ship 5000 yards astern engages only an enemy closer than 6000 yards, which is 1.2
    // times 5000, and also inside the range limit.
    if ((division.Formation == combat::formSearchLine || behind > kWellAsternYards) &&
        enemy != nullptr && range < std::min(kCloseEnemyYards, world.VisibilityRange(*enemy) / 2) &&
        range < 1.2 * behind) {
        DetachShip(world, division, &ship);
        say(" detaches to move independently against close enemy");
        return true;
    }
    const TFightingShip* flag = division.Flagship();
    if (flag->ShipType == TShipType::TR && enemy != nullptr && range < kConvoyScatterYards &&
        random.Random(100) < 50) {
        DetachShip(world, division, &ship);
        say(" detaches on convoy scatters");
        return true;
    }
    // Unlike the other detachments, a lost ship's escorts are not split off.
    if (LosesContact(world, division, ship)) {
        DetachLostShip(world, division, ship);
        return true;
    }
    // Confusion wears off by one each check, whether or not the ship falls out of line.
    if (ship.CommandConfusion > 0) {
        --ship.CommandConfusion;
        if (random.Random(100) < 30) {
            FallOutOfLine(world, division, ship);
            return false;
        }
    }
    if (JammedToOneSide(ship)) {
        DetachShip(world, division, &ship);
        say(" detaches due to jammed rudder!");
        return false;
    }
    if (ship.HeavilyFlooded()) {
        detachAndSplit();
        say(" has been detached because of heavy flooding.");
    }
    return false;
}

} // namespace

// Values added to a division's losses, at half weight, when one of its ships is detached while
// sinking; types not listed count nothing.
int LossValue(const TFightingShip& ship) {
    switch (ship.ShipType) {
    case TShipType::DD:
        return 100;
    case TShipType::CL:
        return 1000;
    case TShipType::BB:
    case TShipType::BC:
        return 2000;
    case TShipType::B:
    case TShipType::CA:
        return 500;
    default:
        return 0;
    }
}

TDivision* DetachShip(TBattleState& world, TDivision& division, TFightingShip* ship,
                      const std::function<void(TDivision&)>& prepare) {
    // With no ship named, the division's rear ship is the one detached. An empty division yields
    // nullptr.
    TFightingShip* leaving = ship != nullptr ? ship : division.RearShip();
    if (leaving == nullptr) {
        return nullptr;
    }
    TDivision& fresh = FormDivision(world, division, *leaving);
    // The callback runs before Decide, so course, role or control flags set in it are already in
    // place when the computer decides.
    if (prepare) {
        prepare(fresh);
    }
    Decide(world, fresh);
    return &fresh;
}

void SplitEscorts(TBattleState& world, TDivision& from, TDivision& to) {
    for (TDivision* escort : world.AllDivisions()) {
        const TFightingShip* flag = escort->Flagship();
        // Only escort divisions led by the old division, holding more than one ship and led by a
        // destroyer, give up their flagship.
        if (!escort->LedBy(from) || escort->Ships.size() <= 1 || flag->ShipType != TShipType::DD) {
            continue;
        }
        // Only the escort's flagship leaves, becoming a screen for the new division; the rest of
        // the escort stays led by the old division.
        DetachShip(world, *escort, escort->Flagship(), [&to](TDivision& screen) {
            screen.Role = combat::roleScreen;
            screen.LeadDiv = to.Id;
        });
    }
}

bool AskDetach(TBattleState& world, TFightingShip& ship, const std::string& reason) {
    // After a No, the next 30 calls answer No without asking, counting down one per call.
    if (ship.AskedCount > 0) {
        --ship.AskedCount;
        return false;
    }
    const bool yes =
        world.Messages().Ask(ship.Name + " " + reason + "\n" + "Do you want to detach her?",
                             core::kYesNo, core::btYes) == core::btYes;
    if (!yes) {
        ship.AskedCount = kAskAgainAfter;
    }
    return yes;
}

void CheckDetach(TBattleState& world, TDivision& division) {
    if (!division.HasShips()) {
        return;
    }
    ShuffleLine(world, division);
    const int median = division.MedianSpeed();
    // The walk runs from the rear towards the flagship and stops before index 0. Detaching ship i
    // removes only that entry, so index i minus 1 still points at the ship that was ahead of her.
    for (std::size_t i = division.Ships.size() - 1; i >= 1; --i) {
        TFightingShip& ship = *division.Ships[i];
        if (CheckShip(world, division, ship, *division.Ships[i - 1], median)) {
            return;
        }
    }
}

void CheckReattach(TBattleState& world, TDivision& division) {
    try {
        TFightingShip* flag = division.Flagship();
        TDivision* initial = flag != nullptr ? world.FindDivision(flag->InitialDivision) : nullptr;
        if (initial == nullptr || initial == &division || !initial->HasShips()) {
            return;
        }
        const TFightingShip& initialFlag = *initial->Flagship();
        const TFightingShip* initialRear = initial->RearShip();
        const double toFlagship = combat::RangeYards(*flag, initialFlag);
        // The ship is close when she is near the initial division's rear ship while in play and
        // within 6000 yards of its flagship, or within 3000 yards of its flagship by any route.
        const bool close = (combat::RangeYards(*initialRear, *flag) < kRejoinRearYards &&
                            flag->InPlay() && toFlagship < kRejoinNearFlagshipYards) ||
                           toFlagship < kRejoinFlagshipYards;
        // Nothing rejoins while the detached flagship is herself the rear ship of her initial
        // division, while her delay is running, or while the division has a rescue target.
        if (!close || initialRear == flag || flag->ReattachDelay != 0 || division.RescueTarget) {
            return;
        }
        // A copy is iterated because ships are erased from the division inside the loop.
        const std::vector<TFightingShip*> ships = division.Ships;
        for (TFightingShip* ship : ships) {
            // Each ship returns to her own initial division, which need not be the flagship's.
            TDivision* home = world.FindDivision(ship->InitialDivision);
            if (home == nullptr || home == &division) {
                continue;
            }
            auto& own = division.Ships;
            own.erase(std::remove(own.begin(), own.end(), ship), own.end());
            home->Ships.push_back(ship);
            if (world.PlayerMaySee(*ship)) {
                world.Log.AddLogLine(ship->Name + " has reattached to " + home->DivisionName, ship);
            }
        }
    } catch (const std::exception& e) {
        world.Messages().Error("Error in CheckReattach procedure!\rDivision: " +
                               division.DivisionName + "\n" + e.what());
    }
}

std::string DetachRefusal(const TBattleState& world, const TFightingShip& ship) {
    const TDivision* division = world.DivisionOfShip(&ship);
    const bool aloneMinesweeper =
        ship.ShipType == TShipType::MS && division != nullptr && division->Ships.size() == 1;
    const bool alwaysMay =
        ship.ShipType == TShipType::AMC || ship.ShipType == TShipType::AV || aloneMinesweeper;
    // Armed merchant cruisers, seaplane carriers and a lone minesweeper are always allowed to
    // detach. Other ships need a torpedo hit, more than 30 percent damage, or engine efficiency of
    // 94 or lower.
    if (!alwaysMay && ship.TorpedoHits == 0 && ship.DamagePercentage() <= kDetachDamage &&
        ship.EngineEfficiency > kDetachEngines) {
        return "Ship is not sufficiently damaged to detach!";
    }
    // An empty string means the detachment is allowed.
    return {};
}

bool DetachCommand(TBattleState& world, TFightingShip& ship) {
    TDivision* division = world.DivisionOfShip(&ship);
    if (division == nullptr || !DetachRefusal(world, ship).empty()) {
        return false;
    }
    // A ship alone in her division, or an armed merchant cruiser or seaplane carrier, sends her
    // whole present division home under computer control instead of splitting off.
    if (division->Ships.size() == 1 || ship.ShipType == TShipType::AMC ||
        ship.ShipType == TShipType::AV) {
        division->GoHome = true;
        division->AIControl = true;
        return true;
    }
    TDivision* fresh = DetachShip(world, *division, &ship, [](TDivision& alone) {
        alone.GoHome = true;
        alone.AIControl = true;
    });
    // The escorts that were screening the old division are split off to screen the ship going
    // home.
    SplitEscorts(world, *division, *fresh);
    return true;
}

} // namespace tarnwake::engine
