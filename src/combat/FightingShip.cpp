/*
 * Represents one warship in battle, layered on its design record. It keeps the heading in
 * thousandths of a degree and measures bearings and ranges from sphere positions. It counts the
 * ships standing in a line of fire and derives damage percentage and state from lost flotation,
 * lost superstructure, silenced guns and lost speed. It also keeps the fuel and ammunition
 * accounts and builds display copies. LoadDesign, and CopyShipForDisplay, fill the design fields
 * and then ApplyDesignState sets the point pools and broadside gun counts that the damage and
 * ammunition methods read. Many queries report errors through IMessages and answer 0 rather than
 * letting the exception escape.
 */
#include "combat/FightingShip.h"

#include "combat/BattleContext.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "core/Rounding.h"
#include "designs/DesignFile.h"
#include "map/GeoDataObject.h"
#include "map/Geometry.h"
#include "map/GlobeLayer.h"
#include "map/GlobeUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace tarnwake::combat {

using core::Div;
using core::Round;
using designs::kMainGuns;
using designs::kSecondaryGuns;
using designs::kTertiaryGuns;
using designs::TShipType;

namespace {

// The damage percentages at which the damage states change: light up to 30, heavy from 60.
constexpr int kLightDamagePercent = 30;
// StateForPercentage treats 60 to 300 as heavy, while DamageText stops its heavy text at 250.
constexpr int kHeavyDamagePercent = 60;
constexpr int kHighestDamageStatePercent = 300;

constexpr int kEngineDisabledLimitTons = 1400; // smaller ships stop dead when the engines go
// Also serves as the notional speed for a stopped ship in the per-ship GetRemainingRange.
constexpr int kOutOfFuelSpeed = 5;
// Taken off a destroyer's maximum range after any gun-quality scaling.
constexpr int kDestroyerRangeLoss = 500;
// Above this speed FuelRate returns a flat 10 times kFuelRateBeyondTable.
constexpr int kMaxFuelTableSpeed = 100;
constexpr int kFuelRateBeyondTable = 1000;

// Fuel burned per hour, in tenths, at 0 .. 32 knots; from 33 knots on the last value holds.
constexpr std::array<int, 33> kFuelHsc{1,   14,  14,  14,  14,  14,  15,  15,  15,  15,  16,
                                       18,  22,  26,  32,  38,  45,  57,  66,  77,  94,  111,
                                       128, 145, 162, 179, 196, 213, 230, 330, 430, 530, 630};
// Used for ships without the HSC flag; it climbs more steeply above 15 knots than kFuelHsc.
constexpr std::array<int, 33> kFuelOther{1,   14,  14,  14,  14,  14,  15,  15,  15,  15,  16,
                                         18,  22,  26,  32,  38,  46,  58,  68,  80,  100, 127,
                                         142, 170, 220, 290, 370, 450, 540, 640, 740, 840, 940};
constexpr int kFuelHscFast = 730;    // 33 knots and above
constexpr int kFuelOtherFast = 1040; // 33 knots and above

// Gives the percent lost rather than the percent remaining: max 200 and current 150 give 25, and a
// zero max gives 0.
int Percentage(int max, int current) {
    if (max == 0) {
        return 0;
    }
    return static_cast<int>(Round(static_cast<double>(max - current) / max * 100.0));
}

// Starting ammunition per gun: quick-firing guns of 6 inches and less carry far more rounds
// than the heavy guns.
int RoundsPerGun(int calibre, int light, int heavy) {
    // Calibres below 3 or above 18 carry no rounds.
    if (calibre >= 3 && calibre <= 6) {
        return light;
    }
    if (calibre >= 7 && calibre <= 18) {
        return heavy;
    }
    return 0;
}

// Ships that may block a line of fire: within this many degrees of the target's bearing and
// this many yards of the line to it.
constexpr int kInBetweenArc = 70;
// Measured from the line of fire, in yards, and converted to globe units before the test.
constexpr double kInBetweenYards = 300.0;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;
// Near the poles a degree of longitude shrinks to nothing; the box is not widened further.
constexpr double kMinLongitudeScale = 0.01;

} // namespace

TFightingShip::TFightingShip() = default;

TFightingShip::~TFightingShip() = default;

namespace {
// A full circle in thousandths of a degree, the unit headingMilli_ is stored in.
constexpr int kMilliPerCircle = 360 * 1000;
}

// Normalises to whole degrees first, then scales to thousandths.
void TFightingShip::SetCourse(int course) {
    SetCourseMilli(map::NormaliseCourse(course) * 1000);
}

void TFightingShip::SetCourseMilli(int milli) {
    // The second modulo brings negative values into range: -90000 becomes 270000.
    headingMilli_ = ((milli % kMilliPerCircle) + kMilliPerCircle) % kMilliPerCircle;
}

// A null or self target would have no meaningful bearing, so each warns and answers 0.
int TFightingShip::TrueBearingToShip(const TFightingShip* other, core::IMessages& messages) const {
    if (other == nullptr) {
        messages.Warn("Warning! Cannot get bearing to nil ship!" + Name);
        return 0;
    }
    if (other == this) {
        messages.Warn("Warning! Cannot get bearing to self!" + Name);
        return 0;
    }
    return TrueBearing(*this, *other);
}

// Converts the true bearing to a bearing relative to this ship's bow by taking its course off.
int TFightingShip::GetBearingToShip(const TFightingShip* other, core::IMessages& messages) const {
    if (other == nullptr) {
        messages.Warn("Warning! GetBearingToShip " + Name + " to nil ship!");
        return 0;
    }
    return map::AddBearing(TrueBearingToShip(other, messages), -Course());
}

// Gives the firer's bearing as seen from the target, relative to the target's heading. A null ship
// is thrown and caught so that both names, or "nil", reach the report.
int TFightingShip::IncomingBearing(const TFightingShip* target, const TFightingShip* firer,
                                   core::IMessages& messages) {
    try {
        if (target == nullptr || firer == nullptr) {
            throw std::runtime_error("ship = nil");
        }
        const int bearing = TrueBearing(*target, *firer);
        return map::AddBearing(bearing, -target->Course());
    } catch (const std::exception& e) {
        messages.Error("Error computing incoming bearing!\nTarget ship: " +
                       (target != nullptr ? target->Name : std::string("nil")) + "\nFiring ship: " +
                       (firer != nullptr ? firer->Name : std::string("nil")) + "\n" + e.what());
        return 0;
    }
}

// Uses the chord range between sphere positions, rounded to whole yards.
int TFightingShip::GetRangeToShip(const TFightingShip* other, core::IMessages& messages) const {
    if (other == nullptr) {
        messages.Error("Error in GetRangeToShip procedure for " + Name + "! Another ship = nil!");
        return 0;
    }
    return static_cast<int>(Round(RangeYards(*this, *other)));
}

// An estimate moves the range to x + x/10 minus a random draw below x/5; a 10000-yard range
// becomes 11000 less the draw. The result is then truncated to hundreds, so 12345 reports as
// 12300.
int TFightingShip::GetRoundedRangeToShip(const TFightingShip* other, bool estimate,
                                         core::TRandomGenerator& random,
                                         core::IMessages& messages) const {
    if (other == nullptr) {
        messages.Error("Error in GetRoundedRangeToShip procedure for " + Name + "! Ship = nil!");
        return 0;
    }
    int x = GetRangeToShip(other, messages);
    if (estimate) {
        x = x + x / 10 - random.Random(x / 5);
    }
    return x / 100 * 100;
}

// Counts ships that are not sunk, are neither this ship nor the target, and are on this ship's
// side unless allSides is set. Each must lie within 70 degrees of the target's bearing and within
// 300 yards of the firing line.
int TFightingShip::CountShipsInBetween(const TFightingShip* target,
                                       const std::vector<std::unique_ptr<TFightingShip>>& ships,
                                       bool allSides) const {
    if (target == nullptr) {
        return 0;
    }
    const map::TGeoPos from = Position();
    const map::TGeoPos to = target->Position();
    const int targetBearing = map::BearingBetween(from, to);
    const double tolerance = map::FromUnits(kInBetweenYards, map::TGlobeUnitTypes::Yard);
    // Only ships inside the box round the line of fire, widened by twice the tolerance (and
    // for longitude by the meridians' closing), can stand near it: the others are passed over
    // before any trigonometry.
    const double latitude = (from.lat + to.lat) / 2.0 /
                            static_cast<double>(map::kGlobeUnitsPerDegree) * kDegreesToRadians;
    // The cosine floor keeps the longitude margin finite near the poles.
    const double lonMargin = 2.0 * tolerance / std::max(std::cos(latitude), kMinLongitudeScale);
    const double latMargin = 2.0 * tolerance;
    // When the two longitudes lie more than half a circle apart the min/max box would span the
    // wrong way round the globe. In that case the box is skipped and every ship goes to the exact
    // test.
    const bool acrossDateLine =
        std::abs(static_cast<std::int64_t>(from.lon) - to.lon) > map::kGlobeUnitsPerCircle / 2;
    const double minLon = std::min(from.lon, to.lon) - lonMargin;
    const double maxLon = std::max(from.lon, to.lon) + lonMargin;
    const double minLat = std::min(from.lat, to.lat) - latMargin;
    const double maxLat = std::max(from.lat, to.lat) + latMargin;
    int count = 0;
    for (const auto& ship : ships) {
        const TFightingShip* other = ship.get();
        if (other == this || other == target || other->Sunk || (!allSides && other->Side != Side)) {
            continue;
        }
        const map::TGeoPos p = other->Position();
        if (!acrossDateLine &&
            (p.lon < minLon || p.lon > maxLon || p.lat < minLat || p.lat > maxLat)) {
            continue;
        }
        // Both tests are needed: the arc test alone would count ships beyond the target, and the
        // segment test alone would count ships on the far side of this ship.
        if (map::CourseDifference(map::BearingBetween(from, p), targetBearing) < kInBetweenArc &&
            map::PointNearSegment(p, from, to, tolerance)) {
            ++count;
        }
    }
    return count;
}

// Clears a secondary or tertiary target whose relative bearing leaves that battery's side.
// Starboard batteries keep 0 to 180 and port batteries keep 180 to 360; the main battery is never
// touched.
void TFightingShip::DropOutOfArcSecondaryTargets(IBattleContext& context) {
    for (const TBattery battery : kBatteryOrder) {
        TShipId& target = Targets[battery];
        if (battery == batteryMain || !target) {
            continue;
        }
        const int r = GetBearingToShip(context.FindShip(target), context.Messages());
        const bool inArc =
            IsStarboardBattery(battery) ? (r >= 0 && r <= 180) : (r >= 180 && r <= 360);
        if (!inArc) {
            target = {};
        }
    }
}

// When loading the design fails, the derived state is left as it was.
bool TFightingShip::LoadDesign(const std::filesystem::path& designFile, int highestNationIndex,
                               core::IMessages& messages) {
    if (!designs::LoadDesignFile(designFile, *this, highestNationIndex, messages)) {
        return false;
    }
    ApplyDesignState();
    return true;
}

// Superstructure points are half the displacement. Secondary and tertiary guns are split evenly
// between the broadsides, so an odd count loses one: a SecNo of 7 gives 3 per side.
void TFightingShip::ApplyDesignState() {
    MaxSuperstructurePoints = Displacement / 2;
    CurrentSuperstructurePoints = MaxSuperstructurePoints;
    MaxFloatPoints = designs::FloatPointsForDisplacement(Displacement);
    CurrentFloatPoints = MaxFloatPoints;
    const int secondaries = SecNo / 2;
    InitialSecondariesPort = InitialSecondariesStarboard = secondaries;
    CurrentSecondariesPort = CurrentSecondariesStarboard = secondaries;
    const int tertiaries = TerNo / 2;
    InitialTertiariesPort = InitialTertiariesStarboard = tertiaries;
    CurrentTertiariesPort = CurrentTertiariesStarboard = tertiaries;
}

// A turret whose Guns is 0 or less still counts as one gun.
int TFightingShip::TotalTurretGuns(bool operableOnly) const {
    int total = 0;
    for (const auto& t : Turrets) {
        if (!operableOnly || t.Operable()) {
            total += std::max(t.Guns, 1);
        }
    }
    return total;
}

// Operable turrets that bear on r add their guns and train on r. Operable turrets that cannot bear
// return to their rest bearing, and inoperable turrets keep their bearing.
int TFightingShip::GetMainGunsBearing(int r, core::IMessages& messages) {
    int bearing = 0;
    for (auto& t : Turrets) {
        if (designs::TurretBears(t.Pos, r, CDF, messages) && t.Operable()) {
            bearing += std::max(t.Guns, 1);
            t.Bearing = r;
        } else if (t.Operable()) {
            t.Bearing = designs::TurretRestBearing(t, messages);
        }
    }
    if (bearing > TotalTurretGuns(false)) {
        messages.Warn("Fishy gun count in GetMainGunsBearing!");
    }
    return bearing;
}

// Gun quality scales the range by (quality + 10)/10: 18 thousand yards with quality 2 gives 21600,
// and a destroyer then has 21100. A level outside the main to tertiary batteries uses no quality.
int TFightingShip::GetMaxRange(int level, int calibreMaxRangeThousands) const {
    int range = calibreMaxRangeThousands * 1000;
    const int quality = level >= kMainGuns && level <= kTertiaryGuns
                            ? GunQuality[static_cast<std::size_t>(level)]
                            : 0;
    if (quality != 0) {
        range = static_cast<int>(Round(range * (quality + 10) / 10.0));
    }
    if (ShipType == TShipType::DD) {
        range -= kDestroyerRangeLoss;
    }
    return range;
}

// Flooding counts as heavy above 200 or above one thirtieth of the lost float points. With 9000
// maximum and 6000 current the limit is 100, so a Flooding of 101 is heavy.
bool TFightingShip::HeavilyFlooded() const {
    constexpr int kHeavyFlooding = 200;
    constexpr int kFloodingPerLostPoint = 30;
    return Flooding > kHeavyFlooding ||
           Flooding > (MaxFloatPoints - CurrentFloatPoints) / kFloodingPerLostPoint;
}

int TFightingShip::FloodingPercentage() const {
    return Percentage(MaxFloatPoints, CurrentFloatPoints);
}

int TFightingShip::SuperstructurePercentage() const {
    return Percentage(MaxSuperstructurePoints, CurrentSuperstructurePoints);
}

// Flooding 40 with superstructure 20 gives 40 + 5 = 45, and flooding 20 with superstructure 40
// gives the mean, 30. Then half the remaining health, here h = 30 from d = 40, is kept only in
// proportion to operable guns; 4 of 8 working adds 15, so d becomes 55. A ship down to half its
// design speed plus one knot gains 30 when d is below 20, otherwise 20.
int TFightingShip::DamagePercentage() const {
    int d = FloodingPercentage();
    const int s = SuperstructurePercentage();
    // Flotation dominates: wrecked upper works count fully only while the hull is sounder.
    d = d < s ? (d + s) / 2 : d + s / 4;
    if (!Turrets.empty()) {
        const int allGuns = TotalTurretGuns(false);
        int h = (100 - d) / 2;
        h += static_cast<int>(Round(static_cast<double>(TotalTurretGuns(true)) / allGuns * h));
        d = 100 - h;
    }
    if (Speed > 0 && CurrentMaxSpeed() <= Speed / 2 + 1) {
        d = d + 20 < 40 ? d + 30 : d + 20;
    }
    return std::clamp(d, 0, 100);
}

int TFightingShip::GetDamagePercentage(core::IMessages& messages) const {
    try {
        return DamagePercentage();
    } catch (const std::exception& e) {
        messages.Error("Debug: Error in GetDamagePercentage procedure!\n" + Name + "\n\n" +
                       e.what());
        return 0;
    }
}

// Negative percentages and those above 300 have no state.
std::optional<int> TFightingShip::StateForPercentage(int p) {
    if (p == 0) {
        return kDamageNone;
    }
    if (p >= 1 && p <= kLightDamagePercent) {
        return kDamageLight;
    }
    if (p > kLightDamagePercent && p < kHeavyDamagePercent) {
        return kDamageMedium;
    }
    if (p >= kHeavyDamagePercent && p <= kHighestDamageStatePercent) {
        return kDamageHeavy;
    }
    return std::nullopt;
}

// An out-of-band percentage silently counts as no damage; GetDamageState warns in that case.
int TFightingShip::DamageState() const {
    if (IsSinkingOrSunk()) {
        return kDamageSinking;
    }
    return StateForPercentage(DamagePercentage()).value_or(kDamageNone);
}

int TFightingShip::GetDamageState(core::IMessages& messages) const {
    if (IsSinkingOrSunk()) {
        return kDamageSinking;
    }
    const int p = GetDamagePercentage(messages);
    const auto state = StateForPercentage(p);
    if (!state) {
        messages.Warn("Warning! GetDamageState - Illegal value " + std::to_string(p));
    }
    return state.value_or(kDamageNone);
}

bool TFightingShip::IsHeavilyDamaged() const {
    return DamageState() >= kDamageHeavy;
}

// Sinking is checked before Sunk. Percentages above 250, or below 0, fall through to the caller's
// `text`.
std::string TFightingShip::DamageText(int p, const std::string& text) const {
    if (Sinking >= 1) {
        return "Sinking!";
    }
    if (Sunk) {
        return ShipType == TShipType::LT ? "Destroyed!" : "Sunk!";
    }
    if (p == 0) {
        return "No damage";
    }
    if (p >= 1 && p <= kLightDamagePercent) {
        return "Light damage";
    }
    if (p > kLightDamagePercent && p < kHeavyDamagePercent) {
        return "Medium damage";
    }
    if (p >= kHeavyDamagePercent && p <= 250) {
        return "Heavy damage";
    }
    return text;
}

// Each band rolls once. In the light band a low roll gives no estimate. Percentages of 0 to 5 and
// above 200 give none unless the ship is sinking, and that roll then overrides the band's. An
// empty estimate leaves the previous DamageReport in place.
void TFightingShip::EstimateDamage(int p, core::TRandomGenerator& random) {
    // An observer rarely judges damage right: the estimate is drawn around the truth, and a
    // badly hurt ship may look worse than it is.
    std::string estimate;
    if (p >= 6 && p <= 30) {
        const int r = random.Random(100);
        estimate = r <= 30   ? ""
                   : r <= 70 ? "Light damage"
                   : r <= 95 ? "Medium damage"
                             : "Heavy damage";
    } else if (p >= 31 && p <= 60) {
        const int r = random.Random(100);
        estimate = r <= 30 ? "Light damage" : r <= 70 ? "Medium damage" : "Heavy damage";
    } else if (p >= 61 && p <= 90) {
        const int r = random.Random(100);
        estimate = r <= 20 ? "Medium damage" : r <= 90 ? "Heavy damage" : "Sinking";
    } else if (p >= 91 && p <= 200) {
        const int r = random.Random(100);
        estimate = r <= 5 ? "Medium damage" : r <= 90 ? "Heavy damage" : "Sinking";
    }
    if (Sinking > 0) {
        const int r = random.Random(100);
        estimate = r <= 2 ? "Medium damage" : r <= 20 ? "Heavy damage" : "Sinking";
    }
    if (!estimate.empty()) {
        DamageReport = "\n" + estimate;
    }
}

// For example, Speed 28 at 75% efficiency gives 21 knots. With 20% flooding the factor is min(100,
// 100 - 10 + 2) = 92, giving 19. Engine and bow damage each halve the speed of ships over 1400
// tons, so both together quarter it, and they stop smaller ships dead. Empty bunkers cap the speed
// at 5 knots.
int TFightingShip::CurrentMaxSpeed() const {
    const double x = Speed * EngineEfficiency / 100.0;
    int speed = static_cast<int>(Round(x));
    if (CurrentFloatPoints < MaxFloatPoints) {
        // A flooded ship sits deeper and loses half a knot in a hundred per point of flooding.
        const int v = std::min(100, 100 - static_cast<int>(Round(FloodingPercentage() / 2.0)) + 2);
        speed = static_cast<int>(Round(speed * v / 100.0));
    }
    if (EngineDisabled) {
        speed = Displacement > kEngineDisabledLimitTons ? speed / 2 : 0;
    }
    if (BowDamage) {
        speed = Displacement > kEngineDisabledLimitTons ? speed / 2 : 0;
    }
    if (ElectricDisabled) {
        speed = 0;
    }
    if (CurrentEndurance <= 0 && speed > kOutOfFuelSpeed) {
        speed = kOutOfFuelSpeed;
    }
    return speed;
}

// Returns ten times the table value, so a rate of 94 becomes 940. Negative knots read the 0-knot
// entry, 33 to 100 knots use the fast constants, and anything faster uses the flat rate.
int TFightingShip::FuelRate(int knots, bool hsc) {
    if (knots > kMaxFuelTableSpeed) {
        return 10 * kFuelRateBeyondTable;
    }
    const int v = std::max(knots, 0);
    if (v >= static_cast<int>(kFuelHsc.size())) {
        return 10 * (hsc ? kFuelHscFast : kFuelOtherFast);
    }
    return 10 * (hsc ? kFuelHsc : kFuelOther)[static_cast<std::size_t>(v)];
}

// Unlike the division's version, a stopped ship converts hours to distance at 5 knots, and a
// sinking or sunk ship has no range.
int TFightingShip::GetRemainingRange(int knots, core::IMessages& messages) const {
    try {
        if (IsSinkingOrSunk() || CurrentEndurance == 0) {
            return 0;
        }
        const double hours = static_cast<double>(CurrentEndurance) / FuelRate(knots, HSC);
        return static_cast<int>(Round(hours * (knots > 0 ? knots : kOutOfFuelSpeed)));
    } catch (const std::exception& e) {
        messages.Error("Debug: Error in Ship GetRemainingRange procedure!\nDivision: " + Name +
                       "\n\n" + e.what());
        return 0;
    }
}

// Measures what is left of full bunkers, rounded; a non-positive MaxEndurance reports 0.
int TFightingShip::FuelPercentage() const {
    if (MaxEndurance <= 0) {
        return 0;
    }
    return static_cast<int>(Round(100.0 * CurrentEndurance / MaxEndurance));
}

// Main ammunition is every turret gun times its rounds per gun, scaled by AmmoLevel percent; 8
// guns at calibre 12 get 90 each, so 720, or 360 at an AmmoLevel of 50. Secondaries use one
// broadside's count, and tertiaries get 400 a gun whatever their calibre.
void TFightingShip::SetAmmoAllowance(core::TRandomGenerator& random, bool nationCLSmokeFloats) {
    const auto scaled = [this](int rounds) {
        return static_cast<int>(Round(AmmoLevel / 100.0 * rounds));
    };
    Ammo[kMainGuns] = scaled(TotalTurretGuns(false) * RoundsPerGun(Calibre[kMainGuns], 150, 90));
    Ammo[kSecondaryGuns] =
        scaled(InitialSecondariesPort * RoundsPerGun(Calibre[kSecondaryGuns], 300, 180));
    Ammo[kTertiaryGuns] = scaled(InitialTertiariesPort * 400);
    SmokeFloats = ShipType == TShipType::CL && nationCLSmokeFloats ? 2 + random.Random(3) : 0;
}

// A ship carrying no main ammunition reports 1. For example, 400 carried, 100 fired and 2 of 4
// turrets left give 300/400 x 100 x 4/2 = 150, so the result can exceed 100.
int TFightingShip::MainAmmoRemainingPercent() const {
    const int carried = Ammo[kMainGuns];
    if (carried == 0) {
        return 1;
    }
    const auto surviving =
        std::count_if(Turrets.begin(), Turrets.end(), [](const auto& t) { return !t.Destroyed; });
    if (surviving == 0) {
        return 0;
    }
    // The rounds of a destroyed turret's magazine are no use to the others: what is left is
    // shared among the surviving turrets.
    return static_cast<int>(Round(static_cast<double>(carried - RoundsFired[kMainGuns]) / carried *
                                  100.0 * static_cast<double>(Turrets.size()) /
                                  static_cast<double>(surviving)));
}

// Returns at most one warning per call, the 50% one first. A ship falling from 60% to 10% gets
// that warning now and the 20% warning on the next call. The 20% mark is recorded in
// Warned80[kMainGuns].
std::string TFightingShip::CheckAmmoWarnings() {
    if (ShipType == TShipType::LT || ShipType == TShipType::TR) {
        return {};
    }
    const int remaining = MainAmmoRemainingPercent();
    if (remaining < 50 && !Warned50) {
        Warned50 = true;
        return Name + " has less than 50% of main ammo remaining!";
    }
    if (remaining < 20 && !Warned80[kMainGuns]) {
        Warned80[kMainGuns] = true;
        return Name + " has less than 20% of main ammo remaining!";
    }
    return {};
}

// Survivors picked up by a rescuer that was later lost are left out here; SurvivorsLost counts
// them instead.
int TFightingShip::SurvivorsRescued() const {
    int n = 0;
    for (const TRescue& r : Rescues) {
        n += r.LostWithRescuer ? 0 : r.Picked;
    }
    return n;
}

int TFightingShip::SurvivorsLost() const {
    int n = 0;
    for (const TRescue& r : Rescues) {
        n += r.LostWithRescuer ? r.Picked : 0;
    }
    return n;
}

std::string TFightingShip::IdentifiedName() const {
    if (IdentifiedType.empty()) {
        return "unknown ship";
    }
    return ReportedClass.empty() ? IdentifiedType : IdentifiedType + " " + ReportedClass;
}

// Both overloads measure the initial great-circle bearing between sphere positions and convert it
// to a compass course.
int TrueBearing(const TFightingShip& from, const TFightingShip& to) {
    return map::AngleToCourse(map::InitialBearing(from.SpherePosition(), to.SpherePosition()));
}

int TrueBearing(const TFightingShip& from, const map::TGeoPos& to) {
    return map::AngleToCourse(map::InitialBearing(from.SpherePosition(), to));
}

// A range to a point uses the great-circle distance, while the ship-to-ship overload below uses
// the chord range.
double RangeYards(const TFightingShip& from, const map::TGeoPos& to) {
    return map::ToUnits(map::GreatCircleDistance(from.SpherePosition(), to),
                        map::TGlobeUnitTypes::Yard);
}

double RangeYards(const TFightingShip& a, const TFightingShip& b) {
    return map::ChordRangeYards(a.SpherePosition(), b.SpherePosition());
}

// Copies only the design record, then clears each turret's and torpedo mount's battle state and
// rebuilds the derived points. It then carries over side, course, Id and position. A nation index
// outside 0 to highestNationIndex is reported and yields nullptr.
std::unique_ptr<TFightingShip>
CopyShipForDisplay(const TFightingShip& source, int highestNationIndex, core::IMessages& messages) {
    if (source.Nation < 0 || source.Nation > highestNationIndex) {
        messages.Error("Illegal nation value! Class: " + source.Classname);
        return nullptr;
    }
    auto copy = std::make_unique<TFightingShip>();
    static_cast<designs::Tship&>(*copy) = static_cast<const designs::Tship&>(source);
    for (auto& turret : copy->Turrets) {
        turret.Silenced = 0;
        turret.Destroyed = false;
        turret.Bearing = 0;
    }
    for (auto& mount : copy->TorpedoMounts) {
        mount.Destroyed = false;
        mount.ReloadTime = 0;
        mount.Reloads = 0;
    }
    copy->ComputeTurretFlags();
    copy->ApplyDesignState();
    copy->Side = source.Side;
    copy->SetCourse(source.Course());
    copy->Id = source.Id;
    copy->SetPosition(source.Position());
    return copy;
}

} // namespace tarnwake::combat
