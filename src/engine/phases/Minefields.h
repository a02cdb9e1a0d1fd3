#pragma once

#include "core/Sides.h"
#include "map/Globe.h"

#include <string>

namespace tarnwake::campaign {
class TMinefield;
}

namespace tarnwake::engine {

class TBattleState;

// The chart layer a side's minefields are drawn on ("MineLayer0", "MineLayer1"), among the
// chart's layers so that it keeps its place in the drawing order.
std::string MineLayerName(core::TSideId side);

// Whether `p` lies in a minefield the side knows of: one of its own, or an enemy field it has
// found or suspects. For no side, any minefield.
bool MinefieldBlocks(const TBattleState& world, const map::TGeoPos& p, map::TMineSide side);
// Ships steer clear of the minefields their side knows: the chart's blocked-point test asks the
// world's minefields. Every new game needs it again, since clearing the chart forgets it.
void InstallMinefieldRules(TBattleState& world);

// The first minefield of the layer of `side` ("MineLayer0" or "MineLayer1") that holds `p` and
// still has mines in it; with `laidInPlay`, only fields laid during the game. None when no
// field does.
campaign::TMinefield* MinefieldAt(const TBattleState& world, core::TSideId side,
                                  const map::TGeoPos& p, bool laidInPlay = false);

// A square field 600 yards across centred on `p`, laid in play in the layer of `side`, with its
// density and link.
campaign::TMinefield& LaySubMineField(TBattleState& world, const map::TGeoPos& p,
                                      core::TSideId side, int linkId, int density,
                                      const std::string& title);
// What another side learns of a field: a copy of its outline in the layer of `side`.
campaign::TMinefield& CopyMinefield(TBattleState& world, const campaign::TMinefield& field,
                                    core::TSideId side, int density);

} // namespace tarnwake::engine
