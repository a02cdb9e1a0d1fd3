#pragma once

#include "core/Rounding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnwake::map {

// The units sizes and distances are given in. The order is fixed: layer files store a unit
// as its number in this list.
enum class TGlobeUnitTypes : std::uint8_t {
    Degree,
    Minute,
    NauticalMile,
    Kilometer,
    Mile,
    Second,
    Third,
    Hundreth,
    Thousanth,
    Meter,
    CentiMeter,
    Fathom,
    Yard,
    Foot,
    Inch,
    GlobeUnit,
    Pixel,
};

inline constexpr int kGlobeUnitTypeCount = 17;

// The unit with this number, if there is one.
std::optional<TGlobeUnitTypes> GlobeUnitFromNumber(int number);

// The conversions every range uses: the game measures ranges in yards.
inline constexpr double kGlobeUnitsPerYard = 44.40789479527355;
inline constexpr double kGlobeUnitsPerNauticalMile = 90'000.0;

// Globe units in one of each unit, in the order of the list. The nautical mile is one minute of
// arc and 6,080 feet; the land mile 5,280 feet. These are the factors ranges and chart sizes
// have always been converted with, kept to the last digit so that every range comes out the
// same. A pixel has no fixed size (it depends on the zoom and only the chart view can convert
// it), so its factor is 0.
inline constexpr std::array<double, kGlobeUnitTypeCount> kGlobeUnitFactors = {
    5'400'000.0,
    90'000.0,
    90'000.0,
    48'596.11231101512,
    78'157.89483968144,
    1'500.0,
    250.0,
    15.0,
    1.0,
    48.59611231101512,
    0.48596112311015116,
    88.8157895905471,
    kGlobeUnitsPerYard,
    14.802631598424515,
    1.233552633202043,
    1.0,
    0.0,
};

// How many globe units make one of the unit (an unknown unit counts as globe units). Inline:
// every range and every move converts through it.
inline double GlobeUnitFactor(TGlobeUnitTypes unit) {
    const auto index = static_cast<std::size_t>(unit);
    return kGlobeUnitFactors[index < kGlobeUnitFactors.size()
                                 ? index
                                 : static_cast<std::size_t>(TGlobeUnitTypes::GlobeUnit)];
}
// What the chart prints after a value in the unit ("NM", "YD"...).
std::string_view GlobeUnitAbbreviation(TGlobeUnitTypes unit);
std::string_view GlobeUnitName(TGlobeUnitTypes unit);

// A globe-unit value as a real number of the unit: v / factor. Pixels answer 0.
inline double ToUnits(std::int64_t value, TGlobeUnitTypes unit) {
    const double factor = GlobeUnitFactor(unit);
    if (factor == 0.0) {
        return 0.0;
    }
    return static_cast<double>(value) / factor;
}
// A real number of the unit as whole globe units, rounded half to even. Pixels answer 0.
inline std::int64_t FromUnits(double value, TGlobeUnitTypes unit) {
    return core::Round(value * GlobeUnitFactor(unit));
}

} // namespace tarnwake::map
