/*
 * Small helpers that turn the player's chart preferences and the battle state into colours and
 * text: the sea and land of a style, the sea's colour for the weather, the layer painted as the
 * player's land, a ship's deck colour and the name of the light. Each reads only its arguments and
 * keeps no state.
 */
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

// Only Water and Land change. For csBright they come from a default-built TChartColours, so any
// sea or land the player had set is replaced; fog, rain and nation colours pass through.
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

const map::TGlobeLayer* PlayersLand(const map::TGlobe& chart) {
    if (const map::TGlobeLayer* land = chart.LandLayer(1)) {
        return land;
    }
    return chart.FindLayer("World");
}

core::TColor ShipDeckColour(const engine::TBattleState& world, const combat::TFightingShip& ship,
                            const TChartColours& colours) {
    // Grey in three cases, tested in this order: the player's side does not know the ship, it is a
    // DD or MS while ApplyToDD is off, or its nation index is outside the table. The last test
    // also keeps the array index in range.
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
