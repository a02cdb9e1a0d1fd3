/*
 * Gives a place on the chart its drawing style by looking up, or adding, a point presenter on the
 * globe's "LocationLayer". A table maps each size class to title size, point size, title offset
 * and point shape. The label side and the label-only flag then set the presenter's name,
 * alignment, colours and title style. The presenter is built by a lambda passed to
 * FindOrAddPresenter together with the name, and whatever that call returns is passed back.
 */
#include "map/Location.h"

#include "core/Messages.h"
#include "map/Globe.h"

#include <array>
#include <cstdint>

namespace tarnwake::map {

namespace {
constexpr core::TColor kBlack = 0;
constexpr core::TColor kLabelGrey = 8'421'504;
constexpr core::TColor kSilver = 12'632'256;
} // namespace

std::optional<int> LocationPresenter(TGlobe& globe, int sizeClass, bool labelRight, bool labelOnly,
                                     core::IMessages& messages) {
    struct TLocationSize {
        const char* word;
        int titleSize;
        int pointSize;
        int titleOffset;
        std::uint8_t shape;
    };
    // One row per size class 0 to 6. Point and title sizes are read as meters (see pointUnit and
    // titleFont.unit). Only the label row has no title offset.
    static constexpr std::array<TLocationSize, 7> kSizes = {{
        {"Label", 400, 150, 0, ppCircle},
        {"Small", 1500, 1500, 800, ppCircle},
        {"Medium", 3000, 3000, 1500, ppCircle},
        {"Large", 4000, 4000, 2500, ppSquare},
        {"VLarge", 5000, 5000, 2500, ppSquare},
        {"ELarge", 7000, 5000, 2500, ppSquare},
        {"EELarge", 10000, 8000, 3000, ppSquare},
    }};
    // Given to the presenter as maxPointSize, in pixels, while the point itself is sized in
    // meters.
    constexpr int kMaxPointPixels = 30;
    TGlobeLayer* layer = globe.FindLayer("LocationLayer");
    if (layer == nullptr) {
        messages.Error("Error finding location layer!");
        return std::nullopt;
    }
    // A class outside the table is named "Small" but drawn at the smallest (label) size.
    const bool known = sizeClass >= 0 && sizeClass <= 6;
    // Size class 3, for example, takes the "Large" row: title 4000, point 4000, offset 2500,
    // square point.
    const TLocationSize& size = kSizes[known ? static_cast<std::size_t>(sizeClass) : 0];
    const std::string word = known ? size.word : "Small";
    // Size class 3 with the label on the right gives "Large Right".
    const std::string name = word + (labelRight ? " Right" : " Left");
    // The lambda captures `size` and the flags by reference, so it is only valid during this call.
    return layer->FindOrAddPresenter(name, [&] {
        TGlobePresenter p;
        p.kind = TPresenterKind::Point;
        // A label-only place draws no point mark, only its title.
        p.pointType = labelOnly ? std::uint8_t{ppNone} : size.shape;
        p.pointUnit = TGlobeUnitTypes::Meter;
        p.pointSize = size.pointSize;
        p.maxPointSize = kMaxPointPixels;
        p.pen = TGlobePen{labelOnly ? kLabelGrey : kBlack, psSolid, 1, TGlobeUnitTypes::Pixel};
        p.brush = TGlobeBrush{kSilver, kSilver, bsSolid};
        p.titleFont.colour = labelOnly ? kLabelGrey : kBlack;
        p.titleFont.unit = TGlobeUnitTypes::Meter;
        p.titleFont.size = static_cast<std::uint16_t>(size.titleSize);
        if (labelOnly) {
            p.titleFont.style = fsItalic;
        }
        p.titleAlignment = labelRight ? taRight : taLeft;
        p.titleOffset = size.titleOffset;
        return p;
    });
}

} // namespace tarnwake::map
