// Who won, as the desktop program shows it: the results window when a battle ends by its
// rules and after "End game", its statistics, and the high scores kept between games.

#include "GameFixture.h"
#include "engine/ClockDriver.h"
#include "engine/StateText.h"
#include "results/BattleScore.h"
#include "results/HighScores.h"
#include "ui/GameController.h"
#include "ui/MainWindow.h"
#include "ui/ResultsDialog.h"
#include "ui/StatsDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace tarnwake;
using ui::TfrmMain;

namespace {

// Checks the results window, the statistics window and the high-score file, as the desktop main
// window shows them. TDesktop connects a TfrmMain to headless messages and a fresh temporary user
// folder, and opens shipped scenarios with core::sideWatching so that the computer fights both
// sides. One case runs Dogger Bank to its end and compares the labels with results::ScoreBattle,
// then checks that the scores are saved and loaded again; another ends Coronel early and checks
// that the high-score file is unchanged; the last fills a started world by hand to check sorting
// and copying in the statistics. LabelText finds a label by object name and returns "(no name)"
// when it is absent, so a QCOMPARE failure names the missing label.
QString LabelText(const QWidget& window, const QString& name) {
    const auto* label = window.findChild<QLabel*>(name);
    return label != nullptr ? label->text() : QString("(no %1)").arg(name);
}

// The desktop program with the shipped game folder and a user folder of its own, watching a
// battle the computer fights on both sides.
struct TDesktop {
    // user is declared before folders, which reads its path at construction.
    QTemporaryDir user;
    core::TGameFolders folders{tarnwake::testing::UiGameDir(), user.path().toStdString()};
    core::THeadlessMessages messages{nullptr};
    TfrmMain window;

    TDesktop() {
        window.SetMessages(&messages);
        window.SetServices(folders, 1);
    }
    bool Open(const std::string& scenario) {
        // Builds GameDir/Scenarios/<name>.nsc and returns whether the window opened it.
        return window.OpenScenario(folders.GameDir() / "Scenarios" / (scenario + ".nsc"),
                                   core::sideWatching);
    }
    // Dereferences the controller's world, so it is only valid after a successful Open.
    engine::TBattleState& World() { return *window.Controller().World(); }
};

} // namespace

class ResultsWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Dogger Bank played to its end: the window shows what the score function gives, and
    // scoring changes nothing of the game.
    void aBattleThatEndsShowsWhoWon() {
        TDesktop desktop;
        QVERIFY(desktop.Open("Dogger Bank"));
        // A new user folder holds no high scores before any game has finished.
        QCOMPARE(desktop.window.HighScores(), results::THighScores{});
        // The check that follows requires the battle to have ended by its rules within these 3000
        // minutes.
        engine::RunWholeMinutes(desktop.World(), 3000);
        QVERIFY(desktop.World().ScenarioFinished);
        // The results window exists once the battle has ended.
        ui::TdlgResults* results = desktop.window.Results();
        QVERIFY(results != nullptr);
        QCOMPARE(results->windowTitle(), QString("Scenario results - Dogger Bank"));
        // The state text is taken before scoring, so the comparison after the dialogs close proves
        // neither ScoreBattle nor the windows changed the game.
        const std::string before = engine::StateText(desktop.World());
        const results::TBattleScore score = results::ScoreBattle(desktop.World());
        for (int side = 0; side < 2; ++side) {
            const results::TSideScore& points = score.Sides[static_cast<std::size_t>(side)];
            QCOMPARE(LabelText(*results, QString("damagePoints%1").arg(side)),
                     QString("Points for damage to enemy ships: %1").arg(points.DamagePoints));
            QCOMPARE(LabelText(*results, QString("total%1").arg(side)),
                     QString("Total points: %1").arg(points.Total));
            QCOMPARE(LabelText(*results, QString("highScore%1").arg(side)),
                     QString("Previous high score: 0"));
            QTreeWidget* table = results->Table(side);
            // Each side's table has five rows, the last of them "Sunk"; column 2 of row 0 equals
            // Ships[0][1].
            QCOMPARE(table->topLevelItemCount(), 5);
            QCOMPARE(table->topLevelItem(4)->text(0), QString("Sunk"));
            QCOMPARE(table->topLevelItem(0)->text(2),
                     QString::number(points.Ships[0][1])); // undamaged battle cruisers
        }
        QCOMPARE(LabelText(*results, "victor"), QString::fromStdString(score.VictorLine));
        QVERIFY(score.VictorLine.starts_with("Victor: "));

        // "Details" opens the statistics beside the results, without a loop of its own.
        results->findChild<QPushButton*>("details")->click();
        auto* stats = results->findChild<ui::TdlgStats*>();
        QVERIFY(stats != nullptr && stats->isVisible());
        QCOMPARE(stats->List()->topLevelItemCount() > 0, true);
        // Closing the results is what stores the high scores read back below.
        results->accept();
        QCOMPARE(engine::StateText(desktop.World()), before);

        // Closing the window keeps the high scores; the next game of the scenario sees them.
        const auto kept = results::LoadHighScores(desktop.folders.HiScoresFile(), "Dogger Bank");
        // Victor is used as an index into the two sides.
        const std::size_t winner = static_cast<std::size_t>(score.Victor);
        QCOMPARE(kept.Score[winner], score.Sides[winner].Total);
        // The holder is "Computer" because the computer commanded both sides.
        QCOMPARE(kept.Holder[winner], std::string("Computer"));
        // Opening the scenario again loads the stored scores into the window.
        QVERIFY(desktop.Open("Dogger Bank"));
        QCOMPARE(desktop.window.HighScores(), kept);
    }

    // "End game" shows the ships without points and records nothing.
    void endingTheGameEarlyRecordsNothing() {
        TDesktop desktop;
        // A score for side 0 is kept on file so the case can check that ending early leaves it
        // byte for byte as it was.
        const std::string previous = "[Coronel]\nScore0=5\nPlayer0=Player\n";
        {
            std::ofstream file(desktop.folders.HiScoresFile(), std::ios::binary);
            file << previous;
        }
        QVERIFY(desktop.Open("Coronel"));
        engine::RunWholeMinutes(desktop.World(), 5);
        // The queued Ok answers the question EndGame asks.
        desktop.messages.QueueAnswer(core::btOk);
        desktop.window.EndGame();
        ui::TdlgResults* results = desktop.window.Results();
        QVERIFY(results != nullptr);
        // A score without points has no total or victor labels, but each side's table still has
        // five rows.
        QVERIFY(!results->Score().WithPoints);
        QVERIFY(results->findChild<QLabel*>("total0") == nullptr);
        QVERIFY(results->findChild<QLabel*>("victor") == nullptr);
        QVERIFY(results->Table(0)->topLevelItemCount() == 5);
        results->accept();
        std::ifstream file(desktop.folders.HiScoresFile(), std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
        QCOMPARE(QString::fromStdString(after), QString::fromStdString(previous));
    }

    void theStatisticsSortAndCopy() {
        tarnwake::testing::TStartedWorld game(2);
        game.world.Ships[0]->Sunk = true;
        // Ten rounds fired and one hit gives a hit percentage of 1 / 10 = 10.00.
        game.world.Ships[1]->RoundsFired = {10, 0, 0, 0};
        game.world.Ships[1]->HitsScored = {1, 0, 0, 0};
        game.world.Ships[2]->HeavyHits = 3;
        const results::TBattleScore score = results::ScoreBattle(game.world);
        ui::TdlgStats stats(game.world, score);
        QTreeWidget* list = stats.List();
        // Neutral shipping takes no part in the score.
        const auto fighting =
            std::count_if(game.world.Ships.begin(), game.world.Ships.end(),
                          [](const auto& s) { return core::IsOpponent(s->Side); });
        QCOMPARE(list->topLevelItemCount(), static_cast<int>(fighting));
        // The default order is by damage points, and the sunk Ships[0] comes first.
        QCOMPARE(stats.SortCaption(), QString("Sorted by: Damage points"));
        QCOMPARE(list->topLevelItem(0)->text(ui::TdlgStats::colShip),
                 QString::fromStdString(game.world.Ships[0]->Name));
        QCOMPARE(list->topLevelItem(0)->text(ui::TdlgStats::colStatus), QString("Sunk!"));
        // The first sort on hit percent puts 10.00 at the top; sorting again on the same column
        // switches to ascending and moves it to the bottom.
        stats.SortBy(ui::TdlgStats::colHitPercent);
        QCOMPARE(list->topLevelItem(0)->text(ui::TdlgStats::colHitPercent), QString("10.00"));
        stats.SortBy(ui::TdlgStats::colHitPercent);
        QCOMPARE(stats.SortCaption(), QString("Sorted by: Hit % (asc)"));
        QCOMPARE(
            list->topLevelItem(list->topLevelItemCount() - 1)->text(ui::TdlgStats::colHitPercent),
            QString("10.00"));
        // Heavy hits taken by Ships[2] are shown for the enemy of her side.
        const int scorer = core::EnemyOf(game.world.Ships[2]->Side);
        QCOMPARE(LabelText(stats, QString("heavyHits%1").arg(scorer)),
                 QString("Heavy hits scored: 3"));
        stats.CopyToClipboard();
        const QStringList lines =
            QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        // One line per listed ship plus one header line; SkipEmptyParts drops the empty piece
        // after a trailing newline.
        QCOMPARE(lines.size(), list->topLevelItemCount() + 1);
        QVERIFY(lines[0].startsWith("Division\tShip\tStatus\tDamage points"));
    }
};

QTEST_MAIN(ResultsWindowTest)
#include "ResultsWindowTest.moc"
