/*
 * Works out what one hit does to a TFightingShip: ResolveHit runs a THitResolver for a shell, and
 * UnderwaterHit handles a torpedo or mine, both through the shared helpers HitDamage, HitFlooding,
 * Overmatch, Battered and UnderwaterDamage. A shell first decides whether it falls plunging and
 * whether it meets the broadside, then draws a location from the roll tables and hands it to that
 * location's handler. A handler that answers false makes the resolver draw again, up to
 * kMaxLocationRedraws times, after which the belt is forced; Tail then applies the aftermath every
 * hit shares and writes the log line. Every change to points goes through Reduce and Grow, so
 * points never fall below 0 and flooding never shrinks. All randomness comes from the one
 * generator passed in, so the number and order of draws is part of the outcome: adding, removing
 * or reordering a draw changes every later result from the same generator state.
 */
#include "combat/HitEffects.h"

#include "combat/FightingShip.h"
#include "core/Random.h"
#include "core/Rounding.h"
#include "designs/NationsTable.h"
#include "designs/Turret.h"
#include "designs/WeaponTables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace tarnwake::combat {

using designs::TShipType;

namespace {

// A ship that blows up loses everything at once.
constexpr int kBlowUpPoints = 10'000'000;
// Beyond this range every shell falls steeply onto the deck.
constexpr int kAlwaysPlungingYards = 49'999;
// A good gun carries its flat trajectory further, a poor one less far.
constexpr int kGunQualityYards = 300;
// Ships under this displacement are holed by hits on their turrets and upper works.
constexpr int kSmallHullTons = 1500;
// Larger ships keep their lower hull dry against splinters of a torpedo-flat hit.
constexpr int kLowerBeltEdgeTons = 7000;
// A battered ship under this displacement takes no further special damage.
constexpr int kBatteredSmallTons = 2000;
// The nations the flash rules name: the one whose blow-ups are halved, and the one whose
// battle cruisers are more prone to them.
constexpr int kHalvedBlowUpNation = 0;
constexpr int kBattleCruiserFlashNation = 3;
// A fire a merchant hull or armed merchant cruiser catches from any hit below the waterline.
constexpr int kMerchantFireStrength = 10;

// A linear search of the listed types; used wherever a rule names a group of ship types.
bool IsOneOf(const TFightingShip& ship, std::initializer_list<TShipType> types) {
    return std::find(types.begin(), types.end(), ship.ShipType) != types.end();
}

// A draw's bound within the generator's range; nothing below 0.
int Bound(std::int64_t n) {
    // Clamps a 64-bit bound into 0..INT_MAX, so a negative product such as R(9 * c_ - 9) with c_ =
    // 0 asks the generator for 0, never for a negative bound.
    return static_cast<int>(std::clamp<std::int64_t>(n, 0, std::numeric_limits<int>::max()));
}

// "Reduce X by n": damage never adds points back, and nothing falls below 0.
void Reduce(int& x, std::int64_t n) {
    // Only a positive value is lowered, and a negative n counts as 0. For example x = 5 and n = 8
    // gives max(5 - 8, 0) = 0. A value that is already negative skips this step and is set to 0 by
    // the next line.
    if (x > 0) {
        x = static_cast<int>(std::max<std::int64_t>(x - std::max<std::int64_t>(n, 0), 0));
    }
    x = std::max(x, 0);
}

// Flooding and the like only ever grow from a hit.
void Grow(int& x, std::int64_t n) {
    // Adds in 64 bits and caps at INT_MAX. A negative n adds nothing, so Grow(Flooding, 2 * c_ -
    // 4) with c_ = 1 leaves flooding unchanged.
    x = static_cast<int>(
        std::min<std::int64_t>(static_cast<std::int64_t>(x) + std::max<std::int64_t>(n, 0),
                               std::numeric_limits<int>::max()));
}

// Subtracting kBlowUpPoints from both pools leaves each at 0 through Reduce's floor. The ship is
// set to Sinking = 1, and the result is marked with the blow-up severity and the BlewUp flag.
void BlowUp(TFightingShip& ship, THitResult& result) {
    Reduce(ship.CurrentSuperstructurePoints, kBlowUpPoints);
    Reduce(ship.CurrentFloatPoints, kBlowUpPoints);
    ship.Sinking = 1;
    result.Severity = kBlowUpSeverity;
    result.BlewUp = true;
}

// A turret destroyed takes its magazine's share of the main rounds still aboard with it.
void DestroyTurret(TFightingShip& ship, std::size_t index, THitResult& result) {
    auto& turret = ship.Turrets[index];
    // Destroying a turret twice changes nothing, so TurretsDestroyed and the magazine loss are
    // counted once per turret even when a flash fire and a pair both reach it.
    if (turret.Destroyed) {
        return;
    }
    turret.Destroyed = true;
    ++result.TurretsDestroyed;
    // The main rounds left are Ammo minus RoundsFired. Each destroyed turret marks its share, left
    // / turret count (integer division), as fired. With 40 left and 4 turrets, 10 are lost; the
    // next turret then sees 30 left and takes 7.
    const int left = ship.Ammo[designs::kMainGuns] - ship.RoundsFired[designs::kMainGuns];
    if (left > 0) {
        ship.RoundsFired[designs::kMainGuns] += left / static_cast<int>(ship.Turrets.size());
    }
}

// The turret that shares a turret's handling rooms, so that a flash fire burns out both: the
// superfiring pairs fore and aft (as Seydlitz lost both after turrets at the Dogger Bank) and
// the midships pairs. None when there is no such turret or it is already destroyed.
int TurretPair(const TFightingShip& ship, std::size_t index) {
    // Each pair is listed once, and the loop below matches a position against either end. A turret
    // whose Pos is in no pair has no partner.
    static constexpr std::array<std::array<char, 2>, 4> kPairs{
        {{'A', 'B'}, {'X', 'Y'}, {'V', 'W'}, {'Q', 'R'}}};
    const char pos = ship.Turrets[index].Pos;
    char partner = 0;
    // Keeps the partner letter of the last pair that names pos; the pairs share no letters, so at
    // most one matches.
    for (const auto& pair : kPairs) {
        if (pair[0] == pos) {
            partner = pair[1];
        } else if (pair[1] == pos) {
            partner = pair[0];
        }
    }
    if (partner == 0) {
        return -1;
    }
    // Looks for the partner by its Pos letter among the other turrets, skipping destroyed ones,
    // and answers the first index found.
    for (std::size_t i = 0; i < ship.Turrets.size(); ++i) {
        if (i != index && ship.Turrets[i].Pos == partner && !ship.Turrets[i].Destroyed) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The tables below read a roll of Random(100).
constexpr int kPercentRolls = 100;

// The rows of a table read by a roll: a row holds every roll above the last roll of the row
// before it up to its own.
template <typename TRow, std::size_t N>
constexpr const TRow& RowFor(const TRow (&table)[N], int roll) {
    // Answers the first row whose LastRoll is at least the roll. This relies on rows rising, which
    // CoversRolls checks at compile time. For example, q = 17 in kShellCriticals passes Rudder's
    // 16 and stops at Funnel's 22.
    for (const TRow& row : table) {
        if (roll <= row.LastRoll) {
            return row;
        }
    }
    // A roll above every row's LastRoll falls on the last row instead of running off the table.
    return table[N - 1];
}

// Whether a roll table's rows rise and its last row takes every roll of Random(`rolls`).
template <typename TRow, std::size_t N>
constexpr bool CoversRolls(const TRow (&table)[N], int rolls) {
    // Rows must rise strictly. An equal LastRoll would leave a row that no roll can reach.
    for (std::size_t i = 1; i < N; ++i) {
        if (table[i].LastRoll <= table[i - 1].LastRoll) {
            return false;
        }
    }
    // With rolls = 100 the last row must end at 99, so every roll of Random(100) finds a row.
    return table[N - 1].LastRoll == rolls - 1;
}

// ---- The location table. r = Random(80); each row gives, for locations 1 to 11 in order, the
// last r that strikes there: location L takes the r above the last r of L - 1 up to its own
// (a location a row never gives repeats the last r before it; -1 for location 1). The type
// groups: battleships and battle cruisers; pre-dreadnoughts and armoured cruisers; everything
// lighter; land targets (for which the broadside makes no difference).
enum class TTypeGroup : std::uint8_t { Capital, Armoured, Light, Land };

// One row of the location table, found by LocationRowIndex from its group, plunging and broadside
// flags.
struct TLocationRow {
    TTypeGroup Group;
    bool Plunging;
    bool Broadside;
    // Entry i is the last roll that strikes location i + 1. Equal neighbouring entries leave the
    // later location with no rolls, as with the 35, 35 of the land rows.
    std::array<int, kHitLocations> LastRoll;
};

// Matches the R(kLocationRolls) draw in DrawLocation. Every row's last entry must be 79, as
// LocationTableWellFormed checks.
constexpr int kLocationRolls = 80;

// For example, a capital ship under flat fire off the broadside with r = 13: 13 is above 6 and 12
// but not above 16, so the hit lands on location 3, the belt. A leading -1 means no roll reaches
// the turret from this table; turret hits can still come from DrawLocation's own turret weight.
constexpr TLocationRow kLocationTable[] = {
    // Type group, plunging, broadside, and the last r of the turret, near miss, belt, hull
    // ends, engine room, superstructure, fore/aft hull, superstructure passthrough, lower hull,
    // secondary battery and critical locations.
    {TTypeGroup::Capital, false, false, {6, 12, 16, 21, 29, 44, 57, 65, 68, 74, 79}},
    {TTypeGroup::Capital, false, true, {1, 6, 17, 29, 39, 50, 58, 64, 68, 75, 79}},
    {TTypeGroup::Capital, true, false, {3, 9, 13, 18, 28, 46, 56, 62, 68, 75, 79}},
    {TTypeGroup::Capital, true, true, {5, 10, 20, 28, 38, 51, 58, 64, 68, 75, 79}},
    {TTypeGroup::Armoured, false, false, {5, 11, 15, 20, 28, 42, 56, 64, 67, 74, 79}},
    {TTypeGroup::Armoured, false, true, {-1, 4, 18, 28, 38, 48, 57, 63, 67, 75, 79}},
    {TTypeGroup::Armoured, true, false, {1, 7, 11, 16, 26, 43, 55, 61, 67, 75, 79}},
    {TTypeGroup::Armoured, true, true, {3, 8, 18, 25, 36, 49, 55, 59, 67, 75, 79}},
    {TTypeGroup::Light, false, false, {3, 9, 13, 18, 26, 40, 55, 63, 67, 74, 79}},
    {TTypeGroup::Light, false, true, {-1, 3, 15, 25, 35, 43, 55, 62, 67, 75, 79}},
    {TTypeGroup::Light, true, false, {0, 6, 10, 15, 25, 43, 55, 61, 67, 75, 79}},
    {TTypeGroup::Light, true, true, {2, 7, 17, 24, 33, 43, 53, 61, 66, 75, 79}},
    {TTypeGroup::Land, false, false, {-1, 3, 15, 35, 35, 43, 55, 67, 67, 75, 79}},
    {TTypeGroup::Land, false, true, {-1, 3, 15, 35, 35, 43, 55, 67, 67, 75, 79}},
    {TTypeGroup::Land, true, false, {2, 7, 17, 33, 33, 43, 53, 66, 66, 75, 79}},
    {TTypeGroup::Land, true, true, {2, 7, 17, 33, 33, 43, 53, 66, 66, 75, 79}},
};

// The row of a type group and fall of shot: the table keeps the order of this index.
constexpr std::size_t LocationRowIndex(TTypeGroup group, bool plunging, bool broadside) {
    // Four rows per group, two per fall of shot, one per broadside flag. Armoured, plunging,
    // broadside gives 1 * 4 + 2 + 1 = 7, the eighth row.
    return static_cast<std::size_t>(group) * 4 + (plunging ? 2 : 0) + (broadside ? 1 : 0);
}

// Checks that each row sits at its own index, ends at 79 and never falls (equal entries are
// allowed here, unlike in CoversRolls), and that the table holds exactly the 16 rows the index can
// produce.
constexpr bool LocationTableWellFormed() {
    for (std::size_t i = 0; i < std::size(kLocationTable); ++i) {
        const TLocationRow& row = kLocationTable[i];
        if (LocationRowIndex(row.Group, row.Plunging, row.Broadside) != i ||
            row.LastRoll.back() != kLocationRolls - 1) {
            return false;
        }
        for (std::size_t k = 1; k < row.LastRoll.size(); ++k) {
            if (row.LastRoll[k] < row.LastRoll[k - 1]) {
                return false;
            }
        }
    }
    return std::size(kLocationTable) == LocationRowIndex(TTypeGroup::Land, true, true) + 1;
}
// An edit that breaks the table's order or coverage fails the build instead of misplacing hits at
// run time.
static_assert(LocationTableWellFormed());

// Every type not named here, such as DD, CL, AMC or TR, reads the Light rows.
TTypeGroup TypeGroup(TShipType type) {
    switch (type) {
    case TShipType::BB:
    case TShipType::BC:
        return TTypeGroup::Capital;
    case TShipType::B:
    case TShipType::CA:
        return TTypeGroup::Armoured;
    case TShipType::LT:
        return TTypeGroup::Land;
    default:
        return TTypeGroup::Light;
    }
}

// ---- The critical hits of a shell. q = Random(100) picks the row, and with it the armour the
// shell must defeat there: a share of one of the ship's plates, under flat fire and plunging.
enum class TPlate : std::uint8_t { None, Belt, BeltEnds, Deck, DeckEnds, ConningTower };

// The plate a critical row tests and the multiple of its thickness. A None plate gives a thickness
// of 0.
struct TPlateShare {
    TPlate Plate = TPlate::None;
    double Share = 1.0;
};

enum class TShellCritical : std::uint8_t {
    FeedTanks,
    Rudder,
    Funnel,
    Machinery,
    Magazine,
    FireControl,
    ConningTower,
    ElectricPower,
    Waterline,
    Bridge,
};

// Flat is tested under flat fire and Plunging under plunging fire. The Funnel, FireControl and
// Bridge rows leave both empty because Critical never tests armour for them.
struct TShellCriticalRow {
    int LastRoll;
    TShellCritical Critical;
    TPlateShare Flat;
    TPlateShare Plunging;
};

// q = 45 falls in 43..50, the magazine row: under flat fire the shell must defeat one and a half
// times the belt. Only rolls 0..5 reach the feed tanks.
constexpr TShellCriticalRow kShellCriticals[] = {
    {5, TShellCritical::FeedTanks, {TPlate::Belt, 0.5}, {TPlate::Deck}},
    {16, TShellCritical::Rudder, {TPlate::BeltEnds}, {TPlate::DeckEnds}},
    {22, TShellCritical::Funnel, {}, {}},
    {42, TShellCritical::Machinery, {TPlate::Belt}, {TPlate::Deck}},
    {50, TShellCritical::Magazine, {TPlate::Belt, 1.5}, {TPlate::Deck, 1.5}},
    {60, TShellCritical::FireControl, {}, {}},
    {70, TShellCritical::ConningTower, {TPlate::ConningTower}, {TPlate::Deck, 1.5}},
    {80, TShellCritical::ElectricPower, {TPlate::BeltEnds}, {TPlate::DeckEnds}},
    {90, TShellCritical::Waterline, {TPlate::BeltEnds}, {TPlate::DeckEnds}},
    {99, TShellCritical::Bridge, {}, {}},
};
static_assert(CoversRolls(kShellCriticals, kPercentRolls));

// Reads the named plate from the ship and scales it by the share. A belt of 12 under the magazine
// row's flat share of 1.5 gives 18.
double Thickness(const TFightingShip& ship, const TPlateShare& armour) {
    double plate = 0.0;
    switch (armour.Plate) {
    case TPlate::Belt:
        plate = ship.B;
        break;
    case TPlate::BeltEnds:
        plate = ship.BE;
        break;
    case TPlate::Deck:
        plate = ship.D;
        break;
    case TPlate::DeckEnds:
        plate = ship.DE;
        break;
    case TPlate::ConningTower:
        plate = ship.CT;
        break;
    case TPlate::None:
        break;
    }
    return plate * armour.Share;
}

// ---- Where a torpedo or mine strikes, q = Random(100), and its critical hits, d = Random(100).
enum class TUnderwaterHit : std::uint8_t { Turret, Hull, EngineRoom, HullAndEngineRoom, Critical };

struct TUnderwaterHitRow {
    int LastRoll;
    TUnderwaterHit Hit;
};

// q = 0..25 strikes under a turret (26 rolls of 100). The hull takes two bands, 26..46 and 57..84,
// and only 95..99 gives an underwater critical.
constexpr TUnderwaterHitRow kUnderwaterHits[] = {
    {25, TUnderwaterHit::Turret},
    {46, TUnderwaterHit::Hull},
    {56, TUnderwaterHit::EngineRoom},
    {84, TUnderwaterHit::Hull},
    {94, TUnderwaterHit::HullAndEngineRoom},
    {99, TUnderwaterHit::Critical},
};
static_assert(CoversRolls(kUnderwaterHits, kPercentRolls));

// What the redraw cap of a torpedo's turret draw falls back to: the first roll past the
// turrets, a plain hull hit.
constexpr int kPlainTorpedoRoll = kUnderwaterHits[0].LastRoll + 1;
static_assert(RowFor(kUnderwaterHits, kPlainTorpedoRoll).Hit == TUnderwaterHit::Hull);

enum class TUnderwaterCritical : std::uint8_t {
    Dud, // a dud hit in a vital place
    Rudder,
    Engines,
    FireControl,
    ElectricPower,
    Bulkhead,
};

struct TUnderwaterCriticalRow {
    int LastRoll;
    TUnderwaterCritical Critical;
};

// Only roll 0 is a dud. Rudder damage takes the widest band, 1..40.
constexpr TUnderwaterCriticalRow kUnderwaterCriticals[] = {
    {0, TUnderwaterCritical::Dud},
    {40, TUnderwaterCritical::Rudder},
    {50, TUnderwaterCritical::Engines},
    {60, TUnderwaterCritical::FireControl},
    {90, TUnderwaterCritical::ElectricPower},
    {99, TUnderwaterCritical::Bulkhead},
};
static_assert(CoversRolls(kUnderwaterCriticals, kPercentRolls));

} // namespace

// Answers a location from 1 to 11 as the index of the first entry the roll does not exceed, plus
// one.
int LocationFromTable(TShipType type, bool plunging, bool broadside, int r) {
    const auto& lastRolls =
        kLocationTable[LocationRowIndex(TypeGroup(type), plunging, broadside)].LastRoll;
    for (std::size_t i = 0; i < lastRolls.size(); ++i) {
        if (r <= lastRolls[i]) {
            return static_cast<int>(i) + 1;
        }
    }
    // Reached only for an r above 79, which R(kLocationRolls) cannot give; it counts as the
    // critical location.
    return kCriticalHit;
}

namespace {

// ---- One shell hit, step by step.
class THitResolver {
public:
    // The torpedo defence is copied once at construction; each hit builds its own resolver, so
    // nothing carries over from one hit to the next.
    THitResolver(TFightingShip& ship, const TShellHit& hit, const THitConditions& conditions,
                 core::TRandomGenerator& random)
        : ship_(ship), hit_(hit), conditions_(conditions), random_(random),
          td_(ship.TorpedoDefense) {}

    THitResult Resolve();

private:
    // The short names of the hit rules: R(n) a roll of the game's dice in 0..n-1, S() the
    // superstructure points left, F() the flotation points left.
    int R(int n) { return random_.Random(n); }
    std::string& Text() { return result_.Text; }
    // HitDamage with the shell's kind and the ship's own torpedo defence. A penetrating hit is
    // scaled to flotation points, a non-penetrating one to superstructure points.
    int Damage(int c, bool penetrated) {
        return HitDamage(ship_, c, hit_.ShellKind, penetrated, td_, random_);
    }
    void Flood(int k) { HitFlooding(ship_, k, random_); }
    // Tests the current c_, so a call made after c_ has been lowered judges the smaller shell.
    bool Overmatched() { return Overmatch(ship_, c_, random_); }
    // The firer's side of the ship: its broadside faces the shells.
    bool FacingPort() const { return hit_.IncomingBearing > 179; }
    bool GoodGun() const { return hit_.GunQuality > 0; }
    int& S() { return ship_.CurrentSuperstructurePoints; }
    int& F() { return ship_.CurrentFloatPoints; }

    int DrawLocation();
    void SuperstructureGone(int location);
    bool ApplyLocation(int location);
    void Tail(int location, const std::string& prefix);

    // Defective shells break up on the plate and strike as a smaller calibre.
    void ApplyShellQuality();
    bool Penetrates(double armour, bool horizontal);
    // A light gun of good quality sometimes strikes like the next calibre up.
    void LightGunStrikesHarder();
    void AddFire(int strength);
    void BridgeDestroyed();
    // The course is kept in thousandths of a degree, hence the factor 1000.
    void TurnBy(int degrees) { ship_.SetCourseMilli(ship_.CourseMilli() + degrees * 1000); }
    void LoseSecondaries(bool port, int n);
    void LoseOneSecondary();
    void LoseTertiaries(bool port, int n);
    void HullSplinters();
    void BatteredDamage(int c);

    bool Turret();
    bool NearMiss();
    bool Belt();
    bool HullEnds();
    bool EngineRoom();
    bool Superstructure();
    bool ForeAftHull();
    bool SuperstructurePassthrough();
    bool LowerHull();
    bool SecondaryBattery();
    bool Critical();

    TFightingShip& ship_;
    const TShellHit& hit_;
    const THitConditions& conditions_;
    core::TRandomGenerator& random_;
    const int td_; // the ship's torpedo defence: her underwater protection and subdivision
    // Filled in step by step during Resolve and answered by value. Text is cleared at the start of
    // each location draw.
    THitResult result_;
    int c_ = 0; // the calibre the shell strikes with at this location
    // Set once in Resolve before the first location draw. Every redraw reads the same table row
    // group.
    bool broadside_ = false;
};

THitResult THitResolver::Resolve() {
    // The "## " mark depends on the ship's state before this hit, so a hit that sinks her is not
    // marked.
    const std::string prefix = ship_.IsSinkingOrSunk() ? "## " : "";
    const int c = hit_.Calibre;

    // EffectiveRange is read in thousands of yards. A good gun adds 300 yards and a poor one takes
    // 300 away.
    int effectiveRange = static_cast<int>(conditions_.Tables.EffectiveRange(c)) * 1000;
    if (GoodGun()) {
        effectiveRange += kGunQualityYards;
    } else if (hit_.GunQuality < 0) {
        effectiveRange -= kGunQualityYards;
    }
    // A calibre with no table row has no trajectory to judge: only the range decides.
    if (effectiveRange > 0) {
        // The chance of plunging grows with range: steep = range * 50 / effective range, rounded,
        // tested against R(250). At an effective range of 15,000 yards, a 15,000-yard hit gives
        // steep = 50, a 20 percent chance; at 30,000 yards it gives 100, 40 percent.
        const auto steep =
            core::RoundRatio(static_cast<std::int64_t>(hit_.RangeYards) * 50, effectiveRange);
        result_.Plunging = R(250) < steep;
    }
    // Past 49,999 yards every shell plunges, even for a calibre with no table row.
    result_.Plunging = result_.Plunging || hit_.RangeYards > kAlwaysPlungingYards;

    if (ship_.ShipType == TShipType::TR) {
        // A merchant hull has no protection at all: every hit wrecks and holes it first.
        Reduce(S(), R(8 * c + 10) + 5);
        Reduce(F(), R(8 * c + 10) + 5);
        if (R(100) < 50) {
            Grow(ship_.Flooding, R(3 * c + 10));
        }
    }

    const int b = hit_.IncomingBearing;
    // Broadside means the firer lies within 60 degrees of either beam. A bearing of 90 counts;
    // bearings of 20 or 340 do not.
    broadside_ = (b > 29 && b < 151) || (b > 209 && b < 331);

    int location = 0;
    // Each pass restores the fired calibre and clears the text, so a redraw starts clean. A
    // handler answers false only before it has changed the ship, but SuperstructureGone runs on
    // every pass, so a ship without upper works can lose flotation once per pass.
    for (;;) {
        c_ = c;
        Text().clear();
        // After kMaxLocationRedraws failed draws the belt is forced. Belt always answers true, so
        // the loop ends.
        location = result_.Redraws < kMaxLocationRedraws ? DrawLocation() : kBeltHit;
        SuperstructureGone(location);
        if (ApplyLocation(location)) {
            break;
        }
        ++result_.Redraws;
    }
    result_.Location = location;
    // Tail reads the final location, and the text this pass left, to decide the shared aftermath.
    Tail(location, prefix);
    return result_;
}

int THitResolver::DrawLocation() {
    // Turrets stand out more on a ship with many of them for its size.
    int t = 3;
    if (ship_.IsLargeShip()) {
        t = 4;
    } else if (ship_.ShipType == TShipType::CL) {
        t = 8;
    } else if (ship_.ShipType == TShipType::AMC) {
        t = 6;
    }
    // Turret weight = turrets * 20 / t, rounded. A large ship with 4 turrets gets 20; a CL with 6
    // gets 15. A ship with no turrets gets 0.
    const auto turretWeight =
        core::RoundRatio(static_cast<std::int64_t>(ship_.Turrets.size()) * 20, t);
    int location = kTurretHit;
    // R(weight + 80) below 81 draws from the table; any higher roll is a turret hit outright. A
    // large ship with 4 turrets draws R(100), so rolls 81..99 (19 of 100) go straight to a turret.
    // With weight 0 the table is always used.
    if (R(Bound(turretWeight + 80)) < 81) {
        location =
            LocationFromTable(ship_.ShipType, result_.Plunging, broadside_, R(kLocationRolls));
    }
    // A small ship sits low and short: many shells burst alongside.
    if (IsOneOf(ship_, {TShipType::DD, TShipType::MS})) {
        if (R(100) < 30) {
            location = kNearMiss;
        }
    } else if (ship_.ShipType == TShipType::CL && R(100) < 15) {
        location = kNearMiss;
    }
    return location;
}

void THitResolver::SuperstructureGone(int location) {
    // With the upper works gone, every shell strikes the hull.
    if (location == kNearMiss || S() >= 1) {
        return;
    }
    // For c_ = 12: 12 chances in 20 of up to 12 more flooding, and then always a loss of R(99)
    // flotation points.
    if (R(20) < c_) {
        Grow(ship_.Flooding, R(c_ + 1));
    }
    Reduce(F(), R(9 * c_ - 9));
}

bool THitResolver::ApplyLocation(int location) {
    switch (location) {
    case kTurretHit:
        return Turret();
    case kNearMiss:
        return NearMiss();
    case kBeltHit:
        return Belt();
    case kHullEndsHit:
        return HullEnds();
    case kEngineRoomHit:
        return EngineRoom();
    case kSuperstructureHit:
        return Superstructure();
    case kForeAftHullHit:
        return ForeAftHull();
    case kSuperstructurePassthrough:
        return SuperstructurePassthrough();
    case kLowerHullHit:
        return LowerHull();
    case kSecondaryBatteryHit:
        return SecondaryBattery();
    // The critical location and any other unlisted value go to the shell critical table.
    default:
        return Critical();
    }
}

void THitResolver::ApplyShellQuality() {
    // Only shells of quality -1 are affected, and only half of the time. The R(100) is drawn only
    // for such shells.
    if (hit_.ShellQuality != -1 || R(100) >= 50) {
        return;
    }
    // Calibres above 8 strike 2 or 3 smaller, 7 and 8 strike 1 smaller, and lighter shells are
    // unchanged. A 12 therefore strikes as a 10 or a 9.
    if (c_ > 8) {
        c_ -= R(100) < 50 ? 2 : 3;
    } else if (c_ >= 7) {
        c_ -= 1;
    }
}

bool THitResolver::Penetrates(double armour, bool horizontal) {
    // Passes the current c_, so any reduction made by ApplyShellQuality beforehand counts. The
    // horizontal flag marks deck armour.
    return conditions_.Tables.Penetrates(random_, conditions_.ScenarioYear, c_, hit_.RangeYards,
                                         hit_.GunQuality, horizontal, armour);
}

void THitResolver::LightGunStrikesHarder() {
    // Reads the fired calibre, not c_, so only calibre 3 from a good gun qualifies, 30 percent of
    // the time. It always raises c_ to 4.
    if (hit_.Calibre == 3 && GoodGun() && R(100) < 30) {
        c_ = 4;
    }
}

void THitResolver::AddFire(int strength) {
    // StartFire decides whether a fire takes hold. Its text, when there is any, is appended after
    // a space.
    const std::string fire = conditions_.StartFire(ship_, strength, random_);
    if (!fire.empty()) {
        Text() += " " + fire;
    }
}

void THitResolver::BridgeDestroyed() {
    // The ship is out of control for 1..6, swings between -20 and +19 degrees, is confused for
    // 1..10, and in 30 percent of cases loses a fire-control point.
    ship_.OutOfControl = R(6) + 1;
    TurnBy(R(40) - 20);
    ship_.CommandConfusion = R(10) + 1;
    if (R(100) < 30) {
        Reduce(ship_.FireControl, 1);
    }
}

void THitResolver::LoseSecondaries(bool port, int n) {
    Reduce(port ? ship_.CurrentSecondariesPort : ship_.CurrentSecondariesStarboard, n);
}

void THitResolver::LoseOneSecondary() {
    // Takes the gun from the port battery first, then starboard. With both at 0 nothing is lost
    // and no text is added.
    for (int* guns : {&ship_.CurrentSecondariesPort, &ship_.CurrentSecondariesStarboard}) {
        if (*guns > 0) {
            --*guns;
            Text() += " Secondary gun crew cut down by splinters!";
            return;
        }
    }
}

void THitResolver::LoseTertiaries(bool port, int n) {
    Reduce(port ? ship_.CurrentTertiariesPort : ship_.CurrentTertiariesStarboard, n);
}

void THitResolver::HullSplinters() {
    Text() += " Hull damaged by splinters!";
    // For c_ = 5: flotation loses R(20) + 10, so 10..29, and flooding grows by R(10) + 5, so
    // 5..14.
    Reduce(F(), R(4 * c_) + 2 * c_);
    Grow(ship_.Flooding, R(2 * c_) + c_);
}

// ---- Location 1: a turret.
bool THitResolver::Turret() {
    const int turrets = static_cast<int>(ship_.Turrets.size());
    // Three turrets or fewer are drawn as if there were four: the odd draw falls elsewhere.
    const int drawn = turrets > 3 ? R(turrets) : R(4);
    if (drawn >= turrets) {
        return false;
    }
    const auto index = static_cast<std::size_t>(drawn);
    auto& turret = ship_.Turrets[index];
    const bool plunging = result_.Plunging;
    const std::string place = plunging ? "TT" : "T";
    // The roof plate (TT) stands against plunging fire, the face (T) against flat fire.
    double armour = plunging ? ship_.TT : ship_.T;
    if (turret.Guns == 0) {
        // A turret without guns is a lighter gunhouse or a shield.
        armour = plunging ? ship_.TT / 2.0 : std::max<double>(ship_.T / 2.0, ship_.SEC);
    }
    // Shell quality is applied before the test, so a broken-up shell is tested, and then strikes,
    // at its smaller calibre.
    ApplyShellQuality();
    const bool defeated = Penetrates(armour, plunging);
    result_.ArmourDefeated = defeated;
    if (defeated) {
        Text() = "Turret hit " + place + " *";
        if (c_ > 5) {
            const int flashRisk = conditions_.Nation.FlashRisk;
            // Flash chance in percent = FlashRisk * (8 for a large ship, 4 otherwise) + 1, halved
            // for a DD, for FFRLow and for a turret already destroyed. FlashRisk 2 on a large ship
            // gives 17, or 8 with FFRLow.
            int flash = flashRisk * (ship_.IsLargeShip() ? 8 : 4) + 1;
            if (ship_.ShipType == TShipType::DD) {
                flash /= 2;
            }
            if (conditions_.FFRLow) {
                flash /= 2;
            }
            if (turret.Destroyed) {
                flash /= 2;
            }
            if (R(100) < flash) {
                // The blow-up chance is 5 + 25 * FlashRisk (10 + ... for the named nation's battle
                // cruisers), halved for the other named nation. FlashRisk 2 gives 55, or 27 when
                // halved.
                int blowUp = 5 + 25 * flashRisk;
                if (ship_.ShipType == TShipType::BC && ship_.Nation == kBattleCruiserFlashNation &&
                    flashRisk > 0) {
                    blowUp = 10 + 25 * flashRisk;
                }
                if (ship_.Nation == kHalvedBlowUpNation) {
                    blowUp /= 2;
                }
                // A nation with FlashRisk 0 never blows up here; its flash fire only burns the
                // turret out.
                if (flashRisk > 0 && R(100) < blowUp) {
                    Text() = "Turret hit " + place + " * Turret flash fire! Ship blows up!";
                    BlowUp(ship_, result_);
                    DestroyTurret(ship_, index, result_);
                    return true;
                }
                // Without a blow-up the flash burns the turret out, and its partner too when
                // TurretPair finds one standing. The severity is raised only when both burn.
                DestroyTurret(ship_, index, result_);
                const int pair = TurretPair(ship_, index);
                if (pair >= 0) {
                    DestroyTurret(ship_, static_cast<std::size_t>(pair), result_);
                    Text() += " * Turret flash fire! Two turrets burnt out!";
                    result_.Severity = kGunHitSeverity;
                }
            }
        }
        // Reached when there was no flash, or the flash spared the turret. Destruction chance =
        // (c_ - armour) * 3 + 50, held to 25..85; c_ 12 against 9 gives 59 percent.
        if (!turret.Destroyed) {
            const double chance = std::clamp((c_ - armour) * 3.0 + 50.0, 25.0, 85.0);
            if (R(100) < chance) {
                DestroyTurret(ship_, index, result_);
                Text() += " Turret destroyed";
            } else {
                // A turret already silenced gets R(60) added; a working one is silenced for
                // 5..124.
                if (turret.Silenced > 0) {
                    turret.Silenced += R(60);
                } else {
                    turret.Silenced = R(120) + 5;
                }
                Text() += " Turret disabled";
            }
        }
    } else {
        Text() = "Turret hit " + place;
        // A heavy blow on the armour can still jam the training gear or stun the crew.
        if ((armour + 1.0) / 3.0 < c_ && R(30) < c_ - 1) {
            if (turret.Silenced > 0) {
                turret.Silenced += R(30);
                Text() += " Turret disabled";
            } else if (!turret.Destroyed) {
                turret.Silenced = R(60) + 5;
                Text() += " Turret disabled";
            }
        }
    }
    // Blast damage to the upper works needs R(23) < c_ + 3. A turret with two or more guns then
    // passes a further 50 percent gate; for a single gun that R(100) is not drawn.
    if (R(23) < c_ + 3 && !(turret.Guns > 1 && R(100) > 49)) {
        Reduce(S(), Damage(c_ - 2, defeated));
        if (ship_.Displacement < kSmallHullTons && R(100) < 30) {
            Reduce(F(), Damage(c_ - 3, defeated));
        }
    }
    // Once a turret has been drawn the hit always stays here, whatever it did.
    return true;
}

// ---- Location 2: a shell bursting alongside.
bool THitResolver::NearMiss() {
    Text() = "Near miss!";
    // Shells of calibre 3 or less do nothing beyond the message and Tail.
    if (c_ <= 3) {
        return true;
    }
    const bool lightShip =
        IsOneOf(ship_, {TShipType::CL, TShipType::AMC, TShipType::DD, TShipType::MS});
    // Half the rolls, further limited to c_ in 20, sweep the decks; the rest may pierce the hull
    // below.
    if (R(100) > 49 && R(20) < c_) {
        // Splinters sweep the decks.
        if (!lightShip) {
            // Heavy ships lose a secondary gun only when their secondaries have no armour (SEC 0),
            // and then only half the time.
            if (ship_.SEC == 0 && R(100) <= 49) {
                LoseOneSecondary();
            }
        } else {
            // R(12) picks a turret of a light ship. Draws past its turret count fall back to a 50
            // percent chance of losing a secondary gun.
            const int drawn = R(12);
            if (drawn < static_cast<int>(ship_.Turrets.size())) {
                ship_.Turrets[static_cast<std::size_t>(drawn)].Silenced += R(20) + 5;
                Text() += " Gun crew cut down by splinters!";
            } else if (R(100) <= 49) {
                LoseOneSecondary();
            }
        }
        return true;
    }
    // Splinters pierce the hull, unless a belt keeps them out; the thin-ended light hulls
    // are pierced past it now and then.
    bool pierced = true;
    // A belted ship is safe from hull splinters, unless HullFlagB is set or it is one of the
    // listed light hulls with no belt at the ends, which are pierced 30 percent of the time.
    if (ship_.B >= 1 && !ship_.HullFlagB) {
        pierced = IsOneOf(ship_, {TShipType::CL, TShipType::AMC, TShipType::MS, TShipType::TR,
                                  TShipType::AV}) &&
                  ship_.BE < 1 && R(100) <= 29;
    }
    // Even when pierced, splinters need R(22) < c_ + 2 and then 80 percent. For c_ = 6 that is 8
    // in 22 times 80 percent.
    if (!pierced || R(22) >= c_ + 2 || R(100) >= 80) {
        return true;
    }
    // q 0..40 damages the hull, 41..70 the machinery, 71..99 the torpedo tubes.
    const int q = R(100);
    if (q < 41) {
        HullSplinters();
    } else if (q < 71) {
        // A CL is spared the machinery damage half the time; for any ship it then needs R(10) <
        // c_.
        if ((ship_.ShipType != TShipType::CL || R(100) < 50) && R(10) < c_) {
            Text() += " Machinery damaged by splinters!";
            Reduce(ship_.EngineEfficiency, R(20) + 10);
            Reduce(F(), R(3 * c_));
            Grow(ship_.Flooding, R(c_) + c_);
        }
    } else {
        // Only working mounts are counted. With none left, the splinters strike the hull instead.
        const auto working = std::count_if(ship_.TorpedoMounts.begin(), ship_.TorpedoMounts.end(),
                                           [](const auto& mount) { return !mount.Destroyed; });
        if (working == 0) {
            HullSplinters();
        } else {
            // Counts down through the working mounts to the drawn one, so a destroyed mount is
            // never chosen.
            int drawn = R(static_cast<int>(working));
            for (auto& mount : ship_.TorpedoMounts) {
                if (!mount.Destroyed && drawn-- == 0) {
                    mount.Destroyed = true;
                    break;
                }
            }
            Text() += " Torpedo tubes damaged by splinters!";
        }
    }
    return true;
}

// ---- Location 3: the belt amidships.
bool THitResolver::Belt() {
    const bool plunging = result_.Plunging;
    double armour = 0;
    std::string place;
    // Plunging fire meets the deck. Flat fire meets the end belt in 25 percent of cases when
    // HullFlagA is set, and the tapered main belt otherwise.
    if (plunging) {
        armour = ship_.D;
        place = "D";
    } else if (ship_.HullFlagA && R(100) < 25) {
        armour = ship_.BE;
        place = "BE";
    } else {
        // The belt tapers: a shell meets between half and all of its thickness.
        const int half = static_cast<int>(core::Round(ship_.B / 2.0));
        // With B = 12: half = 6, R(6) gives 0..5, so the plate met is 6..11.
        armour = static_cast<double>(core::Round(R(half) + ship_.B / 2.0));
        place = "B";
    }
    ApplyShellQuality();
    const bool defeated = Penetrates(armour, plunging);
    result_.ArmourDefeated = defeated;
    if (defeated) {
        // A defeated plate bursts normally, except where the armour is 0 and the shell
        // overmatches: then only a plunging shell bursts, 40 percent of the time. Overmatched is
        // drawn only when armour is 0.
        if (armour != 0 || !Overmatched() || (plunging && R(100) > 59)) {
            Text() = "Hull hit " + place + " *";
            LightGunStrikesHarder();
            Reduce(F(), Damage(c_, true));
            // On top of the burst, flotation loses c_ squared, 144 for c_ = 12.
            Reduce(F(), c_ * c_);
            if (plunging || R(100) < 30) {
                Reduce(S(), Damage(c_, false) / 5);
            }
            Flood(c_ - 1);
            // With td_ 2 that is 3 in 200 on a ship that fails the strict Battered test, for up to
            // MaxFloatPoints / 600 of PF. A td_ of 5 or more never qualifies.
            if (R(200) < 5 - td_ && Battered(ship_, 1)) {
                Grow(ship_.PF, R(ship_.MaxFloatPoints / (100 * td_ + 400)));
            }
        } else {
            // Through an unarmoured side and out of the other without bursting.
            Text() = "Hull passthrough hit *";
            // The shell passes through at 1..c_/2, so a 12 strikes as 1..6.
            c_ = R(c_ / 2) + 1;
            Reduce(S(), Damage(c_, true) / 4);
        }
        // Checked after either branch, with c_ as it stands: a ship without upper works floods and
        // loses flotation.
        if (S() < 1 && R(20) < c_) {
            Grow(ship_.Flooding, R(c_ + 1) + c_);
            Reduce(F(), R(9 * c_ - 9) + 3 * c_);
        }
    } else {
        Text() = "Hull hit " + place;
        if (plunging) {
            // A plunging shell stopped by the deck still wrecks the upper works with chance c_ +
            // 20 in 100, at half of the non-penetrating damage.
            if (R(100) < c_ + 20) {
                Reduce(S(), Damage(c_, false) / 2);
            }
        } else if (c_ + 4 - ship_.B / 2.0 > R(40) && ship_.B < 11 && ship_.B / 2.0 < c_) {
            // A shell of at least half the plate's thickness drives a thin belt in.
            Grow(ship_.Flooding, R(c_));
            Reduce(F(), c_ * c_ / 2);
            Text() += " Armor pushed in";
        }
    }
    // The listed merchant-type hulls take this extra damage and flooding whether or not the plate
    // was defeated.
    if (IsOneOf(ship_, {TShipType::AMC, TShipType::TR, TShipType::AV})) {
        Reduce(F(), Damage(c_ / 2 + 5, defeated));
        Flood(c_ / 2 + 5);
    }
    if (ship_.ShipType == TShipType::TR) {
        Reduce(F(), Damage(6, defeated));
    }
    return true;
}

// ---- Location 4: the hull ends.
bool THitResolver::HullEnds() {
    const bool plunging = result_.Plunging;
    double armour = ship_.BE;
    std::string place = "BE";
    bool defeated = false;
    // The deck ends are tested only against plunging fire.
    if (plunging) {
        armour = ship_.DE;
        place = "DE";
        ApplyShellQuality();
        defeated = Penetrates(armour, true);
    } else if (ship_.HullFlagA && R(100) < 25) {
        defeated = true;
    } else {
        ApplyShellQuality();
        defeated = Penetrates(armour, false);
    }
    result_.ArmourDefeated = defeated;
    if (defeated) {
        // Only a ship with no end belt lets an overmatching shell pass through. c_ is lowered
        // before Damage reads it, so the damage is that of the smaller shell plus one.
        if (ship_.BE == 0 && Overmatched()) {
            Text() = "Hull passthrough hit *";
            c_ = R(c_ / 2) + 1;
            Reduce(S(), Damage(c_ + 1, true) / 4);
        } else {
            Text() = "Hull hit " + place + " *";
            Reduce(F(), Damage(c_ + 1, true));
            Reduce(F(), R(c_ * c_));
            Flood(c_ - 1);
            if (R(200) < 5 - td_ && Battered(ship_, 1)) {
                Grow(ship_.PF, R(ship_.MaxFloatPoints / (100 * td_ + 400)));
            }
            if (S() < 1 && R(20) < c_) {
                Grow(ship_.Flooding, R(c_ + 1) + c_);
                Reduce(F(), R(9 * c_ - 9) + 3 * c_);
            }
            if (plunging && R(100) < 50) {
                Reduce(S(), Damage(c_, false) / 5);
            }
        }
    } else {
        Text() = "Hull hit " + place;
        if (plunging) {
            if (R(100) < 50) {
                Reduce(S(), Damage(c_, false) / 2);
            }
        } else if (ship_.BE / 2.0 < c_ && c_ - ship_.BE / 2.0 > R(50)) {
            Grow(ship_.Flooding, R(c_));
            Text() += " Armor pushed in";
        }
    }
    if (ship_.ShipType == TShipType::TR) {
        Reduce(F(), Damage(c_ + 2, defeated));
        Flood(c_ + 1);
    }
    return true;
}

// ---- Location 5: the engine and boiler rooms.
bool THitResolver::EngineRoom() {
    const bool plunging = result_.Plunging;
    double armour = ship_.B;
    std::string place = "B";
    if (plunging) {
        armour = ship_.D;
        place = "D";
    } else if (ship_.HullFlagA && R(100) < 25) {
        armour = ship_.BE;
        place = "BE";
    } else if (!(R(100) > 59 || ship_.HullFlagB)) {
        // The coal bunkers behind the belt add half its thickness again.
        armour = ship_.B * 1.5;
    }
    ApplyShellQuality();
    const bool defeated = Penetrates(armour, plunging);
    result_.ArmourDefeated = defeated;
    if (defeated) {
        // Whole thousands of tons, rounded down; a small ship loses more engine efficiency to the
        // same shell.
        const int thousands = ship_.Displacement / 1000;
        int& engines = ship_.EngineEfficiency;
        // Always 10 points; 10 more when the ship's thousands are fewer than c_; then 10 more for
        // each of two draws of R(thousands + 20) < c_. At 20,000 tons with c_ = 12 each of those
        // draws succeeds 12 times in 40.
        Reduce(engines, 10);
        if (thousands < c_) {
            Reduce(engines, 10);
        }
        if (R(thousands + 20) < c_) {
            Reduce(engines, 10);
        }
        if (R(thousands + 20) < c_) {
            Reduce(engines, 10);
        }
        // Only ships under 9,000 tons can pass: at 3,000 tons, R(10) of 4..9 succeeds, 6 in 10,
        // costing up to 10c_ - 1 more.
        if (ship_.Displacement < R(10) * 1000) {
            Reduce(engines, R(10 * c_));
        }
        if (ship_.IsHeavilyDamaged() && R(10) < c_) {
            Reduce(engines, 10);
            if (R(100) < 50) {
                ship_.EngineDisabled = true;
            }
        }
        // Flotation is lost when R(50) is above thousands + 5; at 20,000 tons that is 24 in 50,
        // and at 44,000 tons or more it never happens.
        if (R(50) > thousands + 5) {
            Reduce(F(), Damage(c_, true));
        }
        Text() = "Engine room hit " + place + " *";
    } else {
        if (plunging && R(100) < 40) {
            Reduce(S(), Damage(c_, false) / 2);
        }
        Text() = "Engine room hit " + place;
    }
    if (ship_.ShipType == TShipType::TR) {
        Reduce(F(), Damage(c_ + 2, defeated));
        Flood(c_ + 1);
    }
    return true;
}

// ---- Location 6: the superstructure.
bool THitResolver::Superstructure() {
    const bool plunging = result_.Plunging;
    double armour = plunging ? ship_.DE : ship_.BE;
    const std::string place = plunging ? "DE" : "BE";
    // Drawn only under flat fire with HullFlagA; it is drawn before the mines roll, so the draw
    // order stays fixed.
    const bool unarmoured = !plunging && ship_.HullFlagA && R(100) < 25;
    // Mines aboard go up 30 percent of the time, before any armour test.
    if (ship_.Mines > 0 && R(100) <= 29) {
        Text() = "Superstructure hit. Mines explode! Ship blows up!";
        BlowUp(ship_, result_);
        return true;
    }
    bool defeated = true;
    if (!unarmoured) {
        ApplyShellQuality();
        defeated = Penetrates(armour, plunging);
    }
    result_.ArmourDefeated = defeated;
    if (defeated) {
        Reduce(S(), Damage(c_, false));
        Text() = "Superstructure hit " + place + " *";
        if (R(15) < c_ + 1) {
            // Loses 0..2 tertiary guns on the side facing the firer.
            LoseTertiaries(FacingPort(), R(3));
        }
        if (ship_.D == 0) {
            // No armoured deck: the blast reaches the uptakes and the boiler rooms.
            if (R(10) < c_) {
                Reduce(ship_.EngineEfficiency, 20);
            }
            if (R(10) < c_) {
                Reduce(ship_.EngineEfficiency, 20);
            }
            if (R(10) < c_) {
                Reduce(F(), Damage(c_, false) / 4);
            }
        }
        // A defeated plate always risks a fire; a stopped shell risks one only when plunging.
        AddFire(c_);
    } else {
        if (R(100) < 50) {
            Reduce(S(), Damage(c_ / 2, false));
        }
        Text() = "Superstructure hit " + place;
        if (plunging) {
            AddFire(c_);
        }
    }
    return true;
}

// ---- Location 7: the hull fore and aft of the belt.
bool THitResolver::ForeAftHull() {
    // This location has no armour test; it always counts as defeated, which lets Tail's battered
    // damage follow.
    result_.ArmourDefeated = true;
    if (S() < 1 && R(20) < c_) {
        Grow(ship_.Flooding, 2 * c_ - 4);
    }
    if (S() < 1 && R(20) < c_) {
        Grow(ship_.Flooding, R(c_ + 1) + c_);
        Reduce(F(), R(9 * c_ - 9) + 5 * c_);
    }
    if (IsOneOf(ship_, {TShipType::AMC, TShipType::TR, TShipType::AV})) {
        Reduce(F(), Damage(c_ / 2 + 5, true));
        Flood(c_ / 2 + 5);
        Text() = "Hull hit *";
    } else if (!Overmatched() || (result_.Plunging && R(100) > 59)) {
        if (R(30) < c_ - 4) {
            Text() = "Hull passthrough hit *";
            c_ = R(c_ / 2) + 1;
        } else {
            Text() = "Fore/aft hull hit *";
        }
    } else {
        Text() = "Hull passthrough hit *";
        c_ = R(c_ / 2) + 1;
    }
    // Uses c_ as lowered by a passthrough; a shell now of calibre 2 or less adds no flooding.
    if (S() < 1 && R(20) < c_) {
        Grow(ship_.Flooding, 2 * c_ - 4);
    }
    // An old hull's rivets and plating give way more easily.
    if (ship_.ObsoleteDate < conditions_.GameDay && R(100) < 50) {
        Grow(ship_.Flooding, 2 * c_ - 4);
    }
    // An even split between upper-works damage and a penetrating hull hit with flooding.
    if (R(100) > 49) {
        Reduce(S(), Damage(c_, false));
    } else {
        Reduce(F(), Damage(c_, true));
        Flood(c_ - 1);
    }
    return true;
}

// ---- Location 8: through the superstructure.
bool THitResolver::SuperstructurePassthrough() {
    result_.ArmourDefeated = true;
    if (S() < 1 && R(20) < c_) {
        Grow(ship_.Flooding, 2 * c_ - 4);
    }
    // Mines aboard go up with 40 percent times c_ + 2 in 20.
    if (ship_.Mines > 0 && R(100) < 40 && R(20) < c_ + 2) {
        Text() = "Superstructure hit. Mines explode! Ship blows up!";
        BlowUp(ship_, result_);
        return true;
    }
    if (!Overmatched() || (result_.Plunging && R(100) > 59)) {
        if (R(30) < c_ - 4) {
            Text() = "Superstructure passthrough hit *";
            // The fire is started before c_ is lowered, so it burns at the full calibre. The
            // reduced calibre never falls below 3.
            AddFire(c_);
            c_ = std::max(3, R(c_ / 2) + 1);
        } else {
            Text() = "Superstructure hit *";
            AddFire(c_);
        }
    } else {
        Text() = "Superstructure passthrough hit *";
        c_ = std::max(3, R(c_ / 2) + 1);
    }
    // A calibre-3 shell from a good gun may still strike as a 4 after the passthrough.
    LightGunStrikesHarder();
    Reduce(S(), Damage(c_, false));
    if (ship_.Displacement < kSmallHullTons && R(100) < c_ + 30) {
        Reduce(F(), Damage(c_ - 2, true));
    }
    // Each side's tertiaries lose 0 or 1 gun.
    if (ship_.CurrentTertiariesPort + ship_.CurrentTertiariesStarboard > 0 && R(15) < c_ + 1) {
        LoseTertiaries(true, R(2));
        LoseTertiaries(false, R(2));
    }
    // Only unarmoured secondaries (SEC 0) lose guns here, 1 or 2 on the side facing the firer.
    if (ship_.CurrentSecondariesPort + ship_.CurrentSecondariesStarboard > 0 && R(20) < c_ + 3 &&
        ship_.SEC == 0) {
        LoseSecondaries(FacingPort(), R(2) + 1);
    }
    // Only a ship that is not large can lose its bridge here. The bridge message replaces the text
    // written above.
    if (!ship_.IsLargeShip() && R(100) < 20 && R(20) < c_) {
        Text() = "Critical hit. Bridge destroyed!";
        BridgeDestroyed();
    }
    if (S() < 1 && R(20) < c_) {
        Grow(ship_.Flooding, R(c_ + 1) + c_);
        Reduce(F(), R(9 * c_ - 9) + 5 * c_);
    }
    return true;
}

// ---- Location 9: the lower hull: a torpedo flat, the lower belt edge, the tubes on deck.
bool THitResolver::LowerHull() {
    const int mounts = static_cast<int>(ship_.TorpedoMounts.size());
    // One draw more than there are mounts answers false and the location is redrawn. A ship with
    // no mounts draws R(1), which gives 0, so it always redraws.
    const int drawn = R(mounts + 1);
    if (drawn >= mounts) {
        return false;
    }
    auto& mount = ship_.TorpedoMounts[static_cast<std::size_t>(drawn)];
    if (designs::MountIsSubmerged(mount.Pos)) {
        // A submerged flat is reached only 6 times in 10; the other 4 redraw.
        if (R(10) > 5) {
            return false;
        }
        ApplyShellQuality();
        const bool defeated = Penetrates(ship_.BE, false);
        result_.ArmourDefeated = defeated;
        // The flat is wrecked when the end belt is defeated, or 30 percent of the time when it is
        // not.
        if (defeated || R(100) < 30) {
            mount.Destroyed = true;
            Text() = "Submerged torpedo flat hit *";
            // The flat floods with chance 3c_ - 12 in 100: 24 percent for c_ = 12, never for c_ of
            // 4 or less.
            if (R(100) < 3 * c_ - 12) {
                // The flat floods, and the warheads stored there may go up.
                Reduce(F(), HitDamage(ship_, c_ + 1, hit_.ShellKind, defeated, td_ - 1, random_));
                // Flooding strength is 3c_ / 2, rounded: 18 for c_ = 12.
                Flood(static_cast<int>(core::RoundRatio(3 * c_, 2)));
                if (R(200) < 5 && Battered(ship_, 1)) {
                    Grow(ship_.PF, R(ship_.MaxFloatPoints / 400));
                }
            } else {
                Reduce(F(), Damage(c_ - 2, false));
            }
        } else if (ship_.Displacement < kLowerBeltEdgeTons || c_ > 6) {
            Text() = "Lower belt edge hit";
            Reduce(F(), Damage(c_ - 2, false));
            if (ship_.B / 2.0 < c_ && R(100) < c_ + 10) {
                Grow(ship_.Flooding, R(c_ + 5) + 5);
            }
        } else {
            Text() = "Hull hit BE";
        }
        return true;
    }
    Text() = "Torpedo tubes hit";
    mount.Destroyed = true;
    // Tubes on deck are wrecked. 70 percent of the time the loss is 2c_ - 4 superstructure points;
    // otherwise a warhead explodes.
    if (R(100) > 29) {
        Reduce(S(), 2 * c_ - 4);
    } else {
        Reduce(S(), Damage(50, false));
        // The explosion also holes the hull when R(100) is above the ship's thousands plus 20.
        if (R(100) > ship_.Displacement / 1000 + 20) {
            Reduce(F(), Damage(12, false));
        }
        Text() += " Torpedo explodes!";
    }
    return true;
}

// ---- Location 10: the secondary battery.
bool THitResolver::SecondaryBattery() {
    // With no secondaries the location is redrawn; otherwise it stands with chance SecNo in 8.
    // SecNo 6 redraws 2 times in 8.
    if (ship_.SecNo == 0 || R(8) >= ship_.SecNo) {
        return false;
    }
    // Plunging fire meets the deck ends only over armoured secondaries; unarmoured ones meet their
    // own (zero) thickness, with no shell-quality draw.
    const bool deck = result_.Plunging && ship_.SEC > 0;
    const double armour = deck ? ship_.DE : ship_.SEC;
    const std::string place = deck ? "DE" : "SEC";
    // SecTF fixes how many guns a defeated hit takes; without it, 1..3.
    const int guns = ship_.SecTF != 0 ? ship_.SecTF : R(3) + 1;
    if (ship_.SEC > 0) {
        ApplyShellQuality();
    }
    const bool defeated = Penetrates(armour, deck);
    result_.ArmourDefeated = defeated;
    if (defeated) {
        Text() = "Secondary battery hit *";
        AddFire(c_);
        LoseSecondaries(FacingPort(), guns);
    } else {
        if (R(50) < c_) {
            LoseSecondaries(FacingPort(), 1);
        }
        Text() = "Secondary battery hit";
    }
    // The upper works take half of the non-penetrating damage whether or not the plate was
    // defeated.
    Reduce(S(), Damage(c_, false) / 2);
    if (ship_.ShipType == TShipType::TR) {
        Reduce(F(), Damage(c_ + 2, defeated));
        Flood(c_ + 1);
        if (R(100) <= 19 && R(20) < c_) {
            Grow(ship_.PF, ship_.MaxFloatPoints / 200);
        }
    }
    return true;
}

// ---- Location 11: a critical hit, by the table of shell criticals.
bool THitResolver::Critical() {
    const bool plunging = result_.Plunging;
    // The critical row is drawn from kShellCriticals through RowFor.
    int q = R(kPercentRolls);
    // A wreck's magazines are as often flooded as not: below the last roll of its row, the
    // magazine is drawn again.
    if (ship_.IsHeavilyDamaged()) {
        const TShellCriticalRow& drawn = RowFor(kShellCriticals, q);
        if (drawn.Critical == TShellCritical::Magazine && q < drawn.LastRoll) {
            q = R(kPercentRolls);
        }
    }
    const TShellCriticalRow& row = RowFor(kShellCriticals, q);
    // Whether the shell defeats the armour of the row.
    const auto test = [&] {
        ApplyShellQuality();
        const bool defeated =
            Penetrates(Thickness(ship_, plunging ? row.Plunging : row.Flat), plunging);
        result_.ArmourDefeated = defeated;
        return defeated;
    };
    switch (row.Critical) {
    case TShellCritical::FeedTanks:
        Text() = plunging ? "Hull hit DE" : "Hull hit BE";
        // The text starts as a plain hull hit and is replaced only if the critical takes effect.
        // The R(10) is drawn only after the plate is defeated.
        if (test() && (R(10) + 3 < c_ || (c_ > 3 && designs::TypeIndex(ship_.ShipType) > 3))) {
            Text() = "Critical hit *! Salt water enters feed tanks. Machinery disabled!";
            // 6 in 10 lose 20..39 points of engine efficiency; the other 4 disable the engines.
            if (R(10) > 3) {
                Reduce(ship_.EngineEfficiency, R(20) + 20);
            } else {
                ship_.EngineDisabled = true;
            }
            Reduce(F(), Damage(c_, true) / 2);
            Flood(c_);
        }
        break;
    case TShellCritical::Rudder:
        if (test()) {
            // RudderStatus becomes 1..3.
            ship_.RudderStatus = R(3) + 1;
            Text() = "Critical hit *! Rudder damaged!";
        } else {
            Text() = "Hull hit BE";
            Reduce(F(), Damage(c_, false) / 2);
        }
        // A further hull or upper-works hit follows 30 percent of the time, whether or not the
        // rudder was reached.
        if (R(100) < 30) {
            if (R(100) < 50) {
                Reduce(F(), Damage(c_, false) / 2);
                Flood(c_ - 2);
            } else {
                Reduce(S(), Damage(c_, false) / 2);
            }
        }
        break;
    case TShellCritical::Funnel:
        // A funnel falls only on a CA, CL or DD, with chance c_ in 30. Otherwise the text stays
        // empty and nothing is damaged.
        if (R(30) < c_ && IsOneOf(ship_, {TShipType::CA, TShipType::CL, TShipType::DD})) {
            result_.ArmourDefeated = true;
            Text() = "Critical hit *! Funnel topples!";
            Reduce(ship_.EngineEfficiency, R(10) + 10);
            Reduce(S(), Damage(c_, true) / 3);
        }
        break;
    case TShellCritical::Machinery:
        Text() = plunging ? "Hull hit D" : "Hull hit B";
        if (test()) {
            Text() = "Critical hit *! Machinery damaged!";
            // The reverse of the feed-tank odds: 4 in 10 lose efficiency, 6 in 10 disable the
            // engines.
            if (R(10) > 5) {
                Reduce(ship_.EngineEfficiency, R(20) + 20);
            } else {
                ship_.EngineDisabled = true;
            }
            Reduce(F(), Damage(c_, true) / 2);
            Flood(c_);
            if (IsOneOf(ship_, {TShipType::TR, TShipType::AV})) {
                Reduce(F(), Damage(c_ / 2 + 4, true));
                Flood(c_ / 2 + 4);
            }
        }
        break;
    case TShellCritical::Magazine: {
        Text() = plunging ? "Hull hit D" : "Hull hit B";
        const bool defeated = test();
        // Damage is dealt even when the plate holds, scaled as a non-penetrating hit.
        const int damage = Damage(c_, defeated);
        Reduce(S(), plunging ? damage / 2 : damage / 3);
        // A ship already going down may have its magazines flooded in time.
        if (defeated && !(ship_.Sinking > 0 && R(100) > 29) &&
            R(100) < conditions_.Nation.FlashRisk * 5 + 50) {
            Text() = "Critical hit *! Magazine hit! Ship blows up!";
            BlowUp(ship_, result_);
        }
        break;
    }
    case TShellCritical::FireControl:
        // A large ship loses fire control with chance c_ + 1 in 20, a smaller one c_ in 10, always
        // 2 points.
        if (ship_.IsLargeShip() ? R(20) < c_ + 1 : R(10) < c_) {
            result_.ArmourDefeated = true;
            Text() = "Critical hit! Fire control damaged";
            Reduce(ship_.FireControl, 2);
        }
        break;
    case TShellCritical::ConningTower:
        Text() = plunging ? "Hull hit D" : "Hull hit CT";
        if (test()) {
            Text() = "Critical hit *! Conning tower hit!";
            // Out of control for 1..8. The confusion is R(10) lowered by R(2), held at 0 or more
            // by Reduce.
            ship_.OutOfControl = R(8) + 1;
            TurnBy(R(40) - 20);
            Reduce(ship_.FireControl, 1);
            int confusion = R(10);
            Reduce(confusion, R(2));
            ship_.CommandConfusion = confusion;
        }
        break;
    case TShellCritical::ElectricPower: {
        Text() = plunging ? "Hull hit DE" : "Hull hit BE";
        const bool defeated = test();
        const int damage = Damage(c_, defeated);
        Reduce(S(), plunging ? damage / 2 : damage / 3);
        // Power fails when Dynamos is below R(4): 3 chances in 4 with none, never with 3 or more.
        if (defeated && ship_.Dynamos < R(4)) {
            Text() = "Critical hit *! Electric power disabled";
            ship_.ElectricDisabled = true;
        }
        break;
    }
    case TShellCritical::Waterline: {
        const std::string place = plunging ? "DE" : "BE";
        const bool defeated = test();
        if (defeated) {
            Text() = "Waterline hit " + place + " *";
            // Twice the penetrating damage of the next calibre up, plus 2c_ squared. The two Flood
            // calls roll independently.
            Reduce(F(), 2 * static_cast<std::int64_t>(Damage(c_ + 1, true)));
            Reduce(F(), 2 * c_ * c_);
            Flood(c_);
            Flood(c_);
        } else {
            Text() = "Lower belt edge hit";
            // A stopped shell floods the ship only if it is over 5, larger than half the end
            // plate, and passes R(25) < c_ - BE/2.
            if (ship_.BE / 2.0 < c_ && c_ > 5 && R(25) < c_ - ship_.BE / 2.0) {
                Grow(ship_.Flooding, R(c_ + 1));
            }
        }
        if (IsOneOf(ship_, {TShipType::AMC, TShipType::TR, TShipType::AV})) {
            Reduce(F(), Damage(c_ / 2 + 3, defeated));
            Flood(c_ + 1);
        }
        break;
    }
    case TShellCritical::Bridge:
        // A large ship loses its bridge with chance c_ in 15, a smaller one c_ in 10.
        if (ship_.IsLargeShip() ? R(15) < c_ : R(10) < c_) {
            result_.ArmourDefeated = true;
            Text() = "Critical hit. Bridge destroyed!";
            BridgeDestroyed();
            Reduce(S(), Damage(c_, false));
        }
        break;
    }
    return true;
}

void THitResolver::BatteredDamage(int c) {
    // A ship at Sinking 2 or more only has that count lowered by 1, with chance c in 100.
    if (ship_.Sinking >= 2) {
        // More hits on a sinking ship hasten its end.
        if (R(100) < c) {
            Reduce(ship_.Sinking, 1);
        }
        return;
    }
    // While flooding is under 20 percent, half of these hits do nothing more.
    if (ship_.FloodingPercentage() < 20 && R(100) < 50) {
        return;
    }
    const int thousands = ship_.Displacement / 1000;
    const int h = ship_.HeavyHits;
    const int m = ship_.MediumHits;
    const int l = ship_.LightHits;
    bool hurt = false;
    switch (ship_.ShipType) {
    case TShipType::BB:
    case TShipType::BC:
    case TShipType::B:
        // Capital ships and pre-dreadnoughts are hurt only by shells of 7 or more, when the ship's
        // thousands fall below R(h + c + 50). At 25,000 tons with h = 0 and c = 12 that is 36
        // chances in 62.
        hurt = c >= 7 && thousands < R(h + c + 50);
        break;
    case TShipType::CA:
        hurt = c >= 4 && thousands < R(h + m + c + 35);
        break;
    case TShipType::CL:
        hurt = c >= 4 && thousands < R(h + m + c + 15);
        break;
    default:
        // Every other type outside the cruiser cases is hurt when R(h + m + l + c + 5) is above 8,
        // whatever its size.
        hurt = R(h + m + l + c + 5) > 8;
        break;
    }
    if (!hurt) {
        return;
    }
    Reduce(F(), R(c * c));
    // Ships under 2,000 tons take only the R(c squared) flotation loss.
    if (ship_.Displacement < kBatteredSmallTons) {
        return;
    }
    // r 0..30 floods, 31..35 adds PF, 36..60 wrecks the upper works, and 61..99 holes the hull
    // (eight times the draw above 70). With c = 12, e = 100.
    const int r = R(100);
    const int e = (c - 2) * (c - 2);
    if (r <= 30) {
        Grow(ship_.Flooding, c + R(2 * c));
    } else if (r <= 35) {
        Grow(ship_.PF, c / 3 + 2);
    } else if (r <= 60) {
        Reduce(S(), c + R(3 * e));
    } else if (r <= 70) {
        Reduce(F(), c + 6 * R(e));
    } else {
        Reduce(F(), c + 8 * R(e));
    }
}

void THitResolver::Tail(int location, const std::string& prefix) {
    // The tail judges the shell as fired, whatever it struck with at the location.
    const int c = hit_.Calibre;
    // The miss check reads the text, which only the near-miss location writes with "miss" in it.
    if (Text().find("miss") != std::string::npos) {
        // A heavy shell bursting alongside a small craft can overwhelm it.
        if (ship_.Displacement < R(20 * c)) {
            Reduce(S(), R(ship_.MaxSuperstructurePoints));
            Reduce(F(), R(ship_.MaxFloatPoints));
        }
        if (ship_.Displacement < 100 && ship_.Displacement < R(100)) {
            ship_.CurrentFloatPoints = 0;
        }
    }
    // A small ship already sinking may be set back to Sinking 1 by a heavy enough shell.
    if (ship_.Sinking > 0 && ship_.Displacement < 1000 && R(10) < c &&
        ship_.Displacement < R(1100)) {
        ship_.Sinking = 1;
    }
    // Counts on every location numbered above kNearMiss. A merchant hull or AMC not yet on fire
    // catches one of strength 10, and half the time loses R(c) * 10 + 40 flotation.
    if (location > kNearMiss && IsOneOf(ship_, {TShipType::AMC, TShipType::TR}) &&
        ship_.FireLevel == 0) {
        // Merchant hulls burn: wooden fittings, cargo and no fire-fighting to speak of.
        AddFire(kMerchantFireStrength);
        if (R(100) < 50) {
            Reduce(F(), R(c) * 10 + 40);
        }
    }
    // Hits are counted by fired calibre: 3..4 light, 5..10 medium, 11..18 heavy. Other calibres
    // and near misses count nowhere. The count is made after the location's own Battered checks,
    // so those saw the total before this hit.
    if (location != kNearMiss) {
        if (c >= 3 && c <= 4) {
            ++ship_.LightHits;
        } else if (c >= 5 && c <= 10) {
            ++ship_.MediumHits;
        } else if (c >= 11 && c <= 18) {
            ++ship_.HeavyHits;
        }
    }
    // The lenient Battered test, now including this hit, adds battered damage to locations from
    // the belt to the secondary battery whose armour was defeated.
    if (Battered(ship_, 0) && location >= kBeltHit && location <= kSecondaryBatteryHit &&
        result_.ArmourDefeated) {
        BatteredDamage(c);
    }
    // The line reads the time, the fired calibre, the range in yards, the "## " mark, the hit text
    // and, in brackets, the firer.
    result_.LogLine = hit_.Time + " " + std::to_string(c) + " in " +
                      std::to_string(hit_.RangeYards) + " yds " + prefix + Text() + " (" +
                      hit_.Firer + ")";
}

} // namespace

THitResult ResolveHit(TFightingShip& ship, const TShellHit& hit, const THitConditions& conditions,
                      core::TRandomGenerator& random) {
    // A fresh resolver per hit, so no state is kept from one hit to the next.
    return THitResolver(ship, hit, conditions, random).Resolve();
}

int HitDamage(const TFightingShip& ship, int c, int kind, bool penetrated, int td,
              core::TRandomGenerator& random) {
    // A size below nothing (a small shell's "c - 3") does no more than a size of nothing.
    c = std::max(c, 0);
    // b = R(c squared) drives every kind. Kind 0 gives 2b + R(c) + 1, kind 1 R(c + 1) + 8b/3, kind
    // 2 R(c + 1) + 3b, and any other kind c + 2b.
    const int b = random.Random(c * c);
    std::int64_t v = 0;
    switch (kind) {
    case 0:
        v = 2 * b + random.Random(c) + 1;
        break;
    case 1:
        v = random.Random(c + 1) + b * 8 / 3;
        break;
    case 2:
        v = random.Random(c + 1) + 3 * b;
        break;
    default:
        v = c + 2 * b;
        break;
    }
    // A penetrating shell bursts inside and lets the sea in; the better the subdivision, the
    // less it takes. One that does not penetrates wrecks what stands above the armour.
    v = penetrated ? core::RoundRatio(v * (12 - td) * 87, 100) : v * 10;
    const int points = penetrated ? ship.MaxFloatPoints : ship.MaxSuperstructurePoints;
    // Above 800 the damage is held to half the pool it falls on, and if still above 1,200 to a
    // third. A 1,100 against a 1,500-point pool becomes 750 and stops there.
    if (v > 800) {
        v = std::min<std::int64_t>(v, points / 2);
    }
    if (v > 1200) {
        v = std::min<std::int64_t>(v, points / 3);
    }
    return Bound(v);
}

void HitFlooding(TFightingShip& ship, int k, core::TRandomGenerator& random) {
    // Flooding needs k above R(8) + 2: never for k of 2 or less, always for k of 10 or more. k = 5
    // floods 3 times in 8.
    if (random.Random(8) + 2 >= k) {
        return;
    }
    const int td = ship.TorpedoDefense;
    int v = (k - 2) * random.Random(k - 2);
    v += random.Random(2 * k);
    // The last term grows with k and shrinks with the torpedo defence. A product of 0 or less asks
    // for R(0) through Bound.
    v += random.Random(Bound(static_cast<std::int64_t>(k - 1) * (k - td)));
    // The pumps and the subdivision hold some of it back.
    for (int i = 0; i < 2 * td + 3; ++i) {
        Reduce(v, random.Random(60));
    }
    // Capped at a twentieth of the displacement before the merchant-hull increase, so those hulls
    // can reach twice the cap.
    v = std::min(v, ship.Displacement / 20);
    if (IsOneOf(ship, {TShipType::AMC, TShipType::TR, TShipType::AV})) {
        v += random.Random(v);
    }
    // Small craft that would take no water still take R(k) 30 percent of the time.
    if (IsOneOf(ship, {TShipType::DD, TShipType::MS, TShipType::TR}) && v == 0 &&
        random.Random(100) < 30) {
        v = random.Random(k);
    }
    Grow(ship.Flooding, v);
}

bool Overmatch(const TFightingShip& ship, int c, core::TRandomGenerator& random) {
    // Shells under 7 never overmatch. DD and MS are overmatched with chance 2c + 3 in 100, CL with
    // the same in 200; c = 12 gives 27 percent and 13.5 percent. Every other type never is.
    if (c < 7) {
        return false;
    }
    if (IsOneOf(ship, {TShipType::DD, TShipType::MS})) {
        return random.Random(100) < 2 * c + 3;
    }
    if (ship.ShipType == TShipType::CL) {
        return random.Random(200) < 2 * c + 3;
    }
    return false;
}

bool Battered(const TFightingShip& ship, int flag) {
    const int h = ship.HeavyHits;
    const int m = ship.MediumHits;
    const int l = ship.LightHits;
    const int t = ship.TorpedoHits;
    // A non-zero flag picks the strict test used as a hit lands, which any torpedo hit already
    // fails. Zero picks the lenient test Tail uses. A BB fails the strict test at 4 heavy hits,
    // the lenient one only at 19.
    const bool punished = flag != 0;
    switch (ship.ShipType) {
    case TShipType::BB:
    case TShipType::BC:
        return punished ? !(h <= 3 && t < 1) : h > 18;
    case TShipType::B:
        return punished ? !(h < 3 && h + m < 6 && t < 1) : !(h < 15 && h + m < 21);
    case TShipType::CA:
        return punished ? !(h < 2 && h + m < 5 && t < 1) : !(h < 13 && h + m < 16);
    case TShipType::CL:
        return punished ? !(h <= 1 && m <= 2 && l <= 4 && t < 1)
                        : !(h < 9 && h + m < 13 && h + m + l < 19);
    default:
        return punished ? !(h <= 1 && m <= 1 && l <= 2 && t < 1)
                        : !(h < 4 && h + m < 5 && h + m + l < 11);
    }
}

int UnderwaterDamage(const TFightingShip& ship, int k, core::TRandomGenerator& random) {
    const std::int64_t td = ship.TorpedoDefense;
    const std::int64_t fmax = ship.MaxFloatPoints;
    // A base of 60 plus up to half the flotation points, never a bound above 2,500.
    std::int64_t v = random.Random(Bound(std::min<std::int64_t>(fmax / 2, 2500))) + 60;
    // The warhead's blow beyond what the bulges and bulkheads absorb.
    const std::int64_t blow = k - td - 3;
    // With td 2, R(10) > 6 happens 3 times in 10 and gives the full blow of up to 2 * blow
    // squared; otherwise only half of R(blow squared).
    if (random.Random(10) > 2 * td + 2) {
        v += random.Random(Bound(2 * blow * blow));
    } else {
        v += random.Random(Bound(blow * blow)) / 2;
    }
    // Weaker protection lets a share of the ship's flotation and a quarter of the damage so far
    // add up again.
    v += random.Random(Bound((5 - td) * (fmax / (td + 15) + v / 4)));
    v += random.Random(Bound(fmax / (2 * td + 6)));
    // A blow past the whole pool is cut to 80 percent of it for r 0..10 and 90 percent for r
    // 11..30; above that the full figure stands. At 5,000 points, 11 times in 100 it becomes
    // 4,000.
    if (v > fmax) {
        // A ship is seldom sunk outright: most such blows leave it just afloat.
        const int r = random.Random(100);
        if (r <= 10) {
            return Bound(core::RoundRatio(fmax * 8, 10));
        }
        if (r <= 30) {
            return Bound(core::RoundRatio(fmax * 9, 10));
        }
    }
    return Bound(v);
}

THitResult UnderwaterHit(TFightingShip& ship, int k, const std::string& text,
                         core::TRandomGenerator& random) {
    THitResult result;
    result.Severity = kTorpedoHitSeverity;
    result.Text = text;
    std::string& out = result.Text;
    const int td = ship.TorpedoDefense;
    int& f = ship.CurrentFloatPoints;
    // Counted before anything else, so a ship hit by a torpedo fails the strict Battered test from
    // now on.
    ++ship.TorpedoHits;
    // The blow's strength against the underwater protection, the square of its size at first.
    std::int64_t a = static_cast<std::int64_t>(k) * k;
    // Whether the blow defeats the ship's underwater protection; each test weakens the next.
    const auto defeats = [&] {
        // Each test draws a below the last a, so later tests in the same hit grow harder. With k =
        // 20 and td 2: a = R(400), and 3a must exceed 650, so a of 217 or more, 183 chances in
        // 400.
        a = random.Random(Bound(a));
        return 300 * td + 50 < 3 * a;
    };
    const auto damage = [&] { return UnderwaterDamage(ship, k, random); };

    const auto where = [](int q) { return RowFor(kUnderwaterHits, q).Hit; };
    int q = random.Random(kPercentRolls);
    int turret = -1;
    // On the turret row, R(turrets + 2) picks a turret; the two extra values draw the location
    // again. After kMaxLocationRedraws redraws, the hit becomes a plain hull hit.
    while (where(q) == TUnderwaterHit::Turret) {
        const int turrets = static_cast<int>(ship.Turrets.size());
        const int drawn = random.Random(turrets + 2);
        if (drawn < turrets) {
            turret = drawn;
            break;
        }
        if (result.Redraws >= kMaxLocationRedraws) {
            q = kPlainTorpedoRoll;
            break;
        }
        ++result.Redraws;
        q = random.Random(kPercentRolls);
    }

    switch (where(q)) {
    case TUnderwaterHit::Turret: {
        const auto index = static_cast<std::size_t>(turret);
        if (defeats()) {
            result.ArmourDefeated = true;
            if (random.Random(100) >= 50) {
                out += "Turret damaged";
                ship.Turrets[index].Silenced = random.Random(120) + 5;
            } else {
                out += "Turret destroyed";
                DestroyTurret(ship, index, result);
            }
            // The magazines under a turret lie close to the bottom plating.
            int magazine = 11 - 5 * td;
            if (ship.ShipType == TShipType::B || ship.ShipType == TShipType::CA) {
                magazine = 51 - 5 * td;
            } else if (ship.ShipType == TShipType::CL) {
                magazine = 12 - 5 * td;
            } else if (IsOneOf(ship, {TShipType::DD, TShipType::MS})) {
                magazine = 0;
            }
            if (random.Random(100) < magazine) {
                out = "9" + out + " Magazine hit * Ship blows up!";
                BlowUp(ship, result);
            }
        }
        // The hull damage falls whether or not the protection under the turret was defeated.
        Reduce(f, damage());
        break;
    }
    case TUnderwaterHit::Hull:
        // A plain hull hit adds no text of its own.
        Reduce(f, damage());
        break;
    case TUnderwaterHit::EngineRoom:
        out += "Engine room hit";
        if (defeats()) {
            result.ArmourDefeated = true;
            Reduce(ship.EngineEfficiency, random.Random(6) * 10 + 10);
        }
        Reduce(f, damage());
        break;
    case TUnderwaterHit::HullAndEngineRoom:
        Reduce(f, damage());
        if (defeats()) {
            result.ArmourDefeated = true;
            out += " Engine room hit";
            if (random.Random(10) > 5) {
                Reduce(ship.EngineEfficiency, random.Random(30) + 10);
            } else {
                ship.EngineDisabled = true;
            }
            if (IsOneOf(ship, {TShipType::AMC, TShipType::DD, TShipType::MS, TShipType::TR,
                               TShipType::AV}) &&
                random.Random(10) < 6) {
                ship.EngineDisabled = true;
                Reduce(ship.EngineEfficiency, random.Random(70) + 30);
            }
        }
        break;
    case TUnderwaterHit::Critical:
        out += "Critical hit!";
        switch (RowFor(kUnderwaterCriticals, random.Random(kPercentRolls)).Critical) {
        case TUnderwaterCritical::Dud:
            break;
        case TUnderwaterCritical::Rudder:
            out += " Rudder damaged";
            ship.RudderStatus = random.Random(3) + 1;
            Reduce(f, damage() / 2);
            break;
        case TUnderwaterCritical::Engines:
            if (random.Random(k) > 2 * td + 8 && random.Random(100) < 50) {
                out += " Engines disabled!";
                ship.EngineDisabled = true;
                Reduce(ship.EngineEfficiency, random.Random(3) * 10 + 10);
            } else {
                Reduce(f, damage() / 2);
            }
            break;
        case TUnderwaterCritical::FireControl:
            Reduce(f, damage());
            Reduce(ship.FireControl, 1);
            out += " Fire control damaged!";
            break;
        case TUnderwaterCritical::ElectricPower:
            // Draws from the same shrinking a as defeats, but against the weaker bar 200td + 50.
            // It also needs a 50 percent roll and fewer dynamos than R(3) + 1.
            a = random.Random(Bound(a));
            if (200 * td + 50 < 3 * a && random.Random(100) < 50 &&
                ship.Dynamos < random.Random(3) + 1) {
                out += " Electric power disabled";
                ship.ElectricDisabled = true;
            }
            Reduce(f, damage());
            break;
        case TUnderwaterCritical::Bulkhead:
            // Only a ship whose torpedo defence is below R(5) can have a bulkhead burst; with td 4
            // or more it never does.
            if (defeats() && td < random.Random(5)) {
                result.ArmourDefeated = true;
                out += " Transverse bulkhead ruptured";
                Reduce(f, damage());
                Grow(ship.Flooding, random.Random(100));
                Grow(ship.Flooding, random.Random(ship.Displacement / 50));
                if (random.Random(100) < 50 - 10 * td) {
                    Grow(ship.PF, random.Random(ship.Displacement / 400));
                }
            }
            break;
        }
        break;
    }
    // Every underwater hit floods as if its size were k + 1, after whatever its location did.
    HitFlooding(ship, k + 1, random);
    // Adds PF with chance 5 - td in 100, up to MaxFloatPoints / (100td + 400).
    if (random.Random(100) < 5 - td) {
        Grow(ship.PF, random.Random(ship.MaxFloatPoints / (100 * td + 400)));
    }
    return result;
}

} // namespace tarnwake::combat
