/*
 * Keeps the player's game-changing actions as timed text lines and hands them back in recorded
 * order once playback starts. TakeDue hands out the clock-driven entries for the current point,
 * and TakeAnswer hands out answers only when a question asks for one. Both advance the one shared
 * cursor, so a replay has to consume entries in the order they were written.
 */
#include "engine/OrderJournal.h"

#include "engine/Orders.h"

namespace tarnwake::engine {

namespace {
bool IsAnswer(const TJournalEntry& entry) {
    std::string error;
    return ParseAnswer(entry.Text, error).has_value();
}
} // namespace

void TOrderJournal::Record(TJournalPoint at, std::string text) {
    // While playing back, the game's own reissued orders would otherwise be appended to the list
    // being replayed.
    if (!playingBack_) {
        entries_.push_back({at, std::move(text)});
    }
}

void TOrderJournal::StartPlayback(std::vector<TJournalEntry> entries) {
    entries_ = std::move(entries);
    next_ = 0;
    playingBack_ = true;
}

std::vector<TJournalEntry> TOrderJournal::TakeDue(TJournalPoint now) {
    std::vector<TJournalEntry> due;
    // Answers are taken by the questions that ask for them, not by the clock.
    while (next_ < entries_.size() && entries_[next_].At == now && !IsAnswer(entries_[next_])) {
        due.push_back(entries_[next_++]);
    }
    return due;
}

std::optional<TAnswer> TOrderJournal::TakeAnswer() {
    if (next_ >= entries_.size()) {
        return std::nullopt;
    }
    std::string error;
    auto answer = ParseAnswer(entries_[next_].Text, error);
    // An entry at the cursor that is not an answer stays there for TakeDue, and the caller gets
    // nothing.
    if (answer) {
        ++next_;
    }
    return answer;
}

void TOrderJournal::Clear() {
    entries_.clear();
    next_ = 0;
    playingBack_ = false;
}

} // namespace tarnwake::engine
