/*
 * Chooses a division's tactical stance for the current decision. SelectStance picks one of four
 * selectors by the flagship's type: Capital, Cruiser, Destroyer or Auxiliary. Each selector
 * measures the odds, takes a nearest enemy into b_ and rangeB_, and sets a default stance. It then
 * runs a fixed sequence of rules, each of which may overwrite division_.TacticalStance through
 * Set, so the last rule to fire decides unless a rule returns early. The shared rules read the
 * fields the selector filled in, and MayBreakAway and the close-quarters strengths are cached in
 * optionals so each is computed at most once per selection.
 */
#include "ai/StanceSelection.h"

#include "ai/DecisionContext.h"
#include "ai/EnemyKnowledge.h"
#include "ai/Measures.h"
#include "ai/Navigation.h"
#include "ai/Stance.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "core/Random.h"
#include "core/Rounding.h"
#include "designs/ShipTypes.h"
#include "engine/BattleState.h"
#include "engine/phases/Detach.h"
#include "engine/phases/FirePhase.h"
#include "map/Geometry.h"

#include <algorithm>

namespace tarnwake::ai {

using combat::TDivision;
using combat::TFightingShip;
using designs::TShipType;

namespace {

// The many rules that toss a coin.
constexpr int kEvenChancePercent = 50;
// The measures of strength compare in tenths: the enemy is outnumbered at more than six
// fifths of his strength; we are at more than three halves, or twice, of ours.
constexpr int kOutnumbersTenths = 12;
// Used as enemy * 10 > own * 15, so the enemy must exceed one and a half times our strength: own
// 100 against enemy 160 gives 1600 > 1500, which is outnumbered, while enemy 150 is not.
constexpr int kOutnumberedTenths = 15;
// Twice our strength, strictly: own 100 against enemy 201 gives 2010 > 2000, while enemy 200 does
// not count.
constexpr int kOutnumberedTwiceTenths = 20;
// Short on ammunition, the enemy looks a tenth stronger; a bold force sees him a fifth weaker.
constexpr int kLowAmmoLevel = 60;
// Applied with integer division, which truncates: an enemy strength of 95 becomes 95 * 11 / 10 =
// 104 in the capital and destroyer selectors.
constexpr int kLowAmmoTenths = 11;
// Also a multiplier of the enemy's strength: 95 * 8 / 10 = 76. The capital selector applies it
// after the ammunition factor, so 100 becomes 110 and then 88.
constexpr int kBoldTenths = 8;
// The range of the fight at close quarters, and of the light ships' own strength.
constexpr int kCloseQuartersYards = 9000;
// The radius within which the light ships count their own strength, and within which
// CapitalShipNearby looks for a friendly capital ship.
constexpr int kLightShipsSupportYards = 15000;
// How long a cautious force fights before it thinks better of closing.
constexpr int kCautiousCombatMinutes = 30;
// Night cuts the odds of closing on a weaker enemy to three in ten.
constexpr int kNightClosePercent = 30;
// A core division only breaks the line to close an enemy while its lead is this near.
constexpr int kCoreCloseOnLeadYards = 9999;
// Closing at best speed when the enemy, out of range, is faster.
constexpr int kCapitalRapidPercent = 39;
// Reach of the main guns, in tenths: the enemy is beyond it past 9, well beyond past 12.
constexpr int kBeyondGunsTenths = 9;
// Compared as range * 10 > gunRange_ * tenths. With a gun range of 12,000 yards, an enemy is
// beyond the guns past 10,800 yards and well beyond them past 14,400.
constexpr int kWellBeyondGunsTenths = 12;
// The force withdrawal level at which FollowForceWithdrawal only opens the range (INCREASE). Any
// other level makes the division DISENGAGE, and so does this level for a light role when light
// roles are counted.
constexpr int kForceWithdrawalIncrease = 1;
// Low on ammunition: the chance to break off, in percent, by mission; less for a core division
// that follows its lead.
constexpr int kCapitalAmmoOrdinary = 40;
// Each limit is the bound of a roll that AmmoLevel must fall below, so a higher limit makes
// breaking off likelier. A core division with a lead has 10 taken off, so an ordinary mission's 40
// becomes 30.
constexpr int kCapitalAmmoCautious = 50;
constexpr int kCapitalAmmoWithdrawal = 60;
constexpr int kCoreAmmoReduction = 10;
// Not too close: inside 10,000 yards the capital ships hold, unless a core division's enemy
// is still 8,000 yards off; twice our strength at close quarters lets them close on half the
// time; land targets bore them.
constexpr int kTooCloseYards = 10000;
// A core division closing to between 8,000 and 9,999 yards is not made to hold by NotTooClose.
constexpr int kCoreStillClosingYards = 8000;
// Overwhelming means our close-quarters strength is at least this many times the enemy's: 200
// against 90 qualifies, 170 against 90 does not.
constexpr int kOverwhelmingTimes = 2;
constexpr int kBoredPercent = 20;
// Damage: moderate past 30, heavy past 50.
constexpr int kModerateDamage = 30;
// DamageLevel must be strictly greater than these values: 30 is not moderate damage, 31 is.
constexpr int kHeavyDamage = 50;
// Desired range: how far the target can be seen, plus this, is as close as it matters; the
// band beyond the desired range in which a division holds.
constexpr int kDesiredRangeBand = 2000;
// KeepDesiredRange holds when a roll of Random(10) is above 4 and otherwise opens the range.
// kBeyondGunsRapidPercent is the chance of upgrading CLOSE to CLOSE RAPIDLY when the enemy is well
// beyond the guns.
constexpr int kDesiredDice = 10;
constexpr int kDesiredHoldAbove = 4;
constexpr int kBeyondGunsRapidPercent = 40;
// Enemy too close: inside 4,000 yards by day, 2,000 at night.
constexpr int kTooCloseDayYards = 4000;
// The night limit applies whenever the light state is not day, so any intermediate light state
// uses the shorter distance.
constexpr int kTooCloseNightYards = 2000;
// Enemy fire: the hit chance, percent, above which it gets uncomfortable; holding is the less
// likely answer.
constexpr int kEnemyFireHoldPercent = 41;
// The threat rule.
constexpr int kThreatYards = 15000;
// ThreatInReach ignores threats at 15,000 yards or more. A destroyer inside 4,000 yards plus a
// roll of Random(2000) counts as a torpedo threat to capital ships. A rear ship is detached when
// its threat is inside 10,000 yards.
constexpr int kTorpedoThreatBaseYards = 4000;
constexpr int kCapitalTorpedoThreatSpread = 2000;
constexpr int kDetachFromThreatYards = 10000;
// A destroyer on the bow within 90 degrees of the course and this near threatens a torpedo.
constexpr int kDestroyerThreatYards = 6000;
// The destroyer must lie less than 90 degrees off our course, that is, forward of our beam.
constexpr int kDestroyerThreatAngle = 90;
// The withdrawing and cautious forces' second thoughts.
constexpr int kSecondThoughtsPercent = 20;
// Frustrated hold: the longer in combat, the less a division closes; a cautious force closes
// half as often.
constexpr int kFrustrationMinutes = 40;
// Four times in five: Random(100) above this.
constexpr int kMostlyAbove = 19;
// The force's withdrawal level against this die decides whether a division closes on an enemy
// out of range.
constexpr int kWithdrawalDice = 4;

// The light cruisers.
constexpr int kCautiousCruiserDice = 200;
// LeadWithin tests range < yards strictly, so 5001 admits a lead at exactly 5,000 yards. A screen
// closes an out-of-range enemy only while its lead is inside 20,000 yards.
constexpr int kScreenCloseOnLeadYards = 20000;
constexpr int kScoutOnLeadYards = 5001;
// kCruiserHeavyShellInches is compared as calibre > 9, so shells of 10 inches or more drive a
// cruiser to INCREASE. kLightFireLimit is the hit chance a cruiser or destroyer tolerates before
// EnemyFire acts.
constexpr int kLightRapidPercent = 29;
constexpr int kCruiserAmmoOrdinary = 50;
constexpr int kCruiserAmmoCautious = 60;
constexpr int kCruiserAmmoWithdrawal = 80;
constexpr int kCruiserHeavyShellInches = 9;
constexpr int kCruiserTooCloseNightYards = 1500;
constexpr int kLightFireLimit = 5;
// Heavy fire on a cruiser: shells above 6 inches from a capital ship within 7,000 yards worry
// her six times in ten; above 7 inches she breaks off, or, in the line or well off a distant
// enemy, opens the range.
constexpr int kMediumShellInches = 6;
constexpr int kHeavyShellInches = 7;
constexpr int kHeavyFireCloseYards = 7000;
constexpr int kHeavyFireWorryPercent = 60;
constexpr int kHeavyFireKeepPercent = 40;
// Compared as range > 13999, so a main enemy at 14,000 yards or more counts as distant.
constexpr int kHeavyFireFarYards = 13999;
// A destroyer threat to a cruiser, and how a cruiser guarding its lead answers it.
constexpr int kLightTorpedoThreatSpread = 1000;
// A guarding cruiser always turns away from a destroyer inside 3,501 yards. Otherwise she turns
// away when a roll of Random(100) exceeds 69. If she stays, a roll above 49 holds and the rest
// close.
constexpr int kGuardTooCloseYards = 3501;
constexpr int kGuardBreaksPercent = 69;
constexpr int kGuardLeadYards = 5000;
constexpr int kGuardHoldAbove = 49;
// Non-destroyer threats make a cruiser turn away inside 12,000 yards, or farther when their
// courses do not diverge. kCruiserTorpedoThreatYards is the reach of the bow destroyer check for
// cruisers.
constexpr int kCruiserThreatYards = 12000;
constexpr int kCruiserTorpedoThreatYards = 4000;

// The destroyers.
constexpr int kDestroyerStrengthFloor = 10;
// A cautious flotilla keeps pressing an outnumbered enemy only while a roll of Random(40) exceeds
// its minutes in combat.
constexpr int kCautiousDestroyerMinutes = 40;
// A dash at the enemy's destroyers: ten in twenty.
constexpr int kDashDice = 20;
constexpr int kDashChance = 10;
// Supporting destroyers may open the range from HOLD when their lead is beyond 8,000 yards, and
// fall back on it whenever the lead is beyond 22,000 yards. A covering attack needs a roll of
// Random(30) below 6.
constexpr int kSupportStrayYards = 8000;
constexpr int kSupportStrayPercent = 40;
constexpr int kSupportLostYards = 22000;
constexpr int kCoveringAttackDice = 30;
constexpr int kCoveringAttackChance = 6;
// A torpedo attack: not on a ship of 12 knots or more with the flotilla abaft her beam, nor
// beyond 10,000 to 13,000 yards; pressed on a chance, on the force's order or on a cripple;
// before 1911 torpedoes only reached 6,000 yards.
constexpr int kOutrunKnots = 12;
constexpr int kAttackRangeBase = 10000;
constexpr int kAttackRangeStep = 1000;
constexpr int kAttackRangeSteps = 4;
constexpr int kAttackOnChancePercent = 5;
constexpr int kCrippledEnemyPercent = 50;
constexpr int kCrippledAttackPercent = 30;
constexpr int kModernTorpedoYear = 1910;
constexpr int kShortTorpedoYards = 6000;
// A heavy ship is slow enough to invite an attack when her maximum speed plus 5 knots is below
// ours: 18 knots against our 24 qualifies, since 23 < 24.
constexpr int kSpeedAdvantageKnots = 5;
constexpr int kAttackCloseYards = 8000;
// The attack chance in percent is this number plus the number of ships in the division: a
// four-boat flotilla attacks when a roll of Random(100) is below 14.
constexpr int kAttackEagerness = 10;
constexpr int kDestroyerAmmoOrdinary = 40;
constexpr int kDestroyerAmmoCautious = 50;
constexpr int kDestroyerAmmoWithdrawal = 70;
constexpr int kDestroyerDesiredMargin = 4000;
// The flotilla opens the range when the rounds fired at its flagship this minute exceed 8 plus a
// roll of Random(20).
constexpr int kHeavyFireRoundsDice = 20;
constexpr int kHeavyFireRoundsBase = 8;
constexpr int kDestroyerTooCloseYards = 5000;
// A light enemy (destroyer or light cruiser) inside 5,000 yards drives the flotilla off when a
// roll of Random(10) is below 6.
constexpr int kDestroyerTooCloseDice = 10;
constexpr int kDestroyerTooCloseChance = 6;

// The auxiliaries.
constexpr int kSweepersFleeTons = 8000;
// A minesweeper flees an important enemy of more than 8,000 tons inside 20,000 yards, and a
// transport flees any non-transport inside that range. The auxiliaries' hold dice and the 5-inch
// calibre are both strict comparisons.
constexpr int kAuxiliaryFleeYards = 20000;
constexpr int kAuxiliaryHoldDice = 20;
constexpr int kAuxiliaryHoldAbove = 9;
constexpr int kAuxiliaryShellInches = 5;
constexpr int kAuxiliaryTorpedoThreatYards = 8000;

// Some ship of the division fought with her main guns in the last fire phase.
bool Engaged(const TDivision& division) {
    // Returns false for a division with no ships.
    return std::any_of(division.Ships.begin(), division.Ships.end(),
                       [](const TFightingShip* ship) { return ship->Engaged; });
}

} // namespace

// flag_ is bound by dereferencing Flagship(), so a division must have a flagship before
// construction; SelectStance checks this. force_ may be null, and then mission_ and withdrawal_
// keep whatever defaults the class declares.
TStanceSelection::TStanceSelection(const TDecisionContext& context, TDivision& division)
    : context_(context), world_(context.World), enemy_(context.Enemy), division_(division),
      flag_(*division.Flagship()), last_(division.RearShip()),
      force_(world_.FindForce(division.Force)) {
    if (force_ != nullptr) {
        mission_ = force_->Mission;
        withdrawal_ = force_->WithdrawalLevel;
    }
    // A withdrawal mission also counts as cautious. Rules that test cautious_ therefore treat both
    // missions alike, while rules that test mission_ can tell them apart.
    cautious_ = mission_ == combat::missionCautious || mission_ == combat::missionWithdrawal;
    humanSide_ = division.Side == world_.PlayerSide;
    gunRange_ = engine::BatteryRange(world_, flag_, designs::kMainGuns);
    // Resetting ThreatShip here means a threat only stays recorded if a rule sets it again during
    // this selection.
    division.TurnsSinceDecision = 0;
    division.ThreatShip = {};
}

// ---- The situation

int TStanceSelection::Random(int n) {
    // Every roll comes from the world's shared generator. Adding, removing or reordering a Random
    // call, including one placed after a && that now short-circuits, shifts the outcome of every
    // later roll in the battle.
    return world_.Random().Random(n);
}

bool TStanceSelection::StanceIs(std::initializer_list<int> stances) const {
    return std::find(stances.begin(), stances.end(), Stance()) != stances.end();
}

bool TStanceSelection::RoleIs(std::initializer_list<int> roles) const {
    return std::find(roles.begin(), roles.end(), division_.Role) != roles.end();
}

// With empty words the stance is set silently, and no reason is recorded for the division.
void TStanceSelection::Set(int stance, std::string_view words, const TFightingShip* enemy) {
    division_.TacticalStance = stance;
    if (!words.empty()) {
        context_.Reason(division_, words, enemy);
    }
}

bool TStanceSelection::Night() const {
    return flag_.LightState == combat::kLightNight;
}

bool TStanceSelection::FiredAt() const {
    return flag_.ShipsFiringAtMe > 0;
}

bool TStanceSelection::InSight() const {
    return flag_.SeenThisMinute;
}

bool TStanceSelection::LastShipSeesEnemy() const {
    return last_ != nullptr && !last_->Sighted.empty();
}

bool TStanceSelection::IsCapital(const TFightingShip& enemy) const {
    // Capital means any type whose index is at or below the armoured cruiser's. The enemy's type
    // is read through enemy_, the selector's view of that ship, not through the ship's own
    // ShipType field.
    return designs::TypeIndex(enemy_.Type(enemy)) <= designs::TypeIndex(TShipType::CA);
}

bool TStanceSelection::IsType(const TFightingShip& enemy, TShipType type) const {
    return enemy_.Type(enemy) == type;
}

int TStanceSelection::RangeTo(const TFightingShip& other) const {
    // All ranges are taken from this division's flagship and rounded by the sighting pairs.
    return world_.SightingPairs.RoundedRange(flag_, other);
}

const TDivision* TStanceSelection::Lead() const {
    return world_.FindDivision(division_.LeadDiv);
}

std::optional<int> TStanceSelection::RangeToLead() const {
    // With no lead, or a lead with no ships, there is no range. LeadWithin and LeadBeyond are then
    // both false, so a division without a lead is neither near nor far from one.
    const TDivision* lead = Lead();
    if (lead == nullptr || !lead->HasShips()) {
        return std::nullopt;
    }
    return RangeTo(*lead->Flagship());
}

bool TStanceSelection::LeadWithin(int yards) const {
    const std::optional<int> range = RangeToLead();
    return range && *range < yards;
}

bool TStanceSelection::LeadBeyond(int yards) const {
    const std::optional<int> range = RangeToLead();
    return range && *range > yards;
}

bool TStanceSelection::SlowerThan(const TFightingShip& enemy) const {
    return flag_.CurrentMaxSpeed() < enemy_.MaxSpeed(enemy);
}

bool TStanceSelection::BeyondGuns(int range) const {
    // Example: with gunRange_ 12000, a range of 11000 gives 110000 > 108000, so the enemy is
    // beyond the guns.
    return range * 10 > gunRange_ * kBeyondGunsTenths;
}

bool TStanceSelection::WellBeyondGuns(int range) const {
    return range * 10 > gunRange_ * kWellBeyondGunsTenths;
}

bool TStanceSelection::AbaftBeamOf(const TFightingShip& ship) const {
    constexpr int kBeam = 90;
    // Subtracting the other ship's course from her bearing to our flagship gives our bearing
    // relative to her bow. Example: she steers 0 and we bear 180 from her, so relative is 180 and
    // we are abaft her beam. The test includes 90 and 270 themselves.
    const int relative =
        map::AddBearing(world_.SightingPairs.Bearing(ship, flag_), -enemy_.Course(ship));
    return relative >= kBeam && relative <= 360 - kBeam;
}

bool TStanceSelection::MayBreakAway() {
    if (!mayBreakAway_) {
        // Computed once and reused by every rule that asks, so repeated calls do not repeat the
        // measure.
        mayBreakAway_ = ai::MayBreakAway(context_, division_);
    }
    return *mayBreakAway_;
}

int TStanceSelection::EnemyStrengthClose() {
    if (!enemyClose_) {
        // Both close-quarters measures are cached on first use. OutnumberedAtCloseRange and
        // NotTooClose therefore see the same values.
        enemyClose_ = EnemyStrength(context_, flag_, cautious_, kCloseQuartersYards);
    }
    return *enemyClose_;
}

int TStanceSelection::OwnStrengthClose() {
    if (!ownClose_) {
        ownClose_ = OwnStrength(context_, flag_, kCloseQuartersYards);
    }
    return *ownClose_;
}

void TStanceSelection::TakeNearestEnemy(TFightingShip* first) {
    // The fallbacks are the given enemy, then the nearest enemy to the flagship, then the nearest
    // to the rear ship. With none found, rangeB_ is 0, so every rule that reads rangeB_ must test
    // b_ first.
    b_ = first;
    if (b_ == nullptr) {
        b_ = NearestEnemy(context_, flag_);
    }
    if (b_ == nullptr && last_ != nullptr) {
        b_ = NearestEnemy(context_, *last_);
    }
    rangeB_ = b_ != nullptr ? RangeTo(*b_) : 0;
}

// ---- Rules several selectors share

void TStanceSelection::NoEnemy(bool mayKeepDisengaging) {
    // Only the capital selector passes true. A division already disengaging then keeps doing so
    // when a roll of Random(100) is above 19, and the rest of the time drops to NOENEMYSIGHTED.
    if (mayKeepDisengaging && Stance() == combat::stanceDisengage && Random(100) > kMostlyAbove) {
        return;
    }
    Set(combat::stanceNoEnemySighted, "selects NOENEMYSIGHTED on no enemy sighted");
}

bool TStanceSelection::EnemyOutnumbered() const {
    // An enemy strength of 0 never counts as outnumbered. Example: own 130 against enemy 100 gives
    // 1300 > 1200, so the enemy is outnumbered.
    return enemyStrength_ > 0 && ownStrength_ * 10 > enemyStrength_ * kOutnumbersTenths;
}

void TStanceSelection::CloseOnFasterEnemy(int rapidPercent) {
    // Dereferences b_; every caller reaches this only after testing b_. Closing is set first, so
    // later rules that spare closing divisions leave this one alone.
    division_.Closing = true;
    Set(combat::stanceClose, "selects CLOSE due to being out of range. Enemy ship: ", b_);
    if (WellBeyondGuns(rangeB_) || (SlowerThan(*b_) && Random(100) <= rapidPercent)) {
        Set(combat::stanceCloseRapidly,
            "selects CLOSE RAPIDLY due to being out of range. Enemy ship: ", b_);
    }
}

// Returns false, leaving the stance for later rules, when the division is already running down a
// faster enemy; with chaseCloses it also keeps CLOSE. Returns true after setting INCREASE or
// DISENGAGE, and every caller then stops selecting. With lightRoles, support, scout and screen
// divisions always DISENGAGE, even at withdrawal level 1.
bool TStanceSelection::FollowForceWithdrawal(bool chaseCloses, bool lightRoles) {
    // A division running down a faster enemy keeps at it.
    if (b_ != nullptr && SlowerThan(*b_) && division_.Closing) {
        if (chaseCloses) {
            Set(combat::stanceClose);
        }
        return false;
    }
    const bool lightRole =
        lightRoles && RoleIs({combat::roleSupport, combat::roleScout, combat::roleScreen});
    if (withdrawal_ == kForceWithdrawalIncrease && !lightRole) {
        Set(combat::stanceIncrease, "selects INCREASE on FORCE WITHDRAW");
    } else {
        Set(combat::stanceDisengage, "selects DISENGAGE on FORCE WITHDRAW");
    }
    return true;
}

void TStanceSelection::Outnumbered(bool byCaution) {
    // Nothing happens unless the enemy exceeds one and a half times our strength, we are not
    // closing and the division may break away.
    if (enemyStrength_ * 10 <= ownStrength_ * kOutnumberedTenths || division_.Closing ||
        !MayBreakAway()) {
        return;
    }
    // With byCaution, as the cruisers use it, any cautious or withdrawing mission disengages and
    // every other mission opens the range. Without it, only a withdrawal disengages, cautious and
    // ordinary missions open the range, and an aggressive mission does nothing.
    if (byCaution ? cautious_ : mission_ == combat::missionWithdrawal) {
        Set(combat::stanceDisengage, "selects DISENGAGE due to being outnumbered - CAUTIOUS");
    } else if (byCaution || mission_ != combat::missionAggressive) {
        Set(combat::stanceIncrease, "selects INCREASE due to being outnumbered");
    }
}

void TStanceSelection::OutnumberedTwice() {
    if (enemyStrength_ * 10 <= ownStrength_ * kOutnumberedTwiceTenths || division_.Closing ||
        !MayBreakAway()) {
        return;
    }
    if (cautious_) {
        Set(combat::stanceDisengage, "selects DISENGAGE due to being outnumbered x 2 CAUTIOUS");
    } else {
        Set(combat::stanceIncrease, "selects INCREASE due to being outnumbered x 2");
    }
}

void TStanceSelection::OutnumberedAtCloseRange(bool targetBehind) {
    // The light ships count the odds at close quarters only when they have fallen astern of a
    // fast target still well off.
    constexpr int kTargetOffYards = 6000;
    constexpr int kFastTargetKnots = 18;
    // With targetBehind, the rule is skipped unless the main battery has a target, we are abaft
    // her beam, she is more than 6,000 yards off and her design speed exceeds 18 knots.
    if (targetBehind) {
        const TFightingShip* target = world_.TargetOf(flag_, combat::batteryMain);
        if (target == nullptr || !AbaftBeamOf(*target) || RangeTo(*target) <= kTargetOffYards ||
            enemy_.DesignSpeed(*target) <= kFastTargetKnots) {
            return;
        }
    }
    if (EnemyStrengthClose() * 10 <= OwnStrengthClose() * kOutnumberedTenths || division_.Closing ||
        !MayBreakAway()) {
        return;
    }
    if (cautious_) {
        Set(combat::stanceDisengage, "selects DISENGAGE due to being outnumbered 9000- CAUTIOUS");
    } else {
        Set(combat::stanceIncrease, "selects INCREASE due to being outnumbered 9000");
    }
}

void TStanceSelection::LowOnAmmunition(int ordinary, int cautious, int withdrawal,
                                       bool coreReduction) {
    // The limit is picked by mission; any mission other than cautious or withdrawal uses the
    // ordinary value.
    int limit = mission_ == combat::missionCautious     ? cautious
                : mission_ == combat::missionWithdrawal ? withdrawal
                                                        : ordinary;
    if (coreReduction && division_.Role == combat::roleCore && division_.LeadDiv) {
        limit -= kCoreAmmoReduction;
    }
    // The lower the ammunition and the higher the limit, the likelier the roll exceeds AmmoLevel
    // and the division disengages.
    if (AmmoLevel(division_) < Random(limit)) {
        Set(combat::stanceDisengage, "selects DISENGAGE due to low on ammo");
    }
}

void TStanceSelection::NotTooClose() {
    // Both parts of this rule apply only to a division currently set to CLOSE or CLOSE RAPIDLY.
    if (b_ == nullptr || !StanceIs({combat::stanceClose, combat::stanceCloseRapidly})) {
        return;
    }
    if (rangeB_ < kTooCloseYards) {
        // Even with the odds overwhelmingly ours the division holds half the time, while the
        // enemy can still hit back.
        const bool overwhelming = OwnStrengthClose() >= kOverwhelmingTimes * EnemyStrengthClose();
        const bool hold =
            !overwhelming || (enemy_.CanFight(*b_) && Random(100) < kEvenChancePercent);
        const bool coreStillClosing =
            division_.Role == combat::roleCore && rangeB_ >= kCoreStillClosingYards;
        if (hold && !coreStillClosing) {
            Set(combat::stanceHold, "selects HOLD due to not wanting to get too close");
        }
    }
    // Runs at any range, even after HOLD was just set, so a land target can turn the stance to
    // INCREASE.
    if (IsType(*b_, TShipType::LT) && Random(100) < kBoredPercent) {
        Set(combat::stanceIncrease, "selects INCREASE on getting bored shooting up land targets");
    }
}

void TStanceSelection::CapitalDamage() {
    const int damage = DamageLevel(division_);
    // Moderate damage needs MayBreakAway. A cautious division disengages on a coin toss; if the
    // toss fails, it falls through to the non-aggressive test below and may still open the range.
    if (damage > kModerateDamage && MayBreakAway()) {
        if (cautious_ && Random(100) < kEvenChancePercent) {
            Set(combat::stanceDisengage, "selects DISENGAGE due to moderate damage - CAUTIOUS");
        } else if (mission_ != combat::missionAggressive &&
                   !StanceIs({combat::stanceDisengage, combat::stanceAvoidThreat})) {
            Set(combat::stanceIncrease, "selects INCREASE due to moderate damage");
        }
    }
    // Heavy damage always clears Closing, even when the division may not break away and the coin
    // toss leaves the stance as it was.
    if (damage > kHeavyDamage && !StanceIs({combat::stanceDisengage, combat::stanceAvoidThreat})) {
        if (MayBreakAway()) {
            Set(combat::stanceDisengage, "selects DISENGAGE due to heavy damage");
        } else if (Random(100) < kEvenChancePercent) {
            Set(combat::stanceIncrease, "selects INCREASE due to heavy damage");
        }
        division_.Closing = false;
    }
}

// Unlike CapitalDamage, this rule never asks MayBreakAway. Heavy damage disengages even over AVOID
// THREAT or a closing stance.
void TStanceSelection::LightDamage() {
    const int damage = DamageLevel(division_);
    if (damage > kModerateDamage) {
        if (cautious_) {
            Set(combat::stanceDisengage, "selects DISENGAGE due to moderate damage - CAUTIOUS");
        } else if (mission_ != combat::missionAggressive &&
                   !StanceIs({combat::stanceDisengage, combat::stanceAvoidThreat})) {
            Set(combat::stanceIncrease, "selects INCREASE due to moderate damage");
        }
    }
    if (damage > kHeavyDamage) {
        Set(combat::stanceDisengage, "selects DISENGAGE due to heavy damage");
        division_.Closing = false;
    }
}

void TStanceSelection::KeepDesiredRange(int visibilityMargin, const TFightingShip* enemy,
                                        TCloseTest test) {
    const int desired = DesiredRange(context_, flag_);
    // A desired range of zero or less means the division has none, and the rule does nothing.
    if (desired <= 0) {
        return;
    }
    const TFightingShip& target = *world_.TargetOf(flag_, combat::batteryMain);
    // The range is taken to the main battery's target, not to b_. The closing test below uses the
    // enemy passed in.
    const int r = RangeTo(target);
    const int seen = enemy_.VisibilityRange(target) + visibilityMargin;
    // A target at or past its visibility range plus the margin is too far off for the desired
    // range to matter.
    if (r >= seen) {
        return;
    }
    // Example with desired 8000: at 9000 yards the division holds, at 10500 it is past the band
    // and nothing changes, and at 7000 it rolls to hold or open the range.
    if (r >= desired) {
        if (r < desired + kDesiredRangeBand) {
            Set(combat::stanceHold);
        }
        return;
    }
    if (Random(kDesiredDice) > kDesiredHoldAbove) {
        Set(combat::stanceHold, "selects HOLD on keep desired range! ");
    } else {
        Set(combat::stanceIncrease, "selects INCREASE on keep desired range! ");
    }
    // Inside the range it would keep from its target, the division still closes an enemy that
    // is out of its guns' reach and firing at it.
    if (enemy == nullptr) {
        return;
    }
    const int range = RangeTo(*enemy);
    bool closes = BeyondGuns(range) && FiredAt();
    // CapitalOrFaster closes only on a non-destroyer whose type index is at least the flagship's,
    // or that is at least as fast as the flagship. NotCapital closes only on a non-capital enemy.
    // None applies no further test.
    if (closes && test == TCloseTest::CapitalOrFaster) {
        closes = !IsType(*enemy, TShipType::DD) &&
                 (designs::TypeIndex(enemy_.Type(*enemy)) >= designs::TypeIndex(flag_.ShipType) ||
                  enemy_.MaxSpeed(*enemy) >= flag_.CurrentMaxSpeed());
    } else if (closes && test == TCloseTest::NotCapital) {
        closes = !IsCapital(*enemy);
    }
    if (closes) {
        Set(combat::stanceClose, "selects CLOSE due to being out of range. Enemy ship: ", enemy);
        if (WellBeyondGuns(range) && Random(100) < kBeyondGunsRapidPercent) {
            Set(combat::stanceCloseRapidly,
                "selects CLOSE RAPIDLY due to being out of range. Enemy ship: ", enemy);
        }
    }
}

void TStanceSelection::EnemyTooClose(int nightLimit) {
    // Only a fighting enemy within 4,000 yards counts. By day that is enough; in any other light
    // the enemy must also be inside nightLimit. TurnTogether is set with the DISENGAGE.
    if (b_ == nullptr || !enemy_.CanFight(*b_) || rangeB_ >= kTooCloseDayYards) {
        return;
    }
    if (flag_.LightState == combat::kLightDay || rangeB_ < nightLimit) {
        Set(combat::stanceDisengage, "selects DISENGAGE on enemy too close: ", b_);
        division_.TurnTogether = true;
    }
}

void TStanceSelection::EnemyFire(const TFightingShip* enemy, int limit, bool capitalOnly,
                                 bool coin) {
    // With capitalOnly, only capital ships count; otherwise anything but a destroyer does. The
    // enemy must be aiming her guns at our flagship. With coin, the rule also passes only half the
    // time.
    if (enemy == nullptr || !enemy_.Afloat(*enemy) ||
        (capitalOnly ? !IsCapital(*enemy) : IsType(*enemy, TShipType::DD)) ||
        enemy_.GunTarget(*enemy) != &flag_ || (coin && Random(100) >= kEvenChancePercent)) {
        return;
    }
    // The rule is skipped for stances numbered at or below INCREASE and for a closing division.
    // For non-capital fire, AVOID THREAT is skipped too. The enemy's hit chance must be strictly
    // above the limit.
    if (Stance() <= combat::stanceIncrease || division_.Closing ||
        (!capitalOnly && Stance() == combat::stanceAvoidThreat) ||
        enemy_.HitChance(*enemy) <= limit) {
        return;
    }
    if (Random(100) < kEnemyFireHoldPercent) {
        Set(combat::stanceHold, "selects HOLD on enemy fire getting uncomfortable");
    } else {
        Set(combat::stanceIncrease, "selects INCREASE on enemy fire getting uncomfortable");
    }
}

void TStanceSelection::FlagshipStunned() {
    if (flag_.OutOfControl > 0) {
        Set(combat::stanceIncrease, "selects INCREASE on flagship stunned");
    }
}

void TStanceSelection::DestroyerTorpedoThreat(int yards, bool afloatTest) {
    // Looks for the nearest enemy destroyer to the flagship, then to the rear ship. The rear
    // ship's destroyer is still measured for range and bearing from the flagship.
    TFightingShip* destroyer = NearestEnemyDestroyer(context_, flag_);
    if (destroyer == nullptr && last_ != nullptr) {
        destroyer = NearestEnemyDestroyer(context_, *last_);
    }
    if (destroyer == nullptr || (afloatTest && !enemy_.Afloat(*destroyer)) ||
        RangeTo(*destroyer) >= yards ||
        map::CourseDifference(flag_.Course(), world_.SightingPairs.Bearing(flag_, *destroyer)) >=
            kDestroyerThreatAngle) {
        return;
    }
    // Records the destroyer in ThreatShip alongside the stance.
    Set(combat::stanceAvoidTorpedoAttack);
    division_.ThreatShip = core::IdOf(destroyer);
}

bool TStanceSelection::ThreatInReach(TFightingShip* threat, int& range) {
    // threat_ records the candidate even when it is null or no longer afloat; Cruiser reads it
    // later. range is written only when the threat is afloat.
    threat_ = threat;
    if (threat == nullptr || !enemy_.Afloat(*threat)) {
        return false;
    }
    range = RangeTo(*threat);
    return range < kThreatYards;
}

void TStanceSelection::TurnAwayFrom(int stance, TFightingShip& threat) {
    Set(stance,
        stance == combat::stanceAvoidTorpedoAttack ? "selects AVOID TORPEDO ATTACK "
                                                   : "selects AVOID THREAT ",
        &threat);
    division_.ThreatShip = threat.Id;
}

bool TStanceSelection::FrustratedClose(const TFightingShip& enemy) {
    // Closes only on an enemy beyond the guns, and never for a withdrawal mission. The roll must
    // exceed MinutesInCombat + 40: at 20 minutes it must beat 60, and the longer the fight, the
    // higher the roll needed. A cautious mission must also win a coin toss, drawn only for that
    // mission.
    if (BeyondGuns(RangeTo(enemy)) &&
        division_.MinutesInCombat + kFrustrationMinutes < Random(100) &&
        (mission_ != combat::missionCautious || Random(100) < kEvenChancePercent) &&
        mission_ != combat::missionWithdrawal) {
        Set(combat::stanceClose, "selects CLOSE on frustrated hold");
        return true;
    }
    return false;
}

// ---- The capital ships' selector

void TStanceSelection::Capital() {
    // The flagship is out of sight, has sighted nothing, and the rear ship sees nothing either.
    if (!InSight() && flag_.Sighted.empty() && !LastShipSeesEnemy()) {
        NoEnemy(true);
        return;
    }
    // 1. The odds, and the enemy to fight.
    enemyStrength_ = EnemyStrength(context_, flag_, cautious_, kUnlimitedRange);
    if (AmmoLevel(division_) < kLowAmmoLevel) {
        enemyStrength_ = enemyStrength_ * kLowAmmoTenths / 10;
    }
    if (mission_ == combat::missionAggressive) {
        enemyStrength_ = enemyStrength_ * kBoldTenths / 10;
    }
    ownStrength_ = OwnStrength(context_, flag_, kUnlimitedRange);
    TakeNearestEnemy(enemy_.MainEnemy(flag_));
    // HOLD is the default that every later rule starts from.
    Set(combat::stanceHold);
    // 2. The enemy is outnumbered.
    if (EnemyOutnumbered() && mission_ != combat::missionWithdrawal &&
        (mission_ != combat::missionCautious ||
         division_.MinutesInCombat <= kCautiousCombatMinutes) &&
        (!division_.LeadDiv || division_.Attacking) && division_.Role != combat::roleScout &&
        (!Night() || Random(100) < kNightClosePercent)) {
        Set(combat::stanceClose, "selects CLOSE on enemy is outnumbered");
    }
    // 3. The main enemy's range.
    if (b_ != nullptr && !IsType(*b_, TShipType::DD) &&
        (division_.Role != combat::roleCore ||
         RangeToLead().value_or(0) <= kCoreCloseOnLeadYards)) {
        // The first branch covers an enemy within 90 percent of gun range or not firing at us. It
        // closes only when the enemy is past full gun range and withdrawal_ is below a roll of
        // Random(4). An enemy that is beyond the guns and firing goes to the later branches.
        if (!BeyondGuns(rangeB_) || !FiredAt()) {
            if (gunRange_ < rangeB_ && mission_ != combat::missionWithdrawal &&
                withdrawal_ < Random(kWithdrawalDice)) {
                Set(combat::stanceClose, "selects CLOSE on enemy out of range. Enemy: ", b_);
            }
        } else if (division_.DetachedShip) {
            Set(combat::stanceIncrease, "selects INCREASE due to detached ship being cautious");
        } else if (division_.FastestSpeed() < enemy_.MaxSpeed(*b_) &&
                   IsStrongestNearby(context_, division_)) {
            CloseOnFasterEnemy(kCapitalRapidPercent);
        }
    }
    // 4. The force withdraws behind its disengaging lead.
    const TDivision* lead = Lead();
    // Only AI divisions follow a withdrawing force, and only behind a lead already disengaging.
    if (withdrawal_ > 0 && !humanSide_ && lead != nullptr &&
        lead->TacticalStance == combat::stanceDisengage) {
        // A slower chase still keeps CLOSE here, with a reason recorded. Otherwise the selection
        // ends once FollowForceWithdrawal sets a withdrawal stance.
        if (b_ != nullptr && SlowerThan(*b_) && division_.Closing) {
            Set(combat::stanceClose, "selects CLOSE on FORCE WITHDRAW - closing strategy");
        } else if (FollowForceWithdrawal(true, false)) {
            return;
        }
    }
    // 5-7. Outnumbered.
    Outnumbered(false);
    OutnumberedTwice();
    OutnumberedAtCloseRange(false);
    // 8-13.
    LowOnAmmunition(kCapitalAmmoOrdinary, kCapitalAmmoCautious, kCapitalAmmoWithdrawal, true);
    NotTooClose();
    CapitalDamage();
    // Core divisions and any stance numbered at or below INCREASE skip the desired-range rule.
    if (Stance() > combat::stanceIncrease && division_.Role != combat::roleCore) {
        KeepDesiredRange(kDesiredRangeBand, b_, TCloseTest::CapitalOrFaster);
    }
    EnemyTooClose(kTooCloseNightYards);
    // 14. Enemy fire getting uncomfortable.
    constexpr int kCapitalFireLimit = 4;
    constexpr int kCautiousFireLimit = 3;
    // Cautious forces tolerate a lower hit chance before flinching.
    EnemyFire(enemy_.MainEnemy(flag_), cautious_ ? kCautiousFireLimit : kCapitalFireLimit, true,
              false);
    // 15-17. Threats, a stunned flagship, destroyers on the bow.
    CapitalThreat();
    FlagshipStunned();
    DestroyerTorpedoThreat(kDestroyerThreatYards, true);
    // 18-19. The withdrawing and cautious forces' second thoughts.
    if (mission_ == combat::missionWithdrawal && !humanSide_ &&
        Stance() == combat::stanceIncrease && Random(100) < kSecondThoughtsPercent) {
        Set(combat::stanceDisengage,
            " - withdrawing force modifies INCREASE stance to DISENGAGE. ");
    }
    // Both checks run in order. A HOLD may become INCREASE, and a CLOSE may become HOLD, but a
    // CLOSE turned to HOLD here is not turned again.
    if (cautious_ && !humanSide_) {
        if (Stance() == combat::stanceHold && Random(100) < kSecondThoughtsPercent &&
            division_.Role != combat::roleCore) {
            Set(combat::stanceIncrease,
                " - withdrawing/cautious force modifies HOLD stance to INCREASE. ");
        }
        if (Stance() == combat::stanceClose && Random(100) < kSecondThoughtsPercent) {
            Set(combat::stanceHold,
                " - withdrawing/cautious force modifies CLOSE stance to HOLD. ");
        }
    }
}

void TStanceSelection::CapitalThreat() {
    TFightingShip* threat = NearestThreat(context_, flag_);
    // The rear ship is checked only when nothing threatens the flagship and the rear ship is a
    // different ship.
    if (threat == nullptr && last_ != nullptr && last_ != &flag_) {
        // A lighter ship at the rear with a threat close aboard is sent off on her own.
        TFightingShip* rearThreat = NearestThreat(context_, *last_);
        if (rearThreat != nullptr &&
            designs::TypeIndex(flag_.ShipType) < designs::TypeIndex(last_->ShipType) &&
            world_.SightingPairs.RoundedRange(*last_, *rearThreat) < kDetachFromThreatYards &&
            enemy_.Afloat(*rearThreat)) {
            TFightingShip& detached = *last_;
            if (detached.Side == world_.PlayerSide) {
                world_.Log.AddLogLine(detached.Name + " has been detached to avoid close threat!",
                                      &detached);
            }
            engine::DetachShip(world_, division_, &detached);
            // last_ is re-read because detaching changes the rear ship. threat is still null, so
            // ThreatInReach returns false and the rule ends.
            last_ = division_.RearShip();
        }
    }
    // In the line, armoured cruisers stand up to older battleships and battle cruisers to
    // battleships.
    if (threat != nullptr && division_.Role == combat::roleCore &&
        ((flag_.ShipType == TShipType::CA && IsType(*threat, TShipType::B)) ||
         (flag_.ShipType == TShipType::BC &&
          designs::IsOneOf(enemy_.Type(*threat), {TShipType::BB, TShipType::B})))) {
        threat = nullptr;
    }
    int range = 0;
    if (!ThreatInReach(threat, range)) {
        return;
    }
    // A destroyer inside 4,000 yards plus a roll of Random(2000) brings AVOID TORPEDO ATTACK even
    // while closing. Any other reachable threat, including a farther destroyer, brings AVOID
    // THREAT unless the division is closing.
    if (IsType(*threat, TShipType::DD) &&
        range < Random(kCapitalTorpedoThreatSpread) + kTorpedoThreatBaseYards) {
        TurnAwayFrom(combat::stanceAvoidTorpedoAttack, *threat);
    } else if (!division_.Closing) {
        TurnAwayFrom(combat::stanceAvoidThreat, *threat);
    }
}

// ---- The light cruisers' selector

void TStanceSelection::Cruiser() {
    // Unlike the capital selector, a cruiser falls back to no enemy whenever its flagship is out
    // of sight.
    if (!InSight()) {
        NoEnemy(false);
        return;
    }
    enemyStrength_ = EnemyStrength(context_, flag_, cautious_, kUnlimitedRange);
    if (mission_ == combat::missionAggressive) {
        // Here the bold factor comes before the ammunition factor, and both go through
        // core::RoundRatio instead of plain integer division.
        enemyStrength_ = static_cast<int>(core::RoundRatio(enemyStrength_ * kBoldTenths, 10));
    }
    if (AmmoLevel(division_) < kLowAmmoLevel) {
        enemyStrength_ = static_cast<int>(core::RoundRatio(enemyStrength_ * kLowAmmoTenths, 10));
    }
    // Own strength counts only ships within 15,000 yards.
    ownStrength_ = OwnStrength(context_, flag_, kLightShipsSupportYards);
    TakeNearestEnemy(nullptr);
    Set(combat::stanceHold);
    // The enemy is outnumbered; screening cruisers think twice about leaving their charge.
    if (EnemyOutnumbered() && mission_ != combat::missionWithdrawal &&
        (mission_ != combat::missionCautious ||
         Random(kCautiousCruiserDice) >= division_.MinutesInCombat) &&
        (!Night() || Random(100) < kNightClosePercent)) {
        Set(combat::stanceClose, "selects CLOSE on enemy is outnumbered");
    }
    const bool screening = RoleIs({combat::roleScout, combat::roleScreen});
    if (screening && b_ != nullptr && Stance() == combat::stanceClose &&
        Random(100) < kEvenChancePercent) {
        Set(combat::stanceHold, " Screening CL changes CLOSE to HOLD");
    }
    // The main enemy's range: scouts and screens leave heavy ships to others.
    if (b_ != nullptr && (!screening || !IsCapital(*b_))) {
        if (!BeyondGuns(rangeB_) || !FiredAt()) {
            if (gunRange_ < rangeB_ && mission_ != combat::missionWithdrawal &&
                (!screening || LeadWithin(kScreenCloseOnLeadYards)) &&
                withdrawal_ < Random(kWithdrawalDice)) {
                Set(combat::stanceClose, "selects CLOSE on enemy out of range");
            }
        } else if (division_.Role == combat::roleScout && division_.LeadDiv) {
            // A scout near its lead holds. Farther off it still holds four times in five, and
            // otherwise opens the range.
            if (LeadWithin(kScoutOnLeadYards) || Random(100) > kMostlyAbove) {
                Set(combat::stanceHold, "selects HOLD - scouts keeping the range");
            } else {
                Set(combat::stanceIncrease, "selects INCREASE - scouts out on a limb");
            }
        } else if (division_.DetachedShip) {
            Set(combat::stanceIncrease, "selects INCREASE due to detached ship being cautious");
        } else if (designs::TypeIndex(enemy_.Type(*b_)) >= designs::TypeIndex(TShipType::CA) &&
                   IsStrongestNearby(context_, division_)) {
            CloseOnFasterEnemy(kLightRapidPercent);
        }
    }
    // The force withdraws; a lead that is disengaging takes the division with it by its own
    // orders.
    const TDivision* lead = Lead();
    // Returns only when FollowForceWithdrawal set a withdrawal stance. A chase after a faster
    // enemy keeps CLOSE and lets the later rules run.
    if (withdrawal_ >= 1 && !humanSide_ &&
        (lead == nullptr || lead->TacticalStance != combat::stanceDisengage) &&
        FollowForceWithdrawal(true, true)) {
        return;
    }
    Outnumbered(true);
    OutnumberedAtCloseRange(true);
    // With no enemy, the stance is set to NOENEMYSIGHTED, but the rules below still run and may
    // overwrite it.
    if (b_ == nullptr) {
        Set(combat::stanceNoEnemySighted);
    }
    LowOnAmmunition(kCruiserAmmoOrdinary, kCruiserAmmoCautious, kCruiserAmmoWithdrawal, false);
    NotTooClose();
    // This check reads only the flagship's heaviest incoming calibre and clears Closing along with
    // the stance.
    if (flag_.BiggestCalibreTargetingMe > kCruiserHeavyShellInches) {
        Set(combat::stanceIncrease, "selects INCREASE due to being under heavy fire");
        division_.Closing = false;
    }
    LightDamage();
    if (Stance() > combat::stanceIncrease) {
        KeepDesiredRange(kDesiredRangeBand, b_, TCloseTest::None);
    }
    FlagshipStunned();
    EnemyTooClose(kCruiserTooCloseNightYards);
    TFightingShip* mainEnemy = enemy_.MainEnemy(flag_);
    EnemyFire(mainEnemy, kLightFireLimit, false, false);
    CruiserHeavyFire(mainEnemy);
    CruiserThreat();
    // Applies to independent cruisers left holding, and uses the threat_ that CruiserThreat
    // recorded. FrustratedClose may turn the stance to CLOSE; if it does not, a coin toss opens
    // the range.
    if (Stance() == combat::stanceHold && division_.Role == combat::roleIndependent &&
        threat_ != nullptr && !FrustratedClose(*threat_) && Random(100) < kEvenChancePercent) {
        Set(combat::stanceIncrease, "selects INCREASE on frustrated hold");
    }
    DestroyerTorpedoThreat(kCruiserTorpedoThreatYards, false);
}

void TStanceSelection::CruiserHeavyFire(const TFightingShip* mainEnemy) {
    if (mainEnemy == nullptr) {
        return;
    }
    const int range = RangeTo(*mainEnemy);
    // Shells above 6 inches from a capital main enemy inside 7,000 yards worry her on a roll below
    // 60. Even then she opens the range only if she is not already leaving or closing and a second
    // roll exceeds 40.
    if (flag_.BiggestCalibreTargetingMe > kMediumShellInches && IsCapital(*mainEnemy) &&
        range < kHeavyFireCloseYards && Random(100) < kHeavyFireWorryPercent) {
        if (!StanceIs({combat::stanceDisengage, combat::stanceAvoidThreat}) && !division_.Closing &&
            Random(100) > kHeavyFireKeepPercent) {
            Set(combat::stanceIncrease, "selects INCREASE on being under heavy fire");
        }
    }
    // The heavier of the calibres aimed at the flagship and at the rear ship counts, with 0
    // standing in when there is no rear ship.
    const int heaviest = std::max(flag_.BiggestCalibreTargetingMe,
                                  last_ != nullptr ? last_->BiggestCalibreTargetingMe : 0);
    if (heaviest > kHeavyShellInches &&
        !StanceIs({combat::stanceDisengage, combat::stanceAvoidThreat})) {
        // Cruisers in the line, or well off a distant enemy, only open the range.
        if ((range > kHeavyFireFarYards && division_.Role != combat::roleIndependent) ||
            division_.Role == combat::roleCore) {
            Set(combat::stanceIncrease);
        } else {
            Set(combat::stanceDisengage, "selects DISENGAGE on being under heavy fire");
        }
    }
}

void TStanceSelection::CruiserThreat() {
    TFightingShip* threat = NearestThreat(context_, flag_);
    // A cruiser in the line stands up to armoured cruisers.
    if (threat != nullptr && division_.Role == combat::roleCore && IsType(*threat, TShipType::CA)) {
        threat = nullptr;
    }
    int range = 0;
    if (!ThreatInReach(threat, range)) {
        return;
    }
    // A destroyer inside 4,000 yards plus a roll of Random(1000) is a torpedo threat.
    if (IsType(*threat, TShipType::DD) &&
        range < Random(kLightTorpedoThreatSpread) + kTorpedoThreatBaseYards) {
        // A supporting cruiser close by its lead stands between it and the destroyers.
        const bool guarding = RoleIs({combat::roleSupport, combat::roleScout, combat::roleScreen});
        // Any one of these makes the cruiser turn away: no guarding role, a destroyer inside 3,501
        // yards, a roll above 69, a stance already DISENGAGE, or a lead not within 5,000 yards.
        if (!guarding || range < kGuardTooCloseYards || Random(100) > kGuardBreaksPercent ||
            Stance() == combat::stanceDisengage || !LeadWithin(kGuardLeadYards)) {
            TurnAwayFrom(combat::stanceAvoidTorpedoAttack, *threat);
            return;
        }
        if (Random(100) > kGuardHoldAbove) {
            Set(combat::stanceHold, "selects HOLD on protect lead against DD ", threat);
        } else {
            Set(combat::stanceClose, "selects CLOSE on protect lead against DD ", threat);
        }
        division_.ThreatShip = core::IdOf(threat);
    } else if (!division_.Closing && (range < kCruiserThreatYards ||
                                      !CoursesDiverge(context_, flag_, *threat, kPresentCourse))) {
        TurnAwayFrom(combat::stanceAvoidThreat, *threat);
    }
}

// ---- The destroyers' selector

void TStanceSelection::Destroyer() {
    // Either the flagship or the rear ship must be in contact, and either the flagship must have
    // sightings or the rear ship must see the enemy.
    if (!((InSight() || LastShipSeesEnemy()) && (!flag_.Sighted.empty() || LastShipSeesEnemy()))) {
        NoEnemy(false);
        return;
    }
    enemyStrength_ = EnemyStrength(context_, flag_, cautious_, kUnlimitedRange);
    // A handful of destroyers is not made stronger or weaker by how the force sees it.
    if (enemyStrength_ > kDestroyerStrengthFloor) {
        if (AmmoLevel(division_) < kLowAmmoLevel) {
            enemyStrength_ = enemyStrength_ * kLowAmmoTenths / 10;
        }
        if (mission_ == combat::missionAggressive) {
            enemyStrength_ = enemyStrength_ * kBoldTenths / 10;
        }
    }
    ownStrength_ = OwnStrength(context_, flag_, kLightShipsSupportYards);
    TakeNearestEnemy(nullptr);
    Set(combat::stanceHold);
    DestroyerOutnumbered();
    // Supporting destroyers stay with their charge.
    if (RoleIs({combat::roleSupport, combat::roleScreen}) && b_ != nullptr) {
        if (Stance() == combat::stanceCloseRapidly && Random(100) < kEvenChancePercent) {
            Set(combat::stanceClose, " Supporting DD changes CLOSE RAPIDLY to CLOSE");
        }
        if (Stance() == combat::stanceClose && Random(100) < kEvenChancePercent) {
            Set(combat::stanceHold, " Supporting DD changes CLOSE to HOLD");
        }
        if (Stance() == combat::stanceHold && LeadBeyond(kSupportStrayYards) &&
            Random(100) < kSupportStrayPercent) {
            Set(combat::stanceIncrease, " Supporting DD changes HOLD to INCREASE");
        }
    }
    // The main enemy's range.
    if (b_ != nullptr) {
        // Beyond the guns and under fire, a scout with a lead closes only near it and otherwise
        // opens the range. A detached ship opens the range. An otherwise strongest division closes
        // on a non-capital enemy.
        if (BeyondGuns(rangeB_) && FiredAt()) {
            if (division_.Role == combat::roleScout && division_.LeadDiv) {
                if (LeadWithin(kScoutOnLeadYards)) {
                    Set(combat::stanceClose);
                } else {
                    Set(combat::stanceIncrease,
                        "selects INCREASE due to scouts being out of range");
                }
            } else if (division_.DetachedShip) {
                Set(combat::stanceIncrease, "selects INCREASE due to detached ship being cautious");
            } else if (!IsCapital(*b_) && IsStrongestNearby(context_, division_)) {
                CloseOnFasterEnemy(kLightRapidPercent);
            }
        } else if (!IsCapital(*b_) && gunRange_ < rangeB_ &&
                   mission_ != combat::missionWithdrawal && withdrawal_ < Random(kWithdrawalDice)) {
            Set(combat::stanceClose, "selects CLOSE on enemy out of range. Enemy: ", b_);
        }
    }
    // A true result means a withdrawal or covering-attack stance was set, and the selection ends
    // there.
    if (DestroyerForceWithdrawal()) {
        return;
    }
    // Outnumbered: destroyers answer an enemy flotilla's attack on their heavy ships.
    if (enemyStrength_ * 10 > ownStrength_ * kOutnumberedTenths) {
        // A counterattack needs an enemy destroyer inside 10,000 yards, a roll of Random(20) below
        // 10, a capital ship in sight and that destroyer's division closing rapidly.
        if (b_ != nullptr && IsType(*b_, TShipType::DD) && rangeB_ < kTooCloseYards &&
            Random(kDashDice) < kDashChance && flag_.CapitalShipInSight &&
            enemy_.DivisionStance(*b_) == combat::stanceCloseRapidly) {
            Set(combat::stanceCloseRapidly, "selects CLOSE RAPIDLY on DD counterattack");
            division_.Attacking = true;
        } else if (!division_.Closing) {
            if (cautious_) {
                Set(combat::stanceDisengage,
                    "selects DISENGAGE due to being outnumbered - CAUTIOUS");
            } else {
                Set(combat::stanceIncrease, "selects INCREASE due to being outnumbered");
            }
        }
    }
    OutnumberedTwice();
    if (Stance() != combat::stanceCloseRapidly) {
        OutnumberedAtCloseRange(true);
    }
    // Sets a_, which KeepDesiredRange, EnemyFire and DestroyerFrustratedHold read below. It must
    // run before them.
    DestroyerTorpedoAttack();
    LowOnAmmunition(kDestroyerAmmoOrdinary, kDestroyerAmmoCautious, kDestroyerAmmoWithdrawal, true);
    // A supporting flotilla caught in a fight its lead is not in gets out of it.
    const TDivision* lead = Lead();
    // A supporting or screening flotilla whose ships fought while its lead's did not opens the
    // range at its median speed. A torpedo run already at CLOSE RAPIDLY is spared.
    if (RoleIs({combat::roleSupport, combat::roleScreen}) && lead != nullptr &&
        Engaged(division_) && !Engaged(*lead) && Stance() != combat::stanceCloseRapidly) {
        Set(combat::stanceIncrease, "selects INCREASE - SUPPORTING DD getting out of trouble");
        division_.Closing = false;
        division_.Speed = division_.MedianSpeed();
    }
    DestroyerFrustratedHold();
    NotTooClose();
    LightDamage();
    if (Stance() > combat::stanceIncrease && division_.Role != combat::roleCore) {
        // Uses a_, the nearest heavy ship or transport, and closes on it only if it is not a
        // capital ship.
        KeepDesiredRange(kDestroyerDesiredMargin, a_, TCloseTest::NotCapital);
    }
    // capitalOnly drops a transport held in a_, and the coin makes this rule fire at most half as
    // often as for the capital ships.
    EnemyFire(a_, kLightFireLimit, true, true);
    if (Random(kHeavyFireRoundsDice) + kHeavyFireRoundsBase < flag_.RoundsFiredAtMeThisMinute &&
        Stance() != combat::stanceDisengage) {
        Set(combat::stanceIncrease, "selects INCREASE on being under heavy fire");
    }
    FlagshipStunned();
    EnemyTooClose(kTooCloseNightYards);
    // Getting too close to the enemy's light forces.
    if (b_ != nullptr && rangeB_ < kDestroyerTooCloseYards && enemy_.Afloat(*b_) &&
        designs::IsOneOf(enemy_.Type(*b_), {TShipType::DD, TShipType::CL}) &&
        Random(kDestroyerTooCloseDice) < kDestroyerTooCloseChance) {
        Set(combat::stanceIncrease, "selects INCREASE on getting too close ", b_);
        division_.ThreatShip = core::IdOf(b_);
    }
    // Far from their charge, supporting destroyers fall back on it.
    if (RoleIs({combat::roleSupport, combat::roleScreen}) && LeadBeyond(kSupportLostYards) &&
        StanceIs({combat::stanceHold, combat::stanceClose, combat::stanceCloseRapidly})) {
        Set(combat::stanceIncrease);
    }
}

void TStanceSelection::DestroyerOutnumbered() {
    // Skipped for an enemy not outnumbered, a withdrawal mission, a cautious flotilla that fails
    // the minutes roll, a division with a lead and no attack under way, a scout, or no enemy at
    // all.
    if (!EnemyOutnumbered() || mission_ == combat::missionWithdrawal ||
        (mission_ == combat::missionCautious &&
         division_.MinutesInCombat >= Random(kCautiousDestroyerMinutes)) ||
        (division_.LeadDiv && !division_.Attacking) || division_.Role == combat::roleScout ||
        b_ == nullptr) {
        return;
    }
    if (IsType(*b_, TShipType::DD) && rangeB_ < kTooCloseYards) {
        // The dash roll is drawn before Night is tested. By day a failed dash still closes; at
        // night a coin toss decides whether to close.
        if (Random(kDashDice) < kDashChance && !Night()) {
            Set(combat::stanceCloseRapidly,
                "selects CLOSE RAPIDLY on enemy is outnumbered - DD attack");
        } else if (!Night() || Random(100) < kEvenChancePercent) {
            Set(combat::stanceClose, "selects CLOSE on enemy is outnumbered");
        }
    } else if (division_.Role == combat::roleIndependent && Random(100) < kEvenChancePercent) {
        Set(combat::stanceClose, "selects CLOSE on enemy is outnumbered");
    }
}

bool TStanceSelection::DestroyerForceWithdrawal() {
    const TDivision* lead = Lead();
    const bool flotillaAttack = force_ != nullptr && force_->FlotillaAttack;
    // Acts only for AI divisions with a withdrawal level of at least 1, when the lead is
    // disengaging or the force has ordered a flotilla attack.
    if (withdrawal_ < 1 || humanSide_ ||
        !((lead != nullptr && lead->TacticalStance == combat::stanceDisengage) || flotillaAttack)) {
        return false;
    }
    // A division whose flagship is not a destroyer, or that has no torpedoes left, withdraws as a
    // light role would.
    if (flag_.ShipType != TShipType::DD || !HasTorpedoes(division_)) {
        return FollowForceWithdrawal(false, true);
    }
    // With torpedoes left, the flotilla covers the heavy ships' retreat by an attack.
    if (b_ != nullptr && IsCapital(*b_) && rangeB_ < kTooCloseYards &&
        Random(kCoveringAttackDice) < kCoveringAttackChance && CapitalShipNearby()) {
        division_.TorpedoAttackTarget = b_->Id;
        Set(combat::stanceCloseRapidly, "selects CLOSE RAPIDLY on DD Torpedo covering attack");
        return true;
    }
    return false;
}

bool TStanceSelection::CapitalShipNearby() const {
    return std::any_of(world_.Ships.begin(), world_.Ships.end(), [&](const auto& ship) {
        // Counts any ship of our side other than the flagship, with a capital type index, not
        // sinking or sunk, within 15,000 yards of the flagship.
        return ship->Side == flag_.Side && ship.get() != &flag_ &&
               designs::TypeIndex(ship->ShipType) <= designs::TypeIndex(TShipType::CA) &&
               !ship->IsSinkingOrSunk() && RangeTo(*ship) < kLightShipsSupportYards;
    });
}

void TStanceSelection::DestroyerTorpedoAttack() {
    // Transports are candidates alongside the heavy types.
    a_ = NearestEnemy(context_, flag_,
                      {TShipType::BB, TShipType::BC, TShipType::B, TShipType::CA, TShipType::TR});
    const bool flotillaAttack = force_ != nullptr && force_->FlotillaAttack;
    if (a_ == nullptr) {
        return;
    }
    const int range = RangeTo(*a_);
    // Astern of a fast ship, or far off, the destroyers have no attack to make.
    if (((AbaftBeamOf(*a_) && enemy_.DesignSpeed(*a_) >= kOutrunKnots) ||
         range >= Random(kAttackRangeSteps) * kAttackRangeStep + kAttackRangeBase) &&
        !flotillaAttack) {
        if (Stance() != combat::stanceCloseRapidly) {
            division_.TorpedoAttackTarget = {};
        }
        return;
    }
    // An attack needs one trigger: a roll of Random(100) at or below 5, a target already recorded,
    // a coin toss under a flotilla attack order, or a target more than half damaged on a roll
    // below 30. Torpedoes must also reach, by the year or inside 6,000 yards, and some must
    // remain.
    if ((Random(100) <= kAttackOnChancePercent || division_.TorpedoAttackTarget ||
         (flotillaAttack && Random(100) < kEvenChancePercent) ||
         (enemy_.DamagePercentage(*a_) > kCrippledEnemyPercent &&
          Random(100) < kCrippledAttackPercent)) &&
        (world_.ScenarioYear() > kModernTorpedoYear || range < kShortTorpedoYards) &&
        HasTorpedoes(division_)) {
        AttackWithTorpedoes(*a_);
    }
}

void TStanceSelection::AttackWithTorpedoes(TFightingShip& target) {
    // The recorded target keeps the attack going in later selections, since an existing
    // TorpedoAttackTarget is itself a trigger.
    division_.TorpedoAttackTarget = target.Id;
    division_.Attacking = true;
    Set(combat::stanceCloseRapidly, "selects CLOSE RAPIDLY on torpedo attack Target: ", &target);
}

void TStanceSelection::DestroyerFrustratedHold() {
    // Only an independent flotilla left at HOLD with a heavy ship in a_ gets here, and only when
    // FrustratedClose did not close.
    if (Stance() != combat::stanceHold || division_.Role != combat::roleIndependent ||
        a_ == nullptr || FrustratedClose(*a_)) {
        return;
    }
    const int range = RangeTo(*a_);
    // A slow heavy ship with the flotilla ahead of her beam invites an attack.
    if (IsCapital(*a_) && !AbaftBeamOf(*a_) &&
        enemy_.MaxSpeed(*a_) + kSpeedAdvantageKnots < flag_.CurrentMaxSpeed() &&
        range < kAttackCloseYards &&
        Random(100) < static_cast<int>(division_.Ships.size()) + kAttackEagerness &&
        HasTorpedoes(division_)) {
        // When the torpedoes cannot reach for the year, nothing is done; the else-if branch below
        // is not taken either.
        if (world_.ScenarioYear() > kModernTorpedoYear || range < kShortTorpedoYards) {
            AttackWithTorpedoes(*a_);
        }
    } else if ((cautious_ && Random(100) < kEvenChancePercent) ||
               (mission_ != combat::missionAggressive && Random(100) < kSecondThoughtsPercent)) {
        Set(combat::stanceIncrease, "selects INCREASE on frustrated hold");
    }
}

// ---- The auxiliaries' selector

void TStanceSelection::Auxiliary() {
    if (division_.IsNeutral()) {
        // A neutral division keeps its stance; only the constructor's resets apply to it.
        return;
    }
    if (!InSight()) {
        NoEnemy(false);
        return;
    }
    enemyStrength_ = EnemyStrength(context_, flag_, cautious_, kUnlimitedRange);
    ownStrength_ = OwnStrength(context_, flag_, kUnlimitedRange);
    b_ = NearestEnemy(context_, flag_);
    rangeB_ = b_ != nullptr ? RangeTo(*b_) : 0;
    const bool transport = designs::IsOneOf(flag_.ShipType, {TShipType::TR, TShipType::AV});
    // Transports and the AV type start by opening the range; other auxiliaries hold.
    Set(transport ? combat::stanceIncrease : combat::stanceHold);
    // Minesweepers run from anything big; transports from any warship near.
    if (flag_.ShipType == TShipType::MS && core::IsOpponent(division_.Side)) {
        const TFightingShip* largest =
            world_.FindShip(world_.Sides[static_cast<std::size_t>(division_.Side)].ImportantEnemy);
        if (largest != nullptr && enemy_.Displacement(*largest) > kSweepersFleeTons &&
            RangeTo(*largest) < kAuxiliaryFleeYards) {
            Set(combat::stanceDisengage, "Minesweepers select DISENGAGE on sighted superior enemy");
            return;
        }
    }
    // A transport flees any nearest enemy that is not itself a transport inside 20,000 yards, and
    // the selection ends.
    if (transport && b_ != nullptr && rangeB_ < kAuxiliaryFleeYards &&
        !IsType(*b_, TShipType::TR)) {
        Set(combat::stanceDisengage, "Transports select DISENGAGE on sighted superior enemy");
        return;
    }
    if (EnemyOutnumbered() && mission_ != combat::missionWithdrawal &&
        (mission_ != combat::missionCautious ||
         division_.MinutesInCombat <= kCautiousCombatMinutes) &&
        b_ != nullptr) {
        // Against an outnumbered enemy an auxiliary never closes; it only holds or opens the
        // range.
        if (Random(kAuxiliaryHoldDice) > kAuxiliaryHoldAbove) {
            Set(combat::stanceHold, "selects HOLD on enemy is outnumbered - Aux avoid");
        } else {
            Set(combat::stanceIncrease, "selects INCREASE on enemy is outnumbered - Aux avoid");
        }
    }
    const TDivision* lead = Lead();
    if (withdrawal_ > 0 && !humanSide_ && lead != nullptr &&
        lead->TacticalStance == combat::stanceDisengage && FollowForceWithdrawal(false, true)) {
        return;
    }
    Outnumbered(false);
    // Under cruiser fire an auxiliary opens the range.
    if (flag_.BiggestCalibreTargetingMe > kAuxiliaryShellInches) {
        Set(combat::stanceIncrease);
        division_.Closing = false;
    }
    LightDamage();
    AuxiliaryThreat();
    DestroyerTorpedoThreat(kDestroyerThreatYards, true);
}

void TStanceSelection::AuxiliaryThreat() {
    TFightingShip* threat = NearestThreat(context_, flag_);
    int range = 0;
    if (!ThreatInReach(threat, range)) {
        return;
    }
    // Unlike the warships, an auxiliary uses a fixed 8,000-yard torpedo distance with no roll.
    if (IsType(*threat, TShipType::DD) && range < kAuxiliaryTorpedoThreatYards) {
        TurnAwayFrom(combat::stanceAvoidTorpedoAttack, *threat);
    } else if (!division_.Closing) {
        TurnAwayFrom(combat::stanceAvoidThreat, *threat);
    }
}

// ---- The choice of selector

void SelectStance(const TDecisionContext& context, TDivision& division) {
    const TFightingShip* flag = division.Flagship();
    // Returns before constructing the selection, whose constructor dereferences the flagship.
    if (flag == nullptr) {
        context.Note(division, "Warning, no flagship!: Div := " + division.DivisionName);
        return;
    }
    // A missing force is only noted; the selection still runs.
    if (!division.Force) {
        context.Note(division, "Warning! " + division.DivisionName + " has no force!");
    }
    TStanceSelection selection(context, division);
    // The selector is chosen by the flagship's own ShipType. BB, BC, B and CA go to Capital, CL to
    // Cruiser, DD to Destroyer, and every other type to Auxiliary.
    switch (flag->ShipType) {
    case TShipType::BB:
    case TShipType::BC:
    case TShipType::B:
    case TShipType::CA:
        selection.Capital();
        break;
    case TShipType::CL:
        selection.Cruiser();
        break;
    case TShipType::DD:
        selection.Destroyer();
        break;
    default:
        selection.Auxiliary();
        break;
    }
}

} // namespace tarnwake::ai
