/*
 * Builds the end-of-battle results dialog with one group box per opponent side, laid out in a row.
 * Each box is headed by the side's flag and bold name and holds a fixed-size table of ship counts
 * by damage row and type column. When the score carries points, each box adds damage points, ship
 * score, an objectives list, survivor points or a red-cross notice, the previous high score, an
 * optional realism line and a bold total, and the dialog adds a large victor line under the row.
 * Widgets get object names built from the side index, such as table0 or total1. The dialog copies
 * the score and holds the world by reference, and ShowDetails hands both to a modeless statistics
 * dialog.
 */
#include "ui/ResultsDialog.h"

#include "engine/BattleState.h"
#include "ui/Pictures.h"
#include "ui/StatsDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarnwake::ui {

namespace {

// Height in pixels asked of FlagPicture for each side's flag.
constexpr int kFlagHeight = 24;
// Point size that shrinks the red-cross notice below the default font.
constexpr int kNoticePointSize = 8;
// Room beside a cell's text, and above and below a row's.
constexpr int kCellMargin = 14;
constexpr int kRowMargin = 4;
// The objectives list shows this many lines before it scrolls.
constexpr int kObjectiveRows = 6;

// fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Every text line wraps, so a long name or objective line grows the box downward instead of
// widening it.
QLabel* Line(QWidget* parent, const QString& text, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// Column 0 names the damage state from kDamageRows, and columns 1 and on hold
// side.Ships[row][column]. Ships must therefore have kDamageRows.size() rows of
// kTypeColumns.size() counts each.
QTreeWidget* ShipTable(const results::TSideScore& side, QWidget* parent) {
    auto* table = new QTreeWidget(parent);
    QStringList columns{"State"};
    for (const char* column : results::kTypeColumns) {
        columns << column;
    }
    table->setHeaderLabels(columns);
    // No branch decoration and no selection: the tree widget serves as a read-only grid.
    table->setRootIsDecorated(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (std::size_t row = 0; row < results::kDamageRows.size(); ++row) {
        auto* item = new QTreeWidgetItem(table);
        item->setText(0, results::kDamageRows[row]);
        for (std::size_t column = 0; column < results::kTypeColumns.size(); ++column) {
            item->setText(static_cast<int>(column) + 1, QString::number(side.Ships[row][column]));
            item->setTextAlignment(static_cast<int>(column) + 1, Qt::AlignCenter);
        }
    }
    // The whole table at once, without scrolling: every column as wide as its widest text.
    const QFontMetrics metrics(table->font());
    QHeaderView* header = table->header();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(1);
    // Widths come from fixed sample texts, not from the cells. A cell wider than "Medium damage"
    // or "AUX" plus the margin gets no more room, since both scroll bars are off.
    const int stateWidth = metrics.horizontalAdvance("Medium damage") + kCellMargin;
    const int typeWidth = metrics.horizontalAdvance("AUX") + kCellMargin;
    table->setColumnWidth(0, stateWidth);
    for (int column = 1; column < table->columnCount(); ++column) {
        table->setColumnWidth(column, typeWidth);
    }
    const int rows = static_cast<int>(results::kDamageRows.size());
    // The row height is the larger of the view's own hint for row 0 and the font height plus
    // kRowMargin; a 16-pixel font gives at least 20 pixels per row.
    const int rowHeight = std::max(table->sizeHintForRow(0), metrics.height() + kRowMargin);
    const int frame = 2 * table->frameWidth();
    // The width is one state column, plus one type column per remaining column, plus the frame on
    // both sides. For example, stateWidth 110, typeWidth 40, five type columns and a 1-pixel frame
    // give 110 + 200 + 2 = 312.
    table->setFixedSize(stateWidth + (table->columnCount() - 1) * typeWidth + frame,
                        header->sizeHint().height() + rows * rowHeight + frame);
    return table;
}

} // namespace

// world_ is a reference, so the world must outlive this dialog and any details dialog it opens;
// the score is copied into score_.
TdlgResults::TdlgResults(const engine::TBattleState& world, const results::TBattleScore& score,
                         const results::THighScores& previous, const QString& title,
                         QWidget* parent)
    : QDialog(parent), world_(world), score_(score) {
    setWindowTitle("Scenario results - " + title);
    auto* layout = new QVBoxLayout(this);
    auto* sidesRow = new QHBoxLayout;
    layout->addLayout(sidesRow);
    // The side's numeric value indexes world.Sides, score.Sides, tables_ and the previous high
    // scores alike.
    for (const core::TSideId s : core::kOpponents) {
        const auto index = static_cast<std::size_t>(s);
        const engine::TSide& side = world.Sides[index];
        const results::TSideScore& points = score.Sides[index];
        auto* box = new QGroupBox(this);
        box->setObjectName(QString("side%1").arg(index));
        auto* column = new QVBoxLayout(box);
        auto* head = new QHBoxLayout;
        auto* flag = new QLabel(box);
        flag->setObjectName(QString("flag%1").arg(index));
        flag->setPixmap(FlagPicture(world.Folders(), side.FlagFile, kFlagHeight));
        head->addWidget(flag);
        auto* name = Line(box, Q(side.Name), QString("sideName%1").arg(index));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        head->addWidget(name, 1);
        column->addLayout(head);
        // tables_ is filled whatever WithPoints says, so Table(side) answers for both kinds of
        // result.
        tables_[index] = ShipTable(points, box);
        tables_[index]->setObjectName(QString("table%1").arg(index));
        column->addWidget(tables_[index]);
        // Without points, only the flag, the name and the table are shown.
        if (score.WithPoints) {
            column->addWidget(
                Line(box, QString("Points for damage to enemy ships: %1").arg(points.DamagePoints),
                     QString("damagePoints%1").arg(index)));
            column->addWidget(Line(box, QString("Ship score: %1").arg(points.ShipScore),
                                   QString("shipScore%1").arg(index)));
            auto* objectives = new QListWidget(box);
            objectives->setObjectName(QString("objectives%1").arg(index));
            for (const std::string& line : points.ObjectiveLines) {
                objectives->addItem(Q(line));
            }
            // Fixed to kObjectiveRows font lines plus the frame: more lines scroll, and fewer
            // leave blank space.
            objectives->setFixedHeight(objectives->fontMetrics().height() * kObjectiveRows +
                                       2 * objectives->frameWidth());
            column->addWidget(objectives);
            // The notice is computed for every side, but it is shown only when that side earned no
            // survivor points; positive SurvivorPoints always take its place.
            const std::string notice = results::RedCrossNotice(world, s);
            if (points.SurvivorPoints > 0) {
                column->addWidget(Line(
                    box, QString("Points for survivors picked up: %1").arg(points.SurvivorPoints),
                    QString("survivors%1").arg(index)));
            } else if (!notice.empty()) {
                // Given the same object name as the survivor points line, so one name finds
                // whichever of the two was shown.
                QLabel* redCross = Line(box, Q(notice), QString("survivors%1").arg(index));
                QFont plain = redCross->font();
                plain.setPointSize(kNoticePointSize);
                redCross->setFont(plain);
                column->addWidget(redCross);
            }
            QString high = QString("Previous high score: %1").arg(previous.Score[index]);
            // A holder of "-" is left out; any other holder is appended, as in "Previous high
            // score: 120 (holder)".
            if (previous.Holder[index] != "-") {
                high += " (" + Q(previous.Holder[index]) + ")";
            }
            column->addWidget(Line(box, high, QString("highScore%1").arg(index)));
            if (!points.RealismLine.empty()) {
                column->addWidget(
                    Line(box, Q(points.RealismLine), QString("realism%1").arg(index)));
            }
            QLabel* total = Line(box, QString("Total points: %1").arg(points.Total),
                                 QString("total%1").arg(index));
            // Reuses the bold font copied from the side's name label.
            total->setFont(bold);
            column->addWidget(total);
        }
        column->addStretch(1);
        sidesRow->addWidget(box);
    }
    // The victor line appears only with points and non-empty text, set 4 points larger than the
    // label's default size.
    if (score.WithPoints && !score.VictorLine.empty()) {
        QLabel* victor = Line(this, Q(score.VictorLine), "victor");
        QFont big = victor->font();
        big.setBold(true);
        big.setPointSize(big.pointSize() + 4);
        victor->setFont(big);
        victor->setAlignment(Qt::AlignCenter);
        layout->addWidget(victor);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    // ActionRole keeps Details from closing the dialog; only Ok is wired to accept.
    QPushButton* details = buttons->addButton("Details", QDialogButtonBox::ActionRole);
    details->setObjectName("details");
    connect(details, &QPushButton::clicked, this, &TdlgResults::ShowDetails);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void TdlgResults::ShowDetails() {
    // Beside the results, not in a loop of its own: the player may read both at once.
    auto* stats = new TdlgStats(world_, score_, this);
    // Modeless and parented to this dialog: it is deleted when closed, or when the results dialog
    // goes. Each click opens another one.
    stats->setAttribute(Qt::WA_DeleteOnClose);
    stats->show();
}

} // namespace tarnwake::ui
