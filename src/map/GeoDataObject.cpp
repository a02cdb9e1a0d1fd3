/*
 * Gives chart objects their layer membership and the chart's hit test. The constructor and
 * destructor hand the object to its layer's Attach and Detach. Each shape change reaches Touched
 * through the base's Changed, and Touched forwards it to the layer's Touch. HitBy combines the
 * cached bounding box with the base's chain geometry.
 */
#include "map/GeoDataObject.h"

#include "map/Geometry.h"
#include "map/GlobeLayer.h"

#include <stdexcept>

namespace tarnwake::map {

TGeoDataObject::TGeoDataObject(TGlobeLayer* layer) {
    if (layer != nullptr) {
        layer->Attach(this);
    }
}

TGeoDataObject::~TGeoDataObject() {
    if (layer_ != nullptr) {
        layer_->Detach(this);
    }
}

// Only a real change marks the shape changed and touches the layer.
void TGeoDataObject::SetHidden(bool hidden) {
    if (hidden_ != hidden) {
        hidden_ = hidden;
        Changed();
    }
}

// Neither the zoom range nor the other drawing setters call Changed, so they do not invalidate the
// cache or touch the layer.
void TGeoDataObject::SetZoomRange(int zoomMin, int zoomMax) {
    zoomMin_ = zoomMin;
    zoomMax_ = zoomMax;
}

void TGeoDataObject::Touched() {
    if (layer_ != nullptr) {
        layer_->Touch();
    }
}

bool TGeoDataObject::HitBy(const TGeoPos& p, double tolerance) const {
    if (hidden_) {
        return false;
    }
    const TGeoRect& rect = BoundingRect();
    const std::int64_t y = p.lat;
    // The second x is for boxes that reach past 180 E. For a box running from 170 E to 190 E, a
    // point at 175 W only falls inside once a whole circle is added to its longitude.
    for (const std::int64_t x : {std::int64_t{p.lon}, std::int64_t{p.lon} + kGlobeUnitsPerCircle}) {
        // An empty box (a single point, or a chain with no height or no width) cannot rule a point
        // out, so the chains are tested directly.
        if (!rect.Empty() && !rect.StrictlyContains(x, y)) {
            continue;
        }
        if (Closed()) {
            for (int c = 0; c < ChainCount(); ++c) {
                if (ChainContains(Chain(c).Points(), ChainShift(c), x, y)) {
                    return true;
                }
            }
            continue;
        }
        // Lines are measured on the plain numbers, so only the point as it is.
        if (x != p.lon) {
            continue;
        }
        // Set when any chain has a point; if none does, the object is a single point and is hit by
        // plain distance. With tolerance 10, dx 6 and dy 8, the squared distance 100 is not below
        // 100, so it misses.
        bool anyPoint = false;
        for (int c = 0; c < ChainCount(); ++c) {
            const auto points = Chain(c).Points();
            anyPoint = anyPoint || !points.empty();
            for (std::size_t i = 1; i < points.size(); ++i) {
                if (PointNearSegment(p, points[i - 1], points[i], tolerance)) {
                    return true;
                }
            }
        }
        if (!anyPoint) {
            const double dx = static_cast<double>(p.lon) - StoredPoint().lon;
            const double dy = static_cast<double>(p.lat) - StoredPoint().lat;
            if (dx * dx + dy * dy < tolerance * tolerance) {
                return true;
            }
        }
    }
    return false;
}

} // namespace tarnwake::map
