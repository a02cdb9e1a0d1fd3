/*
 * Builds the dialog for opening a scenario. ListScenarios reads every .nsc file of the scenarios
 * and custom folders into entries, and the dialog shows one table row per entry, in the same
 * order. The selected row drives the side list, the force-level labels and the briefing shown
 * under the table. A scenario that cannot be played stays listed, greyed, with its reason as
 * tooltip and as briefing. After the dialog is accepted, the caller reads Selected, PlayerSide and
 * ForceLevels; the Open button stays disabled while no row is selected.
 */
#include "ui/OpenScenarioDialog.h"

#include "core/Text.h"
#include "engine/entities/Side.h"
#include "scenario/ScenarioLoader.h"
#include "scenario/SectionReader.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tarnwake::ui {

namespace {

// The table's columns in display order; kColumnCount ends the list, so it sizes both the titles
// and each row's cells.
enum TColumn { colName, colDate, colPlace, colSides, colSource, kColumnCount };
constexpr std::array<const char*, kColumnCount> kColumnTitles = {"Name", "Date", "Place", "Sides",
                                                                 "Source"};
constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
// The position of a name in this list is taken as the force level itself: the combo box index is
// what ForceLevels returns and what setCurrentIndex(engine::flVariable) selects.
constexpr std::array<const char*, 3> kForceLevels = {"Historical", "Variable", "Maximum"};
constexpr int kMonthsInYear = 12;
// The lines of a briefing file for all sides begin with this side number.
constexpr int kGeneralBriefing = 2;
// Cut from a briefing line as a whole, so a kept line loses the marker and the single space after
// it.
constexpr int kBriefingMarkerLength = 4; // "[0] "
constexpr const char* kCannotBePlayed = ": cannot be played";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Builds the scenario's date from its Environment section: 24, 1, 1915 gives "24 January 1915"; a
// month outside 1..12 leaves the year alone ("1915"); a day of 0 gives "January 1915"; a missing
// or non-positive year gives an empty cell.
QString DateText(const scenario::TSectionReader& file) {
    const int day = file.ReadInteger("Environment", "Day", 0);
    const int month = file.ReadInteger("Environment", "Month", 0);
    const int year = file.ReadInteger("Environment", "Year", 0);
    if (year <= 0) {
        return {};
    }
    if (month < 1 || month > kMonthsInYear) {
        return QString::number(year);
    }
    const QString monthYear =
        QString("%1 %2").arg(kMonths[static_cast<std::size_t>(month - 1)]).arg(year);
    return day > 0 ? QString::number(day) + " " + monthYear : monthYear;
}

// The lines of a briefing file that begin with "[side]", without that marker.
QString BriefingLines(const core::TTextFile& text, int side) {
    const std::string marker = "[" + std::to_string(side) + "]";
    QString result;
    for (const std::string& line : text.lines) {
        // rfind with position 0 only tests for the marker at the start of the line. A line holding
        // nothing after the marker is skipped. For a kept line, the first four characters are cut:
        // "[2] Steam north" gives "Steam north".
        if (line.rfind(marker, 0) == 0 && line.size() > marker.size()) {
            result +=
                Q(line.substr(std::min<std::size_t>(kBriefingMarkerLength, line.size()))) + "\n";
        }
    }
    return result;
}

} // namespace

// Lists the shipped scenarios first, then the custom ones, each folder's files in name order. Each
// entry gets its file path, a "folder/file" game name and the base name. A file that cannot be
// read, or that WhyUnplayable rejects, still gets an entry: its Problem then holds the read error
// or the first reason given, and the table greys it.
std::vector<TScenarioEntry> ListScenarios(const core::TGameFolders& folders) {
    std::vector<TScenarioEntry> entries;
    const std::array<std::pair<std::filesystem::path, const char*>, 2> dirs = {
        std::pair{folders.ScenariosDir(), "Scenarios"},
        std::pair{folders.CustomFilesDir(), "Custom Files"}};
    for (const auto& [dir, folderName] : dirs) {
        const QDir qdir(Q(dir.string()));
        for (const QString& name : qdir.entryList({"*.nsc"}, QDir::Files, QDir::Name)) {
            TScenarioEntry entry;
            entry.File = dir / name.toStdString();
            entry.GameName = std::string(folderName) + "/" + name.toStdString();
            entry.Name = QFileInfo(name).completeBaseName();
            // Custom is true only for the custom folder, by comparing the folder being listed with
            // it.
            entry.Custom = dir == folders.CustomFilesDir();
            const auto file = scenario::TSectionReader::FromFile(entry.File);
            if (!file.Ok()) {
                entry.Problem = Q(file.Error());
            } else if (const auto why = scenario::WhyUnplayable(file); !why.empty()) {
                entry.Problem = Q(why.front());
            }
            // The date, place and side names are read even when the entry has a problem, so a
            // broken scenario still fills as many cells as it can.
            entry.Date = DateText(file);
            entry.Place = Q(file.ReadString("Environment", "EnvironmentFile", ""));
            for (const core::TSideId side : core::kOpponents) {
                entry.Sides[static_cast<std::size_t>(side)] =
                    Q(file.ReadString("Side" + std::to_string(side), "Name", ""));
            }
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

// Reads the briefing from the text file named like the scenario with a .txt extension, after the
// folders' custom override is applied. A missing or unreadable file gives an empty briefing.
QString ScenarioBriefing(const std::filesystem::path& scenarioFile,
                         const core::TGameFolders& folders, int side) {
    std::filesystem::path file = scenarioFile;
    file.replace_extension(".txt");
    const core::TTextFile text = core::ReadTextFile(folders.WithCustomOverride(file));
    if (!text.ok) {
        return {};
    }
    // Lines marked for every side come first. For a real side, that side's own lines follow after
    // an empty line, since each kept line already ends in a newline. A watcher, who is not an
    // opponent, sees only the general lines.
    QString briefing = BriefingLines(text, kGeneralBriefing);
    if (core::IsOpponent(side)) {
        const QString own = BriefingLines(text, side);
        if (!own.isEmpty()) {
            briefing += (briefing.isEmpty() ? "" : "\n") + own;
        }
    }
    return briefing;
}

TdlgOpenScenario::TdlgOpenScenario(const core::TGameFolders& folders, QWidget* parent)
    : QDialog(parent), folders_(folders), entries_(ListScenarios(folders)) {
    setWindowTitle("Open scenario");
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    // The rows are made from entries_ and never sorted, so a row number indexes entries_ directly;
    // Selected relies on this.
    table_ = new QTableWidget(static_cast<int>(entries_.size()), kColumnCount, splitter);
    table_->setObjectName("scenarioTable");
    QStringList titles;
    for (const char* title : kColumnTitles) {
        titles << title;
    }
    table_->setHorizontalHeaderLabels(titles);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < static_cast<int>(entries_.size()); ++row) {
        const TScenarioEntry& e = entries_[static_cast<std::size_t>(row)];
        const QString source = e.Custom ? "Custom" : "Shipped";
        const QStringList cells = {e.Name, e.Date, e.Place, e.Sides[0] + " - " + e.Sides[1],
                                   e.Problem.isEmpty() ? source : source + kCannotBePlayed};
        for (int column = 0; column < kColumnCount; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (!e.Problem.isEmpty()) {
                // Greyed, with its reason at hand: opening it would only say why not.
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
                item->setToolTip(e.Problem);
            }
            table_->setItem(row, column, item);
        }
    }
    table_->resizeColumnsToContents();
    briefing_ = new QTextEdit(splitter);
    briefing_->setObjectName("scenarioBriefing");
    briefing_->setReadOnly(true);
    splitter->addWidget(table_);
    splitter->addWidget(briefing_);
    layout->addWidget(splitter, 1);

    auto* form = new QFormLayout;
    side_ = new QComboBox(this);
    side_->setObjectName("side");
    form->addRow("Play", side_);
    for (const core::TSideId side : core::kOpponents) {
        QComboBox* level = new QComboBox(this);
        level->setObjectName(QString("forceLevel%1").arg(side));
        for (const char* name : kForceLevels) {
            level->addItem(name);
        }
        // Every side starts at the variable level, matching OpenScenario's default argument.
        level->setCurrentIndex(engine::flVariable);
        forceLevel_[static_cast<std::size_t>(side)] = level;
        auto* label = new QLabel(QString("Force level, side %1").arg(side), this);
        forceLabel_[static_cast<std::size_t>(side)] = label;
        form->addRow(label, level);
    }
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click accepts at once. The click has already selected the row, so Selected answers
    // the row that was clicked.
    connect(table_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &TdlgOpenScenario::SelectionChanged);
    // A change of side also refreshes the briefing, because the side's own lines depend on it.
    connect(side_, &QComboBox::currentIndexChanged, this, &TdlgOpenScenario::SelectionChanged);
    layout->addWidget(buttons);
    QPushButton* open = buttons->button(QDialogButtonBox::Open);
    // Open starts disabled, and the lambda below enables it only while a row is selected. Both
    // slots are connected before selectRow(0), so selecting the first row fills the side list and
    // the briefing and enables Open. An empty folder leaves Open disabled.
    open->setEnabled(false);
    connect(table_, &QTableWidget::itemSelectionChanged, this,
            [this, open] { open->setEnabled(Selected() != nullptr); });
    if (!entries_.empty()) {
        table_->selectRow(0);
    }
}

QComboBox* TdlgOpenScenario::ForceLevelBox(int side) const {
    // Only the two opponents have a force-level box; any other side number, including watching,
    // gives nullptr.
    return core::IsOpponent(side) ? forceLevel_[static_cast<std::size_t>(side)] : nullptr;
}

const TScenarioEntry* TdlgOpenScenario::Selected() const {
    const auto rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return nullptr;
    }
    const int row = rows.front().row();
    // Guards against a row outside entries_ as well as against no selection.
    return row >= 0 && row < static_cast<int>(entries_.size())
               ? &entries_[static_cast<std::size_t>(row)]
               : nullptr;
}

int TdlgOpenScenario::PlayerSide() const {
    // The side is kept as item data (0, 1 or kWatchBoth) rather than as the index; with an empty
    // list the answer is side 0.
    return side_->currentIndex() >= 0 ? side_->currentData().toInt() : 0;
}

std::array<int, 2> TdlgOpenScenario::ForceLevels() const {
    // Each level is the box's index, per the order of kForceLevels.
    return {forceLevel_[0]->currentIndex(), forceLevel_[1]->currentIndex()};
}

void TdlgOpenScenario::SelectionChanged() {
    const TScenarioEntry* entry = Selected();
    if (entry == nullptr) {
        briefing_->clear();
        return;
    }
    // The side list names the selected scenario's sides, keeping the choice made.
    if (side_->count() == 0 || side_->itemText(0) != entry->Sides[0] ||
        side_->itemText(1) != entry->Sides[1]) {
        // Keeps the index of the earlier choice: a player who chose the second side or watching
        // keeps that choice when another scenario is selected.
        const int chosen = side_->currentIndex() >= 0 ? side_->currentIndex() : 0;
        // Blocks currentIndexChanged while the list is cleared and refilled; otherwise each step
        // would call this method again against a half-built list.
        const QSignalBlocker block(side_);
        side_->clear();
        side_->addItem(entry->Sides[0], 0);
        side_->addItem(entry->Sides[1], 1);
        side_->addItem("Watch the computer command both", kWatchBoth);
        side_->setCurrentIndex(chosen);
        for (std::size_t side = 0; side < core::kOpponentCount; ++side) {
            forceLabel_[side]->setText("Force level, " + entry->Sides[side]);
        }
    }
    // An unplayable scenario shows its reason instead of a briefing.
    if (!entry->Problem.isEmpty()) {
        briefing_->setPlainText("This scenario cannot be played:\n" + entry->Problem);
        return;
    }
    briefing_->setPlainText(ScenarioBriefing(entry->File, folders_, PlayerSide()));
}

} // namespace tarnwake::ui
