// The main window as the player drives it with keys and the mouse: the game keys act wherever
// no text box has the focus, the text boxes (the order boxes, the log's filter) keep what is
// typed in them, the wheel zooms about the cursor, the status bar follows the cursor and the
// mark, and a scenario that cannot start leaves the game in progress alone.

#include "GameFixture.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "core/Messages.h"
#include "engine/BattleState.h"
#include "engine/GameSpeed.h"
#include "map/Geometry.h"
#include "ui/ChartPosition.h"
#include "ui/ChartView.h"
#include "ui/GameController.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>
#include <QtTest>

using namespace tarnwake;
using ui::TfrmMain;

namespace {

// A started window with the fixture's Orderable division selected and the window asked to
// activate, so that key clicks reach its widgets and the focus checks mean something.
struct TGame : tarnwake::testing::TStartedWindow {
    // The division selected at construction; the tests compare SelectedDivision with it to show
    // that a key left the selection where it was.
    combat::TDivision* division = nullptr;

    TGame() {
        // Activation is only asked for here; Active waits for it, and each test checks that before
        // it presses a key.
        window.activateWindow();
        division = Orderable();
        window.SelectDivision(division);
    }

    // Returns false if the window is not active within QTest's default wait; key clicks sent to an
    // inactive window would not follow the focus as the player's keys do.
    bool Active() { return QTest::qWaitForWindowActive(&window); }

    // Presses a key where the focus is, as the keyboard does.
    void Press(int key, Qt::KeyboardModifiers modifiers = {}) {
        // With no widget focused, the key goes to the main window itself, so it still reaches the
        // window's own key handling rather than being lost.
        QWidget* target = QApplication::focusWidget();
        // The key arrives as an int so that data rows can carry it, and it is cast back to Qt::Key
        // for QTest.
        QTest::keyClick(target != nullptr ? target : &window, static_cast<Qt::Key>(key), modifiers);
    }

    // Types text where the focus is as a keyboard with the British or American layout does:
    // capitals and + with Shift.
    void Type(const QString& text) {
        // One key click for each character, sent to whichever widget has the focus at that moment,
        // so a box that gives the focus away part way would stop receiving the text.
        for (const QChar c : text) {
            // Only capitals and '+' are shifted; '-' and the digits go unshifted. In "Queen Mary
            // 0-" the Q is therefore Shift+Q, the key that would end the game.
            const bool shifted = c.isUpper() || c == '+';
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1(),
                            shifted ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }

    // What the game keys change, to see that a key changed none of it.
    struct TGameState {
        int elapsed;
        bool running;
        int speedIndex;
        double altitude;
        bool finished;
        // The defaulted comparison checks all five fields at once, so one check after typing shows
        // that no game key acted.
        bool operator==(const TGameState&) const = default;
    };
    // A snapshot that is taken before a key is pressed and compared with a second one taken
    // afterwards.
    TGameState State() {
        return {world.TimeElapsed, window.Controller().Running(), world.SpeedIndex,
                window.Chart()->Altitude(), world.ScenarioFinished};
    }

    // Reads the spin box's inner line edit rather than value(), so the check sees text that was
    // typed but not yet confirmed, such as "35" before Enter.
    QString BoxText(QSpinBox* box) const { return box->findChild<QLineEdit*>()->text(); }

    // Stops any run a key started, so that the next check starts from a paused game.
    void StopRunning() {
        window.Controller().Run(0);
        // QTRY_VERIFY turns the event loop until Running is false and fails after QTest's default
        // timeout, so the test ends with the clock stopped.
        QTRY_VERIFY(!window.Controller().Running());
    }
};

} // namespace

class MainWindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    // The same test runs once for each order box, found by its objectName.
    void digitsAndEditingKeysEditTheFocusedBox_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("course") << "courseBox";
        QTest::newRow("speed") << "speedBox";
    }

    void digitsAndEditingKeysEditTheFocusedBox() {
        QFETCH(QString, box);
        TGame game;
        QVERIFY(game.Active());
        auto* spin = game.window.findChild<QSpinBox*>(box);
        spin->setFocus();
        QVERIFY(spin->hasFocus());
        // Ctrl+A selects the box's whole text, so the first digit replaces the current order
        // instead of being added to it.
        game.Press(Qt::Key_A, Qt::ControlModifier);
        game.Press(Qt::Key_3);
        game.Press(Qt::Key_0);
        // Backspace removes the 0 just typed: "30" becomes "3", and the 5 then makes "35".
        game.Press(Qt::Key_Backspace);
        game.Press(Qt::Key_5);
        // The digits went into the box: no minute was run.
        QCOMPARE(game.BoxText(spin), QString("35"));
        // Nor does a digit the box may refuse (there is no speed of 350 knots).
        game.Press(Qt::Key_End);
        // End puts the caret after "35", so this 0 would make 350; whether or not the box takes
        // it, the key must not run the clock.
        game.Press(Qt::Key_0);
        QVERIFY(!game.window.Controller().Running());
        QCOMPARE(game.world.TimeElapsed, 0);
        // The focus stays in the box: none of the keys sent it to the chart.
        QVERIFY(spin->hasFocus());
    }

    void enterConfirmsTheBoxAndGivesTheFocusToTheChart_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("course") << "courseBox";
        QTest::newRow("speed") << "speedBox";
    }

    void enterConfirmsTheBoxAndGivesTheFocusToTheChart() {
        QFETCH(QString, box);
        TGame game;
        QVERIFY(game.Active());
        auto* spin = game.window.findChild<QSpinBox*>(box);
        spin->setFocus();
        game.Press(Qt::Key_A, Qt::ControlModifier);
        game.Press(Qt::Key_1);
        game.Press(Qt::Key_2);
        // Return confirms the box, so the 12 typed becomes the division's order.
        game.Press(Qt::Key_Return);
        // The row picks the field to check: Course for the course box, Speed for the speed box.
        QCOMPARE(box == "courseBox" ? game.division->Course : game.division->Speed, 12);
        QVERIFY(!game.window.Controller().Running());
        // Confirming moves the focus to the chart, which is what gives the following Return to the
        // game.
        QVERIFY(game.window.Chart()->hasFocus());
        // Now Enter is the game's again: it runs the clock.
        game.Press(Qt::Key_Return);
        QVERIFY(game.window.Controller().Running());
        // The second Return started a run, so the test stops it before it ends.
        game.StopRunning();
    }

    void escapeLeavesTheBoxWithoutChange() {
        TGame game;
        QVERIFY(game.Active());
        // The orders before editing, to show that Escape kept them.
        const int course = game.division->Course;
        const int speed = game.division->Speed;
        // The cast gives the braced list a single element type, QSpinBox*, so that both boxes can
        // be walked in one loop.
        for (QSpinBox* spin :
             {static_cast<QSpinBox*>(game.window.CourseBox()), game.window.SpeedBox()}) {
            spin->setFocus();
            game.Press(Qt::Key_A, Qt::ControlModifier);
            game.Press(Qt::Key_7);
            game.Press(Qt::Key_Escape);
            // Escape leaves the box for the chart, just as Enter does, but without confirming.
            QVERIFY(game.window.Chart()->hasFocus());
            QCOMPARE(game.division->Course, course);
            QCOMPARE(game.division->Speed, speed);
            // The box shows the order again, not what was typed.
            QCOMPARE(spin->value(), spin == game.window.SpeedBox() ? speed : course % 360);
        }
        // Escape raised no message in either box.
        QVERIFY(game.messages.Texts().empty());
    }

    void gameKeysActWhereverNoTextBoxHasTheFocus_data() {
        // Each widget is found by its objectName; none of them is a text box, so the game keys
        // must act while it has the focus.
        QTest::addColumn<QString>("widget");
        QTest::newRow("tree") << "obTree";
        QTest::newRow("game speed") << "gameSpeed";
        QTest::newRow("chart") << "chart";
        QTest::newRow("log") << "log";
        QTest::newRow("turn together") << "turnTogether";
    }

    void gameKeysActWhereverNoTextBoxHasTheFocus() {
        QFETCH(QString, widget);
        TGame game;
        QVERIFY(game.Active());
        auto* focus = game.window.findChild<QWidget*>(widget);
        QVERIFY(focus != nullptr);
        if (widget == "log") {
            // The log sits on a page of the side panel, and that page must be current: a hidden
            // widget cannot take the focus.
            game.window.SidePanel()->setCurrentWidget(focus->parentWidget());
        }
        // The speed step before the keys, for the check after "v".
        const int speedIndex = game.world.SpeedIndex;

        // "v": game speed down, however the focused widget would take a letter.
        focus->setFocus();
        QVERIFY(focus->hasFocus());
        // "v" lowers the speed index by one step; the selection does not change, and the key moves
        // the focus to the chart.
        game.Press(Qt::Key_V);
        QCOMPARE(game.world.SpeedIndex, speedIndex - 1);
        QCOMPARE(game.window.SelectedDivision(), game.division);
        QVERIFY(game.window.Chart()->hasFocus());

        // "x": zoom in.
        focus->setFocus();
        const double altitude = game.window.Chart()->Altitude();
        game.Press(Qt::Key_X);
        // The altitude is multiplied by the view's own zoom-in factor, so the check does not
        // depend on the value of that factor.
        QCOMPARE(game.window.Chart()->Altitude(), altitude * ui::TChartView::kZoomInFactor);

        // Space: one minute at once.
        focus->setFocus();
        game.Press(Qt::Key_Space);
        // Space runs one minute. The wait allows up to 10 seconds for the run to end before the
        // elapsed time is read.
        QTRY_VERIFY_WITH_TIMEOUT(!game.window.Controller().Running(), 10000);
        QCOMPARE(game.world.TimeElapsed, 1);

        // A digit runs that many minutes.
        focus->setFocus();
        // At the fastest game speed the two minutes end well within the wait.
        game.window.Controller().SetSpeed(engine::kFastestSpeed);
        game.Press(Qt::Key_2);
        QTRY_VERIFY_WITH_TIMEOUT(!game.window.Controller().Running(), 10000);
        // The one minute from Space plus the two from the digit make 3.
        QCOMPARE(game.world.TimeElapsed, 3);
        QCOMPARE(game.window.SelectedDivision(), game.division);
        // In the "turn together" row the focused widget is a check box that Space would toggle;
        // the flag still being false shows that the game took the key instead.
        QCOMPARE(game.division->TurnTogether, false);
    }

    void theKeysActAsEveryKeyboardGivesThem_data() {
        // The columns are the key, its modifiers, the factor the altitude is expected to change by
        // (1.0 for no zoom) and the expected change in the speed index.
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("speedSteps");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const double in = ui::TChartView::kZoomInFactor;
        const double out = ui::TChartView::kZoomOutFactor;
        // '+' arrives plain, with Shift or from the keypad depending on the layout, and each form
        // must zoom in.
        QTest::newRow("+") << int(Qt::Key_Plus) << none << in << 0;
        QTest::newRow("+ with Shift")
            << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::ShiftModifier) << in << 0;
        QTest::newRow("keypad +") << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << in << 0;
        QTest::newRow("keypad -") << int(Qt::Key_Minus) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << out << 0;
        // Page Down zooms in and Page Up zooms out, the opposite way to what their names might
        // suggest.
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << in << 0;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << out << 0;
        QTest::newRow("Z") << int(Qt::Key_Z) << none << out << 0;
        // "c" raises the speed by one step and Shift+V lowers it, just as "v" alone does.
        QTest::newRow("C") << int(Qt::Key_C) << none << 1.0 << 1;
        QTest::newRow("V with Shift")
            << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 1.0 << -1;
        // Ctrl+V changes neither the zoom nor the speed.
        QTest::newRow("V with Ctrl")
            << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier) << 1.0 << 0;
    }

    void theKeysActAsEveryKeyboardGivesThem() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(double, zoom);
        QFETCH(int, speedSteps);
        TGame game;
        QVERIFY(game.Active());
        const double altitude = game.window.Chart()->Altitude();
        const int speedIndex = game.world.SpeedIndex;
        game.Press(key, modifiers);
        // With a factor of 1.0 this checks that the altitude stayed the same.
        QCOMPARE(game.window.Chart()->Altitude(), altitude * zoom);
        QCOMPARE(game.world.SpeedIndex, speedIndex + speedSteps);
        // None of these keys runs the clock.
        QVERIFY(!game.window.Controller().Running());
    }

    void shiftQEndsTheGameAndQAloneDoesNot() {
        TGame game;
        QVERIFY(game.Active());
        // Q alone asks nothing, so no message was shown.
        game.Press(Qt::Key_Q);
        QVERIFY(game.messages.Texts().empty());
        // The answer is queued before the key, so the confirmation that Shift+Q raises is answered
        // OK and the scenario ends.
        game.messages.QueueAnswer(core::btOk);
        game.Press(Qt::Key_Q, Qt::ShiftModifier);
        QVERIFY(!game.messages.Texts().empty());
        // find returning 0 means the first message begins with the question.
        QVERIFY(game.messages.Texts().front().find("Exit scenario?") == 0);
        QVERIFY(game.world.ScenarioFinished);
    }

    void textBoxesKeepWhatIsTypedInThem_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        // "kept" is what the box shows after the typing: everything for the line edits, but only
        // the digit for the speed box.
        QTest::addColumn<QString>("kept");
        QTest::newRow("log filter") << "logFilter"
                                    << "Derfflinger 5+"
                                    << "Derfflinger 5+";
        // Shift+Q would end the game, 0 run the clock and - zoom out.
        QTest::newRow("log filter, Shift+Q") << "logFilter"
                                             << "Queen Mary 0-"
                                             << "Queen Mary 0-";
        QTest::newRow("course box") << "courseBox"
                                    << "Derfflinger 5+"
                                    << "Derfflinger 5+";
        // The speed box takes a number only; the letters and signs are no game keys in it
        // either.
        QTest::newRow("speed box") << "speedBox"
                                   << "Derfflinger 5+"
                                   << "5";
    }

    void textBoxesKeepWhatIsTypedInThem() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TGame game;
        QVERIFY(game.Active());
        // Taken as a plain QWidget, because one row is a QLineEdit and the others are spin boxes.
        auto* edit = game.window.findChild<QWidget*>(box);
        QVERIFY(edit != nullptr);
        game.window.SidePanel()->setCurrentIndex(1); // the log, for its filter
        edit->setFocus();
        QVERIFY(edit->hasFocus());
        // Ctrl+A then Backspace empties the box first, so that what it shows afterwards is only
        // what was typed.
        game.Press(Qt::Key_A, Qt::ControlModifier);
        game.Press(Qt::Key_Backspace);
        // The snapshot is taken after the box was cleared and before any typed character.
        const auto before = game.State();
        game.Type(typed);
        // The log filter is a QLineEdit and is read directly; the cast gives null for a spin box,
        // which is read through BoxText instead.
        QLineEdit* line = qobject_cast<QLineEdit*>(edit);
        QCOMPARE(line != nullptr ? line->text() : game.BoxText(qobject_cast<QSpinBox*>(edit)),
                 kept);
        // No typed character acted as a game key.
        QVERIFY(game.State() == before);
        QVERIFY(edit->hasFocus());
        QVERIFY(game.messages.Texts().empty());
        // The keys were live all along: with the chart focused the same key acts.
        game.window.Chart()->setFocus();
        // "x" with the chart focused zooms in, so the letters in the typed text were live game
        // keys that the box held back.
        game.Press(Qt::Key_X);
        QCOMPARE(game.window.Chart()->Altitude(), before.altitude * ui::TChartView::kZoomInFactor);
    }

    void enterOrEscapeInTheLogFilterGivesTheKeysBack_data() {
        QTest::addColumn<int>("key");
        // Return and the keypad's Enter arrive as different keys, so each has a row of its own.
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }

    void enterOrEscapeInTheLogFilterGivesTheKeysBack() {
        QFETCH(int, key);
        TGame game;
        QVERIFY(game.Active());
        game.window.SidePanel()->setCurrentIndex(1);
        game.window.LogFilter()->setFocus();
        // The filter now holds text that Enter or Escape could clear.
        game.Type("Lion");
        const auto before = game.State();
        // The key does nothing to the game and keeps the filter's text; the only thing it changes
        // is the focus, which moves to the chart.
        game.Press(key);
        QVERIFY(game.State() == before);
        QCOMPARE(game.window.LogFilter()->text(), QString("Lion"));
        QVERIFY(game.window.Chart()->hasFocus());
        // With the chart focused, Return is the game's key again and runs the clock.
        game.Press(Qt::Key_Return);
        QVERIFY(game.window.Controller().Running());
        game.StopRunning();
    }

    void theTreeHasNoTypeAhead() {
        TGame game;
        QVERIFY(game.Active());
        QTreeWidget* tree = game.window.ShipTree();
        tree->setFocus();
        const QTreeWidgetItem* current = tree->currentItem();
        const auto selected = tree->selectedItems();
        // Letters that are no game key would jump to the node that begins with them.
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            const QString text = (*it)->text(0);
            if (!text.isEmpty() && text[0].isLetter()) {
                QTest::keyClicks(tree, text.left(3));
            }
        }
        // Neither the current node, the selection nor the selected division moved.
        QCOMPARE(tree->currentItem(), current);
        QCOMPARE(tree->selectedItems(), selected);
        QCOMPARE(game.window.SelectedDivision(), game.division);
    }

    void aClickOnTheChartTakesTheFocus() {
        TGame game;
        QVERIFY(game.Active());
        game.window.ShipTree()->setFocus();
        // A click near the chart's corner takes the focus away from the tree.
        QTest::mouseClick(game.window.Chart(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(game.window.Chart()->hasFocus());
    }

    void theWheelZoomsAboutThePointUnderTheCursor_data() {
        QTest::addColumn<int>("delta");
        // 120 is one notch of a standard mouse wheel in Qt's angle delta; its sign picks zooming
        // in or out.
        QTest::newRow("in") << 120;
        QTest::newRow("out") << -120;
    }

    void theWheelZoomsAboutThePointUnderTheCursor() {
        QFETCH(int, delta);
        TGame game;
        ui::TChartView* chart = game.window.Chart();
        // Off centre, where a zoom about the centre would move the point.
        const QPointF cursor(chart->width() * 0.8, chart->height() * 0.25);
        // The position under the cursor before the zoom, to be found again afterwards.
        const auto before = chart->PixelToPosition(cursor);
        QVERIFY(before.has_value());
        const double altitude = chart->Altitude();
        // The wheel turns vertically by delta, with no pixel delta, no buttons and no modifiers.
        QWheelEvent wheel(cursor, chart->mapToGlobal(cursor), {}, {0, delta}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers the event at once, so the altitude can be read on the next line.
        QApplication::sendEvent(chart, &wheel);
        QVERIFY(chart->Altitude() != altitude);
        // The same position is mapped back to pixels under the new altitude.
        const auto after = chart->PositionToPixel(*before);
        QVERIFY(after.has_value());
        // It must land within 2 pixels of the cursor; the failure message gives the point where it
        // ended up.
        QVERIFY2(std::hypot(after->x() - cursor.x(), after->y() - cursor.y()) < 2.0,
                 qPrintable(QString("%1,%2").arg(after->x()).arg(after->y())));
    }

    void theArrowKeysPanTheChart() {
        TGame game;
        QVERIFY(game.Active());
        ui::TChartView* chart = game.window.Chart();
        chart->setFocus();
        // The centre before panning; both checks below compare against it.
        const map::TGeoPos centre = chart->Centre();
        game.Press(Qt::Key_Right);
        // Right moves the centre east, so its longitude grows.
        QVERIFY(chart->Centre().lon > centre.lon);
        game.Press(Qt::Key_Up);
        // Up moves it north, so its latitude grows.
        QVERIFY(chart->Centre().lat > centre.lat);
    }

    void theStatusBarShowsTheCursorAndTheMarkFromTheFlagship() {
        TGame game;
        TfrmMain& w = game.window;
        // The flagship the cursor's range and bearing are measured from.
        const combat::TFightingShip* flagship = game.division->Flagship();
        const QPoint at(150, 120);
        // Moving the mouse over the chart updates the cursor panel.
        QTest::mouseMove(w.Chart(), at);
        const auto p = w.Chart()->PixelToPosition(at);
        QVERIFY(p.has_value());
        const QString cursorText = w.StatusPanel(TfrmMain::kCursorPanel)->text();
        // The cursor panel begins with the position under the cursor.
        QVERIFY2(cursorText.startsWith(ui::PositionText(*p)), qPrintable(cursorText));
        // It then gives the range and bearing from the flagship, followed by " from " and her
        // name.
        QVERIFY2(cursorText.contains(ui::RangeBearingText(flagship->Position(), *p) + " from " +
                                     QString::fromStdString(flagship->Name)),
                 qPrintable(cursorText));
        // The mark keeps its own panel.
        QTest::mouseClick(w.Chart(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.Chart(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(w.Chart(), Qt::LeftButton, {}, at);
        // The mark panel reads "Mark " followed by the window's text for the point.
        QCOMPARE(w.StatusPanel(TfrmMain::kMarkPanel)->text(), "Mark " + w.PointText(*p));
        QTest::mouseClick(w.Chart(), Qt::LeftButton, {}, QPoint(300, 300));
        // A single click elsewhere clears the mark and empties its panel.
        QVERIFY(w.StatusPanel(TfrmMain::kMarkPanel)->text().isEmpty());
    }

    void positionsAndRangesReadAsANavigatorWritesThem() {
        // 54°30'N 2°15'W, and a point one nautical mile due north of it.
        const map::TGeoPos p{-(2 * 5'400'000 + 15 * 90'000), 54 * 5'400'000 + 30 * 90'000, 0};
        QCOMPARE(ui::PositionText(p), QString("54°30'N 2°15'W"));
        // -90'000 × 61 is 61 minutes south, which reads as 01°01'S. The degrees of latitude are
        // padded to two digits but those of longitude are not, and a longitude of zero reads E.
        QCOMPARE(ui::PositionText({0, -90'000 * 61, 0}), QString("01°01'S 0°00'E"));
        const map::TGeoPos north{p.lon, p.lat + 90'000, 0};
        // The range is in yards with a thousands comma and the bearing takes three digits, 000°
        // for due north.
        QCOMPARE(ui::RangeBearingText(p, north), QString("2,027 yds 000°"));
    }

    void theSidesReadWithThePlayersSideFirst() {
        // The argument is the player's side: 0 here and 1 for the second window.
        tarnwake::testing::TStartedWindow british(0);
        tarnwake::testing::TStartedWindow german(1);
        const QString side0 = QString::fromStdString(british.world.Sides[0].Name);
        const QString side1 = QString::fromStdString(british.world.Sides[1].Name);
        // Both windows read their names from the first window's world; the player's side comes
        // first.
        QCOMPARE(british.window.SidesText(), side0 + " - " + side1);
        QCOMPARE(german.window.SidesText(), side1 + " - " + side0);
        // The sides panel shows the same text as SidesText.
        QCOMPARE(german.window.StatusPanel(TfrmMain::kSidesPanel)->text(), side1 + " - " + side0);
    }

    void aScenarioThatCannotStartLeavesTheGameInProgress() {
        TGame game;
        // The window gets the world's folders before OpenScenario is asked to load a file.
        game.window.SetServices(game.world.Folders());
        // The temporary directory and the file in it are removed when the test ends.
        QTemporaryDir dir;
        const QString broken = dir.filePath("Broken.nsc");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A readable file whose content is no scenario.
        file.write("[General]\nThis is no scenario\n");
        file.close();
        // The ship count before the attempt, to show that none were added or lost.
        const std::size_t ships = game.world.Ships.size();
        // OpenScenario returns false, and a message tells the player why.
        QVERIFY(!game.window.OpenScenario(broken.toStdString(), 0));
        QVERIFY(!game.messages.Texts().empty());
        // The window keeps its own world, its ships and its selection.
        QCOMPARE(game.window.World(), &game.world);
        QCOMPARE(game.world.Ships.size(), ships);
        QCOMPARE(game.window.SelectedDivision(), game.division);
        // The game's actions stay enabled, so the game can go on.
        QVERIFY(game.window.Action("Turn")->isEnabled());
    }

    void afterEndGameNoOrderControlIsEnabled() {
        TGame game;
        // The order box is enabled before the game ends, so the loop below shows a change.
        QVERIFY(game.window.CourseBox()->isEnabled());
        // OK answers the confirmation that EndGame asks for.
        game.messages.QueueAnswer(core::btOk);
        game.window.EndGame();
        QVERIFY(game.world.ScenarioFinished);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 game.window.CourseBox(), game.window.SpeedBox(), game.window.SqMaxButton(),
                 game.window.MedButton(), game.window.CruiseButton(), game.window.SpeedUpButton(),
                 game.window.SpeedDownButton(), game.window.GameSpeedBox()}) {
            // On failure the message names the widget that is still enabled.
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        }
    }

    void theToolbarButtonsHaveTooltipsAndTheUnbuiltOnesSaySo() {
        TGame game;
        const QList<QAction*> actions = game.window.findChildren<QAction*>();
        int comingLater = 0;
        for (const QAction* action : actions) {
            // Only named actions owned by the window itself are checked; unnamed ones and those
            // owned by other objects are skipped.
            if (action->objectName().isEmpty() || action->parent() != &game.window) {
                continue;
            }
            // Every checked action has a tooltip and no status tip.
            QVERIFY2(!action->toolTip().isEmpty() && action->statusTip().isEmpty(),
                     qPrintable(action->objectName()));
            // An action with the "comingLater" property set is disabled, and its tooltip says so.
            if (action->property("comingLater").toBool()) {
                ++comingLater;
                QVERIFY(!action->isEnabled());
                QVERIFY2(action->toolTip().contains("Coming later"), qPrintable(action->toolTip()));
            }
        }
        // At least one action is marked as coming later.
        QVERIFY(comingLater > 0);
        QVERIFY(game.window.Action("All the world's fighting ships") != nullptr);
        QVERIFY(!game.window.SpeedUpButton()->toolTip().isEmpty());
        QVERIFY(!game.window.SpeedDownButton()->toolTip().isEmpty());
    }
};

// QTEST_MAIN supplies main for this test class, and the moc include is needed because a Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(MainWindowKeysTest)
#include "MainWindowKeysTest.moc"
