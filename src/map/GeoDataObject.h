#pragma once

#include "map/GeoShape.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarnwake::map {

class TGlobeLayer;

// The base of everything drawn on the chart from a layer: the coasts and places a chart's layer
// files hold, and the markers the desktop program makes for the game's ships, flags, tracks,
// reports, torpedoes and areas.
//
// Ownership: an object is always on the list of at most one layer, in creation order. It is
// owned either by that layer (TGlobeLayer::Create, and every object read from a layer file)
// or by whoever made it with the layer. Destroying an object takes it off its layer's list;
// destroying a layer first frees the objects it owns and lets go of the others, which then
// belong to no layer. Objects are neither copied nor moved, because the layer keeps their
// address.
class TGeoDataObject : public TGeoShape {
public:
    // Joins the end of `layer`'s object list (when a layer is given); the caller owns it.
    explicit TGeoDataObject(TGlobeLayer* layer = nullptr);
    ~TGeoDataObject() override;
    TGeoDataObject(const TGeoDataObject&) = delete;
    TGeoDataObject& operator=(const TGeoDataObject&) = delete;

    TGlobeLayer* Layer() const { return layer_; }

    // ---- Drawing state.
    bool Hidden() const { return hidden_; }
    void SetHidden(bool hidden);
    bool Selected() const { return selected_; }
    void SetSelected(bool selected) { selected_ = selected; }
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }
    int PresenterID() const { return presenterId_; }
    void SetPresenterID(int id) { presenterId_ = id; }
    // Zoom range in which the object is drawn; 0 is no limit.
    int ZoomMin() const { return zoomMin_; }
    int ZoomMax() const { return zoomMax_; }
    void SetZoomRange(int zoomMin, int zoomMax);
    // A free value carried by layer files; the game does not use it.
    std::int32_t DataValue() const { return dataValue_; }
    void SetDataValue(std::int32_t value) { dataValue_ = value; }

    // The chart's hit test for one object: the box must be empty or strictly contain the
    // point (the point is also tried one circle further east when the box reaches past
    // 180 E); then a closed object is hit when it contains the point and an open one when
    // the point is within `tolerance` globe units of one of its segments. A single-point
    // object is hit within `tolerance` of its point. Hidden objects are never hit.
    bool HitBy(const TGeoPos& p, double tolerance) const;

protected:
    void Touched() override;

private:
    friend class TGlobeLayer;

    TGlobeLayer* layer_ = nullptr;
    bool hidden_ = false;
    bool selected_ = false;
    std::string title_;
    int presenterId_ = 0;
    int zoomMin_ = 0;
    int zoomMax_ = 0;
    std::int32_t dataValue_ = 0;
};

} // namespace tarnwake::map
