/*
 * Names message kinds and button captions, chooses a default button, and provides a headless
 * message sink plus a group that merges messages into one. THeadlessMessages records every
 * message, question and input prompt in shown_ so that Texts and Contains can inspect them later,
 * and prints each to an optional stream. Ask answers from a queue filled by QueueAnswers and falls
 * back to DefaultButton when the queue holds nothing the question offers. TMessageGroup passes
 * everything through shown_, except that ShowMessage calls made between Begin and End are gathered
 * and shown as a single message by End.
 */
#include "core/Messages.h"

#include "core/Text.h"

#include <algorithm>
#include <iostream>

namespace tarnwake::core {

namespace {
// The order DefaultButton searches for the first offered button; it is also the only set of words
// QueueAnswers recognises, so btNone can never be queued.
constexpr TButton kButtonOrder[] = {btOk, btYes, btYesToAll, btNo, btNoToAll, btCancel};
}

const char* MessageKindName(TMessageKind kind) {
    switch (kind) {
    case TMessageKind::Information:
        return "information";
    case TMessageKind::Warning:
        return "warning";
    case TMessageKind::Error:
        return "error";
    case TMessageKind::Confirmation:
        // "question" is also the prefix Ask prints, so a logged confirmation reads the same either
        // way.
        return "question";
    }
    // Reached only for a value that is none of the enumerators.
    return "message";
}

const char* ButtonCaption(TButton button) {
    switch (button) {
    case btOk:
        return "OK";
    case btCancel:
        return "Cancel";
    case btYes:
        return "Yes";
    case btNo:
        return "No";
    case btYesToAll:
        return "Yes to all";
    case btNoToAll:
        return "No to all";
    case btNone:
        break;
    }
    // btNone has no caption, so it prints as an empty string after "->".
    return "";
}

// Returns the preferred button if it is offered, otherwise the first offered button in
// kButtonOrder. For example, buttons btYes|btNo with preferred btCancel give btYes. With no known
// button offered the result is btOk, even though btOk was not offered.
TButton DefaultButton(TButtons buttons, TButton preferred) {
    if (preferred != btNone && (buttons & preferred) != 0) {
        return preferred;
    }
    for (TButton b : kButtonOrder) {
        if ((buttons & b) != 0) {
            return b;
        }
    }
    return btOk;
}

namespace {

// The game's messages break their lines with a carriage return, as its dialogs did; a terminal
// or a log file would let the second line overwrite the first.
std::string TerminalText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // A lone '\r' becomes '\n', and the '\r' of "\r\n" is dropped so the pair still gives a single
    // line break. For example, "a\rb" and "a\r\nb" both become "a\nb".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
            out += '\n';
        }
    }
    return out;
}

} // namespace

// A null stream means messages are only recorded, never printed.
THeadlessMessages::THeadlessMessages(std::ostream* out) : out_(out) {}
THeadlessMessages::THeadlessMessages() : out_(&std::cerr) {}

void THeadlessMessages::ShowMessage(TMessageKind kind, const std::string& text) {
    // Plain messages are recorded as if answered by an OK-only box.
    shown_.push_back({kind, text, btOk, btOk});
    if (out_ != nullptr) {
        *out_ << "[" << MessageKindName(kind) << "] " << TerminalText(text) << '\n';
    }
}

TButton THeadlessMessages::Ask(const std::string& text, TButtons buttons, TButton preferred) {
    TButton answer = btNone;
    // Queued answers the question does not offer are consumed and dropped. For example, a queue
    // [Yes, Cancel] against OK|Cancel discards Yes and answers Cancel.
    while (!answers_.empty() && answer == btNone) {
        const TButton next = answers_.front();
        answers_.pop_front();
        if ((buttons & next) != 0) {
            answer = next;
        }
    }
    if (answer == btNone) {
        // Reached when the queue was empty or held only answers this question did not offer.
        answer = DefaultButton(buttons, preferred);
    }
    shown_.push_back({TMessageKind::Confirmation, text, buttons, answer});
    if (out_ != nullptr) {
        *out_ << "[question] " << TerminalText(text) << " -> " << ButtonCaption(answer) << '\n';
    }
    return answer;
}

std::optional<std::string> THeadlessMessages::InputBox(const std::string& caption,
                                                       const std::string& prompt,
                                                       const std::string& defaultValue) {
    // The next queued input replaces the default. The result always holds a value, so a headless
    // input box is never cancelled.
    std::string value = defaultValue;
    if (!inputs_.empty()) {
        value = inputs_.front();
        inputs_.pop_front();
    }
    // Recorded as an answered OK|Cancel confirmation; the entered value is only printed, not
    // recorded.
    shown_.push_back({TMessageKind::Confirmation, caption + ": " + prompt, btOk | btCancel, btOk});
    if (out_ != nullptr) {
        *out_ << "[input] " << TerminalText(caption) << ": " << TerminalText(prompt) << " -> "
              << value << '\n';
    }
    return value;
}

// Splits on commas, trims each word and matches it against the captions without regard to case.
// For example, "yes, No to all" queues btYes then btNoToAll. An unknown or empty word, as in
// "yes,,no", returns false, but words before it stay queued. An empty string queues nothing and
// returns true.
bool THeadlessMessages::QueueAnswers(const std::string& commaSeparated) {
    std::string_view rest = commaSeparated;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string word = ToLowerAscii(TrimView(rest.substr(0, comma)));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        TButton b = btNone;
        for (TButton candidate : kButtonOrder) {
            if (EqualsNoCase(word, ButtonCaption(candidate))) {
                b = candidate;
            }
        }
        if (b == btNone) {
            return false;
        }
        answers_.push_back(b);
    }
    return true;
}

// Texts come back in the order shown and include questions and input prompts.
std::vector<std::string> THeadlessMessages::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(shown_.size());
    for (const auto& m : shown_) {
        texts.push_back(m.text);
    }
    return texts;
}

// A case-sensitive substring search over every recorded text.
bool THeadlessMessages::Contains(const std::string& fragment) const {
    for (const auto& m : shown_) {
        if (m.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Calling Begin again discards anything gathered without showing it.
void TMessageGroup::Begin() {
    gathering_ = true;
    gravest_ = TMessageKind::Information;
    gathered_.clear();
}

// A single gathered text is shown unchanged; several are joined under the heading. For example,
// heading "Load" with "A" and "B" gives "Load gave 2 messages:\n\nA\n\nB". Nothing gathered shows
// nothing. The kind shown is the gravest one gathered.
void TMessageGroup::End(const std::string& heading) {
    gathering_ = false;
    if (gathered_.size() == 1) {
        shown_->ShowMessage(gravest_, gathered_.front());
    } else if (!gathered_.empty()) {
        std::string text = heading + " gave " + std::to_string(gathered_.size()) + " messages:";
        for (const std::string& message : gathered_) {
            text += "\n\n" + message;
        }
        shown_->ShowMessage(gravest_, text);
    }
    gathered_.clear();
}

void TMessageGroup::ShowMessage(TMessageKind kind, const std::string& text) {
    if (!gathering_) {
        shown_->ShowMessage(kind, text);
        return;
    }
    // A repeated text is kept only once, yet its kind still counts toward gravest_.
    if (std::find(gathered_.begin(), gathered_.end(), text) == gathered_.end()) {
        gathered_.push_back(text);
    }
    // Errors outrank warnings, warnings outrank information.
    if (kind == TMessageKind::Error ||
        (kind == TMessageKind::Warning && gravest_ == TMessageKind::Information)) {
        gravest_ = kind;
    }
}

// Questions are never gathered. One asked while gathering appears before the messages that End
// will show.
TButton TMessageGroup::Ask(const std::string& text, TButtons buttons, TButton preferred) {
    return shown_->Ask(text, buttons, preferred);
}

std::optional<std::string> TMessageGroup::InputBox(const std::string& caption,
                                                   const std::string& prompt,
                                                   const std::string& defaultValue) {
    return shown_->InputBox(caption, prompt, defaultValue);
}

// For example, ("Load", "a.ini", "bad value") gives "Error in Load procedure!\na.ini\nbad value".
// An empty subject leaves out its line.
std::string ProcedureErrorText(const std::string& procedure, const std::string& subject,
                               const std::string& what) {
    std::string text = "Error in " + procedure + " procedure!\n";
    if (!subject.empty()) {
        text += subject + "\n";
    }
    return text + what;
}

} // namespace tarnwake::core
