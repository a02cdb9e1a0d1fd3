// What the desktop program says of a modder's scenario as it opens: one message listing the
// file's problems, shown in the program's own dialogs, never one box after another. And what
// it says of its folders: a game folder with nothing to play, a user folder that takes no
// files, preferences that could not be kept.

#include "GameFixture.h"
#include "scenario/GameStart.h"
#include "ui/ChartView.h"
#include "ui/GameController.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <fstream>

using namespace tarnwake;
using ui::TfrmMain;

namespace {

// The bad scenarios are found the way the open-sea one is: the canonical game folder's parent is
// the source tree, and the files sit under its tests/fixtures/bad folder.
std::filesystem::path BadFile(const std::string& name) {
    const auto source = std::filesystem::canonical(tarnwake::testing::UiGameDir()).parent_path();
    return source / "tests" / "fixtures" / "bad" / name;
}

// A window with the real message boxes; each box that opens is read and closed.
struct TWatchedWindow {
    // Members are built in the order they are declared, and folders reads userDir.path(), so
    // userDir must stay declared above folders.
    QTemporaryDir userDir;
    core::TGameFolders folders{tarnwake::testing::UiGameDir(), userDir.path().toStdString()};
    TfrmMain window;
    // One entry for each modal box closed, in the order they opened: a message box's text, the
    // text of a child pane named messageText, or else the box's object name.
    QStringList texts;
    // Kept in step with texts; each entry is the box's frame size, title bar included, so a test
    // can check the whole box fits the screen.
    QList<QSize> sizes;

    TWatchedWindow() {
        // No message recorder is set, unlike the headless tests below, so what the window says
        // opens as real modal dialogs for CloseBox to read.
        window.SetServices(folders, 1);
        window.resize(1000, 700);
        window.show();
    }

    // Puts a bad file in Custom Files, as a modder does, and opens it by its game name.
    bool OpenCustom(const std::string& name) {
        std::filesystem::create_directories(folders.CustomFilesDir());
        // copy_file with its default options throws if the target already exists, so each name can
        // be opened only once per window.
        std::filesystem::copy_file(BadFile(name), folders.CustomFilesDir() / name);
        const auto file = scenario::FindScenario(folders, "Custom Files/" + name);
        // A scenario the game cannot find by that name is not opened at all, so no box is read.
        if (!file) {
            return false;
        }
        // A modal box runs its own event loop, in which this timer keeps firing every 20 ms; each
        // tick reads and accepts whatever box is open, so OpenScenario can return. The timer is
        // stopped at once so nothing later is closed.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [this] { CloseBox(); });
        watch.start(20);
        const bool opened = window.OpenScenario(*file, 0);
        watch.stop();
        return opened;
    }

    void CloseBox() {
        QWidget* box = QApplication::activeModalWidget();
        // Most ticks find no box open and do nothing.
        if (box == nullptr) {
            return;
        }
        if (auto* message = qobject_cast<QMessageBox*>(box)) {
            texts << message->text();
        } else if (auto* pane = box->findChild<QPlainTextEdit*>("messageText")) {
            texts << pane->toPlainText();
        } else {
            texts << box->objectName();
        }
        sizes << box->frameGeometry().size();
        qobject_cast<QDialog*>(box)->accept();
    }
};

} // namespace

class LoadMessagesTest : public QObject {
    Q_OBJECT
private slots:
    // Four values out of range or not numbers, each reported with the value used in its place, all
    // in a single box; the scenario still opens, so a world is set.
    void aModdersScenarioWithManyProblemsShowsThemInOneMessage() {
        TWatchedWindow w;
        QVERIFY(w.OpenCustom("AbsurdValues.nsc"));
        QCOMPARE(w.texts.size(), 1);
        const QString& text = w.texts.front();
        for (const char* fragment : {"[Division0] Course=9999 is outside 0..359; 12 used",
                                     "[Division0] Role=9 is outside 0..5; 0 used",
                                     "[Division0] Ship0EngineDamage=-5 is outside 0..100; 0 used",
                                     "[Division1] Speed=fast is not a whole number; 12 used"}) {
            // On failure the missing fragment is printed above the whole message.
            QVERIFY2(text.contains(fragment), qPrintable(fragment + QString("\n") + text));
        }
        QVERIFY(w.window.World() != nullptr);
    }

    // The box must list both missing sections and say the scenario cannot be played; the open
    // fails, no world is set, and the box's frame fits the primary screen's available area.
    void aScenarioThatCannotBePlayedSaysEveryReasonInOneMessageThatFitsTheScreen() {
        TWatchedWindow w;
        QVERIFY(!w.OpenCustom("NoSides.nsc"));
        QCOMPARE(w.texts.size(), 1);
        QVERIFY(w.texts.front().contains("there is no [Side0] section"));
        QVERIFY(w.texts.front().contains("there is no [Side1] section"));
        QVERIFY(w.texts.front().contains("cannot be played"));
        QCOMPARE(w.window.World(), nullptr);
        const QSize screen = QApplication::primaryScreen()->availableGeometry().size();
        QVERIFY(w.sizes.front().height() <= screen.height());
        QVERIFY(w.sizes.front().width() <= screen.width());
    }

    void inPlayEachMessageIsShownAtOnce() {
        TWatchedWindow w;
        QVERIFY(w.OpenCustom("OnLand.nsc"));
        // The messages from opening are dropped, so only those raised in play are counted.
        w.texts.clear();
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&w] { w.CloseBox(); });
        watch.start(20);
        w.window.Controller().World()->Messages().Inform("Ship is under AI control!");
        watch.stop();
        QCOMPARE(w.texts, QStringList{"Ship is under AI control!"});
    }

    // A game folder that does not exist gives one message, and the empty chart's own text explains
    // it; then a folder that has Designs but no scenarios is tried.
    void anEmptyGameFolderIsSaidAndTheEmptyChartSaysWhy() {
        QTemporaryDir empty;
        QTemporaryDir user;
        core::THeadlessMessages messages(nullptr);
        TfrmMain window;
        window.SetMessages(&messages);
        window.SetServices(
            core::TGameFolders(empty.path().toStdString() + "/nowhere", user.path().toStdString()));
        QVERIFY(!window.OpenFirstScenario("Scenarios/Dogger Bank.nsc", 0));
        QCOMPARE(messages.Shown().size(), std::size_t{1});
        QVERIFY2(messages.Contains("nowhere is missing or has no Designs folder: there is "
                                   "nothing to play"),
                 messages.Shown().front().text.c_str());
        QVERIFY(window.Chart()->NoWorldText().startsWith("No scenario open\n\nThe game folder"));

        // A game folder with designs but no scenario.
        QDir(empty.path()).mkpath("game/Designs");
        // Cleared so the next check sees only what the second attempt said.
        messages.Clear();
        window.SetServices(
            core::TGameFolders(empty.path().toStdString() + "/game", user.path().toStdString()));
        QVERIFY(!window.OpenFirstScenario("Scenarios/Dogger Bank.nsc", 0));
        QVERIFY(messages.Contains("has no scenarios (Scenarios/*.nsc)"));
    }

    void aUserFolderThatTakesNoFilesIsSaidAtOnceAndSoAreLostPreferences() {
        QTemporaryDir dir;
        // A plain file stands where a folder is needed, so the user folder below it, blocked +
        // "/tw", cannot be created.
        const std::string blocked = (dir.path() + "/occupied").toStdString();
        { std::ofstream(blocked) << "a file where the folder should be"; }
        core::THeadlessMessages messages(nullptr);
        TfrmMain window;
        window.SetMessages(&messages);
        window.SetServices(core::TGameFolders(tarnwake::testing::UiGameDir(), blocked + "/tw"));
        QVERIFY(!window.CheckUserFolder());
        QVERIFY(messages.Contains("Warning! The user folder cannot be written:\nCannot create "
                                  "folder"));
        messages.Clear();
        window.RestorePreferences();
        window.close();
        // The check comes after close, so it passes whether restoring or closing gives the
        // warning.
        QVERIFY2(messages.Contains("Warning! Your preferences (the window and the chart style) "
                                   "could not be kept"),
                 messages.Texts().empty() ? "nothing said" : messages.Texts().front().c_str());
    }

    // The first window lives in its own scope, so it is destroyed before the second opens on the
    // same folders; that window must come back with the style and size, and nothing may have been
    // said.
    void thePreferencesAreKeptAsTheWindowCloses() {
        QTemporaryDir user;
        const core::TGameFolders folders(tarnwake::testing::UiGameDir(), user.path().toStdString());
        core::THeadlessMessages messages(nullptr);
        {
            TfrmMain window;
            window.SetMessages(&messages);
            window.SetServices(folders);
            QVERIFY(window.CheckUserFolder());
            window.RestorePreferences();
            window.SetChartStyle(ui::csBright);
            window.resize(900, 640);
            window.close();
        }
        TfrmMain again;
        again.SetServices(folders);
        again.RestorePreferences();
        QCOMPARE(again.ChartStyle(), ui::csBright);
        QCOMPARE(again.size(), QSize(900, 640));
        QVERIFY(messages.Shown().empty());
    }
};

QTEST_MAIN(LoadMessagesTest)
#include "LoadMessagesTest.moc"
