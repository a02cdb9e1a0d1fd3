#pragma once

#include "results/BattleScore.h"

#include <QDialog>

class QLabel;
class QTreeWidget;

namespace tarnwake::engine {
class TBattleState;
}

namespace tarnwake::ui {

// "Statistics": every ship that took part (and every submarine), what it suffered, fired and
// scored, sorted by any column; the sides' totals as the results window gave them, and the
// heavy and medium hits each side scored.
class TdlgStats : public QDialog {
    Q_OBJECT
public:
    enum TColumn {
        colDivision,
        colShip,
        colStatus,
        colDamagePoints,
        colRoundsFired,
        colAmmo,
        colHitsScored,
        colHitPercent,
        colHeavyHits,
        colMediumHits,
        colLightHits,
        colTorpedoHits,
        colSurvivorsSaved,
        colCount
    };

    TdlgStats(const engine::TBattleState& world, const results::TBattleScore& score,
              QWidget* parent = nullptr);

    QTreeWidget* List() const { return list_; }
    QString SortCaption() const;
    // The whole table as tab-separated lines, headers first: what "Copy to clipboard" copies.
    QString TableText() const;

public slots:
    void SortBy(int column);
    void CopyToClipboard();

private:
    QTreeWidget* list_ = nullptr;
    QLabel* sortedBy_ = nullptr;
    int sortColumn_ = colDamagePoints;
    bool ascending_ = false;
};

} // namespace tarnwake::ui
