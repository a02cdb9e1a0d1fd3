/*
 * Caches each ship's position for the minute, together with the range, bearing, ships-in-between
 * count and land test of each pair, filling each cell the first time a rule asks for it. Open
 * records the ships by slot, maps ship ids to slots and advances the stamp, which makes every cell
 * of an earlier minute stale without clearing it. The ship-based queries measure directly when
 * either ship lacks a valid slot, and otherwise index the square tables by slot. Range is stored
 * once per unordered pair, bearing and ships in between per ordered pair.
 */
#include "engine/services/SightingPairs.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "core/Rounding.h"
#include "map/Globe.h"
#include "map/GlobeUnits.h"

#include <algorithm>
#include <cmath>

namespace tarnwake::engine {

using combat::TFightingShip;

namespace {

// The quarter points of a line of sight that land may cover.
constexpr int kQuarters = 4;

// Longitude uses LongitudeStep rather than a plain difference, and both steps are widened to 64
// bits so the products cannot overflow 32-bit coordinates. Division truncates: with dLat 10, the
// first quarter point lies 2 units from a, not 2.5.
map::TGeoPos QuarterPoint(const map::TGeoPos& a, const map::TGeoPos& b, int quarters) {
    const std::int64_t dLon = map::LongitudeStep(a.lon, b.lon);
    const std::int64_t dLat = std::int64_t{b.lat} - a.lat;
    map::TGeoPos p;
    p.lon = map::WrapLongitude(a.lon + dLon * quarters / kQuarters);
    p.lat = static_cast<std::int32_t>(a.lat + dLat * quarters / kQuarters);
    return p;
}

} // namespace

void TSightingPairs::Open(const std::vector<std::unique_ptr<TFightingShip>>& ships,
                          const std::vector<std::unique_ptr<combat::TDivision>>& divisions) {
    // Slots follow the world-list order: the ship at index i of `ships` takes slot i.
    ships_.resize(ships.size());
    // The id map only grows, sized just past the largest id seen so far; ids 0, 3 and 7 need at
    // least 8 entries. Negative ids are clamped to 0.
    std::size_t ids = slotOfShip_.size();
    for (const auto& ship : ships) {
        ids = std::max(ids, static_cast<std::size_t>(std::max(ship->Id.Value, 0)) + 1);
    }
    // New entries start at -1, meaning no slot. Entries of ships now gone keep their old slot
    // number, which Slot rejects unless that slot still holds the same ship.
    slotOfShip_.resize(ids, -1);
    for (std::size_t i = 0; i < ships.size(); ++i) {
        TShipMinute& m = ships_[i];
        m.Ship = ships[i].get();
        m.Division = nullptr;
        // The position is kept so that Slot can tell when a ship has moved since Open.
        m.Position = m.Ship->Position();
        m.Sphere = m.Ship->SpherePosition();
        // Light is reset here and filled by SetLight; until then a slot reads no light.
        m.Light = 0;
        m.LightRange = 0;
        slotOfShip_[static_cast<std::size_t>(std::max(ships[i]->Id.Value, 0))] =
            static_cast<int>(i);
    }
    for (const auto& d : divisions) {
        for (const TFightingShip* s : d->Ships) {
            const int slot = Slot(*s);
            if (slot >= 0 && ships_[static_cast<std::size_t>(slot)].Division == nullptr) {
                ships_[static_cast<std::size_t>(slot)].Division = d.get();
            }
        }
    }
    // The square tables only grow; with fewer ships the front of each is reused, with slot a's row
    // starting at a times the current count.
    const std::size_t square = ships_.size() * ships_.size();
    if (ranges_.size() < square) {
        ranges_.resize(square);
        bearings_.resize(square);
        between_.resize(square);
        land_.resize(square);
    }
    // Advancing the stamp makes every cell measured in an earlier minute stale at once, so nothing
    // is cleared between minutes.
    ++stamp_;
    open_ = true;
}

void TSightingPairs::MeasureRange(int a, int b, TRangeCell& cell) const {
    cell.Yards = map::ChordRangeYards(ships_[static_cast<std::size_t>(a)].Sphere,
                                      ships_[static_cast<std::size_t>(b)].Sphere);
    // Both the exact and the rounded range are kept in one cell, so Range and RoundedRange read
    // the same measurement.
    cell.RoundedYards = static_cast<std::int32_t>(core::Round(cell.Yards));
    cell.Stamp = stamp_;
}

void TSightingPairs::MeasureBearing(int a, int b, TBearingCell& cell) const {
    // The initial great-circle bearing is converted to a course and stored in 16 bits.
    cell.Bearing = static_cast<std::int16_t>(map::AngleToCourse(map::InitialBearing(
        ships_[static_cast<std::size_t>(a)].Sphere, ships_[static_cast<std::size_t>(b)].Sphere)));
    cell.Stamp = stamp_;
}

int TSightingPairs::RoundedRange(const TFightingShip& a, const TFightingShip& b) const {
    const TShipMinute* ma = Find(a);
    // b is looked up only when a has a slot; if either ship has none, both are measured directly,
    // so the answer matches what the table would give.
    const TShipMinute* mb = ma != nullptr ? Find(b) : nullptr;
    if (mb == nullptr) {
        return static_cast<int>(core::Round(combat::RangeYards(a, b)));
    }
    // Slots are recovered by pointer difference from the start of ships_.
    return RoundedRange(static_cast<int>(ma - ships_.data()), static_cast<int>(mb - ships_.data()));
}

double TSightingPairs::Range(const TFightingShip& a, const TFightingShip& b) const {
    const TShipMinute* ma = Find(a);
    const TShipMinute* mb = ma != nullptr ? Find(b) : nullptr;
    if (mb == nullptr) {
        return combat::RangeYards(a, b);
    }
    return Range(static_cast<int>(ma - ships_.data()), static_cast<int>(mb - ships_.data()));
}

int TSightingPairs::Bearing(const TFightingShip& a, const TFightingShip& b) const {
    const TShipMinute* ma = Find(a);
    const TShipMinute* mb = ma != nullptr ? Find(b) : nullptr;
    if (mb == nullptr) {
        return combat::TrueBearing(a, b);
    }
    return Bearing(static_cast<int>(ma - ships_.data()), static_cast<int>(mb - ships_.data()));
}

int TSightingPairs::ShipsInBetween(const TFightingShip& a, const TFightingShip& b,
                                   const std::vector<std::unique_ptr<TFightingShip>>& ships) const {
    const TShipMinute* ma = Find(a);
    const TShipMinute* mb = ma != nullptr ? Find(b) : nullptr;
    if (mb == nullptr) {
        return a.CountShipsInBetween(&b, ships, true);
    }
    // Cached per ordered pair (a, b), unlike the range, using the same count and the same final
    // argument as the fallback above.
    TCountCell& cell =
        Cell(between_, static_cast<int>(ma - ships_.data()), static_cast<int>(mb - ships_.data()));
    if (cell.Stamp != stamp_) {
        cell.Count = static_cast<std::int16_t>(a.CountShipsInBetween(&b, ships, true));
        cell.Stamp = stamp_;
    }
    return cell.Count;
}

bool TSightingPairs::LandBetween(int a, int b, bool batteryTarget, map::TGlobe& chart) {
    // Between two ships at sea the three quarter points are the same seen from either end, so
    // the pair is tested once, from the ship first in the list; a battery is looked at only
    // from the ship, and only the points nearer the ship count, since the battery itself stands
    // on the shore.
    const int from = batteryTarget ? a : std::min(a, b);
    const int to = batteryTarget ? b : std::max(a, b);
    // LandBetween(5, 2, false) and LandBetween(2, 5, false) both read the cell at 2 × count + 5.
    TCountCell& cell =
        land_[static_cast<std::size_t>(from) * ships_.size() + static_cast<std::size_t>(to)];
    if (cell.Stamp != stamp_) {
        const map::TGeoPos& p = ships_[static_cast<std::size_t>(from)].Position;
        const map::TGeoPos& q = ships_[static_cast<std::size_t>(to)].Position;
        // The midpoint and the quarter point nearest `from` are tested first, and the quarter
        // point nearest `to` only for ships at sea. Testing stops at the first land found.
        bool land = chart.IsOnLand(QuarterPoint(p, q, 2)) || chart.IsOnLand(QuarterPoint(p, q, 1));
        if (!land && !batteryTarget) {
            land = chart.IsOnLand(QuarterPoint(p, q, 3));
        }
        // Land is stored as 1 or 0 in a count cell.
        cell.Count = land ? 1 : 0;
        cell.Stamp = stamp_;
    }
    return cell.Count != 0;
}

} // namespace tarnwake::engine
