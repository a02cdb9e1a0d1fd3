// Orders given through the real windows are journaled, and the journal replayed headless
// reaches the same state; windows opened and cancelled change nothing in the game.

#include "GameFixture.h"
#include "combat/Division.h"
#include "engine/GameSpeed.h"
#include "engine/Regression.h"
#include "engine/Replay.h"
#include "engine/StateText.h"
#include "map/Geometry.h"
#include "ui/DivisionReport.h"
#include "ui/GameController.h"
#include "ui/MainWindow.h"
#include "ui/ShipStatus.h"
#include "ui/TorpedoTarget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>
#include <sstream>

using namespace tarnwake;
using ui::TfrmMain;

namespace {

constexpr int kRunTimeout = 20000; // ms
// The enemy is brought within sight, and gun range, of the player's lead division.
constexpr double kEnemyYards = 14000.0;
constexpr int kMinutesToContact = 3;
constexpr int kMinutesAfter = 6;

struct TGame : tarnwake::testing::TStartedWindow {
    // Runs minutes with the window's own timers, as the player's "Run 5 minutes" does.
    bool Run(int minutes) {
        const int until = world.TimeElapsed + minutes;
        window.Controller().Run(minutes);
        return QTest::qWaitFor([&] { return !window.Controller().Running(); }, kRunTimeout) &&
               world.TimeElapsed == until;
    }

    // Runs on through the stops a first sighting makes, as a player pressing "Run" again would.
    bool RunThroughStops(int minutes) {
        const int until = world.TimeElapsed + minutes;
        while (world.TimeElapsed < until) {
            const int before = world.TimeElapsed;
            Run(until - before);
            if (world.TimeElapsed == before) {
                return false;
            }
        }
        return true;
    }

    // Opens the orders window of a division, changes everything in it, and cancels; then the
    // status window of its flagship, and closes it.
    void LookAndCancel(combat::TDivision& division) {
        window.ShowDivisionOrders(&division);
        ui::TdlgDivisionReport* dialog = window.DivisionOrdersWindow();
        dialog->findChild<QSpinBox*>("speed")->setValue(3);
        dialog->findChild<QSpinBox*>("course")->setValue(17);
        QComboBox* formation = dialog->findChild<QComboBox*>("formation");
        formation->setCurrentIndex(formation->count() - 1);
        QTest::mouseClick(dialog->findChild<QPushButton*>("cancel"), Qt::LeftButton);
        window.ShowShipStatus(division.Flagship());
        window.ShipStatusWindow()->close();
    }

    // The enemy's fleet, moved as one so that its lead stands `yards` east of ours: the
    // open-sea fleets would take hours to meet.
    void BringEnemyNear(double yards) {
        const combat::TFightingShip* ours = Orderable(0)->Flagship();
        const combat::TFightingShip* theirs = nullptr;
        for (const auto& ship : world.Ships) {
            if (ship->Side == core::sideSecond) {
                theirs = ship.get();
                break;
            }
        }
        QVERIFY(ours != nullptr && theirs != nullptr);
        const map::TGeoPos to = map::MovePoint(ours->Position(), 90, yards);
        const map::TGeoPos from = theirs->Position();
        for (const auto& ship : world.Ships) {
            if (ship->Side == core::sideSecond) {
                map::TGeoPos p = ship->Position();
                p.lon += to.lon - from.lon;
                p.lat += to.lat - from.lat;
                ship->SetPosition(p);
            }
        }
    }

    // Every window the player can open over the battle, looked through and closed: the status
    // window of every ship in play (the enemy's reduced one too) with each of its tabs, the
    // orders window of every division the player may order, the torpedo window of every ship
    // with tubes with each target and mount chosen, and each of the side panel's lists.
    void LookEverywhere() {
        std::vector<combat::TFightingShip*> ships;
        for (const auto& ship : world.Ships) {
            ships.push_back(ship.get());
        }
        for (combat::TFightingShip* ship : ships) {
            window.ShowShipStatus(ship);
            ui::TdlgShipStatus* status = window.ShipStatusWindow();
            for (auto* tabs : status->findChildren<QTabWidget*>()) {
                for (int i = 0; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    QCoreApplication::processEvents();
                }
            }
            status->close();
            if (!ship->TorpedoMounts.empty() && ship->Side == world.PlayerSide) {
                window.ShowTorpedoTarget(ship);
                ui::TdlgTorpedoTarget* torpedoes = window.TorpedoWindow();
                auto* targets = torpedoes->findChild<QListWidget*>("targets");
                auto* mounts = torpedoes->findChild<QListWidget*>("mounts");
                for (int t = 0; t < targets->count(); ++t) {
                    targets->setCurrentRow(t);
                    for (int m = 0; m < mounts->count(); ++m) {
                        mounts->setCurrentRow(m);
                    }
                }
                torpedoes->close();
            }
        }
        for (const auto& division : world.Divisions) {
            if (window.MayOrder(division.get())) {
                LookAndCancel(*division);
            }
        }
        for (int i = 0; i < window.SidePanel()->count(); ++i) {
            window.SidePanel()->setCurrentIndex(i);
            QCoreApplication::processEvents();
        }
        window.SidePanel()->setCurrentIndex(0);
    }

    std::string Digest() const { return engine::DigestHex(engine::StateDigest(world)); }

    std::vector<std::string> StateLines() const {
        std::vector<std::string> lines;
        std::istringstream text(engine::StateText(world));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

// Where the two games' states part, naming the thing and the field; empty when they do not.
QString StateDifference(const TGame& a, const TGame& b) {
    return QString::fromStdString(engine::FirstDifference(a.StateLines(), b.StateLines()));
}

} // namespace

class WindowOrdersReplayTest : public QObject {
    Q_OBJECT
private slots:
    void ordersThroughTheWindowsReplayHeadless() {
        TGame game;
        combat::TDivision* first = game.Orderable(0);
        combat::TDivision* second = game.Orderable(1);
        QVERIFY(first != nullptr && second != nullptr);
        game.window.Controller().SetSpeed(engine::kFastestSpeed);

        game.window.SelectDivision(first);
        const int course = (first->Course + 40) % 360;
        game.window.CourseBox()->setValue(course);
        QCOMPARE(first->Course, course);
        QTest::mouseClick(game.window.CruiseButton(), Qt::LeftButton);
        QVERIFY(game.Run(3));

        game.window.ShowDivisionOrders(second);
        ui::TdlgDivisionReport* dialog = game.window.DivisionOrdersWindow();
        dialog->findChild<QSpinBox*>("course")->setValue(300);
        dialog->findChild<QSpinBox*>("speed")->setValue(9);
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(second->Course, 300);
        QVERIFY(game.Run(4));

        game.window.SelectDivision(first);
        game.window.TurnTogetherBox()->click();
        QVERIFY(first->TurnTogether);
        QVERIFY(game.Run(3));

        const engine::TReplay replay = scenario::ReplayOfGame(game.world, game.setup);
        QCOMPARE(replay.Minutes, 10);
        QCOMPARE(replay.Journal.size(), std::size_t{5});
        QVERIFY(replay.Digest.has_value());

        tarnwake::testing::TStartedWorld replayed;
        QCOMPARE(engine::PlayBack(replayed.world, replay.Journal, replay.Minutes), 10);
        QCOMPARE(engine::StateDigest(replayed.world), *replay.Digest);
        QCOMPARE(replayed.world.Journal.Remaining(), std::size_t{0});
    }

    void windowsOpenedAndCancelledChangeNothing() {
        for (int speed : {engine::kNormalSpeed, engine::kFastestSpeed}) {
            TGame looked;
            TGame untouched;
            looked.window.Controller().SetSpeed(speed);
            untouched.window.Controller().SetSpeed(speed);
            combat::TDivision* division = looked.Orderable(0);
            QVERIFY(division != nullptr);
            for (int round = 0; round < 3; ++round) {
                looked.LookAndCancel(*division);
                QVERIFY(looked.Run(2));
                QVERIFY(untouched.Run(2));
            }
            QCOMPARE(looked.Digest(), untouched.Digest());
        }
    }

    // In "Captain's mode", where every window is open to the player, once the fleets are in
    // sight: the state text is the same line for line after looking, and so are the messages of
    // the minutes that follow.
    void everyWindowLeavesTheStateAndLaterMessagesAlone() {
        TGame looked;
        TGame untouched;
        for (TGame* game : {&looked, &untouched}) {
            game->world.Rules.RealismSetting = engine::kRealismCaptain;
            game->window.Controller().SetSpeed(engine::kFastestSpeed);
            game->BringEnemyNear(kEnemyYards);
            QVERIFY(game->RunThroughStops(kMinutesToContact));
        }
        QVERIFY(std::any_of(looked.world.Ships.begin(), looked.world.Ships.end(),
                            [](const auto& ship) { return !ship->Sighted.empty(); }));
        const std::size_t messagesBefore = looked.messages.Texts().size();

        looked.LookEverywhere();
        QCOMPARE(looked.messages.Texts().size(), messagesBefore);
        QCOMPARE(StateDifference(looked, untouched), QString());

        QVERIFY(looked.RunThroughStops(kMinutesAfter));
        QVERIFY(untouched.RunThroughStops(kMinutesAfter));
        QCOMPARE(StateDifference(looked, untouched), QString());
        QCOMPARE(looked.messages.Texts(), untouched.messages.Texts());
    }
};

QTEST_MAIN(WindowOrdersReplayTest)
#include "WindowOrdersReplayTest.moc"
