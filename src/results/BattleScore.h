#pragma once

#include "core/Sides.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarnwake::campaign {
struct TSubmarine;
}
namespace tarnwake::engine {
class TBattleState;
}

namespace tarnwake::results {

// The rows and columns of a side's table of ships: each ship counts once, in the row of its
// damage state and the column of its type (armed merchant cruisers and transports under "AUX";
// seaplane carriers are not counted; submarines under "SS").
inline constexpr std::array<const char*, 5> kDamageRows = {"Undamaged", "Light damage",
                                                           "Medium damage", "Heavy damage", "Sunk"};
inline constexpr std::array<const char*, 10> kTypeColumns = {"BB", "BC", "B",   "CA", "CL",
                                                             "DD", "MS", "AUX", "LT", "SS"};
using TShipTable = std::array<std::array<int, kTypeColumns.size()>, kDamageRows.size()>;

// The realism settings as the score reads them: anything else counts as the middle one.
inline constexpr const char* kRearAdmiralReduction = "Rear admiral's mode, VPs reduced by 10%";
inline constexpr const char* kCaptainReduction = "Captains's mode, VPs reduced by 20%";

// What one side earned.
struct TSideScore {
    TShipTable Ships{};
    std::int64_t DamageSuffered = 0; // the enemy's damage value of this side's ships (L)
    std::int64_t DamagePoints = 0;   // for damage done to the enemy in the battle (D)
    std::int64_t ObjectivePoints = 0;
    std::int64_t SurvivorPoints = 0; // survivors aboard the side's ships afloat (R)
    std::int64_t ShipScore = 0;      // own damage points less the enemy's
    std::int64_t Total = 0;          // after the realism reduction
    // Each objective as the results list it: description, value and status.
    std::vector<std::string> ObjectiveLines;
    // The realism line under the player's side; empty when nothing was reduced.
    std::string RealismLine;
};

// Who won a battle, and by how much: a function of the state alone, which it only reads.
struct TBattleScore {
    bool WithPoints = true;
    std::array<TSideScore, core::kOpponentCount> Sides;
    // The winner (the larger total), or none for equal totals.
    int Victor = -1;
    std::string Level; // "Marginal", "Minor", "Major", or empty
    // "Victor: <side> - <level> victory", "Draw!", or empty when both totals are 0.
    std::string VictorLine;
};

// The score of the battle as the state stands. Objectives still open count as they will when
// the game ends by its rules (a "lose no more than" held, any other failed). Without points
// (the player ended the game early) only the tables are filled.
TBattleScore ScoreBattle(const engine::TBattleState& world, bool withPoints = true);

// What a lost submarine is worth to the enemy (nothing while she is not lost): less for the
// boats that carry few torpedoes.
int SubmarineDamageValue(const campaign::TSubmarine& submarine);

// The level of a victory: the winner's total against what the loser's ships were worth at the
// start. Empty for a winner with 100 points or less.
std::string VictoryLevel(std::int64_t winnerTotal, std::int64_t loserStartValue);

// A total after the player's realism setting: 90% in rear admiral's mode and 80% in captain's
// mode, rounded half to even; totals of 0 or less stay as they are.
std::int64_t RealismTotal(std::int64_t total, int realismSetting);

// The Red Cross notice a player may earn by leaving enemy survivors in the water (empty when
// none), drawn on a copy of the cosmetic generator: the notice shows, it changes nothing.
std::string RedCrossNotice(const engine::TBattleState& world, core::TSideId side);

// The results as text, for the headless runner: both tables, the point lines, the totals and
// the victor line, in the results window's words.
std::string ResultsText(const engine::TBattleState& world, const TBattleScore& score);

} // namespace tarnwake::results
