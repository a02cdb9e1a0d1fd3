#pragma once

#include "core/Sides.h"
#include "map/GeoDataObject.h"
#include "map/GlobeLayer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwake::engine {
class TBattleState;
}

namespace tarnwake::ui {

// What a marker of the chart stands for: the kind of thing and its id in the battle, so that a
// pick on the chart finds the thing without knowing its type.
enum class TMarkerKind : std::uint8_t {
    Track,
    Objective,
    Minefield,
    SmokeFloat,
    Report,
    Torpedo,
};
struct TMarkerRef {
    TMarkerKind Kind = TMarkerKind::Track;
    std::int32_t Id = 0;
    bool operator==(const TMarkerRef&) const = default;
    bool operator<(const TMarkerRef& other) const {
        return Kind != other.Kind ? Kind < other.Kind : Id < other.Id;
    }
};

// A marker on the chart for one of the battle's things.
class TMarker : public map::TGeoDataObject {
public:
    TMarker(map::TGlobeLayer* layer, TMarkerRef ref) : map::TGeoDataObject(layer), Ref(ref) {}
    const TMarkerRef Ref;
};

// The chart's markers of the battle's things that are drawn as layer objects: division tracks,
// torpedo runs and contact reports (with the ships, on "ShipLayer"), objectives, each side's
// minefields and the smoke floats. The desktop program makes and moves them from a const view
// of the battle, as the side the player sees it as; the battle knows nothing of them. Each
// layer of markers is drawn where the chart's layer of the same name stands.
class TChartScene {
public:
    TChartScene();
    ~TChartScene();
    TChartScene(const TChartScene&) = delete;
    TChartScene& operator=(const TChartScene&) = delete;

    // Brings the markers up to the battle: new things get markers, gone things lose theirs,
    // markers move with their things and show only what the side sees (with `allObjectives`,
    // every objective, the other side's too).
    void Sync(const engine::TBattleState& state, core::TSideId side, bool allObjectives);
    // Every marker goes, for another battle.
    void Clear();

    // The layer of markers drawn at the chart's layer of that name; none when there is none.
    map::TGlobeLayer* LayerFor(std::string_view chartLayerName) const;
    std::vector<map::TGlobeLayer*> Layers() const;
    // The marker of a thing, when it has one.
    const TMarker* Find(TMarkerRef ref) const;

    static constexpr const char* kShipLayer = "ShipLayer";
    static constexpr const char* kObjectiveLayer = "ObjectiveLayer";
    static constexpr const char* kSmokeLayer = "SmokeLayer";

private:
    struct TMarkerLayer {
        std::unique_ptr<map::TGlobeLayer> Layer;
        std::map<TMarkerRef, std::unique_ptr<TMarker>> Markers;
    };
    TMarkerLayer& Layer(const std::string& name);
    // The marker of `ref` in the layer, made when it has none; it is kept this sync.
    TMarker& Mark(TMarkerLayer& layer, TMarkerRef ref);
    // Markers not kept since the last sync go.
    void Sweep();

    std::map<std::string, TMarkerLayer, std::less<>> layers_;
    std::map<TMarkerRef, bool> kept_;
};

} // namespace tarnwake::ui
