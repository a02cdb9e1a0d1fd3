/*
 * Runs each force's minute: counts down its turn-away timer, moves its waypoints on, now and then
 * weighs its strength against the known enemy to raise its withdrawal level, and for
 * computer-commanded forces decides whether the destroyer flotillas attack. Reassess and
 * FlotillaOrders both draw from the world's random generator, so the order of the checks fixes the
 * sequence of draws. The withdrawal level raised here both slows further tiring and feeds the
 * flotillas' cover chance.
 */
#include "ai/ForceOrders.h"

#include "ai/DecisionContext.h"
#include "ai/EnemyKnowledge.h"
#include "ai/Measures.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "core/Random.h"
#include "engine/BattleState.h"

#include <algorithm>

namespace tarnwake::ai {

using combat::TDivision;
using combat::TFightingShip;
using combat::TForce;
using designs::TShipType;

namespace {

constexpr int kPercent = 100;
// One minute in four the force weighs its situation.
constexpr int kReassessRoll = 8;
constexpr int kReassessChance = 2;
constexpr int kLongFightMinutes = 30;
constexpr int kOutgunned = 20;
constexpr int kCautiousOutgunned = 20;
constexpr int kWithdrawingOutgunned = 10;
constexpr double kSomewhatStronger = 1.2;
constexpr double kMuchStronger = 1.5;
constexpr double kTwiceAsStrong = 2.0;
constexpr int kAggressiveLongFight = 10;
constexpr int kAggressiveLowAmmo = 15;
constexpr int kAggressiveAmmo = 40;
constexpr int kLongFight = 20;
constexpr int kLowAmmo = 20;
constexpr int kAmmo = 50;
// The odds against tiring by mission: the cautious tire sooner, the aggressive later.
constexpr int kCautiousOdds = 150;
constexpr int kWithdrawalOdds = 100;
constexpr int kAggressiveOdds = 300;
constexpr int kOrdinaryOdds = 200;
// A gale wears a force down too.
constexpr int kGaleWind = 9;
constexpr int kGaleOdds = 300;
// Flotilla attacks: one in five minutes an attack is called off; a force that has ended
// attacks orders another ever more rarely.
constexpr int kCallOffPercent = 20;
constexpr int kAttackAgainBase = 100;
constexpr int kAttackAgainStep = 60;
constexpr int kAttackAgainChance = 10;
constexpr int kCoverPerFatigue = 10;
constexpr int kCoverMost = 50;
constexpr int kCoverBase = 10;
constexpr int kAttackRangeYards = 20000;

// True when `type` comes no later than `last` in the design type order; types up to B count as
// heavy, up to CA as capital.
bool UpTo(TShipType type, TShipType last) {
    return designs::TypeIndex(type) <= designs::TypeIndex(last);
}

// The force weighs what it knows of the enemy against itself, and may tire.
void Reassess(const TDecisionContext& context, TForce& force) {
    engine::TBattleState& world = context.World;
    core::TRandomGenerator& random = world.Random();
    int ammo = 0;
    bool longFight = false;
    int own = 0;
    int ownHeavy = 0;
    int ownCapital = 0;
    for (const TDivision* d : force.Divisions) {
        if (!d->HasShips()) {
            continue;
        }
        ammo += AmmoLevel(*d);
        longFight = longFight || (UpTo(d->Flagship()->ShipType, TShipType::CA) &&
                                  d->MinutesInCombat > kLongFightMinutes);
        for (const TFightingShip* s : d->Ships) {
            // A land target counts 1, whatever its value.
            own += s->IsLandTarget() ? 1 : CombatStrength(*s);
            ownHeavy += UpTo(s->ShipType, TShipType::B) ? 1 : 0;
            ownCapital += UpTo(s->ShipType, TShipType::CA) ? 1 : 0;
        }
    }
    // Divisions without ships add 0 but still count in the mean; AssessForces skips forces with no
    // divisions, so the divisor is never zero.
    ammo /= static_cast<int>(force.Divisions.size());
    int enemy = 0;
    int enemyHeavy = 0;
    int enemyCapital = 0;
    for (const TFightingShip* e : combat::ShipsNamed(world, force.KnownEnemies)) {
        const TShipType type = context.Enemy.Type(*e);
        enemyHeavy += UpTo(type, TShipType::B) ? 1 : 0;
        enemyCapital += UpTo(type, TShipType::CA) ? 1 : 0;
        enemy += context.Enemy.CombatStrength(*e);
    }
    const int mission = force.Mission;
    // Worked: ordinary mission, own 100 against enemy 160, 2 heavy ships against 4, ammo 45: +20
    // heavy, +20 past 1.2, +20 past 1.5 and +20 low ammo give 80; at withdrawal level 1 that
    // halves to 40, and Random(200) must fall below it.
    int d = 0;
    if (ownHeavy + 1 < enemyHeavy) {
        d += kOutgunned;
    }
    if (ownHeavy == 0 && ownCapital + 1 < enemyCapital) {
        d += kOutgunned;
    }
    // Only cautious and withdrawing forces pay for being merely weaker; a withdrawing one pays 30.
    if ((mission == combat::missionCautious || mission == combat::missionWithdrawal) &&
        own < enemy) {
        d +=
            kCautiousOutgunned + (mission == combat::missionWithdrawal ? kWithdrawingOutgunned : 0);
    }
    d += own * kSomewhatStronger < enemy ? kOutgunned : 0;
    d += enemy > own * kMuchStronger ? kOutgunned : 0;
    d += own * kTwiceAsStrong < enemy ? kOutgunned : 0;
    // A clear advantage takes the score back down.
    d -= own > enemy * kSomewhatStronger ? kOutgunned : 0;
    d -= own > enemy * kMuchStronger ? kOutgunned : 0;
    if (mission == combat::missionAggressive) {
        d += (longFight ? kAggressiveLongFight : 0) +
             (ammo < kAggressiveAmmo ? kAggressiveLowAmmo : 0);
    } else {
        d += (longFight ? kLongFight : 0) + (ammo < kAmmo ? kLowAmmo : 0);
    }
    const int odds = mission == combat::missionCautious     ? kCautiousOdds
                     : mission == combat::missionWithdrawal ? kWithdrawalOdds
                     : mission == combat::missionAggressive ? kAggressiveOdds
                                                            : kOrdinaryOdds;
    // Each level already reached divides the score, so every further step is harder to earn.
    d /= force.WithdrawalLevel + 1;
    if (random.Random(odds) < d) {
        ++force.WithdrawalLevel;
    }
    const int wind = world.Environment.WindForce;
    // Wind 11 needs Random(300) below 2; a gale may tire a force whatever the fight.
    if (wind > kGaleWind && random.Random(kGaleOdds) < wind - kGaleWind) {
        ++force.WithdrawalLevel;
    }
}

// A destroyer threat the flagship's division cannot outrun, close aboard: the flotillas go in.
bool FlotillasMustAttack(const TDecisionContext& context, const TDivision& flagDivision) {
    const TFightingShip& flag = *flagDivision.Flagship();
    const TFightingShip* threat = context.World.FindShip(flagDivision.ThreatShip);
    const auto sighted = combat::ShipsNamed(context.World, flag.Sighted);
    // Any sighted enemy within 20,000 yards will do; it need not be the threat ship.
    const bool enemyNear = std::any_of(sighted.begin(), sighted.end(), [&](const TFightingShip* e) {
        return e->Side != flag.Side &&
               context.World.SightingPairs.Range(flag, *e) < kAttackRangeYards;
    });
    // The threat must be of the flagship's type or earlier in the type order, and at least as fast
    // as the division's median speed.
    return enemyNear && threat != nullptr && UpTo(context.Enemy.Type(*threat), flag.ShipType) &&
           threat->CurrentSpeed >= flagDivision.MedianSpeed();
}

void FlotillaOrders(const TDecisionContext& context, TForce& force) {
    core::TRandomGenerator& random = context.World.Random();
    // An attack ended by this roll counts towards FlotillaAttackCount, which makes a new one rarer
    // below.
    if (force.FlotillaAttack && random.Random(kPercent) < kCallOffPercent) {
        force.FlotillaAttack = false;
        ++force.FlotillaAttackCount;
    }
    TDivision* flagDivision = force.FlagDivision();
    if (flagDivision == nullptr) {
        return;
    }
    const int n = force.FlotillaAttackCount;
    // After one ended attack the roll is Random(160) below 10, after two Random(220); failing it
    // returns before both the cover and the threat checks.
    if (n > 0 && random.Random(n * kAttackAgainStep + kAttackAgainBase) >= kAttackAgainChance) {
        return;
    }
    const int fatigue = force.WithdrawalLevel;
    // Fatigue 3 gives 30 + 10 = 40 under Random(100); from fatigue 5 the bar stays at 60.
    if (fatigue > 0 && flagDivision->TacticalStance == combat::stanceDisengage &&
        random.Random(kPercent) < std::min(fatigue * kCoverPerFatigue, kCoverMost) + kCoverBase) {
        // The destroyers cover the retreat.
        force.FlotillaAttack = true;
    }
    // Checked after the cover roll; either may set the attack, and neither clears it.
    if (FlotillasMustAttack(context, *flagDivision)) {
        force.FlotillaAttack = true;
    }
}

} // namespace

bool UnderComputerControl(const TForce& force) {
    return force.AIControl || force.ComputerCommanded;
}

void AssessForces(const TDecisionContext& context) {
    for (const auto& owned : context.World.Forces) {
        TForce& force = *owned;
        // Counted down for every force, empty or not, and held at 0.
        force.TimeToTurnAway = std::max(0, force.TimeToTurnAway - 1);
        if (force.Divisions.empty()) {
            continue;
        }
        // A division that has reached its waypoint makes for the next.
        force.AdvanceWaypoints(context.World);
        const TFightingShip* flag =
            force.FlagDivision() != nullptr ? force.CachedFlagship() : nullptr;
        // The roll is drawn for every force with divisions before the flagship is checked, so the
        // random sequence does not depend on flagship state.
        if (context.World.Random().Random(kReassessRoll) < kReassessChance && flag != nullptr &&
            !flag->IsLandTarget()) {
            Reassess(context, force);
        }
        // Forces under neither flag are reassessed but get no flotilla orders.
        if (UnderComputerControl(force)) {
            FlotillaOrders(context, force);
        }
    }
}

} // namespace tarnwake::ai
