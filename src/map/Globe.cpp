/*
 * Keeps the chart's ordered, owned layers, the three land-layer slots that point into that list,
 * and the land and minefield tests built on those slots. Removing or clearing layers nulls any
 * slot that pointed at a freed layer, and every change to the land slots or the list bumps
 * landGeneration_, which a kept land-free box must match before it is reused. IsBlocked asks the
 * minefield test first and then land layer 1, and layer 2 when the rule wants it. IsClearAround
 * instead proves a whole box around a point free, so callers can skip probing single points.
 * RandomFreePointNear keeps drawing points through IsBlocked until one is free, reaching farther
 * as draws fail.
 */
#include "map/Globe.h"

#include "core/Messages.h"
#include "core/Random.h"
#include "core/Rounding.h"
#include "core/Text.h"
#include "map/Geometry.h"
#include "map/GlobeUnits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace tarnwake::map {

namespace {

// Maps land-layer numbers 1..3 to slots 0..2 and throws for anything else, so every land accessor
// rejects a bad number before touching the arrays.
std::size_t LandSlot(int number) {
    if (number < 1 || number > 3) {
        throw std::out_of_range("land layers are numbered 1 to 3");
    }
    return static_cast<std::size_t>(number - 1);
}

} // namespace

// A linear search from the front; with two layers of the same name, the one nearer the front wins.
TGlobeLayer* TGlobe::FindLayer(std::string_view name) const {
    for (const auto& layer : layers_) {
        if (core::EqualsNoCase(layer->Name(), name)) {
            return layer.get();
        }
    }
    return nullptr;
}

TGlobeLayer& TGlobe::FindOrCreateLayer(std::string_view name) {
    if (TGlobeLayer* layer = FindLayer(name)) {
        return *layer;
    }
    // A new layer goes to the end of the list, the back of the drawing order.
    return AddLayer(std::make_unique<TGlobeLayer>(std::string(name)));
}

TGlobeLayer& TGlobe::AddLayer(std::unique_ptr<TGlobeLayer> layer) {
    if (!layer) {
        throw std::invalid_argument("no layer to add");
    }
    // The layer is owned through a unique_ptr, so the returned reference stays valid while the
    // vector grows.
    layer->globe_ = this;
    layers_.push_back(std::move(layer));
    return *layers_.back();
}

void TGlobe::RemoveLayer(TGlobeLayer* layer) {
    const auto it = std::find_if(layers_.begin(), layers_.end(),
                                 [layer](const auto& p) { return p.get() == layer; });
    if (it == layers_.end()) {
        return;
    }
    // Bumped for any removed layer, land or not, so every kept box is checked again.
    ++landGeneration_;
    // The slots are cleared before the erase frees the layer, so they never point at freed memory.
    for (auto& land : landLayers_) {
        if (land == layer) {
            land = nullptr;
        }
    }
    layers_.erase(it);
}

void TGlobe::ClearLayers() {
    ++landGeneration_;
    landLayers_.fill(nullptr);
    // Clearing the layers also withdraws AcceptNoLand.
    noLandAccepted_ = false;
    layers_.clear();
}

void TGlobe::Reset() {
    ClearLayers();
    landLayerNames_ = {};
    noLand_ = false;
    minefieldTest_ = {};
    OpeningCentre = {};
    OpeningZoom = 0.0;
    EnvironmentFile.clear();
}

int TGlobe::IndexOfLayer(const TGlobeLayer* layer) const {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].get() == layer) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TGlobe::MoveLayer(TGlobeLayer* layer, int newIndex) {
    const int from = IndexOfLayer(layer);
    if (from < 0) {
        return;
    }
    // The target index counts positions in the list after removal. With 5 layers, newIndex 9
    // clamps to 4, the back.
    const int to = std::clamp(newIndex, 0, LayerCount() - 1);
    auto moving = std::move(layers_[static_cast<std::size_t>(from)]);
    layers_.erase(layers_.begin() + from);
    layers_.insert(layers_.begin() + to, std::move(moving));
}

void TGlobe::ArrangeLayers(bool singleMineLayer, core::IMessages& messages) {
    try {
        if (layers_.empty()) {
            messages.Warn("No layers to arrange!");
            return;
        }
        // A missing layer is skipped without changing the order.
        const auto toFront = [this](TGlobeLayer* layer) {
            if (layer != nullptr) {
                MoveLayer(layer, 0);
            }
        };
        const auto required = [&](std::string_view name, const std::string& missingText) {
            TGlobeLayer* layer = FindLayer(name);
            if (layer == nullptr) {
                messages.Warn(missingText);
            }
            toFront(layer);
        };
        // Each move goes to the front, so the last one moved ends first. With two mine layers the
        // final front order is land 2, SearchLayer, MineLayer1, MineLayer0, land 1, LocationLayer,
        // ShipLayer.
        required("ShipLayer", "Cannot find ShipLayer");
        required("LocationLayer", "Cannot find LocationLayer");
        // Only land layer 1 is warned about, and not once its lack was accepted. A missing land
        // layer 2 is passed over silently.
        if (landLayers_[0] == nullptr && !noLandAccepted_) {
            messages.Warn("Cannot find land layer 1 " + landLayerNames_[0]);
        }
        toFront(landLayers_[0]);
        if (singleMineLayer) {
            toFront(FindLayer("MineLayer"));
        } else {
            toFront(FindLayer("MineLayer0"));
            toFront(FindLayer("MineLayer1"));
        }
        required("SearchLayer", "Cannot find SearchLayer");
        toFront(landLayers_[1]);
    } catch (const std::exception& e) {
        // Any exception stops the arrangement partway; the moves already made stay.
        messages.Error(std::string("Error in ArrangeLayers procedure!\n") + e.what());
    }
}

bool TGlobe::SetLandLayer(int number, std::string_view name) {
    const std::size_t slot = LandSlot(number);
    // The generation is bumped even when the name is not found, because the slot then becomes
    // null.
    ++landGeneration_;
    landLayerNames_[slot] = std::string(name);
    landLayers_[slot] = FindLayer(name);
    return landLayers_[slot] != nullptr;
}

void TGlobe::SetLandLayer(int number, TGlobeLayer* layer) {
    const std::size_t slot = LandSlot(number);
    ++landGeneration_;
    landLayers_[slot] = layer;
    // A null layer empties the slot but keeps the name it had.
    if (layer != nullptr) {
        landLayerNames_[slot] = layer->Name();
    }
}

TGlobeLayer* TGlobe::LandLayer(int number) const {
    return landLayers_[LandSlot(number)];
}

const std::string& TGlobe::LandLayerName(int number) const {
    return landLayerNames_[LandSlot(number)];
}

bool TGlobe::LandHit(TGlobeLayer* layer, const TGeoPos& p) {
    try {
        return layer->HitsArea(p);
    } catch (...) {
        // Only running out of memory while indexing can get here; the game goes on as if
        // there were no land rather than stopping.
        if (messages_ != nullptr) {
            messages_->Error("Debug: Error in IsOnLand procedure!");
        }
        // The flag makes the next ReportNoLandLayer warn, as a missing land layer would.
        noLand_ = true;
        return false;
    }
}

bool TGlobe::IsOnLand(const TGeoPos& p) {
    if (landLayers_[0] == nullptr) {
        // Once raised, the flag stays until it is reported or cleared. An accepted lack never
        // raises it.
        noLand_ = noLand_ || !noLandAccepted_;
        return false;
    }
    return LandHit(landLayers_[0], p);
}

bool TGlobe::IsOnLandOrCoast(const TGeoPos& p) {
    if (landLayers_[0] == nullptr) {
        noLand_ = noLand_ || !noLandAccepted_;
        return false;
    }
    // The coast layer is consulted only when land layer 1 says no.
    return LandHit(landLayers_[0], p) || (landLayers_[1] != nullptr && LandHit(landLayers_[1], p));
}

bool TGlobe::ReportNoLandLayer(core::IMessages& messages) {
    if (!noLand_) {
        return false;
    }
    messages.Warn("Warning! No land layer found!");
    std::string names;
    for (const auto& layer : layers_) {
        if (!names.empty()) {
            names += '\n';
        }
        names += layer->Name();
    }
    messages.Inform(names);
    noLand_ = false;
    return true;
}

bool TGlobe::IsBlocked(const TGeoPos& p, TMineSide side, TLandRule rule) {
    // Minefields are tested first; land is looked at only when no field blocks.
    if (MinefieldBlocks(p, side)) {
        return true;
    }
    return rule == TLandRule::LandOrCoast ? IsOnLandOrCoast(p) : IsOnLand(p);
}

namespace {

// The cosine of a latitude (in globe units, 0..90 degrees) rounded poleward to the tenth of a
// degree: never more than the latitude's own cosine.
double CosineAtOrBeyond(double latitudeUnits) {
    constexpr int kStepsPerDegree = 10;
    constexpr int kSteps = 90 * kStepsPerDegree;
    static const std::array<double, kSteps + 1> cosines = [] {
        std::array<double, kSteps + 1> table{};
        for (int i = 0; i <= kSteps; ++i) {
            table[static_cast<std::size_t>(i)] =
                std::cos(static_cast<double>(i) / kStepsPerDegree * std::numbers::pi / 180.0);
        }
        return table;
    }();
    // Rounds up to the next tenth of a degree: 45.03 degrees gives 450.3 steps, then 451, then cos
    // 45.1 degrees. That is smaller, so dividing by it widens the box. The clamp keeps latitudes
    // outside 0..90 on the table.
    const double steps =
        std::ceil(latitudeUnits / static_cast<double>(kGlobeUnitsPerDegree) * kStepsPerDegree);
    return cosines[static_cast<std::size_t>(std::clamp(steps, 0.0, static_cast<double>(kSteps)))];
}

} // namespace

std::optional<TGeoRect> TGlobe::ClearBox(const TGeoPos& p, double yards) const {
    // Beyond this latitude the box in longitude grows too fast to be worth it.
    constexpr double kHighestLatitude = 80.0 * static_cast<double>(kGlobeUnitsPerDegree);
    // Moves are rounded to whole units and the destination formula's radius differs from the
    // globe's by a hair: the box is made a little larger than the reach.
    constexpr double kReachMargin = 1.01;
    constexpr double kSlackUnits = 16.0;
    if (landLayers_[0] == nullptr || yards < 0.0) {
        return std::nullopt;
    }
    const double reach = yards * kGlobeUnitsPerYard * kReachMargin + kSlackUnits;
    // Taking the absolute latitude makes the southern hemisphere behave like the northern one.
    const double farthestLatitude = std::abs(static_cast<double>(p.lat)) + reach;
    if (farthestLatitude >= kHighestLatitude) {
        return std::nullopt;
    }
    // Within an arc d of p the longitude changes by at most asin(sin d / cos(latitude reached)),
    // which the margin covers for such short arcs. The cosine is that of the next tenth of a
    // degree poleward, from a table: a box a hair wider only ever asks for a few more probes.
    const double lonReach = reach / CosineAtOrBeyond(farthestLatitude);
    const auto latReachUnits = static_cast<std::int64_t>(std::ceil(reach));
    const auto lonReachUnits = static_cast<std::int64_t>(std::ceil(lonReach));
    TGeoRect box;
    box.left = p.lon - lonReachUnits;
    box.bottom = p.lat - latReachUnits;
    box.width = 2 * lonReachUnits;
    box.height = 2 * latReachUnits;
    // A box reaching past the chart's longitude range, across the date line, promises nothing.
    if (box.left < kMinLongitude || box.Right() > kMaxLongitude) {
        return std::nullopt;
    }
    return box;
}

bool TGlobe::LandFree(const TGeoRect& box, TLandRule rule) const {
    try {
        const auto freeOf = [&](const TGlobeLayer* layer) {
            return layer == nullptr ||
                   layer->AreaFreeThroughout(box.left, box.Right(), box.bottom, box.Top());
        };
        // ClearBox has already refused a null land layer 1, so only land layer 2 can be null and
        // count as free here.
        return freeOf(landLayers_[0]) && (rule == TLandRule::LandOnly || freeOf(landLayers_[1]));
    } catch (...) {
        return false; // indexing ran out of memory: the point tests will say so
    }
}

bool TGlobe::IsClearAround(const TGeoPos& p, double yards, TMineSide side, TLandRule rule) {
    const std::optional<TGeoRect> box = ClearBox(p, yards);
    // With a minefield test set, the box is clear only when an area test exists and says no
    // blocking field reaches it.
    if (!box || (minefieldTest_ && (!minefieldAreaTest_ || minefieldAreaTest_(*box, side)))) {
        return false;
    }
    return LandFree(*box, rule);
}

namespace {

bool Inside(const TGeoRect& inner, const TGeoRect& outer) {
    return inner.left >= outer.left && inner.Right() <= outer.Right() &&
           inner.bottom >= outer.bottom && inner.Top() <= outer.Top();
}

} // namespace

bool TGlobe::IsClearAround(const TGeoPos& p, double yards, TMineSide side, TLandRule rule,
                           TLandFreeBox& kept) {
    // The wider box is tried at twice the reach, and tried again only after the asker has moved
    // this far from where it was last found not free (near a coast it seldom is).
    constexpr double kWiderBox = 2.0;
    constexpr double kRetryYards = 1'000.0;
    const std::optional<TGeoRect> box = ClearBox(p, yards);
    if (!box || (minefieldTest_ && (!minefieldAreaTest_ || minefieldAreaTest_(*box, side)))) {
        return false;
    }
    // A fresh TLandFreeBox has generation 0 while the globe starts at 1, so it never matches until
    // a wider box is kept.
    if (kept.Generation == landGeneration_ && kept.Rule == rule && Inside(*box, kept.Box)) {
        return true;
    }
    if (!LandFree(*box, rule)) {
        return false;
    }
    const double retryUnits = kRetryYards * kGlobeUnitsPerYard;
    // Movement is measured per axis in globe units, not as a range, and the first call always
    // tries.
    const bool movedOn =
        !kept.Tried ||
        std::abs(static_cast<double>(static_cast<std::int64_t>(p.lat) - kept.LastTry.lat)) >
            retryUnits ||
        std::abs(static_cast<double>(static_cast<std::int64_t>(p.lon) - kept.LastTry.lon)) >
            retryUnits;
    if (movedOn) {
        // The box asked about is already free, so the answer is true whether or not the wider box
        // is found free. A failure is only recorded, to hold off retries until the asker has moved
        // on.
        const std::optional<TGeoRect> wider = ClearBox(p, yards * kWiderBox);
        if (wider && LandFree(*wider, rule)) {
            kept.Box = *wider;
            kept.Rule = rule;
            kept.Generation = landGeneration_;
        } else {
            kept.LastTry = p;
            kept.Tried = true;
        }
    }
    return true;
}

TGeoPos RandomPointNear(const TGeoPos& p, int maxYards, int minYards,
                        core::TRandomGenerator& random) {
    const int course = random.Random(360);
    // For example, maxYards 5000 and minYards 1000 give 1000 + Random(4000), capped at 5000.
    const int distance =
        std::min(maxYards, minYards + random.Random(std::max(maxYards, minYards) - minYards));
    return MovePoint(p, course, distance);
}

TGeoPos RandomFreePointNear(TGlobe& globe, const TGeoPos& p, int maxYards, int minYards,
                            TMineSide side, core::TRandomGenerator& random) {
    constexpr int kMaxDraws = 1001;
    // The widened reach is capped so that a huge maximum cannot overflow.
    const auto widened = [maxYards](std::int64_t factor) {
        // For example, maxYards 200,000,000 times 20 is 4e9, which is past the int range, so it is
        // capped at the int maximum.
        return static_cast<int>(
            std::min<std::int64_t>(factor * maxYards, std::numeric_limits<int>::max()));
    };
    int reach = maxYards;
    // A wider reach takes effect from the next draw; draws 1 to 400 use maxYards.
    for (int draw = 1; draw <= kMaxDraws; ++draw) {
        const TGeoPos candidate = RandomPointNear(p, reach, minYards, random);
        if (!globe.IsBlocked(candidate, side)) {
            return candidate;
        }
        // `draw` draws have now failed.
        if (draw == 400) {
            reach = widened(2);
        } else if (draw == 600) {
            reach = widened(5);
        } else if (draw == 800) {
            reach = widened(10);
        } else if (draw == 900) {
            reach = widened(20);
        }
    }
    // All 1001 draws were blocked, and p is answered even when p itself is blocked.
    return p;
}

} // namespace tarnwake::map
