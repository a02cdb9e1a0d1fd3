// The ship status dialog over the open-sea test scenario: its text rules on their own, then
// the dialog filled from a ship of the scenario whose state the tests set by hand.

#include "ui/ShipStatus.h"
#include "GameFixture.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "core/Rounding.h"
#include "core/Sound.h"
#include "engine/BattleState.h"
#include "engine/Estimates.h"
#include "engine/StateText.h"
#include "map/Geometry.h"
#include "results/ShipValue.h"
#include "scenario/GameStart.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tarnwake;
using combat::TFightingShip;
using ui::TdlgShipStatus;

// Registers the vector type with Qt's meta-type system so the logFilter rows can carry whole lists
// of log lines in their columns and QFETCH can read them back.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// The open-sea scenario with a user folder of its own, and a status dialog over it.
struct TGame : tarnwake::testing::TStartedWorld {
    // Declared in the derived fixture, so it is built after the base's world and messages exist
    // and is destroyed before them.
    TdlgShipStatus dialog{world, messages};

    // Linear search by exact name. It returns the first match, or nullptr when no ship has that
    // name. The pointer points into the world's own list, and the fixture does not own it.
    TFightingShip* Ship(const std::string& name) {
        for (const auto& s : world.Ships) {
            if (s->Name == name) {
                return s.get();
            }
        }
        return nullptr;
    }

    // If the label is missing, this returns "<no name>" instead of dereferencing null, so a
    // QCOMPARE fails with a value that names the missing widget. For example, Text("foo") gives
    // "<no foo>".
    QString Text(const char* name) const {
        const auto* label = dialog.findChild<QLabel*>(name);
        return label != nullptr ? label->text() : QString("<no %1>").arg(name);
    }
    // A missing widget also counts as hidden, so Hidden passes for absent widgets while !Hidden
    // needs the widget to exist. isHidden reads the widget's own hidden flag, not whether its
    // parents are shown.
    bool Hidden(const char* name) const {
        const auto* w = dialog.findChild<QWidget*>(name);
        return w == nullptr || w->isHidden();
    }
    QPushButton* Button(const char* name) const { return dialog.findChild<QPushButton*>(name); }
};

} // namespace

// Each dialog test builds its own TGame, so changes made to one ship by hand never carry over into
// the next test.
class ShipStatusTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every other slot, so the spy in divisionAndSighted can already store the
    // division pointer as a QVariant.
    void initTestCase() {
        // For QSignalSpy, which keeps the arguments of the signals it records.
        qRegisterMetaType<combat::TDivision*>("combat::TDivision*");
    }

    // ---- The text rules

    void hitPercentage_data() {
        QTest::addColumn<int>("hits");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<QString>("text");
        // A row with zero rounds gives "0.00" even when hits are non-zero, so no division by zero
        // reaches the text.
        QTest::newRow("no rounds fired") << 0 << 0 << "0.00";
        QTest::newRow("hits without rounds") << 3 << 0 << "0.00";
        // 1 of 3 is 33.333…, which is rounded to two decimals. 2 of 8 keeps its trailing zeros as
        // "25.00".
        QTest::newRow("a third") << 1 << 3 << "33.33";
        QTest::newRow("two decimals always") << 2 << 8 << "25.00";
        QTest::newRow("every round") << 40 << 40 << "100.00";
    }
    void hitPercentage() {
        QFETCH(int, hits);
        QFETCH(int, rounds);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(ui::HitPercentText(hits, rounds)), text);
    }

    // The sign picks the wording and the magnitude is printed: 4 gives above water, -2 gives "2
    // submerged", and 0 gives an empty string.
    void torpedoTubeCount() {
        QCOMPARE(ui::TorpedoTubeText(4), std::string("4 above water"));
        QCOMPARE(ui::TorpedoTubeText(-2), std::string("2 submerged"));
        QCOMPARE(ui::TorpedoTubeText(0), std::string());
    }

    void typeLine() {
        core::THeadlessMessages messages(nullptr);
        TFightingShip ship;
        ship.ShipType = designs::TShipType::BC;
        ship.ObsoleteDate = 6000;
        // With ObsoleteDate 6000 and day 6000 the ship is not old. Day 6001 is later than the
        // date, so it is, which means equality is not yet obsolete.
        QCOMPARE(ui::TypeLine(ship, "British", "", 6000, messages),
                 std::string("BRITISH BATTLE-CRUISER"));
        // Obsolete from the day before the battle.
        QCOMPARE(ui::TypeLine(ship, "British", "", 6001, messages),
                 std::string("OLD BRITISH BATTLE-CRUISER"));
        // Neutral shipping takes the side's name for it, when the scenario gives one.
        ship.ShipType = designs::TShipType::TR;
        // For merchant shipping the third argument replaces the side name. When that argument is
        // empty, the side name itself is used.
        QCOMPARE(ui::TypeLine(ship, "Unspecified", "Norwegian", 6000, messages),
                 std::string("NORWEGIAN MERCHANT SHIP"));
        QCOMPARE(ui::TypeLine(ship, "Unspecified", "", 6000, messages),
                 std::string("UNSPECIFIED MERCHANT SHIP"));
        QVERIFY(messages.Shown().empty());
    }

    // Each step leaves the earlier fields set, so the expectations also check precedence: Sunk
    // wins over Sinking, and Sinking wins over fire.
    void alarmLine() {
        TFightingShip ship;
        QCOMPARE(ui::AlarmText(ship), std::string());
        ship.FireLevel = 1;
        QCOMPARE(ui::AlarmText(ship), std::string());
        ship.FireLevel = 2;
        // FireLevel 1 gives no text and 2 gives "(1)", so the number shown is one less than
        // FireLevel.
        QCOMPARE(ui::AlarmText(ship), std::string("On fire! (1)"));
        ship.Sinking = 3;
        QCOMPARE(ui::AlarmText(ship), std::string("Sinking!"));
        ship.Sunk = true;
        QCOMPARE(ui::AlarmText(ship), std::string("Sunk!"));
    }

    // "over" means the scenario is finished. Each row is a list of raw log lines and the list the
    // filter must return.
    void logFilter_data() {
        QTest::addColumn<bool>("over");
        QTest::addColumn<std::vector<std::string>>("lines");
        QTest::addColumn<std::vector<std::string>>("shown");
        using L = std::vector<std::string>;
        // Everything from the opening bracket onward is cut, and the space before it is kept.
        QTest::newRow("details in brackets are cut")
            << false << L{"14:32 Heavy hit amidships (12in from Lützow)"}
            << L{"14:32 Heavy hit amidships "};
        // The bracket is cut before the mine check runs, so a "Mine" inside brackets does not
        // rewrite the line.
        QTest::newRow("a bracket wins over a mine")
            << false << L{"14:33 Hit (Mine) forward"} << L{"14:33 Hit "};
        // The rows fit a rule that keeps up to five leading characters and appends "
        // Mine/Torpedo". "14:40 Struck…" becomes "14:40 Mine/Torpedo", and the short row below
        // turns "Mine" into "Mine Mine/Torpedo".
        QTest::newRow("mine") << false << L{"14:40 Struck a Mine! Flooding"}
                              << L{"14:40 Mine/Torpedo"};
        QTest::newRow("torpedo") << false << L{"14:41 Torpedo hit aft"} << L{"14:41 Mine/Torpedo"};
        // Although it contains "Torpedo", a reload line is left as it is.
        QTest::newRow("reloaded tube stays")
            << false << L{"14:50 Torpedo tube reloaded"} << L{"14:50 Torpedo tube reloaded"};
        QTest::newRow("plain line stays")
            << false << L{"15:00  Turret jammed!"} << L{"15:00  Turret jammed!"};
        // The own-gunnery sign comes in two byte forms, and a line starting with either form is
        // dropped outright while the scenario runs.
        QTest::newRow("own gunnery left out, UTF-8 sign")
            << false
            << L{"\xC2\xA4"
                 "14:55  Main battery scores 2 hits on Lützow"}
            << L{};
        QTest::newRow("own gunnery left out, byte 164")
            << false
            << L{"\xA4"
                 "14:55  Main battery scores 1 hit on Lützow"}
            << L{};
        QTest::newRow("order kept, only the sign lines gone")
            << false
            << L{"14:01 Light hit",
                 "\xC2\xA4"
                 "14:02  Main battery scores 1 hit on Moltke",
                 "14:03 Torpedo hit (port)"}
            << L{"14:01 Light hit", "14:03 Torpedo hit "};
        // Once the scenario is over, nothing is cut or rewritten. Only the leading sign, in either
        // form, is removed.
        QTest::newRow("over: whole lines, sign dropped")
            << true
            << L{"14:32 Heavy hit amidships (12in from Lützow)",
                 "\xC2\xA4"
                 "14:55  Main battery scores 2 hits on Lützow",
                 "14:41 Torpedo hit aft",
                 "\xA4"
                 "14:56  Main battery scores 1 hit on Moltke"}
            << L{"14:32 Heavy hit amidships (12in from Lützow)",
                 "14:55  Main battery scores 2 hits on Lützow", "14:41 Torpedo hit aft",
                 "14:56  Main battery scores 1 hit on Moltke"};
        QTest::newRow("short mine line") << false << L{"Mine"} << L{"Mine Mine/Torpedo"};
    }
    void logFilter() {
        QFETCH(bool, over);
        QFETCH(std::vector<std::string>, lines);
        QFETCH(std::vector<std::string>, shown);
        QCOMPARE(ui::FilterLogEntries(lines, over), shown);
    }

    // ---- The dialog

    void classCardOfAShipInPlay() {
        TGame game;
        TFightingShip* ship = game.Ship("Iron Duke");
        QVERIFY(ship != nullptr);
        // false opens the full view. reducedViewHidesWhatTheEnemyCannotKnow opens the same dialog
        // with true.
        game.dialog.Open(ship, false);
        QVERIFY(game.dialog.isVisible());
        QVERIFY(!game.dialog.isModal());
        QCOMPARE(game.dialog.windowTitle(), QString(" Ship Status"));
        QCOMPARE(game.Text("typeLine"), QString("BRITISH DREADNOUGHT"));
        QCOMPARE(game.Text("shipName"), QString("IRON DUKE"));
        QCOMPARE(game.Text("classLine"), QString("Iron Duke CLASS"));
        QCOMPARE(game.Text("displacement"), QString("Displacement, 25000 tons"));
        QCOMPARE(game.Text("mainGuns"), QString("10 - 14 inch."));
        QCOMPARE(game.Text("secondaryGuns"), QString("12 - 6 inch."));
        // Iron Duke has no tertiary battery, so the label is present but empty.
        QCOMPARE(game.Text("tertiaryGuns"), QString());
        // The design file gives armour in half inches.
        QCOMPARE(game.Text("armourBelt"), QString("12\" Belt (amidships)"));
        QVERIFY(!game.Hidden("armourCT"));
        // The two broadside tubes are both below the waterline.
        QVERIFY(!game.Hidden("torpedoPanel"));
        QCOMPARE(game.Text("torpedoCaption"), QString("Torpedo tubes (21 inch)"));
        QCOMPARE(game.Text("tubesSubmerged"), QString("4 submerged"));
        // With no tubes above water, that label is hidden rather than left blank.
        QVERIFY(game.Hidden("tubesAboveWater"));
        QCOMPARE(game.Text("fireControl"), QString("Director"));
        // The expected value comes from the same ShipValue function, so this checks the wiring and
        // not the number itself.
        QCOMPARE(game.Text("pointValue"), QString::number(results::ShipValue(*ship)));
        // No rounds fired yet.
        QCOMPARE(game.Text("mainHitPercent"), QString("0.00"));
        QCOMPARE(game.Text("secHitPercent"), QString("0.00"));
        // No photograph is shipped: the class's plan stands in.
        const QLabel* picture = game.dialog.findChild<QLabel*>("picture");
        QVERIFY(!picture->pixmap().isNull());
        QVERIFY(picture->text().isEmpty());
        // At the start the ship is neither on fire nor damaged at the rudder, so both lines are
        // hidden.
        QVERIFY(game.Hidden("alarmLine"));
        QVERIFY(game.Hidden("rudderLine"));
    }

    void obsoleteClassAndTorpedoMounts() {
        TGame game;
        TFightingShip* ship = game.Ship("Iron Duke");
        // The clock holds a day with a fraction, and truncating it gives the whole day that
        // ObsoleteDate is compared against.
        const int day = static_cast<int>(core::Trunc(game.world.Clock));
        // As in typeLine, an ObsoleteDate equal to today is not old, and one day earlier is.
        ship->ObsoleteDate = day;
        game.dialog.Open(ship, false);
        QCOMPARE(game.Text("typeLine"), QString("BRITISH DREADNOUGHT"));
        ship->ObsoleteDate = day - 1;
        // Refresh re-reads the same ship without reopening the dialog.
        game.dialog.Refresh();
        QCOMPARE(game.Text("typeLine"), QString("OLD BRITISH DREADNOUGHT"));

        ship->TorpedoMounts.resize(1);
        ship->TorpedoMounts[0].Pos = 'I'; // a swivel mount on deck
        ship->TorpedoMounts[0].Tubes = 3;
        game.dialog.Refresh();
        QCOMPARE(game.Text("tubesAboveWater"), QString("3 above water"));
        QVERIFY(game.Hidden("tubesSubmerged"));
        // With no mounts at all, the whole torpedo panel is hidden, not only its labels.
        ship->TorpedoMounts.clear();
        game.dialog.Refresh();
        QVERIFY(game.Hidden("torpedoPanel"));
    }

    void stateLinesFollowTheShip() {
        TGame game;
        TFightingShip* ship = game.Ship("Iron Duke");
        ship->FireLevel = 1;
        game.dialog.Open(ship, false);
        QVERIFY(game.Hidden("alarmLine"));
        ship->FireLevel = 2;
        ship->RudderStatus = 2;
        ship->CurrentFloatPoints = ship->MaxFloatPoints - 100;
        // Index 1 feeds the main-battery percentage: 2 hits from 8 rounds give "25.00", as in the
        // hitPercentage rows.
        ship->RoundsFired[1] = 8;
        ship->HitsScored[1] = 2;
        game.dialog.Refresh();
        QVERIFY(!game.Hidden("alarmLine"));
        QCOMPARE(game.Text("alarmLine"), QString("On fire! (1)"));
        QCOMPARE(game.Text("rudderLine"), QString("Rudder jammed center"));
        QCOMPARE(game.dialog.findChild<QProgressBar*>("flotationBar")->toolTip(),
                 QString("%1 of %2").arg(ship->MaxFloatPoints - 100).arg(ship->MaxFloatPoints));
        QCOMPARE(game.Text("mainHitPercent"), QString("25.00"));

        game.world.Environment.WindForce = 7;
        game.dialog.Refresh();
        // With wind force 7 the state line reports the weather limit.
        QCOMPARE(game.Text("stateLine"), QString("Speed limited to 22 knots by weather!"));
        ship->TimeToRaiseSteam = 30;
        // The wind stays at force 7, so the raising-steam text taking over shows that it wins over
        // the weather line.
        game.dialog.Refresh();
        QCOMPARE(game.Text("stateLine"), QString("Raising steam! 30 minutes left"));
    }

    void mainGunsHitChanceAndItsReasons() {
        TGame game;
        TFightingShip* ship = game.Ship("Iron Duke");
        TFightingShip* enemy = game.Ship("Markgraf");
        QVERIFY(ship != nullptr && enemy != nullptr);
        game.dialog.Open(ship, false);
        // With no target the chance reads "-" and the details button is off.
        QCOMPARE(game.Text("mainHitChance"), QString("-"));
        QVERIFY(!game.Button("details")->isEnabled());

        // A target 12,000 yards off: the chance and the reasons the rules give, and looking at
        // them draws nothing from the battle's dice.
        enemy->SetPosition(map::MovePoint(ship->Position(), 90, 12000.0));
        enemy->SightingLevel = combat::kClassIdentified;
        ship->Targets[combat::batteryMain] = tarnwake::core::IdOf(enemy);
        // The digest is taken before Refresh, EstimateGunnery and the details click, so the final
        // compare covers all three: none of them may change the battle, its dice included.
        const std::uint64_t digest = engine::StateDigest(game.world);
        game.dialog.Refresh();
        const auto estimate = engine::EstimateGunnery(game.world, *ship, 1);
        QVERIFY(estimate.has_value());
        // The dialog must show the same estimate, formatted to two decimals and followed by " %".
        QCOMPARE(game.Text("mainHitChance"), QString("%1 %").arg(estimate->HitChance, 0, 'f', 2));
        QVERIFY(game.Button("details")->isEnabled());
        // Cleared so that LastMessage below can only be the text the details button produced.
        game.messages.Clear();
        game.Button("details")->click();
        const std::string reasons = game.LastMessage();
        QVERIFY(reasons.find("Target: Markgraf") != std::string::npos);
        // Only the leading digit is checked, which holds for 12000 however the number is grouped.
        QVERIFY(reasons.find("Range: 1") != std::string::npos);
        QVERIFY(reasons.find("Final hit chance: ") != std::string::npos);
        QCOMPARE(engine::StateDigest(game.world), digest);
    }

    void reducedViewHidesWhatTheEnemyCannotKnow() {
        TGame game;
        TFightingShip* ship = game.Ship("Iron Duke");
        ship->FireLevel = 3;
        game.dialog.Open(ship, true);
        // Because Hidden also counts missing widgets, this list passes for absent widgets too. The
        // shown list below requires each widget to exist.
        for (const char* hidden : {"damageBox", "dataBox", "gunneryTabs", "endurance", "maxSpeed",
                                   "logEntries", "sighted", "division", "smoke"}) {
            QVERIFY2(game.Hidden(hidden), hidden);
        }
        for (const char* shown :
             {"classCard", "typeLine", "alarmLine", "currentSpeed", "course", "viewTabs"}) {
            QVERIFY2(!game.Hidden(shown), shown);
        }
        game.dialog.ShowLogEntries();
        // In the reduced view, asking for the log creates no log dialog and asking for the sighted
        // ships shows no message.
        QVERIFY(game.dialog.LogDialog() == nullptr);
        game.dialog.ShowSighted();
        QVERIFY(game.messages.Shown().empty());

        // The same dialog shows one of the player's own ships in full again.
        game.dialog.Open(ship, false);
        QVERIFY(!game.Hidden("gunneryTabs"));
        QVERIFY(!game.Hidden("logEntries"));
    }

    void logEntriesAndClipboard() {
        TGame game;
        TFightingShip* ship = game.Ship("Iron Duke");
        ship->Hits = {"14:02 Heavy hit forward (11in from Moltke)",
                      "\xC2\xA4"
                      "14:05  Main battery scores 1 hit on Moltke",
                      "14:07 Torpedo hit aft"};
        ship->RoundsFiredAtMeLastTurn = 7;
        game.dialog.Open(ship, false);
        game.Button("logEntries")->click();
        QDialog* log = game.dialog.LogDialog();
        QVERIFY(log != nullptr && log->isVisible());
        QCOMPARE(log->windowTitle(), QString("Log entries for Iron Duke"));
        auto* list = log->findChild<QListWidget*>("logList");
        // Of the three raw lines the own-gunnery one is dropped: the bracket is cut from the first
        // line and the third is rewritten as a torpedo line.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QString("14:02 Heavy hit forward "));
        QCOMPARE(list->item(1)->text(), QString("14:07 Mine/Torpedo"));
        QCOMPARE(log->findChild<QLabel*>("roundsAtShip")->text(),
                 QString("Rounds fired at ship last turn: 7"));

        log->findChild<QAction*>("copyToClipboard")->trigger();
        // The copy is a heading line, a blank line, then each shown entry followed by a newline.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString("Operational history, Iron Duke\n\n14:02 Heavy hit forward \n"
                         "14:07 Mine/Torpedo\n"));

        // Once the scenario is over the whole story may be told.
        game.world.ScenarioFinished = true;
        // Refresh refills the same list widget, so the pointer taken before stays usable. The
        // middle line comes back without its sign.
        game.dialog.Refresh();
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(1)->text(), QString("14:05  Main battery scores 1 hit on Moltke"));
    }

    void divisionAndSighted() {
        TGame game;
        TFightingShip* ship = game.Ship("Iron Duke");
        TFightingShip* other = game.Ship("Caroline");
        combat::TDivision* division = game.world.FindDivision(ship->InitialDivision);
        QVERIFY(division != nullptr);
        game.dialog.Open(ship, false);

        game.Button("sighted")->click();
        // With an empty Sighted list the button reports that no ships are sighted.
        QCOMPARE(game.messages.Texts().back(), std::string("No ships sighted"));
        ship->Sighted = {other->Id};
        game.Button("sighted")->click();
        const int range = ship->GetRangeToShip(other, game.messages);
        QVERIFY(range > 0);
        // Each sighted ship is reported by name and the range that GetRangeToShip computes.
        QCOMPARE(game.messages.Texts().back(), "Caroline " + std::to_string(range));

        QSignalSpy spy(&game.dialog, &TdlgShipStatus::divisionRequested);
        // The click emits the division of the ship's InitialDivision exactly once and hides the
        // status dialog.
        game.Button("division")->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<combat::TDivision*>(), division);
        QVERIFY(!game.dialog.isVisible());
    }

    void pictureFromCustomFiles() {
        TGame game;
        TFightingShip* ship = game.Ship("Iron Duke");
        // The picture folder sits inside the fixture's own user folder, so the files written here
        // stay out of the shared game folder.
        const QString custom = game.userDir.path() + "/Custom Files";
        QVERIFY(QDir().mkpath(custom));
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkGray);
        QVERIFY(image.save(custom + "/IronDuke.png"));
        ship->PictureName.clear();
        game.dialog.Open(ship, false);
        const QLabel* picture = game.dialog.findChild<QLabel*>("picture");
        // With an empty PictureName the class plan is shown. It is kept here so that later
        // failures can be compared against it pixel for pixel.
        const QImage plan = picture->pixmap().toImage();
        QVERIFY(!plan.isNull());
        ship->PictureName = "IronDuke.png";
        game.dialog.Refresh();
        // A width of 40 proves the PNG was loaded instead of the plan.
        QCOMPARE(picture->pixmap().width(), 40);

        // A photograph in JPEG, decoded with libjpeg; named without its extension too.
        QImage photograph(64, 32, QImage::Format_RGB32);
        photograph.fill(QColor(180, 40, 40));
        QVERIFY(photograph.save(custom + "/Iron Duke class.jpg", "JPEG", 95));
        for (const char* name : {"Iron Duke class.jpg", "Iron Duke class"}) {
            ship->PictureName = name;
            game.dialog.Refresh();
            QCOMPARE(picture->pixmap().width(), 64);
            const QColor middle = picture->pixmap().toImage().pixelColor(32, 16);
            // JPEG is lossy, so the test allows a tolerance on the middle pixel rather than
            // requiring the exact fill colour.
            QVERIFY2(std::abs(middle.red() - 180) < 12 && middle.green() < 60, name);
        }

        // A file that does not decode counts as no picture, and so does one cut short or a
        // name leading out of the folder: the plan of the class is shown instead.
        std::ofstream(std::filesystem::path(custom.toStdString()) / "Broken.jpg") << "not a jpeg";
        QFile whole(custom + "/Iron Duke class.jpg");
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile cut(custom + "/Cut.jpg");
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // Cut.jpg holds only the first half of the bytes of a valid JPEG.
        cut.write(whole.read(whole.size() / 2));
        cut.close();
        // The last name does resolve to the existing PNG, so showing the plan proves that the name
        // itself is refused, not that the file is missing.
        for (const char* name : {"Broken.jpg", "Cut.jpg", "../Custom Files/IronDuke.png"}) {
            ship->PictureName = name;
            game.dialog.Refresh();
            QCOMPARE(picture->pixmap().toImage(), plan);
        }
        // None of the failed loads raises a message to the player.
        QVERIFY(game.messages.Shown().empty());
    }

    void aShipLeavingTheWorldClosesTheDialog() {
        TGame game;
        TFightingShip* ship = game.Ship("Iron Duke");
        game.dialog.Open(ship, false);
        game.world.RetireShip(ship);
        game.dialog.Refresh();
        // After RetireShip, Refresh hides the dialog and drops its ship, so Ship() returns null.
        QVERIFY(!game.dialog.isVisible());
        QVERIFY(game.dialog.Ship() == nullptr);
    }
};

// Creates the application object that the widgets and the clipboard need, then runs the private
// slots in order.
QTEST_MAIN(ShipStatusTest)
#include "ShipStatusTest.moc"
