// What the main window shows besides the chart's own drawing: the ship status window from a
// right click, the double-click mark, the closing-in zoom at the start, the inset view and
// the order-of-battle tree's popup menu.

#include "GameFixture.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "engine/entities/Objective.h"
#include "ui/ChartPainter.h"
#include "ui/ChartScene.h"
#include "ui/ChartView.h"
#include "ui/DivisionReport.h"
#include "ui/MainWindow.h"
#include "ui/ShipStatus.h"

#include <QAction>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>
#include <QtTest>

using namespace tarnwake;
using ui::TfrmMain;

namespace {

// A started window for the given player's side, with helpers that find a ship's pixel, the first
// ship of a side, and the tree node of a division or ship.
struct TGame : tarnwake::testing::TStartedWindow {
    explicit TGame(int playerSide = 0) : TStartedWindow(playerSide) {}

    // Gives (-1, -1), off the widget, when the ship's position has no pixel in the chart's
    // projection.
    QPoint PixelOf(const combat::TFightingShip& ship) const {
        const auto at = window.Chart()->PositionToPixel(ship.Position());
        return at ? at->toPoint() : QPoint(-1, -1);
    }

    // The first ship in world.Ships that belongs to the side, or null if none does.
    combat::TFightingShip* ShipOfSide(int side) const {
        for (const auto& ship : world.Ships) {
            if (ship->Side == side) {
                return ship.get();
            }
        }
        return nullptr;
    }

    // Makes the tree node of a division or ship current, as a right click on it would.
    void MakeCurrent(const combat::TDivision* division) { MakeCurrent(2, division->Id.Value); }
    void MakeCurrent(const combat::TFightingShip* ship) { MakeCurrent(3, ship->Id.Value); }
    // The tree keeps each node's kind and the id of the force, division or ship it stands for.
    void MakeCurrent(int kind, int id) {
        // Walks every node in tree order and makes the first one that matches both the kind and
        // the id current.
        for (QTreeWidgetItemIterator it(window.ShipTree()); *it != nullptr; ++it) {
            if ((*it)->data(0, Qt::UserRole).toInt() == kind &&
                (*it)->data(0, Qt::UserRole + 1).toInt() == id) {
                window.ShipTree()->setCurrentItem(*it);
                return;
            }
        }
        // QFAIL records the failure and returns from this helper only; the calling test then goes
        // on.
        QFAIL("no tree node");
    }
};

} // namespace

class MainWindowViewsTest : public QObject {
    Q_OBJECT
private slots:
    void aRightClickOnAShipShowsItsStatusOnlyWhenThePlayerMayKnowIt() {
        TGame game;
        combat::TFightingShip* own = game.ShipOfSide(0);
        combat::TFightingShip* enemy = game.ShipOfSide(1);
        QVERIFY(own != nullptr && enemy != nullptr);
        // Centring on the ship and zooming in puts her pixel on the widget, where the click can
        // find her.
        game.window.Chart()->SetCentre(own->Position());
        game.window.Chart()->SetAltitude(3 * 90'000.0);
        QTest::mouseClick(game.window.Chart(), Qt::RightButton, {}, game.PixelOf(*own));
        ui::TdlgShipStatus* status = game.window.ShipStatusWindow();
        QVERIFY(status != nullptr && status->isVisible());
        QCOMPARE(status->Ship(), own);
        // The player's own ship shows in full.
        QVERIFY(!status->Reduced());
        // The window is hidden so that the following checks can see whether a call shows it again.
        status->hide();

        // An enemy shows only once its class is made out, and then only from outside.
        enemy->SightingLevel = 2;
        game.window.ShowShipStatus(enemy);
        QVERIFY(!status->isVisible());
        enemy->SightingLevel = 3;
        game.window.ShowShipStatus(enemy);
        QVERIFY(status->isVisible());
        QCOMPARE(status->Ship(), enemy);
        QVERIFY(status->Reduced());
    }

    void aDoubleClickMarksThePointAndASingleClickClearsIt() {
        TGame game;
        TfrmMain& w = game.window;
        const QPoint at(200, 150);
        // What a double click sends a widget: a click, the double click, its release.
        QTest::mouseClick(w.Chart(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.Chart(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(w.Chart(), Qt::LeftButton, {}, at);
        QVERIFY(w.MarkedPoint().has_value());
        // The mark is the position under the clicked pixel.
        QCOMPARE(*w.MarkedPoint(), *w.Chart()->PixelToPosition(at));
        // A single click elsewhere clears the mark.
        QTest::mouseClick(w.Chart(), Qt::LeftButton, {}, QPoint(300, 300));
        QVERIFY(!w.MarkedPoint().has_value());
    }

    void theOpeningZoomClosesInOnThePlayersShipsAndStopsInTime() {
        TGame game;
        TfrmMain& w = game.window;
        // The whole chart gives the zoom its farthest starting point.
        w.Chart()->ShowWholeChart();
        const double start = w.Chart()->Altitude();
        // With true the zoom closes in step by step, and AutoZooming reports that it is under way.
        w.ZoomAtStart(true);
        QVERIFY(w.AutoZooming());
        // The wheel takes the zoom back from the computer.
        QWheelEvent wheel(QPointF(50, 50), w.Chart()->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.Chart(), &wheel);
        // A single wheel notch stops it.
        QVERIFY(!w.AutoZooming());

        w.Chart()->ShowWholeChart();
        // With false the zoom has finished by the time the call returns, since the checks after it
        // read the final altitude.
        w.ZoomAtStart(false);
        QVERIFY(w.Chart()->Altitude() < start);
        // It stops no closer than kAutoZoomFloor.
        QVERIFY(w.Chart()->Altitude() >= TfrmMain::kAutoZoomFloor);
        // Every ship of the player's is in sight where the zoom ends, and one more step
        // would leave the test's margins.
        for (const auto& ship : game.world.Ships) {
            if (ship->Side == 0) {
                const auto at = w.Chart()->PositionToPixel(ship->Position());
                QVERIFY(at && QRectF(w.Chart()->rect()).contains(*at));
            }
        }
        // AutoZoomStep returns false: no further step is taken from here.
        QVERIFY(!w.AutoZoomStep());
    }

    void theInsetFollowsTheSelectionUnlessLocked() {
        TGame game;
        TfrmMain& w = game.window;
        // The action toggles the inset: this trigger shows it, and the one at the end hides it.
        w.Action("Show enlarged inset view")->trigger();
        QVERIFY(w.Inset()->isVisible());
        QVERIFY(w.InsetShip() != nullptr);
        QCOMPARE(w.InsetShip()->Side, 0);
        // The inset is centred on its ship, which belongs to the player's side.
        QCOMPARE(w.Inset()->Centre(), w.InsetShip()->Position());

        combat::TDivision* screen = game.DivisionNamed("4th Flotilla");
        QVERIFY(screen != nullptr);
        w.SelectDivision(screen);
        // Selecting a division moves the inset to that division's flagship.
        QCOMPARE(w.InsetShip(), screen->Flagship());

        w.Action("Lock to current ship")->trigger();
        w.SelectDivision(game.DivisionNamed("1st BS"));
        // Once locked, the inset keeps its ship even when another division is selected.
        QCOMPARE(w.InsetShip(), screen->Flagship());

        w.Action("Show enlarged inset view")->trigger();
        QVERIFY(!w.Inset()->isVisible());
    }

    void theTreeMenuRefusesWhatThePlayerMayNotDo() {
        TGame game;
        TfrmMain& w = game.window;
        combat::TDivision* division = game.DivisionNamed("4th BS");
        QVERIFY(division != nullptr);

        struct TCase {
            int realism;
            bool onShip;
            const char* message; // empty: none
        };
        // The rows give the realism setting, whether a ship node or a division node is current,
        // and the message expected for "Set target...".
        const TCase cases[] = {
            {1, true, "No manual targeting for ships on this setting!"},
            {1, false, "No manual targeting on this setting!"},
            {0, false, "No manual targeting on this setting!"},
        };
        for (const TCase& c : cases) {
            game.world.Rules.RealismSetting = c.realism;
            if (c.onShip) {
                game.MakeCurrent(division->Flagship());
            } else {
                game.MakeCurrent(division);
            }
            // The messages are cleared so that LastMessage reads what this command said and
            // nothing older.
            game.messages.Clear();
            w.TreeCommand("Set target...");
            QCOMPARE(QString::fromStdString(game.LastMessage()), QString(c.message));
        }

        // Under AI control, "Status..." is refused both for the division and for its ships, each
        // with a message of its own.
        division->AIControl = true;
        game.MakeCurrent(division);
        w.TreeCommand("Status...");
        QCOMPARE(game.LastMessage(), std::string("Division is under AI control!"));
        game.MakeCurrent(division->Flagship());
        w.TreeCommand("Status...");
        QCOMPARE(game.LastMessage(), std::string("Ship is under AI control!"));
        division->AIControl = false;
        // With AI control off again, the flagship's node is still current and the status window
        // opens.
        w.TreeCommand("Status...");
        QVERIFY(w.ShipStatusWindow() != nullptr && w.ShipStatusWindow()->isVisible());

        combat::TFightingShip* rear = division->RearShip();
        game.MakeCurrent(rear);
        w.TreeCommand("Center map");
        // "Center map" centres the chart on the current ship's position.
        QCOMPARE(w.Chart()->Centre(), rear->Position());
    }

    void detachSendsHomeADamagedShipOnceConfirmed() {
        TGame game;
        combat::TDivision* division = game.DivisionNamed("4th BS");
        QVERIFY(division != nullptr);
        combat::TFightingShip* benbow = division->RearShip();
        game.MakeCurrent(benbow);
        game.window.TreeCommand("Detach");
        // An undamaged ship is refused detachment.
        QCOMPARE(game.LastMessage(), std::string("Ship is not sufficiently damaged to detach!"));

        // One torpedo hit is damage enough for the question to be asked.
        benbow->TorpedoHits = 1;
        // Answering No leaves her in her division: no division named "Benbow *" appears.
        game.messages.QueueAnswer(core::btNo);
        game.window.TreeCommand("Detach");
        QCOMPARE(game.LastMessage(),
                 std::string("Do you want to detach Benbow and send her home to closest "
                             "friendly base?"));
        QVERIFY(game.DivisionNamed("Benbow *") == nullptr);

        // Answering Yes puts her in a division of her own, under AI control and ordered home, with
        // her as its flagship.
        game.messages.QueueAnswer(core::btYes);
        game.window.TreeCommand("Detach");
        combat::TDivision* home = game.DivisionNamed("Benbow *");
        QVERIFY(home != nullptr);
        QVERIFY(home->GoHome && home->AIControl);
        QCOMPARE(home->Flagship(), benbow);
        // The order of battle shows her division of her own.
        game.MakeCurrent(home);
    }

    void subordinatesAreTheOtherDivisionsOfTheForce() {
        TGame game;
        combat::TDivision* division = game.DivisionNamed("4th BS");
        const auto others = game.window.Subordinates(division);
        // The list leaves out the division itself, so it has one fewer entry than the force's
        // divisions.
        QCOMPARE(others.size() + 1, game.world.FindForce(division->Force)->Divisions.size());
        for (combat::TDivision* other : others) {
            QVERIFY(other != division);
            QVERIFY(other->Force == division->Force);
        }
        // GoToDivision both selects the division and centres the chart on its flagship.
        game.window.GoToDivision(others.back());
        QCOMPARE(game.window.SelectedDivision(), others.back());
        QCOMPARE(game.window.Chart()->Centre(), others.back()->Flagship()->Position());
    }

    void aRightClickOnAFlagGivesTheDivisionItsOrdersAndTheChartPicksForThem() {
        TGame game;
        TfrmMain& w = game.window;
        combat::TDivision* division = game.DivisionNamed("4th BS");
        // The orders window is checked under realism setting 1.
        game.world.Rules.RealismSetting = 1;
        w.Chart()->SetCentre(division->Flagship()->Position());
        w.Chart()->SetAltitude(20 * 90'000.0);
        // The anchor is where the division's flag is drawn under the chart's current projection;
        // the click goes to the middle of its box.
        const auto anchor = ui::FlagAnchor(game.world, *division, w.Chart()->Projection());
        QVERIFY(anchor.has_value());
        const QPoint flag = ui::FlagBox(*anchor).center().toPoint();
        QTest::mouseClick(w.Chart(), Qt::RightButton, {}, flag);
        ui::TdlgDivisionReport* orders = w.DivisionOrdersWindow();
        QVERIFY(orders != nullptr && orders->isVisible());
        QCOMPARE(orders->Division(), division);
        QCOMPARE(w.SelectedDivision(), division);

        // "Pick course from map": the chart's next click sets the window's course field.
        auto* course = orders->findChild<QSpinBox*>("course");
        QVERIFY(course != nullptr);
        // The signal is emitted directly, as the orders window's own control would emit it, and it
        // puts the chart into course-picking mode.
        emit orders->pickCourseRequested();
        QVERIFY(w.PickingCourseForOrders());
        // 200 pixels straight to the right of the anchor is due east on the chart, so the course
        // read is 90, give or take one degree.
        const QPoint east = anchor->toPoint() + QPoint(200, 0);
        QTest::mouseClick(w.Chart(), Qt::LeftButton, {}, east);
        // The click both sets the course and ends picking, while the orders window stays open.
        QVERIFY(!w.PickingCourseForOrders());
        QVERIFY(orders->isVisible());
        QVERIFY2(std::abs(course->value() - 90) <= 1, qPrintable(QString::number(course->value())));

        // Selecting a target: a click on an enemy's flagship makes her squadron the division's
        // target, once the lookouts have her in sight; before, the click finds nothing.
        combat::TDivision* enemy = game.DivisionNamed("III. Geschwader");
        combat::TFightingShip& enemyFlag = *enemy->Flagship();
        w.Chart()->SetCentre(enemyFlag.Position());
        const QPoint enemyAt = w.Chart()->PositionToPixel(enemyFlag.Position())->toPoint();
        emit orders->divisionTargetRequested();
        QVERIFY(w.PickingDivisionTarget());
        QTest::mouseClick(w.Chart(), Qt::LeftButton, {}, enemyAt);
        // The enemy is not yet in sight, so the click sets no target.
        QVERIFY(!division->TargetDivision);
        enemyFlag.SightingLevel = combat::kSighted;
        // Both the sighting level and sighted-this-minute are set before the click can find her.
        enemyFlag.SeenByPlayerThisMinute = true;
        emit orders->divisionTargetRequested();
        QTest::mouseClick(w.Chart(), Qt::LeftButton, {}, enemyAt);
        // The target becomes the enemy flagship's division.
        QCOMPARE(division->TargetDivision.Value, enemy->Id.Value);
        QVERIFY(orders->isVisible());
    }

    void theEnemysObjectivesShowOnlyWhenAskedFor() {
        TGame game;
        QCOMPARE(game.world.Objectives.size(), std::size_t{2});
        // Looks at the first objective of the side; it counts as hidden if its marker is missing
        // or hidden, and a side with no objective gives false.
        const auto hidden = [&](int side) {
            for (const auto& objective : game.world.Objectives) {
                if (objective->Side == side) {
                    const ui::TMarker* marker = game.window.Chart()->Scene().Find(
                        {ui::TMarkerKind::Objective, objective->Id.Value});
                    return marker == nullptr || marker->Hidden();
                }
            }
            return false;
        };
        // The player's objective is shown and the enemy's is hidden.
        QVERIFY(!hidden(0));
        QVERIFY(hidden(1));
        // The action toggles: the first trigger shows the enemy's objective and the second hides
        // it again.
        game.window.Action("Show all objectives")->trigger();
        QVERIFY(!hidden(1));
        game.window.Action("Show all objectives")->trigger();
        QVERIFY(hidden(1));
    }
};

// QTEST_MAIN supplies main for this test class.
QTEST_MAIN(MainWindowViewsTest)
#include "MainWindowViewsTest.moc"
