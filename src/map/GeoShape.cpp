/*
 * Holds a shape's point chains and its stored point, and derives the centre, bounding box and
 * per-chain longitude shifts lazily. Every mutator ends in Changed, which clears cacheValid_ and
 * calls Touched. Centre, BoundingRect, ChainShift and ContainsPoint call UpdateCache first, and
 * UpdateCache recomputes all three in one pass. Heights are zeroed on every write, so two shapes
 * compare equal regardless of the heights they were given.
 */
#include "map/GeoShape.h"

#include "core/Rounding.h"
#include "map/Geometry.h"

#include <algorithm>
#include <stdexcept>

namespace tarnwake::map {

namespace {

// Gives out-of-range chain reads a reference that stays valid after the call returns.
const TPointStore& EmptyChain() {
    static const TPointStore empty;
    return empty;
}

// `count` must be nonzero; callers pass only the sizes of non-empty chains or the count of such
// chains.
std::int64_t RoundedMean(std::int64_t sum, std::int64_t count) {
    return core::Round(static_cast<double>(sum) / static_cast<double>(count));
}

} // namespace

const TPointStore& TGeoShape::Chain(int i) const {
    if (i < 0 || i >= ChainCount()) {
        return EmptyChain();
    }
    return chains_[static_cast<std::size_t>(i)];
}

// Asking for an existing chain changes nothing and does not invalidate the cache; only growth
// calls Changed.
void TGeoShape::EnsureChain(int i) {
    if (i < 0) {
        throw std::out_of_range("negative chain index");
    }
    if (i >= ChainCount()) {
        chains_.resize(static_cast<std::size_t>(i) + 1);
        Changed();
    }
}

// Creates the chain when it is missing, so any write to chain i first extends the chain list to i
// + 1 chains.
std::vector<TGeoPos>& TGeoShape::MutableChain(int chain) {
    EnsureChain(chain);
    return chains_[static_cast<std::size_t>(chain)].points_;
}

int TGeoShape::AddPoint(int chain, const TGeoPos& p) {
    auto& points = MutableChain(chain);
    points.push_back(TGeoPos{p.lon, p.lat, 0});
    Changed();
    return static_cast<int>(points.size()) - 1;
}

void TGeoShape::SetPoint(int chain, int i, const TGeoPos& p) {
    auto& points = MutableChain(chain);
    // `at` throws std::out_of_range for a point index outside the chain.
    points.at(static_cast<std::size_t>(i)) = TGeoPos{p.lon, p.lat, 0};
    Changed();
}

// vector::erase does not check the index, so the range is checked here.
void TGeoShape::DeletePoint(int chain, int i) {
    auto& points = MutableChain(chain);
    if (i < 0 || static_cast<std::size_t>(i) >= points.size()) {
        throw std::out_of_range("point index out of range");
    }
    points.erase(points.begin() + i);
    Changed();
}

void TGeoShape::SetChainPoints(int chain, std::vector<TGeoPos> points) {
    for (auto& p : points) {
        p.height = 0;
    }
    MutableChain(chain) = std::move(points);
    Changed();
}

void TGeoShape::ClearChain(int chain) {
    MutableChain(chain).clear();
    Changed();
}

// With no chains left, the shape falls back to its stored point for its centre and box.
void TGeoShape::ClearChains() {
    chains_.clear();
    Changed();
}

void TGeoShape::SetStoredPoint(const TGeoPos& p) {
    point_ = TGeoPos{p.lon, p.lat, 0};
    Changed();
}

void TGeoShape::SetClosed(bool closed) {
    if (closed_ != closed) {
        closed_ = closed;
        Changed();
    }
}

// Must follow every change to points, chains or closure; a mutator that skipped it would leave a
// stale centre, box and shifts.
void TGeoShape::Changed() {
    cacheValid_ = false;
    Touched();
}

// Means and boxes are taken on longitudes unwrapped along each chain, so that an island
// across the 180th meridian has its centre on the island and not on the far side of the
// world.
void TGeoShape::UpdateCache() const {
    if (cacheValid_) {
        return;
    }
    // One shift per chain, empty chains included (shift 0), so ChainShift and ContainsPoint can
    // index shifts_ by chain number.
    shifts_.resize(chains_.size());
    bool any = false;
    std::int64_t minX = 0;
    std::int64_t maxX = 0;
    std::int64_t minY = 0;
    std::int64_t maxY = 0;
    std::int64_t meanSumX = 0;
    std::int64_t meanSumY = 0;
    std::int64_t meanCount = 0;
    std::int64_t firstMeanX = 0;
    for (std::size_t c = 0; c < chains_.size(); ++c) {
        const auto points = chains_[c].Points();
        const std::int64_t shift = ChainLongitudeShift(points);
        shifts_[c] = shift;
        if (points.empty()) {
            continue;
        }
        // Longitudes are unwrapped point to point with LongitudeStep, then moved by the chain's
        // shift, so a chain crossing 180 runs on continuously instead of jumping a whole circle.
        std::int64_t x = points[0].lon + shift;
        std::int64_t sumX = 0;
        std::int64_t sumY = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (i > 0) {
                x += LongitudeStep(points[i - 1].lon, points[i].lon);
            }
            const std::int64_t y = points[i].lat;
            if (!any) {
                minX = maxX = x;
                minY = maxY = y;
                any = true;
            }
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            sumX += x;
            sumY += y;
        }
        const auto n = static_cast<std::int64_t>(points.size());
        std::int64_t meanX = RoundedMean(sumX, n);
        // Each chain mean after the first is brought the short way from the first chain's mean.
        // Chains centred at 179 E and 179 W then average to 180, not to 0.
        if (meanCount == 0) {
            firstMeanX = meanX;
        } else {
            meanX = firstMeanX + LongitudeStep(firstMeanX, meanX);
        }
        meanSumX += meanX;
        meanSumY += RoundedMean(sumY, n);
        ++meanCount;
    }
    if (any) {
        // The box keeps the unwrapped x values, so it may reach past kMaxLongitude; only the
        // centre is wrapped back onto the globe.
        rect_ = TGeoRect{minX, minY, maxX - minX, maxY - minY};
        centre_ = TGeoPos{WrapLongitude(RoundedMean(meanSumX, meanCount)),
                          static_cast<std::int32_t>(RoundedMean(meanSumY, meanCount)), 0};
    } else {
        // With no points, the box has zero size at the stored point, so Empty() is true and HitBy
        // skips its box test.
        rect_ = TGeoRect{point_.lon, point_.lat, 0, 0};
        centre_ = point_;
    }
    cacheValid_ = true;
}

TGeoPos TGeoShape::Centre() const {
    UpdateCache();
    return centre_;
}

// Works from the chain alone, without the cache or the chain's shift, so it is recomputed on every
// call.
TGeoPos TGeoShape::ChainCentre(int chain) const {
    const auto points = Chain(chain).Points();
    if (points.empty()) {
        return point_;
    }
    std::int64_t x = points[0].lon;
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            x += LongitudeStep(points[i - 1].lon, points[i].lon);
        }
        sumX += x;
        sumY += points[i].lat;
    }
    const auto n = static_cast<std::int64_t>(points.size());
    return TGeoPos{WrapLongitude(RoundedMean(sumX, n)),
                   static_cast<std::int32_t>(RoundedMean(sumY, n)), 0};
}

const TGeoRect& TGeoShape::BoundingRect() const {
    UpdateCache();
    return rect_;
}

// Reads as 0 for a chain number outside the chain list.
std::int64_t TGeoShape::ChainShift(int chain) const {
    UpdateCache();
    if (chain < 0 || static_cast<std::size_t>(chain) >= shifts_.size()) {
        return 0;
    }
    return shifts_[static_cast<std::size_t>(chain)];
}

// The offset is the short way from the centre to p, and each point is wrapped, so moving an island
// across 180 does not send it round the world.
void TGeoShape::MoveTo(const TGeoPos& p) {
    const TGeoPos centre = Centre();
    const std::int64_t dx = LongitudeStep(centre.lon, p.lon);
    const std::int64_t dy = static_cast<std::int64_t>(p.lat) - centre.lat;
    bool anyPoint = false;
    for (auto& chain : chains_) {
        for (auto& point : chain.points_) {
            point.lon = WrapLongitude(point.lon + dx);
            point.lat = static_cast<std::int32_t>(point.lat + dy);
            anyPoint = true;
        }
    }
    // Chains that exist but are all empty still count as a single-point shape, matching Centre,
    // which then answers the stored point.
    if (!anyPoint) {
        point_ = TGeoPos{p.lon, p.lat, 0};
    }
    Changed();
}

bool TGeoShape::ContainsPoint(const TGeoPos& p) const {
    if (!closed_) {
        return false;
    }
    UpdateCache();
    // As in HitBy, the point is also tried one circle east, because shifted chains may lie past
    // 180 E.
    for (const std::int64_t x : {std::int64_t{p.lon}, std::int64_t{p.lon} + kGlobeUnitsPerCircle}) {
        for (std::size_t c = 0; c < chains_.size(); ++c) {
            if (ChainContains(chains_[c].Points(), shifts_[c], x, p.lat)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace tarnwake::map
