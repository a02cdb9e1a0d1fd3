/*
 * Defines the chart styles for tracks, contact reports, torpedo runs, minefields and ship names.
 * Each public function derives a name from its arguments and passes FindOrAddPresenter a lambda
 * that builds the style when that name is new. The answer is the presenter's ID in the layer.
 * Area, MetreFont and ShipStyle hold the parts the styles share.
 */
#include "ui/GamePresenters.h"

#include "map/GlobeLayer.h"

#include <array>

namespace tarnwake::ui {

using namespace map;

namespace {

using core::TColor;

constexpr TColor kRed = 255;
constexpr TColor kBlue = 16'711'680;
constexpr TColor kBlack = 0;
constexpr int kReportSymbol = 80;
constexpr const char* kSymbolFont = "WingDings";
constexpr TColor kTorpedoTrackColour = 0x00303030;
constexpr int kTorpedoTrackMetres = 6;

// A filled polygon with a one-pixel solid black outline, both brush colours set to `brush`.
TGlobePresenter Area(TColor brush, std::uint8_t brushStyle = bsSolid) {
    TGlobePresenter p;
    p.kind = TPresenterKind::Polygon;
    p.pen = TGlobePen{kBlack, psSolid, 1, TGlobeUnitTypes::Pixel};
    p.brush = TGlobeBrush{brush, brush, brushStyle};
    return p;
}

TGlobeFont MetreFont(TColor colour, int size) {
    TGlobeFont font;
    font.colour = colour;
    font.unit = TGlobeUnitTypes::Meter;
    font.size = static_cast<std::uint16_t>(size);
    return font;
}

enum class TShipSize { Small, Medium, Large };

// Types 6 and 7 are small, 3 to 5 medium, and every other value, including negatives, is large:
// type 4 gives Medium, type 9 gives Large.
TShipSize ShipSizeOf(int shipType) {
    if (shipType == 6 || shipType == 7) {
        return TShipSize::Small;
    }
    if (shipType >= 3 && shipType <= 5) {
        return TShipSize::Medium;
    }
    return TShipSize::Large;
}

TGlobePresenter ShipStyle(TShipSize size, TColor colour) {
    TGlobePresenter p = Area(colour);
    constexpr std::array<int, 3> kTitleSizes = {200, 300, 400};
    // The enum's order indexes kTitleSizes: Small 200, Medium 300, Large 400 metres.
    p.titleFont = MetreFont(kBlack, kTitleSizes[static_cast<std::size_t>(size)]);
    p.titleAlignment = taRight;
    p.titleOffset = 100;
    return p;
}

} // namespace

int TrackPresenter(TGlobeLayer& layer, core::TSideId side, int divisionShipType) {
    // Type 1 gives 3, type 4 gives 2 and type 6 gives 1; any value up to 2, negatives included,
    // gives 3.
    const int width = divisionShipType <= 2 ? 3 : (divisionShipType <= 5 ? 2 : 1);
    const bool red = side == core::sideFirst;
    // The width is part of the name, so each side and width pair gets its own style, such as
    // "TrackPresenterBlue2".
    const std::string name =
        std::string(red ? "TrackPresenterRed" : "TrackPresenterBlue") + std::to_string(width);
    return layer.FindOrAddPresenter(name, [&] {
        TGlobePresenter p;
        p.kind = TPresenterKind::Polyline;
        p.pen = TGlobePen{red ? kRed : kBlue, psSolid, width, TGlobeUnitTypes::Pixel};
        return p;
    });
}

int ReportPresenter(TGlobeLayer& layer, core::TSideId side) {
    const bool red = side == core::sideFirst;
    // Any side other than sideFirst shares the blue style.
    return layer.FindOrAddPresenter(red ? "RedReportPresenter" : "BlueReportPresenter", [&] {
        TGlobePresenter p;
        p.kind = TPresenterKind::Point;
        p.pointType = ppFontSymbol;
        p.symbolIndex = kReportSymbol;
        p.pointUnit = TGlobeUnitTypes::Meter;
        p.pointSize = 1000;
        p.pointFont = MetreFont(red ? kRed : kBlue, 1000);
        p.pointFont.name = kSymbolFont;
        p.pen.colour = red ? kRed : kBlue;
        p.titleFont = MetreFont(kGreyColour, 800);
        p.titleOffset = 400;
        return p;
    });
}

int TorpedoPresenter(TGlobeLayer& layer) {
    return layer.FindOrAddPresenter("TorpedoPresenter", [] {
        TGlobePresenter p;
        p.kind = TPresenterKind::Polyline;
        p.pen = TGlobePen{kTorpedoTrackColour, psDot, kTorpedoTrackMetres, TGlobeUnitTypes::Meter};
        return p;
    });
}

int MinefieldPresenter(TGlobeLayer& layer, core::TSideId side, bool ownMark) {
    const std::string name =
        "MinePresenter" + std::to_string(side) + (ownMark ? "OwnMinefields" : "EnemyMinefields");
    // The colour belongs to the side that laid the field. The first side's own fields and the
    // fields the second side knows of are red; the second side's own and the first side's known
    // fields are blue. Any other side gets blue either way.
    const bool red = ownMark ? side == core::sideFirst : side == core::sideSecond;
    const TColor colour = red ? kRed : kBlue;
    return layer.FindOrAddPresenter(name, [&] {
        TGlobePresenter p = Area(colour, bsFDiagonal);
        p.pen.colour = colour;
        p.titleFont.size = 0;
        p.titleAlignment = taRight;
        p.titleOffset = 220;
        return p;
    });
}

map::TGlobePresenter ShipTitleStyle(int shipType) {
    // Every ship's name is grey; only its size depends on the type.
    return ShipStyle(ShipSizeOf(shipType), kGreyColour);
}

} // namespace tarnwake::ui
