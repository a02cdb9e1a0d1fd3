/*
 * Buffers each minute's lines and turns them, at the flush, into the displayed log, the full log
 * and the flush result. AddLogLine only appends to the minute buffer. FlushLog consumes the
 * buffer, writes each shown line to the full log with the flush time, and moves the non-empty
 * lines to the previous buffer for the next flush. The break reason and the gunfire flag outlive a
 * flush until they are cleared.
 */
#include "engine/services/MessageLog.h"

#include "combat/FightingShip.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "core/Sound.h"
#include "designs/ShipTypes.h"

#include <algorithm>

namespace tarnwake::engine {

namespace {

constexpr core::TColor kDarkRed = 128;
constexpr core::TColor kRed = 255;
constexpr core::TColor kBlue = 16711680;
constexpr core::TColor kGrey = 8421504;
constexpr int kLargerText = 2;

// Sound options: each effect plays only up to a level of the preference.
constexpr int kSoundsForHitsAndExplosions = 3;
constexpr int kSoundsForLaunches = 2;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void TMessageLog::AddLogLine(std::string text, TLogObject object) {
    minute_.push_back({std::move(text), object});
}

TFlushResult TMessageLog::FlushLog(const TFlushContext& context) {
    TFlushResult result;
    const TLogSettings& settings = context.settings;
    const auto play = [&](const char* file) { context.sound.PlaySound(context.soundsDir / file); };
    // Every line of one flush gets the same time stamp: the formatted clock followed by a space.
    const std::string time = core::FormatTime(context.clock) + " ";

    // The display is rebuilt from nothing each flush, so notes added since the last flush leave it
    // here but stay in the full log.
    displayed_.clear();
    // The log tab is requested whenever any line was added, even one the loop below skips.
    result.showLogTab = !minute_.empty();
    bool launchSound = false;
    std::size_t index = 0;
    for (; index < minute_.size(); ++index) {
        const TLine& line = minute_[index];
        // An empty line or a bare marker has nothing to show; it is neither displayed nor kept in
        // the full log.
        if (line.text.size() <= 1) {
            continue;
        }
        // Launch lines are found by their text rather than a marker. However many there are, one
        // launch sound plays after the loop, at sound options 2 and lower.
        if (line.text.find("is launching ") != std::string::npos &&
            settings.SoundOption <= kSoundsForLaunches) {
            launchSound = true;
        }
        const char marker = line.text.front();
        // The body drops the first character; for an unmarked line the default case below puts the
        // whole text back.
        const std::string body = line.text.substr(1);
        const bool allowsHitSounds = settings.SoundOption <= kSoundsForHitsAndExplosions;
        // Default look: black, bold and normal size; the cases below change it.
        TStyledLine styled{body, core::colors::Black, true, 0, line.object};
        bool popUp = false;
        switch (marker) {
        case '1':
            styled.bold = false;
            break;
        case '2': {
            const auto* id = std::get_if<combat::TShipId>(&line.object);
            const combat::TFightingShip* ship =
                id != nullptr && context.findShip ? context.findShip(*id) : nullptr;
            // A gun hit stops the clock when the hit ship's type index is at most BreakOnHit: with
            // BreakOnHit 1, indices 0 and 1 break and 2 does not. A ship that findShip no longer
            // finds cannot break. Each break adds a line to the break reason.
            if (ship != nullptr && designs::TypeIndex(ship->ShipType) <= settings.BreakOnHit) {
                result.breakRequested = true;
                breakReason_ += "Gun hit " + std::string(designs::TypeCode(ship->ShipType)) + "\n";
            }
            // The gunfire sound after the loop is flagged only at options 1 and 2.
            if (settings.SoundOption == 1 || settings.SoundOption == 2) {
                gunfire_ = true;
            }
            break;
        }
        case '4':
            styled.color = kDarkRed;
            break;
        case '5': {
            styled.color = kRed;
            styled.sizeStep = kLargerText;
            result.breakRequested = true;
            popUp = true;
            // The roll happens even when hit sounds are off, so the cosmetic generator takes one
            // draw per such line whatever the setting.
            const bool second = context.cosmetic.Random(100) > 49;
            if (allowsHitSounds) {
                play(second ? "Water2.wav" : "Water.wav");
            }
            break;
        }
        case '6':
            styled.color = kDarkRed;
            result.breakRequested = true;
            break;
        case '7':
            styled.color = kDarkRed;
            result.breakRequested = true;
            popUp = true;
            if (allowsHitSounds && line.text.find("Collision") != std::string::npos) {
                play("Collision.wav");
            }
            break;
        case '8':
            styled.color = kBlue;
            // A torpedo hit keeps any break already requested and adds one only when
            // BreakOnTorpedoHit is set; the pop-up follows the same setting.
            result.breakRequested = result.breakRequested || settings.BreakOnTorpedoHit;
            popUp = settings.BreakOnTorpedoHit;
            if (allowsHitSounds) {
                play("TorpHit.wav");
            }
            break;
        case '9':
            styled.color = kRed;
            styled.sizeStep = kLargerText;
            result.breakRequested = true;
            popUp = true;
            if (allowsHitSounds) {
                play("Explosion.wav");
            }
            break;
        default:
            // Not a marker: the line is shown whole, plain.
            styled.text = line.text;
            styled.bold = false;
            break;
        }
        displayed_.push_back(styled);
        if (popUp) {
            context.messages.Inform(body);
        }
        // The full log keeps the raw text with its marker.
        fullLog_.push_back({line.text, line.object, time, false});
        // Stops after the line at index 1000, with a warning, when more lines remain; a buffer of
        // exactly 1001 lines ends without one. The lines cut off still pass to the previous buffer
        // below.
        if (index + 1 == kMaxLinesPerMinute && index + 1 < minute_.size()) {
            context.messages.Warn("DEBUG 1000+ lines");
            break;
        }
    }

    if (launchSound) {
        play("TorpedoLaunch.wav");
    }
    // The flag is not cleared here, so the gunfire sound plays at every flush until the gunfire
    // phase clears it.
    if (gunfire_) {
        const int n = context.cosmetic.Random(5) + 1;
        context.sound.PlaySound(context.soundsDir / ("Gunfire" + std::to_string(n) + ".wav"));
    }

    // Last minute's lines follow in grey and not bold; any leading digit is dropped, while a line
    // that starts with another character is shown whole.
    for (const TLine& line : previous_) {
        if (line.text.size() <= 1) {
            continue;
        }
        const bool marked = IsDigit(line.text.front());
        displayed_.push_back(
            {marked ? line.text.substr(1) : line.text, kGrey, false, 0, line.object});
    }

    previous_.clear();
    // Only empty lines are dropped here; one-character lines carry over but are skipped when
    // shown.
    for (TLine& line : minute_) {
        if (!line.text.empty()) {
            previous_.push_back(std::move(line));
        }
    }
    minute_.clear();
    return result;
}

void TMessageLog::AddLogNote(const std::string& text, core::TColor color, bool bold,
                             core::TDateTime clock) {
    displayed_.push_back({text, color, bold, 0, {}});
    // Marked as a note so that the full log tells it apart from the game's lines.
    fullLog_.push_back({text, {}, core::FormatTime(clock) + " ", true});
}

// The break reason and the gunfire flag are reset too, so a new game starts with no pending break
// text and no gunfire sound.
void TMessageLog::Clear() {
    minute_.clear();
    previous_.clear();
    displayed_.clear();
    fullLog_.clear();
    breakReason_.clear();
    gunfire_ = false;
}

} // namespace tarnwake::engine
