#include "map/Geometry.h"

#include "core/Rounding.h"
#include "map/GlobeUnits.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace tarnwake::map {

namespace {

constexpr double kPi = std::numbers::pi;

double Radians(std::int64_t globeUnits) {
    return static_cast<double>(globeUnits) * kRadiansPerGlobeUnit;
}

// Arcsin that answers a quarter circle for values at or past 1 instead of failing: rounding
// can push the haversine a hair over 1 for antipodal points.
double SafeArcSin(double x) {
    if (x >= 1.0) {
        return kPi / 2;
    }
    if (x <= -1.0) {
        return -kPi / 2;
    }
    return std::asin(x);
}

// Into (-pi, pi] by one addition or subtraction of a whole circle.
double NormaliseOnce(double a) {
    if (a > kPi) {
        return a - 2 * kPi;
    }
    if (a <= -kPi) {
        return a + 2 * kPi;
    }
    return a;
}

bool FitsInt32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() &&
           v <= std::numeric_limits<std::int32_t>::max();
}

// MulDiv for values that do not fit its 32-bit arguments (only positions far outside the
// globe get here): the same rounding, half away from zero, on a 128-bit product.
std::int64_t WideMulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
    const __int128 product = static_cast<__int128>(a) * b;
    __int128 quotient = product / c;
    const __int128 remainder = product % c;
    if (remainder != 0) {
        const __int128 twiceRem = remainder < 0 ? -2 * remainder : 2 * remainder;
        const __int128 absC = c < 0 ? -static_cast<__int128>(c) : c;
        if (twiceRem >= absC) {
            quotient += ((product < 0) != (c < 0)) ? -1 : 1;
        }
    }
    return static_cast<std::int64_t>(quotient);
}

// Small memories of the sines and cosines of recent latitudes, headings and distances, one per
// thread (the batch runner plays games side by side): ships of one division move on one heading
// at one speed, and a ship's latitude is asked for again and again between two moves. A memory
// gives back the very bits the computation gives, so what it happens to hold can change no
// answer; it only saves the work (about 5% of a battle). Pairs of ships are not remembered here:
// the minute's table of pairs measures each pair once a minute.
// Each slot holds one key and its answer; a new key simply takes the slot.
template <typename TKey, typename TValue, std::size_t Slots> class TMemo {
public:
    static_assert((Slots & (Slots - 1)) == 0, "a power of two, for the mask");
    // The slot of a key, and whether it holds the answer.
    template <typename TWork> TValue Get(const TKey& key, std::uint64_t hash, TWork&& work) {
        TEntry& e = entries_[(hash ^ (hash >> 29) ^ (hash >> 43)) & (Slots - 1)];
        if (!e.used || !(e.key == key)) {
            e.key = key;
            e.value = work();
            e.used = true;
        }
        return e.value;
    }

private:
    struct TEntry {
        TKey key{};
        TValue value{};
        bool used = false;
    };
    std::array<TEntry, Slots> entries_{};
};

struct TSinCos {
    double Sin = 0.0;
    double Cos = 0.0;
};

// Moves up to this long (10,000 yards: a minute's run at the highest speed, the stations of a
// screen), short of the polar regions, go by the series instead of the closed formula.
constexpr double kShortMoveUnits = 10'000.0 * kGlobeUnitsPerYard;
constexpr double kShortMoveLowestCosine = 0.35;
constexpr std::size_t kAngleSlots = 1024;
constexpr std::size_t kLatitudeSlots = 1024;

// The haversine and the initial bearing, each written once, so that ranges and bearings
// from worked-out sphere points are exactly those of the plain positions.
// Below this (some seventy miles of arc) sine and arcsine go by their series: to the last bit or
// so of the library's answer, at a fraction of its cost, for the short ranges between ships.
constexpr double kSmallAngle = 0.01;

double SineOf(double x) {
    if (x < kSmallAngle && x > -kSmallAngle) {
        const double x2 = x * x;
        return x * (1.0 - x2 / 6.0 * (1.0 - x2 / 20.0 * (1.0 - x2 / 42.0 * (1.0 - x2 / 72.0))));
    }
    return std::sin(x);
}

double CosineOf(double x) {
    if (x < kSmallAngle && x > -kSmallAngle) {
        const double x2 = x * x;
        return 1.0 - x2 / 2.0 * (1.0 - x2 / 12.0 * (1.0 - x2 / 30.0 * (1.0 - x2 / 56.0)));
    }
    return std::cos(x);
}

double ArcSineOf(double x) {
    if (x < kSmallAngle && x > -kSmallAngle) {
        const double x2 = x * x;
        return x *
               (1.0 + x2 * (1.0 / 6.0 +
                            x2 * (3.0 / 40.0 +
                                  x2 * (5.0 / 112.0 + x2 * (35.0 / 1152.0 + x2 * 63.0 / 2816.0)))));
    }
    return SafeArcSin(x);
}

std::int64_t Haversine(double phi1, double phi2, double lambda1, double lambda2, double cosPhi1,
                       double cosPhi2) {
    const double sinHalfLat = SineOf((phi1 - phi2) / 2);
    const double sinHalfLon = SineOf((lambda1 - lambda2) / 2);
    const double h = sinHalfLat * sinHalfLat + cosPhi1 * cosPhi2 * sinHalfLon * sinHalfLon;
    return core::Round(2 * ArcSineOf(std::sqrt(h)) * kGlobeRadius);
}

std::int64_t Bearing(double sinPhi1, double cosPhi1, double sinPhi2, double cosPhi2,
                     double dLambda) {
    double theta = std::atan2(cosPhi2 * SineOf(dLambda),
                              cosPhi1 * sinPhi2 - sinPhi1 * cosPhi2 * CosineOf(dLambda));
    theta = NormaliseOnce(theta);
    return core::Round(theta * kGlobeRadius);
}

// The sine and cosine of a latitude. The same latitudes (a ship's between two moves, a station,
// a reported position) are asked for again and again, by ranges and moves from plain positions.
TSinCos LatitudeTrig(std::int32_t lat) {
    thread_local TMemo<std::int32_t, TSinCos, kLatitudeSlots> memo;
    return memo.Get(
        lat, static_cast<std::uint64_t>(static_cast<std::uint32_t>(lat)) * 0x9E3779B97F4A7C15ULL,
        [&] {
            const double phi = Radians(lat);
            return TSinCos{std::sin(phi), std::cos(phi)};
        });
}

} // namespace

TSpherePoint ArcPoint(const TGeoPos& p) {
    TSpherePoint s;
    s.Phi = Radians(p.lat);
    s.Lambda = Radians(p.lon);
    const TSinCos trig = LatitudeTrig(p.lat);
    s.SinPhi = trig.Sin;
    s.CosPhi = trig.Cos;
    return s;
}

TSpherePoint SpherePoint(const TGeoPos& p) {
    TSpherePoint s = ArcPoint(p);
    s.X = s.CosPhi * std::cos(s.Lambda);
    s.Y = s.CosPhi * std::sin(s.Lambda);
    s.Z = s.SinPhi;
    return s;
}

double ChordOfYards(double yards) {
    const double angle = yards * kGlobeUnitsPerYard / kGlobeRadius;
    return 2.0 * std::sin(angle / 2.0);
}

double LongChordYards(double chord) {
    return 2.0 * SafeArcSin(chord / 2.0) * kGlobeRadius / kGlobeUnitsPerYard;
}

std::int64_t GreatCircleDistance(const TSpherePoint& a, const TSpherePoint& b) {
    return Haversine(a.Phi, b.Phi, a.Lambda, b.Lambda, a.CosPhi, b.CosPhi);
}

std::int64_t GreatCircleDistance(const TSpherePoint& a, const TGeoPos& b) {
    return Haversine(a.Phi, Radians(b.lat), a.Lambda, Radians(b.lon), a.CosPhi,
                     LatitudeTrig(b.lat).Cos);
}

std::int64_t GreatCircleDistance(const TGeoPos& a, const TGeoPos& b) {
    return Haversine(Radians(a.lat), Radians(b.lat), Radians(a.lon), Radians(b.lon),
                     LatitudeTrig(a.lat).Cos, LatitudeTrig(b.lat).Cos);
}

std::int64_t InitialBearing(const TSpherePoint& from, const TSpherePoint& to) {
    return Bearing(from.SinPhi, from.CosPhi, to.SinPhi, to.CosPhi, from.Lambda - to.Lambda);
}

std::int64_t InitialBearing(const TSpherePoint& from, const TGeoPos& to) {
    const TSinCos to2 = LatitudeTrig(to.lat);
    return Bearing(from.SinPhi, from.CosPhi, to2.Sin, to2.Cos, from.Lambda - Radians(to.lon));
}

std::int64_t InitialBearing(const TGeoPos& from, const TGeoPos& to) {
    const TSinCos from1 = LatitudeTrig(from.lat);
    const TSinCos to2 = LatitudeTrig(to.lat);
    return Bearing(from1.Sin, from1.Cos, to2.Sin, to2.Cos, Radians(from.lon) - Radians(to.lon));
}

TGeoPos DestinationPoint(const TSpherePoint& from, std::int64_t angle, std::int64_t distance) {
    // Each sine and cosine once: the compiler does not merge repeated calls (they may set errno).
    // Ships on one heading at one speed ask for the same ones sub-step after sub-step.
    thread_local TMemo<std::int64_t, TSinCos, kAngleSlots> angles;
    thread_local TMemo<std::int64_t, TSinCos, kAngleSlots> distances;
    const TSinCos theta =
        angles.Get(angle, static_cast<std::uint64_t>(angle) * 0x9E3779B97F4A7C15ULL, [&] {
            const double t = Radians(angle);
            return TSinCos{std::sin(t), std::cos(t)};
        });
    double phi2 = 0.0;
    double dLambda = 0.0;
    if (distance >= 0 && static_cast<double>(distance) <= kShortMoveUnits &&
        from.CosPhi >= kShortMoveLowestCosine) {
        // A short move (a ship's sub-step, a look ahead, a station of a screen) by the first
        // three terms of the great circle's series: within a few thousandths of a globe unit of
        // the closed formula at these lengths and latitudes, without its arcsine and arctangent.
        const double arc = static_cast<double>(distance) / kDestinationRadius;
        const double t = from.SinPhi / from.CosPhi;
        const double t2 = t * t;
        const double c = theta.Cos;
        const double sn = theta.Sin;
        phi2 = from.Phi +
               arc * (c - arc * (0.5 * sn * sn * t + arc / 6.0 * sn * sn * c * (1.0 + 3.0 * t2)));
        dLambda = arc * sn / from.CosPhi *
                  (1.0 + arc * (c * t + arc / 3.0 * (c * c * (1.0 + 3.0 * t2) - sn * sn * t2)));
    } else {
        const TSinCos delta = distances.Get(
            distance, static_cast<std::uint64_t>(distance) * 0x9E3779B97F4A7C15ULL, [&] {
                const double d = static_cast<double>(distance) / kDestinationRadius;
                return TSinCos{std::sin(d), std::cos(d)};
            });
        const double sinDelta = delta.Sin;
        const double cosDelta = delta.Cos;
        phi2 = SafeArcSin(from.SinPhi * cosDelta + theta.Cos * from.CosPhi * sinDelta);
        dLambda =
            std::atan2(theta.Sin * sinDelta * from.CosPhi, cosDelta - from.SinPhi * std::sin(phi2));
    }
    const double lambda2 = NormaliseOnce(from.Lambda - dLambda + kPi) - kPi;
    TGeoPos result;
    result.lat = static_cast<std::int32_t>(core::Round(phi2 * kGlobeRadius));
    result.lon = WrapLongitude(core::Round(lambda2 * kGlobeRadius));
    result.height = 0;
    return result;
}

TGeoPos DestinationPoint(const TGeoPos& from, std::int64_t angle, std::int64_t distance) {
    return DestinationPoint(ArcPoint(from), angle, distance);
}

std::int64_t CourseToAngle(double course) {
    return core::Round((360.0 - course) * static_cast<double>(kGlobeUnitsPerDegree));
}

int AngleToCourse(std::int64_t angle) {
    const std::int64_t degrees =
        core::Round(static_cast<double>(angle) / static_cast<double>(kGlobeUnitsPerDegree));
    return static_cast<int>((360 - degrees) % 360);
}

int AngleToMilliDegrees(std::int64_t angle) {
    const std::int64_t milli = core::Round(static_cast<double>(angle) /
                                           static_cast<double>(kGlobeUnitsPerDegree) * 1000.0);
    return static_cast<int>((360'000 - milli) % 360'000);
}

int AddBearing(int a, int b) {
    const int result = (a + b + 720) % 360;
    return (result < 0 || result > 360) ? 0 : result;
}

int NormaliseCourse(int course) {
    return ((course % 360) + 360) % 360;
}

int SignedTurn(int from, int to) {
    const int turn = NormaliseCourse(to - from);
    return turn > 180 ? turn - 360 : turn;
}

int CourseDifference(int a, int b) {
    const int turn = SignedTurn(a, b);
    return turn < 0 ? -turn : turn;
}

int AddMilliDegrees(int a, int b) {
    return (a + b + 360'000) % 360'000;
}

TGeoPos MovePoint(const TGeoPos& p, double course, double yards) {
    return DestinationPoint(p, CourseToAngle(course), FromUnits(yards, TGlobeUnitTypes::Yard));
}

TGeoPos MovePoint(const TSpherePoint& p, double course, double yards) {
    return DestinationPoint(p, CourseToAngle(course), FromUnits(yards, TGlobeUnitTypes::Yard));
}

int BearingBetween(const TGeoPos& from, const TGeoPos& to) {
    return AngleToCourse(InitialBearing(from, to));
}

double RangeYards(const TGeoPos& a, const TGeoPos& b) {
    return ToUnits(GreatCircleDistance(a, b), TGlobeUnitTypes::Yard);
}

bool PointNearSegment(const TGeoPos& p, const TGeoPos& a, const TGeoPos& b, double tolerance) {
    const double dx = static_cast<double>(b.lon) - a.lon;
    const double dy = static_cast<double>(b.lat) - a.lat;
    const double lengthSquared = dx * dx + dy * dy;
    if (lengthSquared == 0.0) {
        return false;
    }
    const double t =
        ((static_cast<double>(p.lon) - a.lon) * dx + (static_cast<double>(p.lat) - a.lat) * dy) /
        lengthSquared;
    if (t < 0.0 || t > 1.0) {
        return false;
    }
    const double cross = std::fabs(dx * (static_cast<double>(a.lat) - p.lat) -
                                   dy * (static_cast<double>(a.lon) - p.lon));
    return cross / lengthSquared * std::sqrt(lengthSquared) < tolerance;
}

std::int64_t EdgeCrossingX(std::int64_t y, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                           std::int64_t y2) {
    const std::int64_t dx = x2 - x1;
    const std::int64_t dyPoint = y - y1;
    const std::int64_t dyEdge = y2 - y1;
    if (FitsInt32(dx) && FitsInt32(dyPoint) && FitsInt32(dyEdge)) {
        return x1 + core::MulDiv(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dyPoint),
                                 static_cast<std::int32_t>(dyEdge));
    }
    return x1 + WideMulDiv(dx, dyPoint, dyEdge);
}

bool EdgeCrossesRay(std::int64_t x, std::int64_t y, std::int64_t x1, std::int64_t y1,
                    std::int64_t x2, std::int64_t y2) {
    const bool inRange = (y1 <= y && y < y2) || (y2 <= y && y < y1);
    return inRange && x < EdgeCrossingX(y, x1, y1, x2, y2);
}

std::int64_t ChainLongitudeShift(std::span<const TGeoPos> chain) {
    if (chain.empty()) {
        return 0;
    }
    std::int64_t x = chain[0].lon;
    std::int64_t minX = x;
    for (std::size_t i = 1; i < chain.size(); ++i) {
        x += LongitudeStep(chain[i - 1].lon, chain[i].lon);
        minX = std::min(minX, x);
    }
    if (minX >= kMinLongitude) {
        return 0;
    }
    const std::int64_t circles =
        (kMinLongitude - minX + kGlobeUnitsPerCircle - 1) / kGlobeUnitsPerCircle;
    return circles * kGlobeUnitsPerCircle;
}

bool ChainContains(std::span<const TGeoPos> chain, std::int64_t shift, std::int64_t x,
                   std::int64_t y) {
    bool inside = false;
    ForEachChainEdge(chain, shift,
                     [&](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
                         if (EdgeCrossesRay(x, y, x1, y1, x2, y2)) {
                             inside = !inside;
                         }
                     });
    return inside;
}

} // namespace tarnwake::map
