#pragma once

#include "map/GeoPos.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tarnwake::map {

// The box around an object: the south-west corner and the size, in globe units. The
// longitude is taken the short way round along the object's chains, so an object across the
// 180th meridian has a box that reaches past 180 E (left + width above kMaxLongitude).
struct TGeoRect {
    std::int64_t left = 0;
    std::int64_t bottom = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;

    std::int64_t Right() const { return left + width; }
    std::int64_t Top() const { return bottom + height; }
    bool Empty() const { return width <= 0 || height <= 0; }
    // Strictly inside: a point on the box's edge is outside.
    bool StrictlyContains(std::int64_t x, std::int64_t y) const {
        return y > bottom && y < Top() && x > left && x < Right();
    }
    bool operator==(const TGeoRect&) const = default;
};

// One list of points of an object (an outline, a wake, a track). Heights are never stored:
// every point reads back with height 0.
class TPointStore {
public:
    int Count() const { return static_cast<int>(points_.size()); }
    // Point i; throws std::out_of_range for an index outside 0..Count()-1.
    const TGeoPos& Point(int i) const { return points_.at(static_cast<std::size_t>(i)); }
    std::span<const TGeoPos> Points() const { return points_; }
    bool StoreHeight() const { return false; }

    bool operator==(const TPointStore&) const = default;

private:
    friend class TGeoShape;
    std::vector<TGeoPos> points_;
};

// A shape on the globe: lists of points (an outline, a line, a track), or a single point when it
// has none. It answers where its centre is, what box it covers and whether it holds a point,
// and knows nothing of drawing: the game's areas (minefields, search areas) are shapes, and
// every chart object is one too.
class TGeoShape {
public:
    TGeoShape() = default;
    virtual ~TGeoShape() = default;
    TGeoShape(const TGeoShape&) = default;
    TGeoShape& operator=(const TGeoShape&) = default;

    // ---- Chains: chain 0 is the outline.
    int ChainCount() const { return static_cast<int>(chains_.size()); }
    // Chain i; a chain beyond the count reads as empty (asking to change it creates it).
    const TPointStore& Chain(int i) const;
    // Creates empty chains up to and including chain i.
    void EnsureChain(int i);
    // Appends a point to chain i and answers its index.
    int AddPoint(int chain, const TGeoPos& p);
    // Throw std::out_of_range for a point index outside the chain.
    void SetPoint(int chain, int i, const TGeoPos& p);
    void DeletePoint(int chain, int i);
    void SetChainPoints(int chain, std::vector<TGeoPos> points);
    void ClearChain(int chain);
    void ClearChains();

    // The shape's own position when it has no chains (a single-point shape).
    const TGeoPos& StoredPoint() const { return point_; }
    void SetStoredPoint(const TGeoPos& p);

    // A closed shape is an area; an open one a line.
    bool Closed() const { return closed_; }
    void SetClosed(bool closed);

    // ---- Derived from the points, cached until a point changes.
    // The mean of the chain means (each chain's mean point, rounded); the stored point when
    // no chain has points.
    TGeoPos Centre() const;
    // The mean point of one chain (the stored point when it is empty).
    TGeoPos ChainCentre(int chain) const;
    const TGeoRect& BoundingRect() const;
    // The whole circles added to chain i's longitudes in the area test (see Geometry.h).
    std::int64_t ChainShift(int chain) const;

    // Shifts every point of every chain (or the stored point) so that the centre lands on p.
    void MoveTo(const TGeoPos& p);

    // A closed shape: the point is inside one of its chains (even-odd rule). Open shapes
    // contain nothing.
    bool ContainsPoint(const TGeoPos& p) const;

    // Two shapes are the same when their points and closure are.
    bool SameShape(const TGeoShape& other) const {
        return chains_ == other.chains_ && point_ == other.point_ && closed_ == other.closed_;
    }

protected:
    // Something about the shape changed: what was worked out from it no longer holds.
    void Changed();
    // Told of every change, for those who keep what depends on the shape (a chart layer).
    virtual void Touched() {}

private:
    void UpdateCache() const;
    std::vector<TGeoPos>& MutableChain(int chain);

    std::vector<TPointStore> chains_;
    TGeoPos point_;
    bool closed_ = false;

    mutable bool cacheValid_ = false;
    mutable TGeoPos centre_;
    mutable TGeoRect rect_;
    mutable std::vector<std::int64_t> shifts_;
};

} // namespace tarnwake::map
