// The window that opens a scenario: its table of the shipped and the player's own scenarios,
// the briefing of the one selected, and the side and force levels it hands on.

#include "ui/OpenScenarioDialog.h"
#include "GameFixture.h"
#include "engine/entities/Side.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using namespace tarnwake;
using ui::TdlgOpenScenario;

namespace {

// Checks the scenario-opening dialog and ui::ListScenarios against the UI game folder, plus a
// temporary user folder into which each case writes its own scenario files. TFolders pairs the two
// folders so that custom files land under a directory that is removed with the fixture. RowNamed
// maps a scenario name to its table row, because row positions depend on how many scenarios are
// shipped. The cases cover how headers become entries, the five-column table, the reason shown for
// a custom file that cannot be played, the briefing that follows the selected row and side, and
// the force-level boxes whose values the dialog hands on.
struct TFolders {
    QTemporaryDir userDir;
    // userDir is declared first so that it exists before folders is built from its path; members
    // are constructed in declaration order.
    core::TGameFolders folders{tarnwake::testing::UiGameDir(), userDir.path().toStdString()};

    // A scenario of the player's own, in the user folder's "Custom Files".
    void AddCustom(const QString& name, const QByteArray& text) {
        // A fresh temporary folder has no "Custom Files" directory, so it is created first;
        // without it the open below would fail.
        QDir().mkpath(QString::fromStdString(folders.CustomFilesDir().string()));
        QFile file(
            QString::fromStdString((folders.CustomFilesDir() / name.toStdString()).string()));
        // A failed QVERIFY here marks the case failed but returns only from this helper.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The QFile is closed when it leaves scope, so the text is on disk before ListScenarios or
        // the dialog reads it.
        file.write(text);
    }
};

// Returns the first row whose column-0 text equals name, or -1; callers check for a row of at
// least 0 before using it.
int RowNamed(const TdlgOpenScenario& dialog, const QString& name) {
    for (int row = 0; row < dialog.Table()->rowCount(); ++row) {
        // Expects every row to have an item in column 0; item() gives null for an empty cell.
        if (dialog.Table()->item(row, 0)->text() == name) {
            return row;
        }
    }
    return -1;
}

} // namespace

class OpenScenarioDialogTest : public QObject {
    Q_OBJECT
private slots:
    void theTableListsShippedThenCustomScenariosFromTheirHeaders() {
        TFolders f;
        // The header has a full date and names for both sides, so this custom entry can be read
        // completely.
        f.AddCustom("Raid.nsc", "[Environment]\nYear=1914\nMonth=12\nDay=16\n"
                                "EnvironmentFile=NorthSea\n[Side0]\nName=Great Britain\n"
                                "[Side1]\nName=Germany\n");
        const auto entries = ui::ListScenarios(f.folders);
        // At least the shipped Dogger Bank and this one custom file.
        QVERIFY(entries.size() >= 2);
        const auto dogger = std::find_if(entries.begin(), entries.end(),
                                         [](const auto& e) { return e.Name == "Dogger Bank"; });
        QVERIFY(dogger != entries.end());
        // The date reads day, month name, year; Year=1914, Month=12, Day=16 below gives "16
        // December 1914".
        QCOMPARE(dogger->Date, QString("24 January 1915"));
        QCOMPARE(dogger->Place, QString("NorthSea"));
        QCOMPARE(dogger->Sides[0], QString("Great Britain"));
        QCOMPARE(dogger->Sides[1], QString("Germany"));
        QVERIFY(!dogger->Custom);
        QVERIFY2(dogger->Problem.isEmpty(), qPrintable(dogger->Problem));
        // Named as the game folder names it, so that a replay finds it again.
        QCOMPARE(dogger->GameName, std::string("Scenarios/Dogger Bank.nsc"));
        // The custom file is taken from the back because shipped scenarios come first and Raid is
        // the only custom file.
        const auto& raid = entries.back();
        QCOMPARE(raid.Name, QString("Raid"));
        QVERIFY(raid.Custom);
        QCOMPARE(raid.GameName, std::string("Custom Files/Raid.nsc"));
        QCOMPARE(raid.Date, QString("16 December 1914"));

        TdlgOpenScenario dialog(f.folders);
        // One table row per listed entry.
        QCOMPARE(dialog.Table()->rowCount(), static_cast<int>(entries.size()));
        QCOMPARE(dialog.Table()->columnCount(), 5);
        const int row = RowNamed(dialog, "Dogger Bank");
        QVERIFY(row >= 0);
        // Column 3 joins the two side names with " - ".
        QCOMPARE(dialog.Table()->item(row, 3)->text(), QString("Great Britain - Germany"));
        QCOMPARE(dialog.Table()->item(row, 4)->text(), QString("Shipped"));
        QCOMPARE(dialog.Table()->item(dialog.Table()->rowCount() - 1, 4)->text(),
                 QString("Custom"));
    }

    void aCustomScenarioThatCannotBePlayedIsListedWithItsFirstReason() {
        TFolders f;
        // "Half done" has only [Side0], so it lacks a second side; Raid has no month or day but is
        // still playable.
        f.AddCustom("Half done.nsc", "[Environment]\nYear=1915\nEnvironmentFile=NorthSea\n"
                                     "[Side0]\nName=Great Britain\n");
        f.AddCustom("Raid.nsc", "[Environment]\nYear=1914\nEnvironmentFile=NorthSea\n"
                                "[Side0]\nName=Great Britain\n[Side1]\nName=Germany\n");
        TdlgOpenScenario dialog(f.folders);
        const int broken = RowNamed(dialog, "Half done");
        const int good = RowNamed(dialog, "Raid");
        QVERIFY(broken >= 0 && good >= 0);
        // Entries is indexed by table row, which assumes the rows keep the order of the entries.
        const QString reason = dialog.Entries()[static_cast<std::size_t>(broken)].Problem;
        // Only the end of the reason is compared, so any text the dialog places before the file
        // name is left unchecked.
        QVERIFY2(reason.endsWith("Half done.nsc: there is no [Side1] section: the second side "
                                 "has no name"),
                 qPrintable(reason));
        QCOMPARE(dialog.Table()->item(broken, 4)->text(), QString("Custom: cannot be played"));
        // The name cell's tooltip carries the same full reason.
        QCOMPARE(dialog.Table()->item(broken, 0)->toolTip(), reason);
        QVERIFY(dialog.Entries()[static_cast<std::size_t>(good)].Problem.isEmpty());
        QCOMPARE(dialog.Table()->item(good, 4)->text(), QString("Custom"));
        dialog.Table()->selectRow(broken);
        // Selecting an unplayable row shows the reason in the briefing in place of the scenario's
        // text.
        QCOMPARE(dialog.Briefing()->toPlainText(), "This scenario cannot be played:\n" + reason);
    }

    void theBriefingFollowsTheSelectionAndTheSide() {
        TFolders f;
        TdlgOpenScenario dialog(f.folders);
        const int row = RowNamed(dialog, "Dogger Bank");
        // The selection change fills the side box and the briefing.
        dialog.Table()->selectRow(row);
        QCOMPARE(dialog.Selected()->Name, QString("Dogger Bank"));
        QCOMPARE(dialog.SideBox()->itemText(0), QString("Great Britain"));
        QCOMPARE(dialog.SideBox()->itemText(1), QString("Germany"));
        const QString british = dialog.Briefing()->toPlainText();
        // The general lines, then the side's own.
        QVERIFY2(british.startsWith("24 January 1915."), qPrintable(british));
        QVERIFY(british.contains("Your battle cruisers are faster"));
        QVERIFY(!british.contains("Run for Heligoland"));
        // Changing the side rewrites the briefing with the other side's lines.
        dialog.SideBox()->setCurrentIndex(1);
        QCOMPARE(dialog.PlayerSide(), 1);
        const QString german = dialog.Briefing()->toPlainText();
        QVERIFY(german.contains("Run for Heligoland"));
        QVERIFY(!german.contains("Your battle cruisers are faster"));
        // The third entry, after the two side names, selects watching both sides.
        dialog.SideBox()->setCurrentIndex(2);
        QCOMPARE(dialog.PlayerSide(), TdlgOpenScenario::kWatchBoth);
    }

    void theForceLevelsStartVariableAndAreHandedOn() {
        TFolders f;
        TdlgOpenScenario dialog(f.folders);
        // Both sides start at flVariable. The box indices equal the engine's force-level
        // constants, so setCurrentIndex with a constant selects that level.
        QCOMPARE(dialog.ForceLevels(),
                 (std::array<int, 2>{engine::flVariable, engine::flVariable}));
        dialog.ForceLevelBox(0)->setCurrentIndex(engine::flHistorical);
        dialog.ForceLevelBox(1)->setCurrentIndex(engine::flMaximum);
        QCOMPARE(dialog.ForceLevels(),
                 (std::array<int, 2>{engine::flHistorical, engine::flMaximum}));
        // Only two sides exist, so asking for a third box gives nullptr.
        QCOMPARE(dialog.ForceLevelBox(2), nullptr);
    }
};

QTEST_MAIN(OpenScenarioDialogTest)
#include "OpenScenarioDialogTest.moc"
