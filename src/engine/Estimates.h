#pragma once

#include "core/Messages.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnwake::combat {
class TFightingShip;
}

namespace tarnwake::engine {

class TBattleState;

// What the engine tells the windows, and the computer judging enemy fire, of what a ship's guns
// would do this minute. Each estimate is a query: it draws none of the battle's dice and
// changes nothing in it, so that looking never changes the game.

// A message the rules raised while an estimate was worked out (missing gun data, a modifier
// out of bounds). An estimate shows it to nobody and marks nothing as reported: the fire phase
// raises it, once, when the guns fire.
struct TEstimateWarning {
    core::TMessageKind Kind = core::TMessageKind::Warning;
    std::string Text;
};

// What a ship's guns of one level would do against their present target this minute: the hit
// chance per round with the reason of every modifier, and the rate of fire per gun.
struct TGunneryEstimate {
    const combat::TFightingShip* Target = nullptr;
    int RangeYards = 0;
    double HitChance = 0.0; // percent per round
    double RateOfFire = 0.0;
    std::vector<std::string> Reasons;
    std::vector<TEstimateWarning> Warnings;
};
// None without a target or guns.
std::optional<TGunneryEstimate> EstimateGunnery(const TBattleState& world,
                                                const combat::TFightingShip& ship, int level);

// The hit chance per round, in percent, of the ship's main guns against her main target this
// minute, for the computer's judgement of enemy fire.
struct THitChanceEstimate {
    double HitChance = 0.0;
    std::vector<TEstimateWarning> Warnings;
};
// None without a target or main guns.
std::optional<THitChanceEstimate> MainGunHitChance(const TBattleState& world,
                                                   const combat::TFightingShip& ship);

} // namespace tarnwake::engine
