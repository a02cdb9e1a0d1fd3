/*
 * Keeps the world's minefields, each with a side, a density and an outline, and answers where they
 * lie. InstallMinefieldRules hands point and box tests over the whole list to the chart, so its
 * blocked-point checks see each field as soon as it is added. Every new field passes through
 * NewField, which asks the chart for the side's layer and gives the field to the world.
 * LaySubMineField and CopyMinefield then fill in the title, link and laid-in-play flag.
 */
#include "engine/phases/Minefields.h"

#include "campaign/Minefield.h"
#include "combat/FightingShip.h"
#include "engine/BattleState.h"
#include "map/Geometry.h"

#include <vector>

namespace tarnwake::engine {

namespace {

// A submarine's field, or the marker of a suspected one, is a square whose corners lie this far
// from its centre on the diagonal bearings.
constexpr double kSquareCornerYards = 300.0;
// The bearings run clockwise, so consecutive corners join as the square's sides: 300 yards out on
// the diagonals makes the square 600 yards corner to corner, with sides of about 424 yards.
constexpr int kSquareCorners[] = {45, 135, 225, 315};

campaign::TMinefield& NewField(TBattleState& world, core::TSideId side, int density,
                               std::vector<map::TGeoPos> outline) {
    world.Chart.FindOrCreateLayer(MineLayerName(side));
    // The world takes ownership of the new field and hands back a reference to it.
    auto& field = world.AddMinefield(std::make_unique<campaign::TMinefield>());
    field.Side = side;
    field.Density = density;
    field.Outline.SetChainPoints(0, std::move(outline));
    return field;
}

} // namespace

std::string MineLayerName(core::TSideId side) {
    return "MineLayer" + std::to_string(side);
}

bool MinefieldBlocks(const TBattleState& world, const map::TGeoPos& p, map::TMineSide side) {
    for (const auto& field : world.Minefields) {
        // With no side every field counts; the first field that holds p ends the search.
        if ((!side || field->Side == *side) && field->Outline.ContainsPoint(p)) {
            return true;
        }
    }
    return false;
}

bool MinefieldMayReach(const TBattleState& world, const map::TGeoRect& box, map::TMineSide side) {
    for (const auto& field : world.Minefields) {
        if (side && field->Side != *side) {
            continue;
        }
        const map::TGeoRect& rect = field->Outline.BoundingRect();
        // A field drawn across the 180th meridian may keep its box a circle away.
        for (const std::int64_t shift :
             {-map::kGlobeUnitsPerCircle, std::int64_t{0}, map::kGlobeUnitsPerCircle}) {
            // Touching edges count as overlap. A field whose box sits a full circle of globe units
            // east or west of `box` is caught by the shifted comparisons.
            if (rect.left + shift <= box.Right() && rect.Right() + shift >= box.left &&
                rect.bottom <= box.Top() && rect.Top() >= box.bottom) {
                return true;
            }
        }
    }
    return false;
}

void InstallMinefieldRules(TBattleState& world) {
    world.Chart.SetMinefieldTest(
        [&world](const map::TGeoPos& p, map::TMineSide side) {
            return MinefieldBlocks(world, p, side);
        },
        [&world](const map::TGeoRect& box, map::TMineSide side) {
            return MinefieldMayReach(world, box, side);
        });
}

campaign::TMinefield* MinefieldAt(const TBattleState& world, core::TSideId side,
                                  const map::TGeoPos& p, bool laidInPlay) {
    for (const auto& field : world.Minefields) {
        // A field at density 0 is passed over even when its outline holds p.
        if (field->Side == side && field->Density > 0 && (!laidInPlay || field->PlayerLaid) &&
            field->Outline.ContainsPoint(p)) {
            return field.get();
        }
    }
    return nullptr;
}

campaign::TMinefield& LaySubMineField(TBattleState& world, const map::TGeoPos& p,
                                      core::TSideId side, int linkId, int density,
                                      const std::string& title) {
    std::vector<map::TGeoPos> outline;
    for (const int bearing : kSquareCorners) {
        outline.push_back(map::MovePoint(p, bearing, kSquareCornerYards));
    }
    campaign::TMinefield& field = NewField(world, side, density, std::move(outline));
    field.Title = title;
    field.LinkId = linkId;
    field.PlayerLaid = true;
    return field;
}

campaign::TMinefield& CopyMinefield(TBattleState& world, const campaign::TMinefield& field,
                                    core::TSideId side, int density) {
    const auto points = field.Outline.Chain(0).Points();
    campaign::TMinefield& copy =
        NewField(world, side, density, std::vector<map::TGeoPos>(points.begin(), points.end()));
    copy.Title = field.Title;
    copy.PlayerLaid = field.PlayerLaid;
    copy.LinkId = field.LinkId;
    return copy;
}

} // namespace tarnwake::engine
