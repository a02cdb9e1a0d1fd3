/*
 * Answers where a side's known minefields lie and creates new fields. Each field is owned by the
 * world's minefield list and drawn as a closed marker on a chart layer named for its side.
 * MinefieldBlocks and MinefieldMayReach give the chart its point and box tests, and
 * InstallMinefieldRules hands them to the chart. Those handlers keep a reference to the world, so
 * the world must outlive the chart's use of them. LaySubMineField and CopyMinefield both build
 * through NewField, which sets the side, density, outline, look and visibility in one place.
 */
#include "engine/Minefields.h"

#include "campaign/Minefield.h"
#include "combat/FightingShip.h"
#include "engine/BattleState.h"
#include "map/GamePresenters.h"
#include "map/Geometry.h"

#include <vector>

namespace tarnwake::engine {

namespace {

// A submarine's field, or the marker of a suspected one, is a square whose corners lie this far
// from its centre on the diagonal bearings.
constexpr double kSquareCornerYards = 300.0;
// Bearings in degrees, taken in turn round the centre, so the four corners make the square's
// outline in order.
constexpr int kSquareCorners[] = {45, 135, 225, 315};

// Side 0 gives "MineLayer0", so all fields a side knows of share one layer.
std::string LayerName(core::TSideId side) {
    return "MineLayer" + std::to_string(side);
}

// A zero density gets its own presenter, which is how a suspected field's marker is told apart
// from a field with mines.
campaign::TMinefield& NewField(TBattleState& world, core::TSideId side, int density,
                               std::vector<map::TGeoPos> outline) {
    map::TGlobeLayer& layer = world.Chart.FindOrCreateLayer(LayerName(side));
    auto& field = world.AddMinefield(std::make_unique<campaign::TMinefield>(&layer));
    field.Side = side;
    field.Density = density;
    field.Marker->SetChainPoints(0, std::move(outline));
    field.Marker->SetClosed(true);
    field.Marker->SetPresenterID(map::MinefieldPresenter(layer, side, density != 0));
    // Hidden only when the player is not watching and the field belongs to another side. For
    // example, with the player on side 0, side 1's fields are hidden.
    field.Marker->SetHidden(world.PlayerSide != core::sideWatching && side != world.PlayerSide);
    return field;
}

} // namespace

bool MinefieldBlocks(const TBattleState& world, const map::TGeoPos& p,
                     const combat::TFightingShip* ship) {
    for (const auto& field : world.Minefields) {
        // The match is on the field's layer side, so a copied enemy field in the ship's own side's
        // layer counts as well.
        if ((ship == nullptr || field->Side == ship->Side) && field->Marker->ContainsPoint(p)) {
            return true;
        }
    }
    return false;
}

bool MinefieldMayReach(const TBattleState& world, const map::TGeoRect& box,
                       const combat::TFightingShip* ship) {
    for (const auto& field : world.Minefields) {
        if (ship != nullptr && field->Side != ship->Side) {
            continue;
        }
        const map::TGeoRect& rect = field->Marker->BoundingRect();
        // A field drawn across the 180th meridian may keep its box a circle away.
        for (const std::int64_t shift :
             {-map::kGlobeUnitsPerCircle, std::int64_t{0}, map::kGlobeUnitsPerCircle}) {
            // The edges are inclusive, so boxes that only touch count as possibly reaching.
            if (rect.left + shift <= box.Right() && rect.Right() + shift >= box.left &&
                rect.bottom <= box.Top() && rect.Top() >= box.bottom) {
                return true;
            }
        }
    }
    return false;
}

void InstallMinefieldRules(TBattleState& world) {
    // Both handlers capture the world by reference rather than holding a copy of its fields, so
    // fields added later are seen.
    world.Chart.SetMinefieldTest(
        [&world](const map::TGeoPos& p, const combat::TFightingShip* ship) {
            return MinefieldBlocks(world, p, ship);
        },
        [&world](const map::TGeoRect& box, const combat::TFightingShip* ship) {
            return MinefieldMayReach(world, box, ship);
        });
}

campaign::TMinefield* MinefieldAt(const TBattleState& world, core::TSideId side,
                                  const map::TGeoPos& p, bool laidInPlay) {
    for (const auto& field : world.Minefields) {
        // A density of 0 skips suspected-field markers, and with laidInPlay it also skips fields
        // placed before the game.
        if (field->Side == side && field->Density > 0 && (!laidInPlay || field->PlayerLaid) &&
            field->Marker->ContainsPoint(p)) {
            return field.get();
        }
    }
    return nullptr;
}

campaign::TMinefield& LaySubMineField(TBattleState& world, const map::TGeoPos& p,
                                      core::TSideId side, int linkId, int density,
                                      const std::string& title) {
    std::vector<map::TGeoPos> outline;
    // Four corners, each 300 yards out on a diagonal, so the square is about 424 yards on a side.
    for (const int bearing : kSquareCorners) {
        outline.push_back(map::MovePoint(p, bearing, kSquareCornerYards));
    }
    campaign::TMinefield& field = NewField(world, side, density, std::move(outline));
    field.Marker->SetTitle(title);
    field.LinkId = linkId;
    field.PlayerLaid = true;
    return field;
}

campaign::TMinefield& CopyMinefield(TBattleState& world, const campaign::TMinefield& field,
                                    core::TSideId side, int density) {
    // Only the first chain is copied. The density comes from the caller, so a copy can be a marker
    // with no mines.
    const auto points = field.Marker->Chain(0).Points();
    campaign::TMinefield& copy =
        NewField(world, side, density, std::vector<map::TGeoPos>(points.begin(), points.end()));
    copy.Marker->SetTitle(field.Marker->Title());
    copy.PlayerLaid = field.PlayerLaid;
    copy.LinkId = field.LinkId;
    return copy;
}

} // namespace tarnwake::engine
