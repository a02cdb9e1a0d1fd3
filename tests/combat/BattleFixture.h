/*
 * Makes the test itself the battle context, so code under test can be handed the fixture wherever
 * it needs an IBattleContext. Division builds a division of identical ships placed by course and
 * range from a fixed origin. Ships, divisions and forces are owned through vectors of unique_ptr,
 * so the raw pointers that divisions hold stay valid for the whole test even as the vectors grow.
 * Lookups by id scan those vectors. Year, weather and visibility are plain fields that a test may
 * change before calling the code under test.
 */
#pragma once

#include "combat/BattleContext.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "designs/NationsTable.h"
#include "map/Geometry.h"
#include "map/Globe.h"
#include "map/GlobeLayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace tarnwake::testing {

// A small battle on open sea off Jutland (56 N 6 E): divisions and ships placed by course and
// range from a reference point, with the world's answers set by each test.
class BattleFixture : public ::testing::Test, public combat::IBattleContext {
public:
    core::THeadlessMessages messages{nullptr};
    core::TRandomGenerator random{7};
    map::TGlobe globe;
    std::vector<std::unique_ptr<combat::TFightingShip>> ships;
    std::vector<std::unique_ptr<combat::TDivision>> divisions;
    std::vector<std::unique_ptr<combat::TForce>> forces;
    designs::TNation nation;
    // ScenarioYear, WeatherCode and VisibilityRange return these three fields unchanged, and
    // VisibilityRange gives the same value for every ship.
    int year = 1916;
    int weather = 2;
    int visibility = 15000;
    const map::TGeoPos origin{6 * 5'400'000, 56 * 5'400'000, 0};

    combat::TDivision& Division(const char* name, int side, int course, designs::TShipType type,
                                int shipCount, map::TGeoPos at = {}) {
        divisions.push_back(
            std::make_unique<combat::TDivision>(name, static_cast<tarnwake::core::TSideId>(side)));
        combat::TDivision& d = *divisions.back();
        // Ids are 1-based positions in the lists, taken after the push_back, so the first division
        // is 1 and no id built here is zero.
        d.Id = combat::TDivisionId(static_cast<std::int32_t>(divisions.size()));
        d.Course = course;
        for (int i = 0; i < shipCount; ++i) {
            ships.push_back(std::make_unique<combat::TFightingShip>());
            combat::TFightingShip& s = *ships.back();
            s.Id = combat::TShipId(static_cast<std::int32_t>(ships.size()));
            s.Name = std::string(name) + " " + std::to_string(i + 1);
            s.Side = static_cast<core::TSideId>(side);
            s.ShipType = type;
            s.SetCourse(course);
            s.OrderedCourse = course;
            // A default position of zero longitude and latitude means the origin, so a ship cannot
            // be placed at exactly that point; all ships of one division share one position.
            s.SetPosition(at.lon == 0 && at.lat == 0 ? origin : at);
            // The division only points at the ship; the fixture's ships vector owns it.
            d.Ships.push_back(&s);
        }
        return d;
    }

    // The point lies the given yards from the origin along the given course, in degrees.
    map::TGeoPos At(double course, double yards) const {
        return map::MovePoint(origin, course, yards);
    }

    // Bearing and range of a point from another, for checks made on the chart.
    static int Bearing(const map::TGeoPos& from, const map::TGeoPos& to) {
        return map::BearingBetween(from, to);
    }
    static double Range(const map::TGeoPos& a, const map::TGeoPos& b) {
        return map::RangeYards(a, b);
    }

    // ---- IBattleContext
    // The fixture's things have ids only where a test gives them: looked up in their lists.
    combat::TFightingShip* FindShip(combat::TShipId id) const override { return Find(ships, id); }
    combat::TDivision* FindDivision(combat::TDivisionId id) const override {
        return Find(divisions, id);
    }
    combat::TForce* FindForce(combat::TForceId id) const override { return Find(forces, id); }
    core::IMessages& Messages() override { return messages; }
    core::TRandomGenerator& Random() override { return random; }
    map::TGlobe& Globe() override { return globe; }
    int ScenarioYear() const override { return year; }
    const designs::TNation& NationOf(const combat::TFightingShip&) const override { return nation; }
    // Returns divisions in creation order, including those with no ships, so code under test must
    // cope with empty ones.
    std::vector<combat::TDivision*> AllDivisions() const override {
        std::vector<combat::TDivision*> all;
        for (const auto& d : divisions) {
            all.push_back(d.get());
        }
        return all;
    }
    int VisibilityRange(const combat::TFightingShip&) const override { return visibility; }
    int WeatherCode() const override { return weather; }
    // No base is ever found, so code under test always takes its no-base path.
    bool NearestBase(const combat::TFightingShip&, map::TGeoPos&, std::string&) override {
        return false;
    }
    bool WaypointArrivalAllowed(const combat::TDivision&) override { return true; }

private:
    template <typename T, typename Id>
    static T* Find(const std::vector<std::unique_ptr<T>>& list, Id id) {
        for (const auto& item : list) {
            // An id that tests false matches nothing, so an empty target slot never resolves to an
            // object.
            if (id && item->Id == id) {
                return item.get();
            }
        }
        return nullptr;
    }
};

} // namespace tarnwake::testing
