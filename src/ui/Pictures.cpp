/*
 * Loads picture files into pixmaps within a file-size cap and a pixel-count cap. JPEGs are decoded
 * by DecodeJpeg and other formats by QImageReader. FlagPicture finds a flag file in the flags
 * folder through core::FindFileNoCase, scales it to the height asked for, and caches the result
 * per path and height for the life of the process, failures included. An unreadable flag is
 * reported once per path through the callback set by SetUnreadableFlagNotice.
 */
#include "ui/Pictures.h"

#include "ui/JpegPicture.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>

namespace tarnwake::ui {

// A null pixmap stands for every failure: no path, not a regular file, too large, too many pixels,
// or unreadable.
QPixmap LoadPicture(const std::optional<std::filesystem::path>& file) {
    if (!file || !std::filesystem::is_regular_file(*file)) {
        return {};
    }
    const QString name = QString::fromStdString(file->string());
    const QFileInfo info(name);
    if (!info.isFile() || info.size() > kMaxPictureFileBytes) {
        return {};
    }
    if (LooksLikeJpeg(*file)) {
        const QImage photograph = DecodeJpeg(*file, kMaxPictureFileBytes, kMaxPicturePixels);
        return photograph.isNull() ? QPixmap() : QPixmap::fromImage(photograph);
    }
    QImageReader reader(name);
    const QSize size = reader.size();
    // The header's size is checked before decoding, so an oversized image is never decoded. When
    // the header gives no valid size, the image is decoded anyway.
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > kMaxPicturePixels) {
        return {};
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    return QPixmap::fromImage(image);
}

namespace {

// The notice is empty until set, and while it is empty unreadable flags are reported to no one.
std::function<void(const QString&)>& FlagNotice() {
    static std::function<void(const QString&)> notice;
    return notice;
}

} // namespace

void SetUnreadableFlagNotice(std::function<void(const QString&)> notice) {
    FlagNotice() = std::move(notice);
}

QPixmap FlagPicture(const core::TGameFolders& folders, const std::string& fileName, int height) {
    if (fileName.empty()) {
        return {};
    }
    const std::optional<std::filesystem::path> file =
        core::FindFileNoCase(folders.FlagsDir(), fileName);
    if (!file) {
        return {};
    }
    static QHash<QString, QPixmap> loaded;
    // The key joins path and height, so the same file at two heights is cached twice. Null pixmaps
    // are cached too, so a failing file is not read again at that height.
    const QString key = QString::fromStdString(file->string()) + "@" + QString::number(height);
    if (auto found = loaded.constFind(key); found != loaded.constEnd()) {
        return found.value();
    }
    QPixmap flag = LoadPicture(file);
    if (!flag.isNull()) {
        flag = flag.scaledToHeight(height, Qt::SmoothTransformation);
    } else {
        // Named once whatever the heights it is asked for at.
        static QSet<QString> told;
        const QString path = QString::fromStdString(file->string());
        if (!told.contains(path) && FlagNotice()) {
            told.insert(path);
            FlagNotice()("Cannot read flag picture " + path + ": the game shows no flag for it.");
        }
    }
    loaded.insert(key, flag);
    return flag;
}

} // namespace tarnwake::ui
