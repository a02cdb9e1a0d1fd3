/*
 * Words the computer's reasons and notes for the trace hook, and reports a failed helper as a game
 * error message.
 */
#include "ai/DecisionContext.h"

#include "ai/EnemyKnowledge.h"
#include "combat/Division.h"
#include "core/Messages.h"
#include "engine/BattleState.h"

namespace tarnwake::ai {

void TDecisionContext::Reason(const combat::TDivision& division, std::string_view words,
                              const combat::TFightingShip* enemy) const {
    // Without a listener no string is built, so untraced decisions do no formatting work.
    if (!Tracing()) {
        return;
    }
    std::string text = division.Shortname;
    // A short name "1BCS" with " selects CLOSE" gives "1BCS selects CLOSE"; empty words add no
    // blank.
    if (!words.empty() && words.front() != ' ') {
        text += ' ';
    }
    text += words;
    if (enemy != nullptr) {
        text += Enemy.Description(*enemy);
    }
    Note(division, text);
}

void TDecisionContext::Note(const combat::TDivision& division, const std::string& text) const {
    if (Tracing()) {
        (*trace_)({World.TimeElapsed, division.DivisionName, text});
    }
}

void TDecisionContext::ReportFailure(const char* procedure, const std::string& subject,
                                     const std::string& what) const {
    // Reported whether or not anyone traces.
    World.Messages().Error(core::ProcedureErrorText(procedure, subject, what));
}

} // namespace tarnwake::ai
