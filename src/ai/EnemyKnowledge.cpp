/*
 * Answers the enemy-knowledge questions with each ship's true state, read straight from her fields
 * or from the engine's sighting, estimate and fire rules and the world's targeting and division
 * records. The two free functions give the same measures for own ships, and TFullKnowledge
 * forwards to them so both sides are measured alike.
 */
#include "ai/EnemyKnowledge.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "engine/BattleState.h"
#include "engine/Estimates.h"
#include "engine/phases/FirePhase.h"
#include "engine/phases/Sighting.h"
#include "results/ShipValue.h"

namespace tarnwake::ai {

using combat::TFightingShip;

int CombatStrength(const TFightingShip& ship) {
    return results::CurrentValue(ship);
}

// A sinking or sunk ship fails at once; otherwise one working turret gun, or one secondary on
// either side, is enough.
bool CanStillFight(const TFightingShip& ship) {
    return !ship.IsSinkingOrSunk() &&
           (ship.TotalTurretGuns(true) > 0 ||
            ship.CurrentSecondariesPort + ship.CurrentSecondariesStarboard > 0);
}

designs::TShipType TFullKnowledge::Type(const TFightingShip& enemy) const {
    return enemy.ShipType;
}

int TFullKnowledge::SightingLevel(const TFightingShip& enemy) const {
    return enemy.SightingLevel;
}

int TFullKnowledge::Displacement(const TFightingShip& enemy) const {
    return enemy.Displacement;
}

// The design figure, where MaxSpeed gives the current one.
int TFullKnowledge::DesignSpeed(const TFightingShip& enemy) const {
    return enemy.Speed;
}

int TFullKnowledge::MainCalibre(const TFightingShip& enemy) const {
    return enemy.Calibre[designs::kMainGuns];
}

std::string TFullKnowledge::Description(const TFightingShip& enemy) const {
    return enemy.IdentifiedName();
}

bool TFullKnowledge::Afloat(const TFightingShip& enemy) const {
    return !enemy.IsSinkingOrSunk();
}

bool TFullKnowledge::CanFight(const TFightingShip& enemy) const {
    return CanStillFight(enemy);
}

int TFullKnowledge::DamagePercentage(const TFightingShip& enemy) const {
    return enemy.DamagePercentage();
}

int TFullKnowledge::CombatStrength(const TFightingShip& enemy) const {
    return ai::CombatStrength(enemy);
}

int TFullKnowledge::MaxSpeed(const TFightingShip& enemy) const {
    return enemy.CurrentMaxSpeed();
}

int TFullKnowledge::VisibilityRange(const TFightingShip& enemy) const {
    return engine::VisibilityRange(world_, enemy);
}

int TFullKnowledge::Course(const TFightingShip& enemy) const {
    return enemy.Course();
}

// The world's record of her main battery's target.
const TFightingShip* TFullKnowledge::GunTarget(const TFightingShip& enemy) const {
    return world_.TargetOf(enemy, combat::batteryMain);
}

double TFullKnowledge::HitChance(const TFightingShip& enemy) const {
    // The estimate may be absent when she has no target this minute; the chance is then 0.
    const auto estimate = engine::MainGunHitChance(world_, enemy);
    return estimate ? estimate->HitChance : 0.0;
}

int TFullKnowledge::DivisionStance(const TFightingShip& enemy) const {
    // A ship in no division answers -1.
    const combat::TDivision* division = world_.DivisionOfShip(&enemy);
    return division != nullptr ? division->TacticalStance : -1;
}

TFightingShip* TFullKnowledge::MainEnemy(const TFightingShip& own) const {
    return engine::GetMainEnemy(world_, own);
}

} // namespace tarnwake::ai
