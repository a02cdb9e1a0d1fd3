/*
 * Scores a battle from the state, which it only reads, and renders the score as the results text.
 * ScoreBattle first fills each side's table from the ships afloat, the sunk ships and the
 * submarines, summing the damage value each side suffered. With points, it then adds survivors and
 * objectives and credits each side with the damage its enemy suffered beyond the enemy's damage at
 * start. It also applies the player's realism reduction and names the victor and level.
 * ResultsText lays the tables out and adds the point lines and a possible Red Cross notice.
 */
#include "results/BattleScore.h"

#include "campaign/Submarine.h"
#include "combat/FightingShip.h"
#include "core/Random.h"
#include "core/Rounding.h"
#include "engine/BattleState.h"
#include "engine/entities/Objective.h"
#include "results/ShipValue.h"

#include <algorithm>

namespace tarnwake::results {

using designs::TShipType;

namespace {

// Indices into kTypeColumns and kDamageRows; they must stay in step with those arrays.
constexpr int kAuxiliaryColumn = 7;
constexpr int kSubmarineColumn = 9;
constexpr int kSunkRow = 4;
// A lost submarine's worth to the enemy: less for the boats that carry few torpedoes.
constexpr int kLostSubmarineValue = 1000;
constexpr int kLostSmallSubmarineValue = 500;
constexpr int kSmallSubmarineType = 2;

// Victory levels: the winner's total as a percentage of the loser's start value.
constexpr std::int64_t kLeastForALevel = 101;
// The percentage taken when the loser's start value is below 1, which makes every level reached
// that way Major.
constexpr std::int64_t kPercentWithoutValue = 100'000;
// Under 11 percent is Marginal, 11 to 29 is Minor, and 30 or more is Major: 150 points against a
// start value of 1000 is 15 percent, Minor.
constexpr std::int64_t kMinorFrom = 11;
constexpr std::int64_t kMajorFrom = 30;

constexpr int kRearAdmiralPercent = 90;
constexpr int kCaptainPercent = 80;

// The Red Cross hears of survivors left behind one time in five, and names the cruelty it
// heard of by another roll.
constexpr int kRedCrossChance = 20;
// A second roll above this picks the sped-away wording, otherwise the machine-gun one.
constexpr int kSpedAwayAbove = 39;

// The table column of a ship type; -1 for a type the table leaves out.
int TypeColumn(TShipType type) {
    // Armed merchant cruisers and transports share the AUX column. Seaplane carriers get -1 and so
    // appear in no column, though CountShip still adds their damage value.
    switch (type) {
    case TShipType::BB:
        return 0;
    case TShipType::BC:
        return 1;
    case TShipType::B:
        return 2;
    case TShipType::CA:
        return 3;
    case TShipType::CL:
        return 4;
    case TShipType::DD:
        return 5;
    case TShipType::MS:
        return 6;
    case TShipType::AMC:
    case TShipType::TR:
        return kAuxiliaryColumn;
    case TShipType::LT:
        return 8;
    case TShipType::AV:
        return -1;
    }
    return -1;
}

// Objectives still open when the game ends: one to lose no more than so many has been held,
// any other has failed.
int FinalStatus(const engine::TObjectiveCondition& objective) {
    // A settled objective keeps its status; only a pending one is resolved here.
    if (objective.Status != engine::kObjectivePending) {
        return objective.Status;
    }
    return objective.Goal == engine::goalLoseNoMore ? engine::kObjectiveAccomplished
                                                    : engine::kObjectiveFailed;
}

std::string StatusWord(int status) {
    if (status == engine::kObjectiveAccomplished) {
        return "OK!";
    }
    // Any status other than these two, pending included, is shown as Pending.
    return status == engine::kObjectiveFailed ? "Failed!" : "Pending";
}

void CountShip(const combat::TFightingShip& ship,
               std::array<TSideScore, core::kOpponentCount>& sides) {
    // Ships of sides other than the two opponents score nothing.
    if (!core::IsOpponent(ship.Side)) {
        return;
    }
    TSideScore& side = sides[static_cast<std::size_t>(ship.Side)];
    const int column = TypeColumn(ship.ShipType);
    if (column >= 0) {
        // The row is the ship's damage state, which must be a valid index into kDamageRows.
        ++side.Ships[static_cast<std::size_t>(ship.DamageState())]
                    [static_cast<std::size_t>(column)];
    }
    side.DamageSuffered += DamageValue(ship);
}

// Survivors a side's ships picked up and still carry: every rescue from a wreck, own or
// enemy, whose rescuer is still afloat.
void CountSurvivors(const engine::TBattleState& world,
                    std::array<TSideScore, core::kOpponentCount>& sides) {
    for (const auto& wreck : world.SunkShips) {
        for (const combat::TRescue& rescue : wreck->Rescues) {
            const combat::TFightingShip* rescuer = world.FindShip(rescue.Rescuer);
            // Survivors go to the rescuer's side, whichever side the wreck was on. A rescue is
            // dropped when the rescuer went down with them, can no longer be found, is sinking or
            // sunk, or is on neither opposing side.
            if (rescue.LostWithRescuer || rescuer == nullptr || rescuer->IsSinkingOrSunk() ||
                !core::IsOpponent(rescuer->Side)) {
                continue;
            }
            sides[static_cast<std::size_t>(rescuer->Side)].SurvivorPoints += rescue.Picked;
        }
    }
}

void ScoreObjectives(const engine::TBattleState& world,
                     std::array<TSideScore, core::kOpponentCount>& sides) {
    for (const auto& objective : world.Objectives) {
        if (!core::IsOpponent(objective->Side)) {
            continue;
        }
        TSideScore& side = sides[static_cast<std::size_t>(objective->Side)];
        const int status = FinalStatus(*objective);
        const std::int64_t value = objective->PointValue;
        // A loss limit only costs points, losing its value when broken; any other objective only
        // earns its value when accomplished.
        if (objective->Goal == engine::goalLoseNoMore) {
            side.ObjectivePoints -= status == engine::kObjectiveFailed ? value : 0;
        } else {
            side.ObjectivePoints += status == engine::kObjectiveAccomplished ? value : 0;
        }
        // In a campaign, anything not accomplished also loses half its value, rounded toward zero.
        // A broken loss limit worth 100 costs 150 in all, and a failed objective worth 7 costs 3.
        if (world.Campaign && status != engine::kObjectiveAccomplished) {
            side.ObjectivePoints -= value / 2;
        }
        const std::string shown =
            (objective->Goal == engine::goalLoseNoMore ? "-" : "") + std::to_string(value);
        // In a campaign the enemy's objectives are listed without their description.
        if (world.Campaign && objective->Side != world.PlayerSide) {
            side.ObjectiveLines.push_back("Enemy objective   " + shown + "   " +
                                          StatusWord(status));
        } else {
            side.ObjectiveLines.push_back(objective->Description() + "   " + shown + "   " +
                                          StatusWord(status));
        }
    }
}

std::string TrimEnd(std::string text) {
    // Strips the padding that the table cells leave at the end of each line.
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

} // namespace

int SubmarineDamageValue(const campaign::TSubmarine& submarine) {
    if (submarine.Downtime != campaign::kSubmarineLost) {
        return 0;
    }
    return submarine.SubType == kSmallSubmarineType ? kLostSmallSubmarineValue
                                                    : kLostSubmarineValue;
}

std::string VictoryLevel(std::int64_t winnerTotal, std::int64_t loserStartValue) {
    if (winnerTotal < kLeastForALevel) {
        return "";
    }
    // In 128 bits, so that no figure of a hand-made scenario can overflow it.
    __extension__ using TWide = __int128;
    const TWide percent = loserStartValue < 1 ? TWide{kPercentWithoutValue}
                                              : TWide{winnerTotal} * 100 / loserStartValue;
    if (percent < kMinorFrom) {
        return "Marginal";
    }
    return percent < kMajorFrom ? "Minor" : "Major";
}

std::int64_t RealismTotal(std::int64_t total, int realismSetting) {
    // The admiral's setting and totals of 0 or less pass unchanged. The captain's setting takes 80
    // percent and any other setting 90, so 250 becomes 200 or 225.
    if (total <= 0 || realismSetting == engine::kRealismAdmiral) {
        return total;
    }
    const int percent =
        realismSetting == engine::kRealismCaptain ? kCaptainPercent : kRearAdmiralPercent;
    return core::RoundRatio(total * percent, 100);
}

TBattleScore ScoreBattle(const engine::TBattleState& world, bool withPoints) {
    TBattleScore score;
    score.WithPoints = withPoints;
    auto& sides = score.Sides;
    // Ships afloat and sunk are both counted, each in the row of its damage state.
    for (const auto& ship : world.Ships) {
        CountShip(*ship, sides);
    }
    for (const auto& ship : world.SunkShips) {
        CountShip(*ship, sides);
    }
    for (const auto& sub : world.Submarines) {
        if (!core::IsOpponent(sub->Side)) {
            continue;
        }
        TSideScore& side = sides[static_cast<std::size_t>(sub->Side)];
        const bool lost = sub->Downtime == campaign::kSubmarineLost;
        // A submarine is shown either as Undamaged or as Sunk, by whether she is lost.
        ++side.Ships[lost ? kSunkRow : 0][kSubmarineColumn];
        side.DamageSuffered += SubmarineDamageValue(*sub);
    }
    // Without points only the tables and the damage suffered are filled; the point fields, victor
    // and level keep their defaults.
    if (!withPoints) {
        return score;
    }
    CountSurvivors(world, sides);
    ScoreObjectives(world, sides);
    // Each side is credited with the damage its enemy suffered less the enemy's damage at start:
    // if side 1 suffered 900 and began with 200, side 0 gets 700.
    sides[0].DamagePoints = sides[1].DamageSuffered - world.Sides[1].DamageAtStart;
    sides[1].DamagePoints = sides[0].DamageSuffered - world.Sides[0].DamageAtStart;
    for (const core::TSideId s : core::kOpponents) {
        TSideScore& side = sides[static_cast<std::size_t>(s)];
        const TSideScore& enemy = sides[static_cast<std::size_t>(core::EnemyOf(s))];
        // The total adds objectives, damage points and survivors, then takes off the enemy's
        // damage points, so damage done and damage suffered both weigh in.
        side.ShipScore = side.DamagePoints - enemy.DamagePoints;
        side.Total =
            side.ObjectivePoints + side.DamagePoints + side.SurvivorPoints - enemy.DamagePoints;
    }
    // Only the player's side is reduced, and its realism line is set only when the reduction
    // changed the total.
    if (core::IsOpponent(world.PlayerSide)) {
        TSideScore& player = sides[static_cast<std::size_t>(world.PlayerSide)];
        const int realism = world.Rules.RealismSetting;
        const std::int64_t reduced = RealismTotal(player.Total, realism);
        if (reduced != player.Total) {
            player.RealismLine =
                realism == engine::kRealismCaptain ? kCaptainReduction : kRearAdmiralReduction;
            player.Total = reduced;
        }
    }
    // The loser is the other of the two sides. The level weighs the winner's total, after any
    // realism reduction, against the loser's start value.
    if (sides[0].Total != sides[1].Total) {
        score.Victor = sides[0].Total > sides[1].Total ? 0 : 1;
        const std::int64_t winnerTotal = sides[static_cast<std::size_t>(score.Victor)].Total;
        const std::int64_t loserStart =
            world.Sides[static_cast<std::size_t>(1 - score.Victor)].TotalValueAtStart;
        score.Level = VictoryLevel(winnerTotal, loserStart);
        score.VictorLine = "Victor: " + world.Sides[static_cast<std::size_t>(score.Victor)].Name +
                           (score.Level.empty() ? std::string() : " - " + score.Level + " victory");
    } else if (sides[0].Total != 0) {
        score.VictorLine = "Draw!";
    }
    return score;
}

std::string RedCrossNotice(const engine::TBattleState& world, core::TSideId side) {
    // Only the player's own side, when it is one of the two opponents, can earn a notice, and only
    // when RescueNoToAll is set.
    if (side != world.PlayerSide || !core::IsOpponent(side) || !world.RescueNoToAll) {
        return "";
    }
    // The dice are a local copy, so their rolls leave the generator held by the world untouched.
    core::TRandomGenerator dice = world.CosmeticGenerator();
    // The first roll lets the notice through only when it is below 20.
    if (dice.Random(100) >= kRedCrossChance) {
        return "";
    }
    const bool spedAway = dice.Random(100) > kSpedAwayAbove;
    if (side == core::sideFirst) {
        return spedAway ? "The international Red Cross is investigating reports that ships "
                          "under your command have cruelly sped away leaving shipwrecked "
                          "enemies to their fate!"
                        : "The international Red Cross is investigating reports that ships "
                          "under your command have callously machine-gunned enemy survivors "
                          "in the water!";
    }
    return spedAway ? "The international red cross is investigating reports that ships under "
                      "your command have cruelly sped away ignoring the plight of shipwrecked "
                      "enemies!"
                    : "The international red cross is investigating reports that ships under "
                      "your command have callously machine-gunned enemy survivors in the water!";
}

std::string ResultsText(const engine::TBattleState& world, const TBattleScore& score) {
    std::string text;
    for (const core::TSideId s : core::kOpponents) {
        const TSideScore& side = score.Sides[static_cast<std::size_t>(s)];
        text += world.Sides[static_cast<std::size_t>(s)].Name + "\n";
        std::string header = "State         ";
        // Each header cell is padded to at least four characters; a longer name is kept whole.
        for (const char* column : kTypeColumns) {
            std::string cell = column;
            cell.resize(std::max<std::size_t>(cell.size(), 4), ' ');
            header += cell;
        }
        text += TrimEnd(header) + "\n";
        for (std::size_t row = 0; row < kDamageRows.size(); ++row) {
            std::string line = kDamageRows[row];
            // Row labels are padded to 14 characters and each count to four, so the counts line up
            // under the header.
            line.resize(14, ' ');
            for (std::size_t column = 0; column < kTypeColumns.size(); ++column) {
                std::string cell = std::to_string(side.Ships[row][column]);
                cell.resize(4, ' ');
                line += cell;
            }
            text += TrimEnd(line) + "\n";
        }
        if (score.WithPoints) {
            text += "Points for damage to enemy ships: " + std::to_string(side.DamagePoints) + "\n";
            text += "Ship score: " + std::to_string(side.ShipScore) + "\n";
            for (const std::string& objective : side.ObjectiveLines) {
                text += objective + "\n";
            }
            // Survivor points, when there are any, take the place of the notice.
            const std::string notice = RedCrossNotice(world, s);
            if (side.SurvivorPoints > 0) {
                text +=
                    "Points for survivors picked up: " + std::to_string(side.SurvivorPoints) + "\n";
            } else if (!notice.empty()) {
                text += notice + "\n";
            }
            if (!side.RealismLine.empty()) {
                text += side.RealismLine + "\n";
            }
            text += "Total points: " + std::to_string(side.Total) + "\n";
        }
        text += "\n";
    }
    // The victor line appears only with points and only when it is not empty, so a game at 0 to 0
    // ends on the blank line.
    if (score.WithPoints && !score.VictorLine.empty()) {
        text += score.VictorLine + "\n";
    }
    return text;
}

} // namespace tarnwake::results
