#pragma once

#include "combat/Ids.h"
#include "map/GeoPos.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace tarnwake::core {
class IMessages;
class TRandomGenerator;
} // namespace tarnwake::core

namespace tarnwake::designs {
struct TNation;
}

namespace tarnwake::map {
class TGlobe;
}

namespace tarnwake::combat {

class TDivision;
class TFightingShip;
class TForce;
enum TBattery : int;

// What the division and station rules need to know of the world around them. The game world
// answers; tests answer with a small fixture. Each question is asked in one place only, so a
// rule that arrives later (sighting, weather, bases) changes its answer there.
class IBattleContext {
public:
    virtual ~IBattleContext() = default;

    virtual core::IMessages& Messages() = 0;
    virtual core::TRandomGenerator& Random() = 0;
    virtual map::TGlobe& Globe() = 0;
    virtual int ScenarioYear() const = 0;
    virtual const designs::TNation& NationOf(const TFightingShip& ship) const = 0;
    // The ship, division or force with this id while it is in the game, in constant time;
    // none for no id and once the thing has gone (a ship sunk or gone is no longer found).
    virtual TFightingShip* FindShip(TShipId id) const = 0;
    virtual TDivision* FindDivision(TDivisionId id) const = 0;
    virtual TForce* FindForce(TForceId id) const = 0;
    // The ship a battery of `ship` aims at; none when it aims at none.
    TFightingShip* TargetOf(const TFightingShip& ship, TBattery battery) const;
    // The divisions in play, in list order.
    virtual std::vector<TDivision*> AllDivisions() const = 0;
    // How far the ship can be seen now, in yards.
    virtual int VisibilityRange(const TFightingShip& ship) const = 0;
    // The weather code: 0 fog, 1 mist, 2 clear ... 7 heavy rain.
    virtual int WeatherCode() const = 0;
    // The nearest base or port of the ship's side that can take it: its position and
    // distance in nautical miles. No value when the side has none.
    virtual bool NearestBase(const TFightingShip& ship, map::TGeoPos& where,
                             std::string& title) = 0;
    // Whether a division may count a waypoint as reached (the navigation helpers' arrival
    // check).
    virtual bool WaypointArrivalAllowed(const TDivision& division) = 0;
};

// The ships a list of ids names, each looked up in `world` once, as a walk over the list
// reaches it; one no longer in the game is passed over. The lists rebuilt every minute (what a
// ship sights, her friends near by) are walked in the busiest loops of the minute: the view
// copies nothing and allocates nothing. `World` is the battle's view or the world itself, whose
// look-up the compiler can then inline.
template <typename World> class TShipsNamed {
public:
    class iterator {
    public:
        using value_type = TFightingShip*;
        using difference_type = std::ptrdiff_t;
        using reference = TFightingShip*;
        using pointer = void;
        using iterator_category = std::input_iterator_tag;
        using iterator_concept = std::forward_iterator_tag;

        iterator() = default;
        iterator(const World& world, const TShipId* at, const TShipId* end)
            : world_(&world), at_(at), end_(end) {
            Settle();
        }
        TFightingShip* operator*() const { return ship_; }
        iterator& operator++() {
            ++at_;
            Settle();
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

    private:
        void Settle() {
            ship_ = nullptr;
            for (; at_ != end_; ++at_) {
                if ((ship_ = world_->FindShip(*at_)) != nullptr) {
                    return;
                }
            }
        }

        const World* world_ = nullptr;
        const TShipId* at_ = nullptr;
        const TShipId* end_ = nullptr;
        TFightingShip* ship_ = nullptr;
    };

    TShipsNamed(const World& world, const std::vector<TShipId>& ids)
        : world_(world), first_(ids.data()), last_(ids.data() + ids.size()) {}
    iterator begin() const { return {world_, first_, last_}; }
    iterator end() const { return {world_, last_, last_}; }

private:
    const World& world_;
    const TShipId* first_;
    const TShipId* last_;
};

template <typename World>
TShipsNamed<World> ShipsNamed(const World& world, const std::vector<TShipId>& ids) {
    return {world, ids};
}

// The point `yards` ahead of a ship along its course.
map::TGeoPos PointAhead(const TFightingShip& ship, int yards);

} // namespace tarnwake::combat
