/*
 * Gathers what the gunnery rules read for one firing ship and its target: the clock and the sun,
 * where the light comes from, the geometry of the pair, and the scenario and preference settings.
 * FactsOfTheMinute supplies the sun that FireLight takes. FireGeometry copies the FireLight result
 * into the geometry it returns, and GunneryConditions takes the same minute facts. Range, bearing
 * and ships in between go through the battle's SightingPairs table, so they agree with what the
 * sighting phase measured while no ship has moved.
 */
#include "engine/services/FireConditions.h"

#include "combat/FightingShip.h"
#include "core/GameClock.h"
#include "core/Rounding.h"
#include "engine/BattleState.h"
#include "engine/phases/Sighting.h"
#include "engine/phases/Smoke.h"
#include "map/Geometry.h"
#include "map/GlobeUnits.h"

#include <cstdint>

namespace tarnwake::engine {

using combat::TFightingShip;

namespace {

// The point of the globe under the sun.
map::TGeoPos SunPosition(const combat::TSunPoint& sun) {
    // Degrees are scaled to globe units and rounded to the nearest unit; only the longitude is
    // wrapped, and the latitude is cast as it comes.
    const double perDegree = static_cast<double>(map::kGlobeUnitsPerDegree);
    return {map::WrapLongitude(core::Round(sun.LongitudeDegrees * perDegree)),
            static_cast<std::int32_t>(core::Round(sun.LatitudeDegrees * perDegree)), 0};
}

// A low sun: dusk lies a short way east or west of a ship in daylight, so the sun stands just
// above the horizon.
bool LowSun(const map::TGeoPos& at, const combat::TSunPoint& sun) {
    constexpr std::int64_t kDuskOffset = 800000; // globe units, about nine miles
    // Samples the light at two points on the ship's latitude, one offset east and one west; dusk
    // at either point means the edge of daylight is close to the ship.
    for (const std::int64_t offset : {kDuskOffset, -kDuskOffset}) {
        // Only the longitude moves; wrapping keeps a point pushed past the longitude limit on the
        // globe, and the height is zero.
        const map::TGeoPos p{map::WrapLongitude(at.lon + offset), at.lat, 0};
        if (combat::LightCondition(map::SpherePoint(p), sun) == combat::kLightDusk) {
            return true;
        }
    }
    return false;
}

} // namespace

// GameDay is the clock value truncated toward zero by the int cast, and the sun is the sub-solar
// point at that same clock.
TMinuteFacts FactsOfTheMinute(const TBattleState& world) {
    return {core::FormatTime(world.Clock), world.ScenarioYear(), static_cast<int>(world.Clock),
            combat::SubSolarPoint(world.Clock)};
}

TFireLight FireLight(const TBattleState& world, const TFightingShip& firer,
                     const combat::TSunPoint& sun) {
    TFireLight light;
    const int weather = world.Environment.Weather;
    const bool clearSky = weather == combat::kClear || weather == combat::kPartlyCloudy;
    // The low sun is tested only for a ship in daylight under a clear or partly cloudy sky; in
    // other weather or other light, LowSun stays false.
    if (firer.LightState == combat::kLightDay && clearSky) {
        light.LowSun = LowSun(firer.Position(), sun);
    }
    // A bearing to the light is set only in twilight or with a low sun, as the true bearing from
    // the firer to the point under the sun; otherwise LightBearing stays 0.
    if (firer.LightState == combat::kLightDusk || light.LowSun) {
        light.LightBearing = map::BearingBetween(firer.Position(), SunPosition(sun));
    }
    return light;
}

combat::TFireGeometry FireGeometry(const TBattleState& world, const TFightingShip& firer,
                                   const TFightingShip& target, const TFireLight& light,
                                   core::IMessages& messages) {
    combat::TFireGeometry g;
    // Range and bearing come from the minute's pair table, so the fire rules read the same rounded
    // yards the sighting phase measured; a ship moved since then is measured afresh.
    g.RangeYards = world.SightingPairs.RoundedRange(firer, target);
    g.TrueBearing = world.SightingPairs.Bearing(firer, target);
    // Relative bearing is the true bearing taken from the firer's bow, that is, with her course
    // subtracted.
    g.RelativeBearing = map::AddBearing(g.TrueBearing, -firer.Course());
    g.IncomingBearing = TFightingShip::IncomingBearing(&target, &firer, messages);
    g.ShipsInBetween = world.SightingPairs.ShipsInBetween(firer, target, world.Ships);
    // A burning ship at night is seen (and aimed at) by her fires as far as the lookouts saw her.
    g.TargetVisibility = VisibilityRange(world, target) + FireGlowYards(target);
    // The firer's own visibility carries no fire-glow term.
    g.FirerVisibility = VisibilityRange(world, firer);
    g.SmokeInterference = SmokeInterference(world, firer, target);
    g.LowSun = light.LowSun;
    g.LightBearing = light.LightBearing;
    return g;
}

combat::TGunneryConditions GunneryConditions(const TBattleState& world, const TFightingShip& ship,
                                             const TFightingShip& target, const TMinuteFacts& facts,
                                             core::IMessages& messages,
                                             combat::TGunDataWarnings& warnings) {
    const int side = ship.Side;
    combat::TGunneryConditions conditions{world.WeaponTables, world.NationOf(ship),
                                          world.NationOf(target), messages, warnings};
    // Sides is indexed only for a side that IsOpponent accepts; any other side gets no scenario
    // accuracy bonus.
    conditions.SideGunneryBonus =
        core::IsOpponent(side) ? world.Sides[static_cast<std::size_t>(side)].ScenarioAccuracy : 0;
    conditions.ScenarioYear = facts.ScenarioYear;
    conditions.GameDay = facts.GameDay;
    conditions.Weather = world.Environment.Weather;
    conditions.SeaState = world.Environment.WindForce;
    conditions.FFRLow = world.Rules.FFRLow;
    conditions.Time = facts.Time;
    // Report is set when the player may see either of the two ships.
    conditions.Report = world.PlayerMaySee(ship) || world.PlayerMaySee(target);
    conditions.OpenFireMsg = world.Preferences.OpenFireMsg;
    conditions.PlayerSide = world.PlayerSide;
    return conditions;
}

} // namespace tarnwake::engine
