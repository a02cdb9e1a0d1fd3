/*
 * Holds a division's ships and answers questions about them. It converts roles, formations and
 * stances to and from their texts, and summarises the ships' current top speeds. It decides from
 * the flagship's type and the scenario year which roles and formations are open, and keeps the
 * fuel accounts. Most answers read the flagship, the first entry of Ships, and fall back to a
 * neutral value when there is none. In the fuel path, ComputeFuelExpenditure burns every ship's
 * bunkers and then calls UpdateEndurance. GetRemainingRange, CanReachPort and CheckFuelSituation
 * read that Endurance, so they see fresh figures only after the burn step. AreaSmokeAround totals
 * the smoke of nearby divisions into an area level.
 */
#include "combat/Division.h"

#include "combat/BattleContext.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "core/Messages.h"
#include "core/Rounding.h"
#include "designs/NationsTable.h"
#include "map/Geometry.h"
#include "map/GlobeUnits.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tarnwake::combat {

using designs::TShipType;

namespace {

// Indexed by the TRole values 0 to 5; RoleFromText returns these indices, so the order must match
// the enum.
constexpr std::array<const char*, 6> kRoleTexts{"Independent", "Core",   "Support",
                                                "Scout",       "Screen", "Patrol"};
// Holds only five entries, so Patrol (5) falls outside the array and gets an empty short text.
constexpr std::array<const char*, 5> kRoleShort{"Ind", "Cor", "Sup", "Sco", "Scr"};
constexpr std::array<const char*, 4> kFormationTexts{"Line ahead", "Line abreast", "Search line",
                                                     "Screen"};
// Indexed by the TStance values 0 to 7 in the same order as the enum.
constexpr std::array<const char*, 8> kStanceTexts{"DISENGAGE",
                                                  "INCREASE",
                                                  "HOLD",
                                                  "CLOSE",
                                                  "CLOSE RAPIDLY",
                                                  "AVOID THREAT",
                                                  "AVOID TORPEDO ATTACK",
                                                  "NOENEMYSIGHTED"};
// Destroyers were first trusted to screen a fleet from 1908.
constexpr int kFirstScreeningYear = 1908;
// Fuel rates are per hour; the fuel step runs every fifth minute and burns a twelfth.
constexpr int kFuelStepsPerHour = 12;

// A linear search, which is enough for the two to five types each caller lists.
bool TypeIn(TShipType t, std::initializer_list<TShipType> types) {
    return std::find(types.begin(), types.end(), t) != types.end();
}

} // namespace

// Out-of-range values give readable text instead of throwing; for example, RoleText(6) yields
// "Illegal Role value!".
std::string RoleText(int role) {
    if (role < 0 || role >= static_cast<int>(kRoleTexts.size())) {
        return "Illegal Role value!";
    }
    return kRoleTexts[static_cast<std::size_t>(role)];
}

// RoleShortText(5) fails the bound check because the array size is 5, so TreeText shows a Patrol
// division as "(" with nothing after it.
std::string RoleShortText(int role) {
    if (role < 0 || role >= static_cast<int>(kRoleShort.size())) {
        return {};
    }
    return kRoleShort[static_cast<std::size_t>(role)];
}

std::string FormationText(int formation) {
    if (formation < 0 || formation >= static_cast<int>(kFormationTexts.size())) {
        return {};
    }
    return kFormationTexts[static_cast<std::size_t>(formation)];
}

// Any value outside 0 to 7 shows as "?".
std::string StanceText(int stance) {
    if (stance < 0 || stance >= static_cast<int>(kStanceTexts.size())) {
        return "?";
    }
    return kStanceTexts[static_cast<std::size_t>(stance)];
}

// Matches only the long texts, exactly and case-sensitively, so "Cor" or "core" give nullopt; a
// match returns the TRole index.
std::optional<int> RoleFromText(std::string_view text) {
    for (std::size_t i = 0; i < kRoleTexts.size(); ++i) {
        if (text == kRoleTexts[i]) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// Exact, case-sensitive match against the long formation texts; a match returns the TFormation
// index.
std::optional<int> FormationFromText(std::string_view text) {
    for (std::size_t i = 0; i < kFormationTexts.size(); ++i) {
        if (text == kFormationTexts[i]) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// Shortname starts out equal to the full name; TreeText shows it when another division names this
// one as its lead.
TDivision::TDivision(std::string name, core::TSideId side)
    : DivisionName(std::move(name)), Side(side) {
    Shortname = DivisionName;
}

// A division with no ships reports 0.
int TDivision::FastestSpeed() const {
    int fastest = 0;
    for (const TFightingShip* s : Ships) {
        fastest = std::max(fastest, s->CurrentMaxSpeed());
    }
    return fastest;
}

// A division with no ships reports INT_MAX, because nothing lowers the starting value.
int TDivision::SlowestSpeed() const {
    int slowest = INT_MAX;
    for (const TFightingShip* s : Ships) {
        slowest = std::min(slowest, s->CurrentMaxSpeed());
    }
    return slowest;
}

// Sorts the speeds ascending and takes index (n-1)/2; for speeds 25, 20, 24, 21 the sorted list is
// 20, 21, 24, 25 and index 1 gives 21.
int TDivision::MedianSpeed() const {
    if (Ships.empty()) {
        return 0;
    }
    std::vector<int> speeds;
    speeds.reserve(Ships.size());
    for (const TFightingShip* s : Ships) {
        speeds.push_back(s->CurrentMaxSpeed());
    }
    std::sort(speeds.begin(), speeds.end());
    return speeds[(speeds.size() - 1) / 2];
}

// Without a flagship any role passes, and Independent, Core and Patrol pass for any flagship; the
// other roles depend on the flagship's ShipType.
bool TDivision::RoleAllowed(int role, int scenarioYear) const {
    const TFightingShip* flag = Flagship();
    if (flag == nullptr || role == roleIndependent || role == roleCore || role == rolePatrol) {
        return true;
    }
    const TShipType t = flag->ShipType;
    switch (role) {
    case roleSupport:
        return TypeIn(t, {TShipType::CL, TShipType::DD, TShipType::MS});
    case roleScout:
        return TypeIn(t, {TShipType::BC, TShipType::CA, TShipType::CL, TShipType::AMC});
    case roleScreen:
        if (scenarioYear >= kFirstScreeningYear) {
            // From 1908 a Screen role accepts BC and every type whose enumerator lies from CA to
            // MS inclusive, so this relies on the TShipType order. Before 1908 the Screen list is
            // the same as the Scout list.
            return t == TShipType::BC || (t >= TShipType::CA && t <= TShipType::MS);
        }
        return TypeIn(t, {TShipType::BC, TShipType::CA, TShipType::CL, TShipType::AMC});
    default:
        return false;
    }
}

// Only the Screen formation is ever refused, and only before 1908 for a flagship that is not CA,
// CL or AMC.
bool TDivision::FormationAllowed(int formation, int scenarioYear) const {
    const TFightingShip* flag = Flagship();
    if (formation != formScreen || flag == nullptr || scenarioYear >= kFirstScreeningYear) {
        return true;
    }
    return TypeIn(flag->ShipType, {TShipType::CA, TShipType::CL, TShipType::AMC});
}

// For "1st BCS" with Role 3 and no lead this gives "1st BCS (Sco)".
std::string TDivision::TreeText(const TDivision* lead) const {
    std::string text = DivisionName + " (" + RoleShortText(Role);
    if (lead != nullptr) {
        text += " " + lead->Shortname;
    }
    return text + ")";
}

// Burns nothing while the flagship still raises steam. The rate comes from the flagship's speed
// and HSC flag, is cut by integer division, and is taken equally from every ship; a FuelRate of
// 1200 costs each ship 100.
void TDivision::ComputeFuelExpenditure() {
    const TFightingShip* flag = Flagship();
    if (flag == nullptr || flag->TimeToRaiseSteam > 0) {
        return;
    }
    const int burned = TFightingShip::FuelRate(flag->CurrentSpeed, flag->HSC) / kFuelStepsPerHour;
    for (TFightingShip* s : Ships) {
        s->CurrentEndurance -= burned;
    }
    // Refreshes Endurance straight after the burn, so the range and port checks read the new
    // lowest bunker.
    UpdateEndurance();
}

// An empty division keeps its previous Endurance.
void TDivision::UpdateEndurance() {
    if (Ships.empty()) {
        return;
    }
    int lowest = INT_MAX;
    for (const TFightingShip* s : Ships) {
        lowest = std::min(lowest, s->CurrentEndurance);
    }
    Endurance = lowest;
}

// Hours are Endurance divided by the hourly rate at `knots`, times knots, rounded. For example, an
// Endurance of 9400 at a rate of 940 gives 10 hours, which is 200 miles at 20 knots. Without a
// flagship the non-HSC table is used, and 0 knots gives 0.
int TDivision::GetRemainingRange(int knots, core::IMessages& messages) const {
    try {
        if (Endurance == 0) {
            return 0;
        }
        const TFightingShip* flag = Flagship();
        const bool hsc = flag != nullptr && flag->HSC;
        const double hours = static_cast<double>(Endurance) / TFightingShip::FuelRate(knots, hsc);
        return static_cast<int>(core::Round(hours * knots));
    } catch (const std::exception& e) {
        messages.Error("Debug: Error in GetRemainingRange procedure!\rDivision: " + DivisionName +
                       "\n\n" + e.what());
        return 0;
    }
}

// False without a flagship, when the flagship is neither BB nor B, or when the player has seen it
// this minute.
bool TDivision::AbeamStation(const IBattleContext& context) const {
    const TFightingShip* flag = Flagship();
    if (flag == nullptr || (flag->ShipType != TShipType::BB && flag->ShipType != TShipType::B) ||
        flag->SeenByPlayerThisMinute) {
        return false;
    }
    constexpr int kAmerica = 3;
    constexpr int kBritain = 0;
    constexpr int kBritishAbeamFromYear = 1917;
    return flag->Nation == kAmerica ||
           (flag->Nation == kBritain && context.ScenarioYear() >= kBritishAbeamFromYear);
}

std::string TDivision::Description() const {
    const TFightingShip* flag = Flagship();
    if (flag == nullptr) {
        return {};
    }
    // The type shows only once the flagship reaches kTypeIdentified. The count covers every ship
    // sighted above kUnseen, and the class name is added only at sighting level 3.
    std::string text = flag->SightingLevel < kTypeIdentified ? "Unknown ship type "
                                                             : flag->IdentifiedType + "-division ";
    const auto seen = std::count_if(Ships.begin(), Ships.end(), [](const TFightingShip* s) {
        return s->SightingLevel > kUnseen;
    });
    text += std::to_string(seen) + " ships. ";
    if (flag->SightingLevel == 3) {
        text += flag->ReportedClass + "-class";
    }
    return text;
}

// Adds ".Range N yds" using a randomised estimate rounded down to hundreds, so two calls can
// report different ranges.
std::string TDivision::DescriptionFrom(const TDivision& observer, IBattleContext& context) const {
    std::string text = Description();
    const TFightingShip* mine = observer.Flagship();
    const TFightingShip* theirs = Flagship();
    if (mine != nullptr && theirs != nullptr) {
        text += ".Range " +
                std::to_string(mine->GetRoundedRangeToShip(theirs, true, context.Random(),
                                                           context.Messages())) +
                " yds";
    }
    return text;
}

// Reports true when there is no flagship or no base is found. Otherwise the great-circle miles to
// the base must be strictly less than the remaining range at `knots`.
bool TDivision::CanReachPort(int knots, IBattleContext& context) const {
    try {
        const TFightingShip* flag = Flagship();
        map::TGeoPos base;
        std::string title;
        if (flag == nullptr || !context.NearestBase(*flag, base, title)) {
            return true;
        }
        const double miles = map::ToUnits(map::GreatCircleDistance(flag->Position(), base),
                                          map::TGlobeUnitTypes::NauticalMile);
        return miles < GetRemainingRange(knots, context.Messages());
    } catch (const std::exception& e) {
        // An exception is reported and the answer is true, the same as having no base.
        context.Messages().Error("Debug: Error in CanReachPort procedure!\rDivision: " +
                                 DivisionName + "\n\n" + e.what());
        return true;
    }
}

// The thresholds are strict: 21 points give level 2, 12 give level 1, and 11 give level 0.
int AreaSmokeLevel(int points) {
    constexpr int kHeavySmokePoints = 20;
    constexpr int kSmokePoints = 11;
    if (points > kHeavySmokePoints) {
        return 2;
    }
    return points > kSmokePoints ? 1 : 0;
}

// The division itself counts when it appears in `divisions`, since its range to itself is 0. Null
// entries and divisions without ships are skipped. An Accusmoke of exactly 40 adds 1 point, and
// exactly 30 adds nothing.
TAreaSmoke AreaSmokeAround(const TDivision& division, const std::vector<TDivision*>& divisions) {
    constexpr int kThickSmoke = 40;
    constexpr int kSmoke = 30;
    TAreaSmoke smoke;
    const TFightingShip* flag = division.Flagship();
    if (flag == nullptr) {
        return smoke;
    }
    for (const TDivision* other : divisions) {
        const TFightingShip* otherFlag = other != nullptr ? other->Flagship() : nullptr;
        if (otherFlag == nullptr || RangeYards(*flag, *otherFlag) >= kSmokeAreaYards) {
            continue;
        }
        if (other->Accusmoke > kThickSmoke) {
            smoke.Points += 2;
        } else if (other->Accusmoke > kSmoke) {
            smoke.Points += 1;
        }
    }
    smoke.Level = AreaSmokeLevel(smoke.Points);
    return smoke;
}

// Three warnings are raised, each at most once, through its flag. The flags are set even when the
// player is not told, so the warning never repeats later. A flagship dropping straight below 20%
// gets both percentage warnings in the same call.
void TDivision::CheckFuelSituation(IBattleContext& context) {
    // The speed at which a squadron would make for home.
    constexpr int kHomewardSpeed = 18;
    try {
        TFightingShip* flag = Flagship();
        if (flag == nullptr) {
            return;
        }
        const TForce* force = context.FindForce(Force);
        // Only forces the player steers receive the messages; for computer-steered forces the
        // checks still run and set the flags.
        const bool tellPlayer = force != nullptr && force->PlayerSteered;
        if (!CanReachPort(kHomewardSpeed, context) && !WarnedForFuel) {
            WarnedForFuel = true;
            if (tellPlayer) {
                context.Messages().Inform(DivisionName +
                                          " has ships that should return to base to refuel!");
            }
        }
        const int percent = flag->FuelPercentage();
        if (percent < 50 && !flag->WarnedForFuelPercentage50) {
            flag->WarnedForFuelPercentage50 = true;
            if (tellPlayer) {
                context.Messages().Inform(flag->Name + " has less than 50% fuel remaining!");
            }
        }
        if (percent < 20 && !flag->WarnedForFuelPercentage20) {
            flag->WarnedForFuelPercentage20 = true;
            if (tellPlayer) {
                context.Messages().Inform(flag->Name + " has less than 20% fuel remaining!");
            }
        }
    } catch (const std::exception& e) {
        context.Messages().Error("Debug: Error in CheckFuelSituation procedure!Division: " +
                                 DivisionName + "\n\n" + e.what());
    }
}

} // namespace tarnwake::combat
