#include "ui/ChartColours.h"

#include "combat/FightingShip.h"
#include "combat/Visibility.h"
#include "engine/BattleState.h"
#include "engine/SideView.h"
#include "map/Globe.h"
#include "map/GlobeLayer.h"

namespace tarnwake::ui {

namespace {
constexpr int kWeatherMist = 1;
constexpr int kWeatherLightRain = 6;
constexpr int kWeatherHeavyRain = 7;
} // namespace

TChartColours StyleColours(TChartColours colours, TChartStyle style) {
    // Colours are stored blue-green-red, as the preferences file keeps them.
    constexpr core::TColor kPrintedSea = 0x00F2E4CC;  // red 204, green 228, blue 242
    constexpr core::TColor kPrintedLand = 0x00A8D4EC; // red 236, green 212, blue 168
    const TChartColours bright;
    colours.Water = style == csPrintedChart ? kPrintedSea : bright.Water;
    colours.Land = style == csPrintedChart ? kPrintedLand : bright.Land;
    return colours;
}

core::TColor SeaColour(const TChartColours& colours, int weather) {
    if (weather >= 0 && weather <= kWeatherMist) {
        return colours.Fog;
    }
    if (weather == kWeatherLightRain || weather == kWeatherHeavyRain) {
        return colours.Rain;
    }
    return colours.Water;
}

// The land colour is the player's: it is given to the chart's land as the chart is opened and
// whenever the player changes it.
void SetLandColour(map::TGlobe& chart, core::TColor colour) {
    map::TGlobeLayer* land = chart.LandLayer(1);
    if (land == nullptr) {
        land = chart.FindLayer("World");
    }
    if (land == nullptr) {
        return;
    }
    if (map::TGlobePresenter* unnamed = land->FindPresenter("")) {
        unnamed->brush.colour = colour;
        unnamed->brush.backColour = colour;
        return;
    }
    map::TGlobePresenter style;
    style.kind = map::TPresenterKind::Polygon;
    style.pen = map::TGlobePen{core::colors::Black, map::psSolid, 1, map::TGlobeUnitTypes::Pixel};
    style.brush = map::TGlobeBrush{colour, colour, map::bsSolid};
    const int id = land->AddPresenter(style);
    for (map::TGeoDataObject* object : land->Objects()) {
        object->SetPresenterID(id);
        object->SetClosed(true);
    }
}

core::TColor ShipDeckColour(const engine::TBattleState& world, const combat::TFightingShip& ship,
                            const TChartColours& colours) {
    if (!engine::KnowsShip(world, world.PlayerSide, ship)) {
        return TChartColours::kUnsetNationColour;
    }
    const bool small =
        ship.ShipType == designs::TShipType::DD || ship.ShipType == designs::TShipType::MS;
    if (small && !colours.ApplyToDD) {
        return TChartColours::kUnsetNationColour;
    }
    if (!designs::TNationsTable::IsValidIndex(ship.Nation)) {
        return TChartColours::kUnsetNationColour;
    }
    return colours.Nation[static_cast<std::size_t>(ship.Nation)];
}

const char* LightText(int light) {
    switch (light) {
    case combat::kLightNight:
        return "Night";
    case combat::kLightDusk:
        return "Twilight";
    default:
        return "Day";
    }
}

} // namespace tarnwake::ui
