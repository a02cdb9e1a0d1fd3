/*
 * Models the smoke that hides ships from one another: screens laid by light cruisers and
 * destroyers, smoke floats that drift and thin in the wind, funnel and screen trails left by each
 * ship, and a battle-smoke level for each division built up from firing and steaming. The decision
 * pass (SmokeDecision) may drop floats and lay screens. The minute passes move floats, shift
 * trails, age floats, count down screens and update battle smoke. The sight queries read that
 * state back along a line of sight. TSightLine flattens the globe at the observer so that each
 * test is a point-to-segment distance.
 */
#include "engine/phases/Smoke.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Visibility.h"
#include "core/Random.h"
#include "engine/BattleState.h"
#include "engine/entities/SmokeFloat.h"
#include "engine/phases/FirePhase.h"
#include "engine/phases/Sighting.h"
#include "engine/services/SightingPairs.h"
#include "map/Geometry.h"
#include "map/GlobeLayer.h"
#include "map/GlobeUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarnwake::engine {

using combat::TDivision;
using combat::TFightingShip;
using designs::TShipType;
using map::AddBearing;
using map::CourseDifference;
using map::MovePoint;
using map::TGeoPos;

namespace {

// DropSmokeFloats makes sure this chart layer exists before any float is added.
constexpr const char* kSmokeLayer = "SmokeLayer";

// Battle smoke of the observer's division takes a tenth of the range per level.
constexpr int kBattleSmokeTenth = 10;
// Smoke floats: one across the line of sight leaves a tenth of the range, two hide a ship.
constexpr int kFloatSightLostTenths = 9;
// A float counts when it is within this many yards of the line of sight. The bounding box in
// SmokeFloatsAcross is padded by twice this width.
constexpr double kFloatCorridorYards = 200.0;
// A float counts only when its bearing from the observer is within this many degrees of the line's
// bearing.
constexpr int kFloatBearingWindow = 70;

// Funnel and screen smoke across the line of sight, counted with "count smoke".
constexpr int kFunnelSmokeHides = 6;
// Smoking ships farther than the target's range plus this margin are skipped.
constexpr double kFunnelReachMarginYards = 500.0;
constexpr double kFunnelCorridorYards = 150.0;
constexpr double kOwnFunnelCorridorYards = 100.0;
constexpr double kScreenCorridorYards = 180.0;
// Each float adds four to the funnel count, and SmokeInterference divides the count by four to
// return to float units.
constexpr int kFloatSmokeWeight = 4;

// Battle smoke.
constexpr int kBattleSmokeNeighbourYards = 30000;
// A flagship within two knots of its design speed may add smoke.
constexpr int kDesignSpeedMargin = 2;
// LaySmoke gives 25 minutes, so a screen adds battle smoke only in its first five minutes (25 down
// to 21).
constexpr int kSmokeScreenMinutes = 20;

int BearingTo(const TFightingShip& from, const TGeoPos& to) {
    return map::BearingBetween(from.Position(), to);
}

// A point's distance across a line of sight and whether its foot falls on the line, on a
// plane laid on the globe at the observer (longitudes shortened by the cosine of the
// latitude): within a few tens of miles that is as good as the sphere.
struct TSightLine {
    // CosLat shortens longitude differences, so Dx and Dy share one unit and Euclidean distance
    // applies.
    double CosLat = 1.0;
    map::TGeoPos From;
    double Dx = 0.0; // to the far end, in latitude units
    double Dy = 0.0;
    double LengthSquared = 0.0;

    TSightLine(const map::TGeoPos& from, const map::TGeoPos& to) : From(from) {
        CosLat = std::cos(static_cast<double>(from.lat) * map::kRadiansPerGlobeUnit);
        Dx = static_cast<double>(map::LongitudeStep(from.lon, to.lon)) * CosLat;
        // The difference is taken in 64 bits, so subtracting two latitudes cannot overflow an int.
        Dy = static_cast<double>(std::int64_t{to.lat} - from.lat);
        LengthSquared = Dx * Dx + Dy * Dy;
    }
    // Whether `p` lies within `yards` of the line and between its ends.
    bool Near(const map::TGeoPos& p, double yards) const {
        // When the observer and target share a position the line has no length, and no point
        // counts as near it.
        if (LengthSquared <= 0.0) {
            return false;
        }
        const double px = static_cast<double>(map::LongitudeStep(From.lon, p.lon)) * CosLat;
        const double py = static_cast<double>(std::int64_t{p.lat} - From.lat);
        // t is how far along the line the point's foot falls: 0 at the observer, 1 at the far end,
        // 0.5 at the midpoint. Feet outside that span are rejected.
        const double t = (px * Dx + py * Dy) / LengthSquared;
        if (t < 0.0 || t > 1.0) {
            return false;
        }
        const double ex = px - t * Dx;
        const double ey = py - t * Dy;
        // The yard tolerance is converted to globe units and compared squared, so no square root
        // is taken.
        const double tolerance = yards * map::kGlobeUnitsPerYard;
        return ex * ex + ey * ey < tolerance * tolerance;
    }
};

} // namespace

void SmokeDecision(TBattleState& world, TDivision& division, bool playerSmokeOrder) {
    TFightingShip* flag = division.Flagship();
    // Only a light-cruiser or destroyer flagship lets the division make smoke.
    if (flag == nullptr || (flag->ShipType != TShipType::CL && flag->ShipType != TShipType::DD)) {
        return;
    }
    core::TRandomGenerator& random = world.Random();
    int chance = 0;
    if (!division.AIControl) {
        // A player division makes smoke only when ordered, and then with chance 40.
        chance = playerSmokeOrder ? 40 : 0;
    } else {
        const TDivision* lead = world.FindDivision(division.LeadDiv);
        if (lead != nullptr && lead->HasShips()) {
            TFightingShip* leadFlag = lead->Flagship();
            double range = 0.0;
            // The enemy is looked for in this order: the lead flagship's main enemy, the nearest
            // enemy sighted by the lead flagship, then the nearest enemy sighted by this
            // division's rear ship.
            TFightingShip* enemy = GetMainEnemy(world, *leadFlag);
            if (enemy == nullptr) {
                enemy = NearestSightedEnemy(world, *leadFlag, false, range);
            }
            if (enemy == nullptr) {
                enemy = NearestSightedEnemy(world, *division.RearShip(), false, range);
            }
            // Transports and enemies already sinking do not prompt smoke.
            if (enemy != nullptr && enemy->ShipType != TShipType::TR && enemy->Sinking == 0) {
                const int toEnemy = BearingTo(*leadFlag, enemy->Position());
                // Smoke goes down between the lead and the enemy when this division lies on
                // the enemy's side of the lead and the lead is not closing the enemy.
                if (CourseDifference(lead->Course, toEnemy) > 150) {
                    const int enemyRelative = leadFlag->GetBearingToShip(enemy, world.Messages());
                    const int ownRelative = leadFlag->GetBearingToShip(flag, world.Messages());
                    // This division must lie within 39 degrees of the enemy's bearing as seen from
                    // the lead flagship, and a draw must also come out at 49 or below.
                    if (CourseDifference(enemyRelative, ownRelative) <= 39 &&
                        random.Random(100) <= 49) {
                        chance = 40;
                    }
                }
            }
        }
        // As a fallback, a division with stance 0 may still smoke: with a lead division a draw
        // below 25 gives chance 20, and without one a draw below 50 gives 30. A lead division
        // counts here even when it has no ships.
        if (chance == 0 && division.TacticalStance == 0) {
            const bool hasLead = lead != nullptr;
            if (random.Random(100) < (hasLead ? 25 : 50)) {
                chance = hasLead ? 20 : 30;
            }
        }
    }
    // chance is the percentage for each float drop. LaySmoke makes its own draw of 60 for each
    // ship, whatever the chance.
    if (chance > 0) {
        if (flag->ShipType == TShipType::CL) {
            DropSmokeFloats(world, division, chance);
        }
        LaySmoke(world, division);
    }
}

void LaySmoke(TBattleState& world, TDivision& division) {
    // Smoke screens were not part of fleet tactics before 1908.
    constexpr int kFirstSmokeYear = 1908;
    constexpr int kSmokeMinutes = 25;
    if (world.ScenarioYear() < kFirstSmokeYear) {
        return;
    }
    // Only light cruisers and destroyers not already laying a screen are considered, and each one
    // draws separately.
    for (TFightingShip* ship : division.Ships) {
        if ((ship->ShipType != TShipType::CL && ship->ShipType != TShipType::DD) ||
            ship->SmokeMinutes > 0) {
            continue;
        }
        if (world.Random().Random(100) < 60) {
            ship->SmokeMinutes = kSmokeMinutes;
            if (world.PlayerMaySee(*ship)) {
                world.Log.AddLogLine(ship->Name + " is laying smoke!", ship);
            }
        }
    }
}

void DropSmokeFloats(TBattleState& world, TDivision& division, int chance) {
    world.Chart.FindOrCreateLayer(kSmokeLayer);
    for (TFightingShip* ship : division.Ships) {
        // Each ship drops at most one float per call, and only while it has floats left.
        if (ship->SmokeFloats <= 0 || world.Random().Random(100) >= chance) {
            continue;
        }
        --ship->SmokeFloats;
        // The float goes down 100 yards astern and lasts 10 plus a draw from Random(10) minutes.
        const TGeoPos astern = MovePoint(ship->Position(), AddBearing(ship->Course(), 180), 100.0);
        world.AddSmokeFloat(std::make_unique<TSmokeFloat>(astern, 10 + world.Random().Random(10)));
    }
}

void DriftSmokeFloats(TBattleState& world) {
    const int wind = world.Environment.WindForce;
    const int direction = world.Environment.WindDirection;
    // Example: at wind force 4, (4·4−3)/60 gives 13/60 mile a minute before the game-speed and
    // sub-step scaling. At force 0 the value goes negative, so the drift > 0 test leaves floats in
    // place.
    const double miles =
        (4.0 * wind - 3.0) / 60.0 * GameSpeed(world.SpeedIndex).D / kSubStepsPerMinuteBase;
    const double drift = miles * map::kGlobeUnitsPerNauticalMile / map::kGlobeUnitsPerYard;
    // The float itself drifts with the wind; the shape of its puffs only shows, and is drawn
    // from the cosmetic generator.
    core::TRandomGenerator& puffs = world.Cosmetic();
    for (const auto& smoke : world.SmokeFloats) {
        std::vector<TGeoPos>& puffsShown = smoke->Puffs;
        if (drift > 0.0) {
            for (TGeoPos& p : puffsShown) {
                p = MovePoint(p, direction, drift);
            }
            smoke->Origin = MovePoint(smoke->Origin, direction, drift);
        }
        // The newest puffs thin out in the wind.
        const int count = static_cast<int>(puffsShown.size());
        if (count > 3) {
            // The loop runs from the end, so erasing a puff never shifts one not yet visited. At
            // least one puff always remains.
            for (int i = count - 1; i >= std::max(0, count - 10); --i) {
                if (puffs.Random(100) < wind + 30 && puffsShown.size() > 1) {
                    puffsShown.erase(puffsShown.begin() + i);
                }
            }
        }
        // Three new puffs appear each call, set off from the wind direction by a draw from
        // Random(20).
        for (int k = 0; k < 3; ++k) {
            const TGeoPos puff =
                MovePoint(smoke->Origin, direction + puffs.Random(20), std::max(drift, 0.0));
            puffsShown.push_back({puff.lon, puff.lat, 0});
        }
        // The oldest puffs, at the front, are dropped to keep no more than kMaxPuffs.
        while (puffsShown.size() > static_cast<std::size_t>(TSmokeFloat::kMaxPuffs)) {
            puffsShown.erase(puffsShown.begin());
        }
    }
}

void LeaveSmokeTrails(TBattleState& world) {
    // Only the lookouts that count smoke read the trails.
    if (!world.Rules.CountFunnelSmoke) {
        return;
    }
    // This is a per-minute drift in yards with no game-speed scaling, held at zero in light wind.
    const double drift =
        std::max(0.0, (4.0 * world.Environment.WindForce - 3.0) / 60.0 *
                          map::kGlobeUnitsPerNauticalMile / map::kGlobeUnitsPerYard);
    const int direction = world.Environment.WindDirection;
    // Each trail shifts one place, losing its oldest point, and the points still present drift
    // downwind. Slot 0 always takes the ship's current position.
    const auto leave = [&](auto& trail, const TGeoPos& at, bool present) {
        for (std::size_t k = trail.size() - 1; k > 0; --k) {
            trail[k] = trail[k - 1];
            if (trail[k].Present && drift > 0.0) {
                trail[k].At = MovePoint(trail[k].At, direction, drift);
            }
        }
        trail[0] = {at, present};
    };
    for (const auto& ship : world.Ships) {
        const TGeoPos at = ship->Position();
        // The funnel trail is present while the ship moves and is not a land target. The screen
        // trail is present while it lays smoke.
        leave(ship->FunnelTrail, at, ship->CurrentSpeed > 0 && !ship->IsLandTarget());
        leave(ship->ScreenTrail, at, ship->SmokeMinutes > 0);
    }
}

void AgeSmokeFloats(TBattleState& world) {
    // Every float ages every minute and every spent one goes, however many there are.
    std::vector<TSmokeFloat*> spent;
    for (const auto& smoke : world.SmokeFloats) {
        // The count is lowered before the test, so a float with one minute left goes in this same
        // call. Removal comes after the walk, so SmokeFloats is not changed while it is iterated.
        if (--smoke->MinutesLeft <= 0) {
            spent.push_back(smoke.get());
        }
    }
    for (TSmokeFloat* smoke : spent) {
        world.RemoveSmokeFloat(smoke);
    }
}

void CountDownSmoke(TFightingShip& ship) {
    if (ship.SmokeMinutes > 0) {
        --ship.SmokeMinutes;
    }
}

int SmokeFloatsAcross(const TBattleState& world, const TGeoPos& from, const TGeoPos& to,
                      int bearing) {
    if (world.SmokeFloats.empty()) {
        return 0;
    }
    // A cheap box test around the line runs before the exact corridor test. Both longitudes are
    // measured as from.lon plus a LongitudeStep, so they compare the same way.
    const std::int64_t margin =
        static_cast<std::int64_t>(kFloatCorridorYards * map::kGlobeUnitsPerYard) * 2;
    const std::int64_t lonFar = from.lon + map::LongitudeStep(from.lon, to.lon);
    const std::int64_t west = std::min<std::int64_t>(from.lon, lonFar) - margin;
    const std::int64_t east = std::max<std::int64_t>(from.lon, lonFar) + margin;
    const std::int64_t south = std::min(from.lat, to.lat) - margin;
    const std::int64_t north = std::max(from.lat, to.lat) + margin;
    const TSightLine line(from, to);
    int count = 0;
    for (const auto& smoke : world.SmokeFloats) {
        const TGeoPos& p = smoke->Origin;
        const std::int64_t lon = from.lon + map::LongitudeStep(from.lon, p.lon);
        if (lon < west || lon > east || p.lat < south || p.lat > north ||
            !line.Near(p, kFloatCorridorYards)) {
            continue;
        }
        if (CourseDifference(map::BearingBetween(from, p), bearing) < kFloatBearingWindow) {
            ++count;
        }
    }
    return count;
}

int SmokeFloatsAcross(const TBattleState& world, const TFightingShip& observer,
                      const TFightingShip& target) {
    if (world.SmokeFloats.empty()) {
        return 0;
    }
    return SmokeFloatsAcross(world, observer.Position(), target.Position(),
                             world.SightingPairs.Bearing(observer, target));
}

int RangeThroughSmoke(int yards, int battleSmokeLevel, int floatsAcross) {
    // Example: 10000 yards at battle-smoke level 2 gives 8000. One float across leaves 800, and
    // two leave the range below zero.
    const int m = yards * (100 - kBattleSmokeTenth * battleSmokeLevel) / 100;
    return m - m * floatsAcross * kFloatSightLostTenths / 10;
}

int FunnelSmokeCount(const TBattleState& world, const TFightingShip& observer,
                     const TFightingShip& target) {
    const map::TGeoPos from = observer.Position();
    const map::TGeoPos to = target.Position();
    const double range = world.SightingPairs.Range(observer, target);
    const int bearing = world.SightingPairs.Bearing(observer, target);
    const TSightLine line(from, to);
    const double cutChord = map::ChordOfYards(range + kFunnelReachMarginYards);
    const double cutChordSquared = cutChord * cutChord;
    // The per-minute sphere point cached in SightingPairs is used when it exists.
    const auto sphereOf = [&world](const TFightingShip& ship) {
        const TSightingPairs::TShipMinute* m = world.SightingPairs.Find(ship);
        return m != nullptr ? m->Sphere : map::SpherePoint(ship.Position());
    };
    const map::TSpherePoint origin = sphereOf(observer);
    int count = 0;
    for (const auto& s : world.Ships) {
        const int weight = combat::FunnelSmokeWeight(s->ShipType);
        // Ships with no funnel smoke weight, sunk ships, and ships beyond the range plus 500 yards
        // are skipped.
        if (weight == 0 || s->Sunk || map::ChordSquared(origin, sphereOf(*s)) > cutChordSquared) {
            continue;
        }
        if (s.get() != &observer) {
            // The nearer a smoking ship, the wider the arc of sky its smoke covers.
            const double r = world.SightingPairs.Range(observer, *s);
            // Example: a smoking ship 1500 yards off covers 30 degrees either side of the target's
            // bearing.
            const int window = r < 1000.0 ? 50 : r < 2000.0 ? 30 : r < 5000.0 ? 20 : 15;
            if (CourseDifference(world.SightingPairs.Bearing(observer, *s), bearing) > window) {
                continue;
            }
        }
        // The target's own funnels never screen it, but its screen trail below still counts.
        if (s.get() != &target) {
            // The newest point of the observer's own trail is at its funnels, not across the
            // line.
            const bool own = s.get() == &observer;
            const double corridor = own ? kOwnFunnelCorridorYards : kFunnelCorridorYards;
            for (std::size_t k = own ? 1 : 0; k < s->FunnelTrail.size(); ++k) {
                const auto& point = s->FunnelTrail[k];
                if (point.Present && line.Near(point.At, corridor)) {
                    count += weight;
                }
            }
        }
        // Screen trails count for every ship that passed the checks, the observer and the target
        // included.
        for (const auto& point : s->ScreenTrail) {
            if (point.Present && line.Near(point.At, kScreenCorridorYards)) {
                count += weight;
            }
        }
    }
    return count + kFloatSmokeWeight * SmokeFloatsAcross(world, from, to, bearing);
}

bool FunnelSmokeHides(const TBattleState& world, const TFightingShip& observer,
                      const TFightingShip& target) {
    // Two floats across (2 × 4 = 8) hide a ship by themselves; one float (4) needs more smoke with
    // it.
    return FunnelSmokeCount(world, observer, target) >= kFunnelSmokeHides;
}

int SmokeInterference(const TBattleState& world, const TFightingShip& firer,
                      const TFightingShip& target) {
    if (world.Rules.CountFunnelSmoke) {
        // The integer division rounds down, so a count of 7 is one float's worth.
        return FunnelSmokeCount(world, firer, target) / kFloatSmokeWeight;
    }
    return SmokeFloatsAcross(world, firer, target);
}

void UpdateBattleSmoke(TBattleState& world, TDivision& division) {
    TFightingShip* flagship = division.Flagship();
    if (flagship == nullptr) {
        return;
    }
    core::TRandomGenerator& random = world.Random();
    const int wind = world.Environment.WindForce;
    // The division's smoke builds up by one for firing, one for steaming near design speed on a
    // draw below 50, and one for a fresh screen.
    if (flagship->FiredThisMinute) {
        ++division.Accusmoke;
    }
    if (flagship->CurrentSpeed >= flagship->Speed - kDesignSpeedMargin &&
        random.Random(5 * wind + 100) < 50) {
        ++division.Accusmoke;
    }
    if (flagship->SmokeMinutes > kSmokeScreenMinutes) {
        ++division.Accusmoke;
    }
    // The higher the accumulated smoke and the stronger the wind, the likelier it is to drop by
    // one. It never drops below zero.
    if (random.Random(60 - 2 * wind) < division.Accusmoke) {
        division.Accusmoke = std::max(0, division.Accusmoke - 1);
    }
    // n: the smoke of the divisions within reach (this one among them), two for each thick
    // pall and one for a thin one.
    int n = 0;
    const map::TGeoPos here = flagship->Position();
    const double cosLatitude = flagship->SpherePosition().CosPhi;
    for (const auto& other : world.Divisions) {
        const TFightingShip* otherFlag = other->Flagship();
        if (otherFlag == nullptr) {
            continue;
        }
        const map::TGeoPos there = otherFlag->Position();
        // Cheap latitude and box tests rule out far divisions before the pair range is read.
        if (map::LatitudesFartherApartThan(here, there, kBattleSmokeNeighbourYards) ||
            map::SurelyFartherApartThan(here, there, cosLatitude, kBattleSmokeNeighbourYards) ||
            world.SightingPairs.Range(*flagship, *otherFlag) > kBattleSmokeNeighbourYards) {
            continue;
        }
        // A single-ship division counts only when its flagship is large and a draw comes out below
        // 50.
        const bool counts =
            other->Ships.size() > 1 || (random.Random(100) < 50 && otherFlag->IsLargeShip());
        if (!counts) {
            continue;
        }
        // Example: at wind 3, smoke above 41 adds two and smoke above 31 adds one.
        if (other->Accusmoke > wind + 38) {
            n += 2;
        } else if (other->Accusmoke > wind + 28) {
            n += 1;
        }
    }
    // Example: at wind 3, n above 24 gives level 2, and n above 13 gives level 1.
    division.BattleSmokeLevel = n > 2 * wind + 18 ? 2 : n > wind + 10 ? 1 : 0;
}

} // namespace tarnwake::engine
