/*
 * Keeps one chart marker for each battle thing, grouped into named globe layers that are made on
 * first use. Sync walks the battle's divisions, torpedoes, reports, objectives, minefields and
 * smoke floats. It fetches or makes each marker through Mark, which records the marker's reference
 * in kept_, and then brings its points, title, presenter and visibility up to date. Sweep runs at
 * the end of Sync, erases every marker not recorded in that pass and empties kept_. The helpers
 * below write to a marker only when the value changes.
 */
#include "ui/ChartScene.h"

#include "campaign/Minefield.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "engine/BattleState.h"
#include "engine/SideView.h"
#include "engine/entities/Objective.h"
#include "engine/entities/Report.h"
#include "engine/entities/SmokeFloat.h"
#include "engine/entities/Torpedo.h"
#include "engine/phases/Minefields.h"
#include "ui/GamePresenters.h"

#include <span>

namespace tarnwake::ui {

namespace {

// A marker's points, changed only when they differ, so that a still chart is not projected
// again.
void SetPoints(TMarker& marker, std::span<const map::TGeoPos> points) {
    const auto now = marker.Chain(0).Points();
    // The first chain is compared point by point on longitude and latitude alone, so a new list
    // that differs only in height leaves the stored chain as it is.
    if (marker.ChainCount() > 0 && std::equal(now.begin(), now.end(), points.begin(), points.end(),
                                              [](const map::TGeoPos& a, const map::TGeoPos& b) {
                                                  return a.lon == b.lon && a.lat == b.lat;
                                              })) {
        return;
    }
    // The span is copied into a fresh vector that becomes chain 0.
    marker.SetChainPoints(0, std::vector<map::TGeoPos>(points.begin(), points.end()));
}

void SetPoint(TMarker& marker, const map::TGeoPos& p) {
    if (marker.StoredPoint().lon != p.lon || marker.StoredPoint().lat != p.lat) {
        marker.SetStoredPoint(p);
    }
}

void SetTitle(TMarker& marker, const std::string& title) {
    if (marker.Title() != title) {
        marker.SetTitle(title);
    }
}

} // namespace

TChartScene::TChartScene() = default;

// Clear runs here so the markers go before their layers, in the order Clear keeps.
TChartScene::~TChartScene() {
    Clear();
}

void TChartScene::Clear() {
    // Markers before their layers: a marker leaves its layer's list as it goes.
    for (auto& [name, layer] : layers_) {
        layer.Markers.clear();
    }
    layers_.clear();
    // kept_ is emptied as well, so the next Sync starts with no stale references.
    kept_.clear();
}

// Sync holds references to several layers at once while this adds others, which works because
// std::map entries do not move on insertion.
TChartScene::TMarkerLayer& TChartScene::Layer(const std::string& name) {
    auto it = layers_.find(name);
    if (it == layers_.end()) {
        TMarkerLayer fresh;
        fresh.Layer = std::make_unique<map::TGlobeLayer>(name);
        it = layers_.emplace(name, std::move(fresh)).first;
    }
    return it->second;
}

// operator[] leaves an empty slot for a new ref, which is then filled with a marker bound to this
// layer's globe layer.
TMarker& TChartScene::Mark(TMarkerLayer& layer, TMarkerRef ref) {
    kept_[ref] = true;
    std::unique_ptr<TMarker>& marker = layer.Markers[ref];
    if (!marker) {
        marker = std::make_unique<TMarker>(layer.Layer.get(), ref);
    }
    return *marker;
}

// Presence in kept_ is checked by reference alone, whatever the layer. Example: a torpedo gone
// from state.Torpedoes is not marked in the next Sync, so its {Torpedo, id} is absent and its
// marker is erased.
void TChartScene::Sweep() {
    for (auto& [name, layer] : layers_) {
        for (auto it = layer.Markers.begin(); it != layer.Markers.end();) {
            if (kept_.count(it->first) == 0) {
                it = layer.Markers.erase(it);
            } else {
                ++it;
            }
        }
    }
    kept_.clear();
}

void TChartScene::Sync(const engine::TBattleState& state, core::TSideId side, bool allObjectives) {
    TMarkerLayer& ships = Layer(kShipLayer);
    for (const auto& division : state.Divisions) {
        const combat::TFightingShip* flag = division->Flagship();
        if (division->Track.empty() || flag == nullptr) {
            continue;
        }
        // A division with no track or no flagship gets no Mark, so Sweep removes any marker it
        // had.
        TMarker& track = Mark(ships, {TMarkerKind::Track, division->Id.Value});
        SetPoints(track, division->Track);
        track.SetPresenterID(
            TrackPresenter(*ships.Layer, division->Side, designs::TypeIndex(flag->ShipType)));
        track.SetHidden(!engine::VisibleTo(state, side, *division));
    }
    for (const auto& torpedo : state.Torpedoes) {
        TMarker& run = Mark(ships, {TMarkerKind::Torpedo, torpedo->Id.Value});
        const map::TGeoPos points[] = {torpedo->LaunchedAt, torpedo->Position()};
        SetPoints(run, points);
        run.SetPresenterID(TorpedoPresenter(*ships.Layer));
        run.SetHidden(!engine::VisibleTo(state, side, *torpedo));
    }
    for (const auto& report : state.PlayerReports) {
        TMarker& flag = Mark(ships, {TMarkerKind::Report, report->Id.Value});
        SetPoint(flag, report->ChartPosition);
        SetTitle(flag, report->Title());
        flag.SetPresenterID(ReportPresenter(*ships.Layer, report->Side));
        flag.SetHidden(!engine::VisibleTo(state, side, *report));
    }

    TMarkerLayer& objectives = Layer(kObjectiveLayer);
    for (const auto& objective : state.Objectives) {
        TMarker& mark = Mark(objectives, {TMarkerKind::Objective, objective->Id.Value});
        SetPoint(mark, objective->Location);
        SetTitle(mark, objective->Description());
        // With allObjectives every objective is shown; otherwise only those visible to side.
        mark.SetHidden(!allObjectives && !engine::VisibleTo(state, side, *objective));
    }

    for (const auto& field : state.Minefields) {
        // Each side's minefields sit in a layer named for that side.
        TMarkerLayer& mines = Layer(engine::MineLayerName(field->Side));
        TMarker& outline = Mark(mines, {TMarkerKind::Minefield, field->Id.Value});
        SetPoints(outline, field->Outline.Chain(0).Points());
        outline.SetClosed(true);
        SetTitle(outline, field->Title);
        // A field of mines is its side's own; density 0 marks an enemy field it knows of.
        outline.SetPresenterID(MinefieldPresenter(*mines.Layer, field->Side, field->Density != 0));
        outline.SetHidden(!engine::VisibleTo(state, side, *field));
    }

    TMarkerLayer& smoke = Layer(kSmokeLayer);
    for (const auto& float_ : state.SmokeFloats) {
        // Smoke floats get points only: no title, presenter or hidden flag is set here.
        TMarker& puffs = Mark(smoke, {TMarkerKind::SmokeFloat, float_->Id.Value});
        SetPoints(puffs, float_->Puffs);
    }
    // Sweep comes last so that every thing marked above in this pass survives it.
    Sweep();
}

// layers_ compares with std::less<>, so the string_view is looked up without building a string.
map::TGlobeLayer* TChartScene::LayerFor(std::string_view chartLayerName) const {
    const auto it = layers_.find(chartLayerName);
    return it != layers_.end() ? it->second.Layer.get() : nullptr;
}

std::vector<map::TGlobeLayer*> TChartScene::Layers() const {
    std::vector<map::TGlobeLayer*> all;
    for (const auto& [name, layer] : layers_) {
        all.push_back(layer.Layer.get());
    }
    return all;
}

// Layers are searched in name order and the first match is returned; null when no layer has the
// ref.
const TMarker* TChartScene::Find(TMarkerRef ref) const {
    for (const auto& [name, layer] : layers_) {
        if (const auto it = layer.Markers.find(ref); it != layer.Markers.end()) {
            return it->second.get();
        }
    }
    return nullptr;
}

} // namespace tarnwake::ui
