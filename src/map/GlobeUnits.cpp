#include "map/GlobeUnits.h"

#include "core/Rounding.h"

#include <array>

namespace tarnwake::map {

namespace {

// The names and abbreviations of the units, in the order of the list (their factors are in
// the header, where the conversions read them).
struct TUnitRow {
    std::string_view name;
    std::string_view abbreviation;
};

constexpr std::array<TUnitRow, kGlobeUnitTypeCount> kUnits = {{
    {"Degree", "D"},
    {"Minute", "MN"},
    {"NauticalMile", "NM"},
    {"Kilometer", "KM"},
    {"Mile", "MI"},
    {"Second", "S"},
    {"Third", "T"},
    {"Hundreth", "H"},
    {"Thousanth", "T"},
    {"Meter", "M"},
    {"CentiMeter", "CM"},
    {"Fathom", "F"},
    {"Yard", "YD"},
    {"Foot", "FT"},
    {"Inch", "IN"},
    {"GlobeUnit", "GU"},
    {"Pixel", "PI"},
}};

const TUnitRow& Row(TGlobeUnitTypes unit) {
    const auto index = static_cast<std::size_t>(unit);
    return kUnits[index < kUnits.size() ? index
                                        : static_cast<std::size_t>(TGlobeUnitTypes::GlobeUnit)];
}

} // namespace

std::optional<TGlobeUnitTypes> GlobeUnitFromNumber(int number) {
    if (number < 0 || number >= kGlobeUnitTypeCount) {
        return std::nullopt;
    }
    return static_cast<TGlobeUnitTypes>(number);
}

std::string_view GlobeUnitAbbreviation(TGlobeUnitTypes unit) {
    return Row(unit).abbreviation;
}

std::string_view GlobeUnitName(TGlobeUnitTypes unit) {
    return Row(unit).name;
}

} // namespace tarnwake::map
