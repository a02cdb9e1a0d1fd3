#include "GameFixture.h"
#include "core/Folders.h"
#include "ui/Pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace tarnwake;

// A flag file anyone may have damaged: named once, whatever the heights it is asked for at,
// and the game goes on with no flag for it. A flag that reads is no news, nor a missing one.
class FlagPictureTest : public QObject {
    Q_OBJECT
private slots:
    void aDamagedFlagIsNamedOnce() {
        const QString game = QDir::tempPath() + "/tarnwake-flags-" +
                             QString::number(QCoreApplication::applicationPid());
        QDir().mkpath(game + "/Flags");
        const QString damaged = game + "/Flags/Torn.png";
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG\r\n\x1a\nno picture follows");
        file.close();
        const auto shipped = tarnwake::testing::UiGameDir() / "Flags" / "Britain.png";
        QVERIFY(QFile::copy(QString::fromStdString(shipped.string()), game + "/Flags/Good.png"));
        QStringList notices;
        ui::SetUnreadableFlagNotice([&notices](const QString& text) { notices << text; });
        const core::TGameFolders folders(game.toStdString(), (game + "/user").toStdString());
        for (const int height : {12, 20, 12}) {
            QVERIFY(ui::FlagPicture(folders, "Torn.png", height).isNull());
            QVERIFY(!ui::FlagPicture(folders, "Good.png", height).isNull());
            QVERIFY(ui::FlagPicture(folders, "Missing.png", height).isNull());
        }
        ui::SetUnreadableFlagNotice({});
        QCOMPARE(notices, QStringList{"Cannot read flag picture " + damaged +
                                      ": the game shows no flag for it."});
        QDir(game).removeRecursively();
    }
};

QTEST_MAIN(FlagPictureTest)
#include "FlagPictureTest.moc"
