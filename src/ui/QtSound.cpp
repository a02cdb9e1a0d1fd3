/*
 * Plays the game's WAV effects through Qt Multimedia using two caches keyed by the path's text.
 * readable_ remembers whether a file exists and parses as PCM WAV, so the unreadable-file notice
 * fires once per file. effects_ holds one QSoundEffect per path, parented to this object.
 * PlaySound checks readability first, then the device, then fetches or builds the effect, stopping
 * a different effect still held in playing_ before starting the new one. StopSound clears
 * playing_, so the next PlaySound has nothing to stop.
 */
#include "ui/QtSound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace tarnwake::ui {

TQtSound::TQtSound(QObject* parent) : QObject(parent) {}

TQtSound::~TQtSound() = default;

bool TQtSound::DeviceAvailable() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

QSoundEffect* TQtSound::EffectFor(const std::filesystem::path& wavFile) {
    const QString key = QString::fromStdString(wavFile.string());
    // A null entry is cached too, so a file the format check rejected is not checked again and
    // keeps answering null.
    if (auto found = effects_.constFind(key); found != effects_.constEnd()) {
        return found.value();
    }
    QSoundEffect* effect = nullptr;
    // Only a file Qt's decoder can read goes to it: a bad file must not reach the sound thread.
    if (core::ReadWavFormat(wavFile)) {
        effect = new QSoundEffect(this);
        effect->setSource(QUrl::fromLocalFile(key));
    }
    effects_.insert(key, effect);
    return effect;
}

bool TQtSound::Readable(const std::filesystem::path& wavFile) {
    const QString key = QString::fromStdString(wavFile.string());
    if (auto found = readable_.constFind(key); found != readable_.constEnd()) {
        return found.value();
    }
    std::error_code ec;
    // The error_code overload keeps a missing or inaccessible path from throwing; such a path
    // counts as not there, and no notice is given for it.
    const bool there = std::filesystem::is_regular_file(wavFile, ec);
    const bool readable = there && core::ReadWavFormat(wavFile).has_value();
    if (there && !readable && fileNotice_) {
        fileNotice_("Cannot read sound file " + key +
                    ": it is no PCM WAV file; the game "
                    "plays on without it.");
    }
    readable_.insert(key, readable);
    return readable;
}

void TQtSound::PlaySound(const std::filesystem::path& wavFile) {
    // Counted before any check, so a missing file or a silent machine still adds one request.
    ++requests_;
    if (!Readable(wavFile)) {
        return;
    }
    // The device is asked on every call. told_ is set even when no callback is installed, so a
    // callback set later never hears of the missing device.
    if (!DeviceAvailable()) {
        if (!told_ && notice_) {
            notice_(kNoDeviceText);
        }
        told_ = true;
        return;
    }
    QSoundEffect* effect = EffectFor(wavFile);
    if (effect == nullptr) {
        return;
    }
    // Only a different effect is stopped; when the same file is played again, play() is simply
    // called on its effect.
    if (playing_ != nullptr && playing_ != effect) {
        playing_->stop();
    }
    playing_ = effect;
    effect->play();
}

void TQtSound::StopSound() {
    if (playing_ != nullptr) {
        playing_->stop();
        playing_ = nullptr;
    }
}

} // namespace tarnwake::ui
