/*
 * Builds the "Statistics" dialog: a header grid with each opposing side's points and the heavy and
 * medium hits it scored, and a sortable tree with one row per ship of an opposing side (afloat or
 * sunk) and one per submarine. Each numeric cell keeps its figure as item data beside its text,
 * and TStatsItem uses that data to sort numerically. SortBy keeps sortColumn_, ascending_, the
 * caption and the tree's order in step. TableText reads the rows back in their displayed order for
 * CopyToClipboard.
 */
#include "ui/StatsDialog.h"

#include "campaign/Submarine.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "engine/BattleState.h"
#include "results/BattleScore.h"
#include "results/ShipValue.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace tarnwake::ui {

namespace {

// Shown where a figure does not apply to a row; such cells get text only and no sort data, so
// TStatsItem orders them apart from the numbers.
constexpr const char* kNotApplicable = "N/A";
// Room added to the table's measured width in pixels so the widest layout still fits without a
// horizontal scroll bar.
constexpr int kWindowMargin = 40;
// Fixed starting height in pixels; only the width follows the table's contents.
constexpr int kWindowHeight = 560;

// Header texts in TColumn order, indexed by TColumn values (SortCaption uses sortColumn_), so the
// list must keep the enum's order and have colCount entries.
const QStringList kHeaders = {"Division",       "Ship",           "Status",      "Damage points",
                              "Rounds fired",   "Ammo remaining", "Hits scored", "Hit %",
                              "Heavy hits",     "Medium hits",    "Light hits",  "Torpedo hits",
                              "Survivors saved"};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A row sorts by the number each column holds (kept as the item's data), text otherwise.
class TStatsItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Qt calls this while sorting; it reads the tree's current sort column, or column 0 for an
    // item not in a tree. Two figures compare as doubles, so 9 sorts below 10, where text
    // comparison would put "10" first.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, Qt::UserRole);
        const QVariant theirs = other.data(column, Qt::UserRole);
        if (mine.isValid() && theirs.isValid()) {
            return mine.toDouble() < theirs.toDouble();
        }
        // A row with a figure counts as greater than one without, so in the default descending
        // order the N/A cells end up at the bottom.
        if (mine.isValid() != theirs.isValid()) {
            return theirs.isValid(); // rows without a figure ("N/A") sort first
        }
        // Only the division, ship and status columns reach here with both sides text-only; they
        // compare by the user's locale.
        return text(column).localeAwareCompare(other.text(column)) < 0;
    }
};

// Every numeric cell goes through here: the text is what is shown and copied, the value is what
// sorting uses, so the two may differ, e.g. value 75 with text "75%".
void SetNumber(QTreeWidgetItem& item, int column, double value, const QString& text) {
    item.setText(column, text);
    item.setData(column, Qt::UserRole, value);
    item.setTextAlignment(column, Qt::AlignRight);
}

// Integer figures use the same number as text and as sort value.
void SetNumber(QTreeWidgetItem& item, int column, std::int64_t value) {
    SetNumber(item, column, static_cast<double>(value), QString::number(value));
}

// Totals the four entries of a per-level array such as RoundsFired or HitsScored.
int Sum(const std::array<int, 4>& values) {
    return std::accumulate(values.begin(), values.end(), 0);
}

// Survivors the ship picked up and still carries.
int SurvivorsSaved(const engine::TBattleState& world, const combat::TFightingShip& ship) {
    // Only rescues recorded on sunk ships are searched, and a rescue flagged LostWithRescuer is
    // left out. Example: two wrecks crediting this ship with 12 and 5 survivors, the second lost
    // with it, give 12.
    int saved = 0;
    for (const auto& wreck : world.SunkShips) {
        for (const combat::TRescue& rescue : wreck->Rescues) {
            if (rescue.Rescuer == ship.Id && !rescue.LostWithRescuer) {
                saved += rescue.Picked;
            }
        }
    }
    return saved;
}

void AddShipRow(QTreeWidget& list, const engine::TBattleState& world,
                const combat::TFightingShip& ship) {
    // Constructing the item with the list as parent inserts it as a top-level row and hands it to
    // the tree.
    auto* item = new TStatsItem(&list);
    const combat::TDivision* division = world.DivisionOfShip(&ship);
    // A ship the world places in no division shows "-".
    item->setText(TdlgStats::colDivision, division != nullptr ? Q(division->DivisionName) : "-");
    item->setText(TdlgStats::colShip, Q(ship.Name));
    item->setText(TdlgStats::colStatus, Q(ship.DamageText(ship.DamagePercentage())));
    SetNumber(*item, TdlgStats::colDamagePoints, results::DamageValue(ship));
    const int rounds = Sum(ship.RoundsFired);
    const int hits = Sum(ship.HitsScored);
    SetNumber(*item, TdlgStats::colRoundsFired, rounds);
    SetNumber(*item, TdlgStats::colAmmo, ship.MainAmmoRemainingPercent(),
              QString("%1%").arg(ship.MainAmmoRemainingPercent()));
    SetNumber(*item, TdlgStats::colHitsScored, hits);
    // Zero rounds gives 0 instead of a division by zero; 2 hits from 30 rounds gives 6.666…, shown
    // as "6.67" but sorted by the full value.
    const double percent = rounds > 0 ? 100.0 * hits / rounds : 0.0;
    SetNumber(*item, TdlgStats::colHitPercent, percent, QString::number(percent, 'f', 2));
    SetNumber(*item, TdlgStats::colHeavyHits, ship.HeavyHits);
    SetNumber(*item, TdlgStats::colMediumHits, ship.MediumHits);
    SetNumber(*item, TdlgStats::colLightHits, ship.LightHits);
    SetNumber(*item, TdlgStats::colTorpedoHits, ship.TorpedoHits);
    SetNumber(*item, TdlgStats::colSurvivorsSaved, SurvivorsSaved(world, ship));
}

void AddSubmarineRow(QTreeWidget& list, const engine::TBattleState& world,
                     const campaign::TSubmarine& sub) {
    auto* item = new TStatsItem(&list);
    // World sides are indexed by side id; a submarine whose side is not an opponent gets an empty
    // side name, so its division cell reads " Submarines".
    const std::string side =
        core::IsOpponent(sub.Side) ? world.Sides[static_cast<std::size_t>(sub.Side)].Name : "";
    item->setText(TdlgStats::colDivision, Q(side + " Submarines"));
    item->setText(TdlgStats::colShip, Q(sub.Name));
    // Status: Downtime equal to kSubmarineLost means "Sunk", 0 means "-", any other value
    // "Returning home".
    const bool lost = sub.Downtime == campaign::kSubmarineLost;
    // A submarine away from its station is on its way home.
    item->setText(TdlgStats::colStatus,
                  lost ? "Sunk" : (sub.Downtime == 0 ? "-" : "Returning home"));
    SetNumber(*item, TdlgStats::colDamagePoints, results::SubmarineDamageValue(sub));
    SetNumber(*item, TdlgStats::colRoundsFired, sub.TorpsFired);
    item->setText(TdlgStats::colAmmo, kNotApplicable);
    // Its hits are the lines of the ships' logs that name it as the attacker.
    int hits = 0;
    for (const auto& ship : world.Ships) {
        for (const std::string& line : ship->Hits) {
            // Counts each log line that contains "(" directly followed by the submarine's name,
            // e.g. "(U-9" for a boat named "U-9"; only ships in world.Ships are searched.
            hits += line.find("(" + sub.Name) != std::string::npos ? 1 : 0;
        }
    }
    SetNumber(*item, TdlgStats::colHitsScored, hits);
    // From the hit percentage column on, a submarine has no figures; these cells get N/A text and
    // no sort data.
    for (int column = TdlgStats::colHitPercent; column < TdlgStats::colCount; ++column) {
        item->setText(column, kNotApplicable);
    }
}

} // namespace

TdlgStats::TdlgStats(const engine::TBattleState& world, const results::TBattleScore& score,
                     QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Statistics");
    auto* layout = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    layout->addLayout(head);
    // Heavy and medium hits a side's ships took are the other side's to count.
    std::array<int, core::kOpponentCount> heavy{};
    std::array<int, core::kOpponentCount> medium{};
    // Afloat and sunk ships both count, and ships of a side that is not an opponent are skipped.
    // Example: a ship of side 0 that took 3 heavy hits adds 3 to heavy[EnemyOf(0)].
    for (const auto* ships : {&world.Ships, &world.SunkShips}) {
        for (const auto& ship : *ships) {
            if (core::IsOpponent(ship->Side)) {
                const auto scorer = static_cast<std::size_t>(core::EnemyOf(ship->Side));
                heavy[scorer] += ship->HeavyHits;
                medium[scorer] += ship->MediumHits;
            }
        }
    }
    // One grid column per opponent side index: row 0 holds the points, or "-" when the score
    // carries none; row 1 the heavy hits; row 2 the medium hits. The object names carry the side
    // index, so each label can be found by name.
    for (const core::TSideId s : core::kOpponents) {
        const auto i = static_cast<std::size_t>(s);
        const int column = static_cast<int>(i);
        auto* name = new QLabel(
            Q(world.Sides[i].Name) + ": " +
                (score.WithPoints ? QString::number(score.Sides[i].Total) : QString("-")),
            this);
        name->setObjectName(QString("sidePoints%1").arg(i));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        head->addWidget(name, 0, column);
        auto* heavyHits = new QLabel(QString("Heavy hits scored: %1").arg(heavy[i]), this);
        heavyHits->setObjectName(QString("heavyHits%1").arg(i));
        head->addWidget(heavyHits, 1, column);
        auto* mediumHits = new QLabel(QString("Medium hits scored: %1").arg(medium[i]), this);
        mediumHits->setObjectName(QString("mediumHits%1").arg(i));
        head->addWidget(mediumHits, 2, column);
    }

    sortedBy_ = new QLabel(this);
    sortedBy_->setObjectName("sortedBy");
    layout->addWidget(sortedBy_);
    list_ = new QTreeWidget(this);
    list_->setObjectName("ships");
    list_->setColumnCount(colCount);
    list_->setHeaderLabels(kHeaders);
    list_->setRootIsDecorated(false);
    list_->setAlternatingRowColors(true);
    list_->header()->setSectionsClickable(true);
    list_->header()->setSortIndicatorShown(true);
    // Ships come first, afloat then sunk, then every submarine whatever its side; the sort below
    // sets the final order.
    for (const auto* ships : {&world.Ships, &world.SunkShips}) {
        for (const auto& ship : *ships) {
            if (core::IsOpponent(ship->Side)) {
                AddShipRow(*list_, world, *ship);
            }
        }
    }
    for (const auto& sub : world.Submarines) {
        AddSubmarineRow(*list_, world, *sub);
    }
    // Columns are sized only after all rows exist, so each one fits its longest cell.
    for (int column = 0; column < colCount; ++column) {
        list_->resizeColumnToContents(column);
    }
    // Header clicks go through SortBy and not the tree's own sorting, so the caption and
    // ascending_ stay in step with the order.
    connect(list_->header(), &QHeaderView::sectionClicked, this, &TdlgStats::SortBy);
    layout->addWidget(list_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* copy = buttons->addButton("Copy to clipboard", QDialogButtonBox::ActionRole);
    copy->setObjectName("copy");
    connect(copy, &QPushButton::clicked, this, &TdlgStats::CopyToClipboard);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The first order matches the members' defaults: damage points, descending.
    list_->sortItems(sortColumn_, Qt::DescendingOrder);
    sortedBy_->setText(SortCaption());
    // Every column in sight where the screen allows.
    const int width = list_->header()->length() + 2 * list_->frameWidth() +
                      list_->verticalScrollBar()->sizeHint().width() + kWindowMargin;
    resize(std::max(width, sizeHint().width()), kWindowHeight);
}

QString TdlgStats::SortCaption() const {
    // E.g. "Sorted by: Hit %" when descending, "Sorted by: Hit % (asc)" when ascending.
    return "Sorted by: " + kHeaders[sortColumn_] + (ascending_ ? " (asc)" : "");
}

void TdlgStats::SortBy(int column) {
    // A column outside the table is ignored and leaves the order and caption as they were.
    if (column < 0 || column >= colCount) {
        return;
    }
    // A new column sorts from the top figure down; the same column again turns the order round.
    ascending_ = column == sortColumn_ ? !ascending_ : false;
    sortColumn_ = column;
    // Clicking "Hits scored" three times in a row gives descending, then ascending, then
    // descending again.
    list_->sortItems(column, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    sortedBy_->setText(SortCaption());
}

QString TdlgStats::TableText() const {
    // The header line comes first, then the rows in their displayed order, each cell as shown (so
    // "N/A" and "75%" stay as they are); the text ends with a newline.
    QStringList lines{kHeaders.join('\t')};
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list_->topLevelItem(row);
        QStringList cells;
        for (int column = 0; column < colCount; ++column) {
            cells << item->text(column);
        }
        lines << cells.join('\t');
    }
    return lines.join('\n') + '\n';
}

void TdlgStats::CopyToClipboard() {
    // Replaces whatever text the system clipboard held.
    QGuiApplication::clipboard()->setText(TableText());
}

} // namespace tarnwake::ui
