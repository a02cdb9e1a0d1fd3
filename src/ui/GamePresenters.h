#pragma once

#include "core/Colour.h"
#include "core/Sides.h"

namespace tarnwake::map {
class TGlobeLayer;
struct TGlobePresenter;
} // namespace tarnwake::map

namespace tarnwake::ui {

// The drawing styles the chart gives the game's markers, each made once per name in the
// chart's own marker layer and looked up by name afterwards. Each answers the style's
// PresenterID in that layer.

// Colours as the game draws its sides.
inline constexpr core::TColor kGreyColour = 8'421'504;

// A division's track, "TrackPresenterRed"+w for the first side and "TrackPresenterBlue"+w for
// the others; w is 3 for battleship types (0-2), 2 for cruisers (3-5), 1 for smaller ships.
int TrackPresenter(map::TGlobeLayer& layer, core::TSideId side, int divisionShipType);
// A contact report: red for the first side, blue for the other.
int ReportPresenter(map::TGlobeLayer& layer, core::TSideId side);
// A torpedo's run: a dark dotted wake, 6 metres wide.
int TorpedoPresenter(map::TGlobeLayer& layer);
// A minefield: "MinePresenter"+side+"OwnMinefields" or "EnemyMinefields", hatched red or blue:
// a side's own minefields in its colour (red for the first, blue for the second), the enemy
// fields it knows of in the opposing colour.
int MinefieldPresenter(map::TGlobeLayer& layer, core::TSideId side, bool ownMark);

// The style of a ship's name on the chart: larger for larger ships, 100 metres to the right.
map::TGlobePresenter ShipTitleStyle(int shipType);

} // namespace tarnwake::ui
