// The torpedo window over a small hand-made world: one of the player's destroyers with three
// mounts, and an enemy light cruiser 3000 yards on her starboard beam.

#include "ui/TorpedoTarget.h"

#include "core/Messages.h"
#include "core/Sound.h"
#include "engine/BattleState.h"
#include "engine/Orders.h"
#include "engine/StateText.h"
#include "engine/entities/Torpedo.h"
#include "support/TestWorld.h"
#include "ui/DivisionReport.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <string>

using namespace tarnwake;
using combat::TFightingShip;
using designs::TShipType;
using ui::TdlgTorpedoTarget;

namespace {

// Tubes is at least 1, so a mount with no torpedoes left still exists and shows as expended.
// Mount('Y', 0) has 1 tube and 0 torpedoes.
designs::TFightingTorpedoMount Mount(char pos, int torpedoes) {
    designs::TFightingTorpedoMount mount;
    mount.Pos = pos;
    mount.Tubes = std::max(torpedoes, 1);
    mount.TorpsLeft = torpedoes;
    return mount;
}

struct TGame : tarnwake::testing::TTestWorld {
    TFightingShip* destroyer = nullptr;
    TFightingShip* cruiser = nullptr;
    // Destroyed before the world they read.
    engine::TBattleOrders orders{world};
    // Declared after orders, so it is built once orders exists and is destroyed before it.
    TdlgTorpedoTarget dialog{world, orders, messages};

    // The destroyer sits at the origin. The cruiser is placed 3000 yards away on bearing 90, which
    // is the beam for a ship on course 0.
    TGame() {
        world.PlayerSide = core::sideFirst;
        world.Rules.RealismSetting = engine::kRealismCaptain;
        destroyer = AddDivision("Laforey", 0, 0, 20, 1, origin, TShipType::DD, 1000).Flagship();
        // The bow mount has one torpedo, the swivel mount has two, and the aft mount has none, so
        // one line of each kind appears: out of arc, a course, and expended.
        destroyer->TorpedoMounts = {Mount('A', 1), Mount('I', 2), Mount('Y', 0)};
        cruiser =
            AddDivision("Stralsund", 1, 0, 15, 1, At(90, 3000), TShipType::CL, 4500).Flagship();
        // These identification fields make up the target line "CL Stralsund 3000 yds".
        cruiser->SightingLevel = combat::kClassIdentified;
        cruiser->IdentifiedType = "CL";
        cruiser->ReportedClass = "Stralsund";
        destroyer->Sighted = {cruiser->Id};
        // The dialog offers this ship as the chosen target, and it is also the only ship in the
        // destroyer's Sighted list.
        destroyer->Targets[combat::batteryMain] = tarnwake::core::IdOf(cruiser);
    }

    QListWidget* List(const char* name) { return dialog.findChild<QListWidget*>(name); }
    // A real mouse click through QTest, so the button's clicked signal fires as it would for a
    // player.
    void Click(const char* name) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(name), Qt::LeftButton);
    }
};

} // namespace

class TorpedoTargetTest : public QObject {
    Q_OBJECT
private slots:
    void theMountsShowTheirSettingAndCourseAgainstTheChosenTarget() {
        TGame game;
        const std::string before = engine::StateText(game.world);
        game.dialog.Open(game.destroyer);
        QVERIFY(game.dialog.isVisible());
        QCOMPARE(game.dialog.windowTitle(), QString("Torpedo fire: Laforey"));
        // When the variable is set, a picture of the window is saved for inspection. The checks
        // are not affected either way.
        if (qEnvironmentVariableIsSet("TARNWAKE_PICTURE")) {
            game.dialog.grab().save(qEnvironmentVariable("TARNWAKE_PICTURE"));
        }
        QCOMPARE(game.List("targets")->count(), 1);
        QCOMPARE(game.List("targets")->item(0)->text(), QString("CL Stralsund 3000 yds"));
        QListWidget* mounts = game.List("mounts");
        QCOMPARE(mounts->count(), 3);
        // With the cruiser on the beam, the bow mount cannot bear, and the empty aft mount shows
        // as expended.
        QCOMPARE(mounts->item(0)->text(), QString("Forward (sub) Out of arc "));
        QCOMPARE(mounts->item(2)->text(), QString("Aft (sub) Expended "));
        // The swivel mount fires at the fast setting about 24 degrees ahead of her bearing; the
        // window's doubt of her speed (two knots either way) moves the course a few degrees.
        const combat::TTorpedoMountLine& line = game.dialog.Lines()[1];
        QCOMPARE(line.Mount, 1);
        QCOMPARE(line.Setting, combat::TTorpedoSetting::High);
        // The target bears 90; about 24 degrees ahead of that gives 66, and the range 63 to 69
        // allows the few degrees that the speed doubt adds.
        QVERIFY2(line.Course >= 63 && line.Course <= 69, std::to_string(line.Course).c_str());
        QCOMPARE(mounts->item(1)->text().toStdString(),
                 "Starboard broadside swivel mount HIGH " + std::to_string(line.Course));
        // Only a line with a course can be chosen.
        QVERIFY(!(mounts->item(0)->flags() & Qt::ItemIsSelectable));
        QVERIFY(mounts->item(1)->flags() & Qt::ItemIsSelectable);
        // The doubt came from the window's own chance: the battle, its generators included, is
        // as it was.
        QCOMPARE(engine::StateText(game.world), before);
    }

    void fireLaunchesTheChosenMountAsAnOrder() {
        TGame game;
        game.dialog.Open(game.destroyer);
        // Firing with no row selected only shows a message and launches nothing.
        game.Click("fire");
        QCOMPARE(game.messages.Texts().back(), std::string(engine::kNoMountSelected));
        QVERIFY(game.world.Torpedoes.empty());

        int fired = 0;
        QObject::connect(&game.dialog, &TdlgTorpedoTarget::torpedoesFired,
                         [&](TFightingShip* ship) { fired += ship == game.destroyer ? 1 : 0; });
        game.List("mounts")->setCurrentRow(1);
        const int course = game.dialog.Lines()[1].Course;
        game.Click("fire");
        QCOMPARE(fired, 1);
        // Both tubes of the mount, the first on the course shown.
        QCOMPARE(game.world.Torpedoes.size(), std::size_t{2});
        QCOMPARE(game.world.Torpedoes[0]->Heading, course);
        QVERIFY(game.destroyer->FiredTorpedoesThisMinute);
        QCOMPARE(game.destroyer->TorpedoMounts[1].TorpsLeft, 0);
        QCOMPARE(game.world.Journal.Entries().size(), std::size_t{1});
        // The order is recorded as a single journal line with the ship and target ids, the mount
        // index, low=0 and the course.
        QCOMPARE(game.world.Journal.Entries()[0].Text,
                 "torpedoes " + std::to_string(game.destroyer->Id.Value) +
                     " mount=1 target=" + std::to_string(game.cruiser->Id.Value) +
                     " low=0 course=" + std::to_string(course));
        const auto& played = game.sound.Played();
        QVERIFY(std::find(played.begin(), played.end(), "TorpedoLaunch.wav") != played.end());
        QCOMPARE(game.List("mounts")->item(1)->text(),
                 QString("Starboard broadside swivel mount Expended "));

        // With the cruiser fine on the bow the bow tube bears; but one mount a minute by hand.
        game.cruiser->SetPosition(game.At(10, 3000));
        game.cruiser->SetCourse(270);
        game.dialog.Open(game.destroyer);
        QVERIFY(game.dialog.Lines()[0].Mount == 0);
        game.List("mounts")->setCurrentRow(0);
        game.Click("fire");
        // FiredTorpedoesThisMinute is still set from the first launch, so the second mount is
        // refused and the torpedo count stays at 2.
        QCOMPARE(game.messages.Texts().back(), std::string(engine::kMountFiredThisTurn));
        QCOMPARE(game.world.Torpedoes.size(), std::size_t{2});
    }

    void theOrdersWindowOpensItOnlyForAShipThatHasNotFired() {
        TGame game;
        ui::TdlgDivisionReport orders(game.world, game.orders, game.messages);
        TFightingShip* requested = nullptr;
        QObject::connect(&orders, &ui::TdlgDivisionReport::torpedoTargetRequested,
                         [&](TFightingShip* ship) { requested = ship; });
        orders.Open(game.world.DivisionOfShip(game.destroyer), 999, game.destroyer);
        // While the destroyer has already fired this minute, the button only shows the message,
        // and the orders window stays open.
        game.destroyer->FiredTorpedoesThisMinute = true;
        QTest::mouseClick(orders.findChild<QPushButton*>("fireTorpedoes"), Qt::LeftButton);
        QCOMPARE(requested, nullptr);
        QCOMPARE(game.messages.Texts().back(), std::string(engine::kMountFiredThisTurn));
        QVERIFY(orders.isVisible());
        game.destroyer->FiredTorpedoesThisMinute = false;
        // Once the flag is cleared, the click asks for the torpedo window for this ship and hides
        // the orders window.
        QTest::mouseClick(orders.findChild<QPushButton*>("fireTorpedoes"), Qt::LeftButton);
        QCOMPARE(requested, game.destroyer);
        QVERIFY(!orders.isVisible());
    }
};

QTEST_MAIN(TorpedoTargetTest)
#include "TorpedoTargetTest.moc"
