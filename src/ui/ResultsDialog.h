#pragma once

#include "results/BattleScore.h"
#include "results/HighScores.h"

#include <QDialog>
#include <QString>

class QLabel;
class QTreeWidget;

namespace tarnwake::engine {
class TBattleState;
}

namespace tarnwake::ui {

// "Scenario results - <title>": each side's ships by type and damage state, the points each
// earned, the previous high score, the totals and who won. Without points (the player ended
// the game early) only the tables and flags. "Details" opens the statistics.
class TdlgResults : public QDialog {
    Q_OBJECT
public:
    TdlgResults(const engine::TBattleState& world, const results::TBattleScore& score,
                const results::THighScores& previous, const QString& title,
                QWidget* parent = nullptr);

    const results::TBattleScore& Score() const { return score_; }
    QTreeWidget* Table(int side) const { return tables_[static_cast<std::size_t>(side)]; }

public slots:
    void ShowDetails();

private:
    const engine::TBattleState& world_;
    results::TBattleScore score_;
    std::array<QTreeWidget*, core::kOpponentCount> tables_{};
};

} // namespace tarnwake::ui
