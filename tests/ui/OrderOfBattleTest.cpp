// The order of battle follows the game in place: after the clock has run, the divisions the
// player opened stay open and the ship chosen stays chosen, while ships that sank and divisions
// that left are gone from it.

#include "GameFixture.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "engine/BattleState.h"
#include "engine/GameSpeed.h"
#include "ui/ChartView.h"
#include "ui/GameController.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>
#include <algorithm>

using namespace tarnwake;

namespace {

// Checks that the main window's order-of-battle tree is updated in place when the game clock runs:
// the very QTreeWidgetItem objects survive, with their expansion and selection, while the text
// still matches the world. TGame extends the started-window fixture at the fastest speed. It finds
// nodes by the kind and id the tree stores under Qt::UserRole and Qt::UserRole + 1, and it builds
// two outlines, one read from the tree and one from the player's forces in the world. Each case
// opens and selects nodes, changes the world or starts a run, waits for the controller to stop,
// then compares node pointers and the two outlines.
constexpr int kRunTimeout = 10000; // ms: a minute at the fastest speed takes a few

// The tree keeps each node's kind and the id of the force, division or ship it stands for.
constexpr int kDivisionNode = 2;
// These values must match the kinds the window stores under Qt::UserRole.
constexpr int kShipNode = 3;

struct TGame : tarnwake::testing::TStartedWindow {
    // Refers to the window's own tree, so it stays valid while the fixture's window lives.
    QTreeWidget& tree = *window.ShipTree();

    // The fastest speed lets a one-minute run finish within kRunTimeout.
    TGame() { window.Controller().SetSpeed(engine::kFastestSpeed); }

    QTreeWidgetItem* Node(int kind, int id) const {
        // The iterator visits every item in pre-order, including the children of collapsed nodes;
        // the first item whose kind and id both match is returned, otherwise nullptr.
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
            if ((*it)->data(0, Qt::UserRole).toInt() == kind &&
                (*it)->data(0, Qt::UserRole + 1).toInt() == id) {
                return *it;
            }
        }
        return nullptr;
    }
    QTreeWidgetItem* Node(const combat::TDivision& d) const {
        // Divisions and ships are looked up by their Id.Value.
        return Node(kDivisionNode, d.Id.Value);
    }
    QTreeWidgetItem* Node(const combat::TFightingShip& s) const {
        return Node(kShipNode, s.Id.Value);
    }

    // The tree as the player reads it: each node's text, indented by its depth.
    QStringList Outline() const {
        QStringList lines;
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
            int depth = 0;
            // Depth is counted by walking up the parents: a force is 0, a division 1 and a ship 2,
            // matching the one and two spaces WorldOutline adds.
            for (const QTreeWidgetItem* p = (*it)->parent(); p != nullptr; p = p->parent()) {
                ++depth;
            }
            // QString(depth, ' ') gives depth spaces, so a ship line starts with two spaces.
            lines << QString(depth, ' ') + (*it)->text(0);
        }
        return lines;
    }

    // The player's order of battle in the world, as the tree should read.
    QStringList WorldOutline() const {
        QStringList lines;
        for (const auto& force : world.Forces) {
            // Only the player's forces appear in the tree.
            if (force->Side != world.PlayerSide) {
                continue;
            }
            lines << QString::fromStdString(force->Name);
            for (const combat::TDivision* division : force->Divisions) {
                // Each division line is built with TreeText, which is passed the division found
                // for its LeadDiv.
                lines << " " + QString::fromStdString(
                                   division->TreeText(world.FindDivision(division->LeadDiv)));
                for (const combat::TFightingShip* ship : division->Ships) {
                    lines << "  " + QString::fromStdString(ship->Name);
                }
            }
        }
        return lines;
    }
};

} // namespace

class OrderOfBattleTest : public QObject {
    Q_OBJECT
private slots:
    // Three ways of running the clock for one minute: the "Turn" action, the space key on the
    // chart, and a direct call to Controller().Run(1).
    void anOpenedDivisionAndTheChosenShipOutlastTheClock_data() {
        QTest::addColumn<QString>("run");
        QTest::newRow("Turn") << "Turn";
        QTest::newRow("Space") << "Space";
        QTest::newRow("controller") << "controller";
    }

    void anOpenedDivisionAndTheChosenShipOutlastTheClock() {
        QFETCH(QString, run);
        TGame game;
        // The window must be active for the space-key click to reach the chart.
        game.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&game.window));
        combat::TDivision* division = game.DivisionNamed("4th BS");
        combat::TDivision* closed = game.DivisionNamed("1st LCS");
        QVERIFY(division != nullptr && closed != nullptr);
        combat::TFightingShip* benbow = division->RearShip();
        QTreeWidgetItem* divisionNode = game.Node(*division);
        QTreeWidgetItem* shipNode = game.Node(*benbow);
        QVERIFY(divisionNode != nullptr && shipNode != nullptr);
        divisionNode->setExpanded(true);
        // Making the ship current selects her division and shows her in the inset, as the two
        // checks that follow confirm.
        game.tree.setCurrentItem(shipNode);
        QCOMPARE(game.window.SelectedDivision(), division);
        QCOMPARE(game.window.InsetShip(), benbow);

        if (run == "Turn") {
            game.window.Action("Turn")->trigger();
        } else if (run == "Space") {
            QTest::keyClick(game.window.Chart(), Qt::Key_Space);
        } else {
            game.window.Controller().Run(1);
        }
        // A run completes asynchronously, so QTRY polls until the controller stops or the timeout
        // passes.
        QTRY_VERIFY_WITH_TIMEOUT(!game.window.Controller().Running(), kRunTimeout);
        // Each of the three ways advances the game by exactly one minute.
        QCOMPARE(game.world.TimeElapsed, 1);

        // The very nodes, as the player left them.
        QCOMPARE(game.Node(*division), divisionNode);
        QCOMPARE(game.Node(*benbow), shipNode);
        QVERIFY(divisionNode->isExpanded());
        // A division that was never opened stays collapsed.
        QVERIFY(!game.Node(*closed)->isExpanded());
        QCOMPARE(game.tree.currentItem(), shipNode);
        QCOMPARE(game.tree.selectedItems(), QList<QTreeWidgetItem*>{shipNode});
        QCOMPARE(game.window.SelectedDivision(), division);
        QCOMPARE(game.Outline(), game.WorldOutline());
    }

    void aNodeMovesWithItsDivisionOpenedAndChosen() {
        TGame game;
        combat::TDivision* division = game.DivisionNamed("4th LCS");
        QVERIFY(division != nullptr);
        QTreeWidgetItem* divisionNode = game.Node(*division);
        divisionNode->setExpanded(true);
        QTreeWidgetItem* shipNode = game.Node(*division->RearShip());
        game.tree.setCurrentItem(shipNode);
        // The last division of the force goes to the head of its list.
        auto& divisions = game.world.FindForce(division->Force)->Divisions;
        QCOMPARE(divisions.back(), division);
        // std::rotate with middle at end() - 1 moves the last element to the front: [A, B, C, D]
        // becomes [D, A, B, C].
        std::rotate(divisions.begin(), divisions.end() - 1, divisions.end());

        game.window.Action("Turn")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!game.window.Controller().Running(), kRunTimeout);
        // The tree follows the new order while keeping the moved division's node.
        QCOMPARE(game.Outline(), game.WorldOutline());
        QCOMPARE(game.Node(*division), divisionNode);
        QVERIFY(divisionNode->isExpanded());
        QCOMPARE(game.tree.currentItem(), shipNode);
        QCOMPARE(game.tree.selectedItems(), QList<QTreeWidgetItem*>{shipNode});
    }

    void aSunkShipAndADivisionThatLeftAreGone() {
        TGame game;
        combat::TDivision* division = game.DivisionNamed("4th BS");
        combat::TDivision* flotilla = game.DivisionNamed("4th Flotilla");
        QVERIFY(division != nullptr && flotilla != nullptr);
        QTreeWidgetItem* divisionNode = game.Node(*division);
        divisionNode->setExpanded(true);
        combat::TFightingShip* marlborough = division->Ships[1];
        const int marlboroughId = marlborough->Id.Value;
        const int flotillaId = flotilla->Id.Value;
        // Both nodes exist before the run, so their absence afterwards comes from the run.
        QVERIFY(game.Node(kShipNode, marlboroughId) != nullptr);
        QVERIFY(game.Node(kDivisionNode, flotillaId) != nullptr);
        // Marlborough sinks; the flotilla's boats all leave the game, and with them, at the
        // next minute, the flotilla.
        game.world.RetireShip(marlborough);
        // The loop ends only because each RetireShip call takes the front ship out of
        // flotilla->Ships.
        while (!flotilla->Ships.empty()) {
            game.world.RetireShip(flotilla->Ships.front());
        }

        game.window.Action("Turn")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!game.window.Controller().Running(), kRunTimeout);
        // The emptied flotilla is removed from the world during the minute that was run.
        QVERIFY(game.world.FindDivision(combat::TDivisionId(flotillaId)) == nullptr);

        // The checks use the saved ids, not the retired ship and flotilla objects.
        QVERIFY(game.Node(kShipNode, marlboroughId) == nullptr);
        QVERIFY(game.Node(kDivisionNode, flotillaId) == nullptr);
        QCOMPARE(game.Node(*division), divisionNode);
        QVERIFY(divisionNode->isExpanded());
        QCOMPARE(game.Outline(), game.WorldOutline());
    }

    void aDetachedShipMovesToHerDivisionOfHerOwn() {
        TGame game;
        combat::TDivision* division = game.DivisionNamed("4th BS");
        QTreeWidgetItem* divisionNode = game.Node(*division);
        divisionNode->setExpanded(true);
        combat::TFightingShip* benbow = division->RearShip();
        benbow->TorpedoHits = 1;
        game.tree.setCurrentItem(game.Node(*benbow));
        // The queued Yes answers the question the Detach command asks through the headless
        // messages.
        game.messages.QueueAnswer(core::btYes);
        game.window.TreeCommand("Detach");
        // The new division is named after the detached ship, followed by " *".
        const combat::TDivision* home = game.DivisionNamed("Benbow *");
        QVERIFY(home != nullptr);
        // The ship's node now hangs under the node of her new division.
        QCOMPARE(game.Node(*benbow)->parent(), game.Node(*home));
        QCOMPARE(game.Node(*division), divisionNode);
        QVERIFY(divisionNode->isExpanded());
        QCOMPARE(game.Outline(), game.WorldOutline());
    }
};

QTEST_MAIN(OrderOfBattleTest)
#include "OrderOfBattleTest.moc"
