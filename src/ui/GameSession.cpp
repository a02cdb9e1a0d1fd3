/*
 * Carries out the session's calls against whichever world was last set: the selection is held as
 * an id and looked up in that world on every call, and orders reach the engine only through Issue,
 * which answers an empty result when there is no world.
 */
#include "ui/GameSession.h"

#include "core/Messages.h"
#include "engine/BattleState.h"

namespace tarnwake::ui {

void TGameSession::SetWorld(engine::TBattleState* world) {
    world_ = world;
    selectedId_ = {};
}

combat::TDivision* TGameSession::SelectedDivision() const {
    return world_ != nullptr ? world_->FindDivision(selectedId_) : nullptr;
}

void TGameSession::Select(const combat::TDivision* division) {
    selectedId_ = division != nullptr ? division->Id : combat::TDivisionId();
}

bool TGameSession::RequireDivision() const {
    if (SelectedDivision() == nullptr) {
        Messages().Inform("No division selected");
        return false;
    }
    return true;
}

bool TGameSession::MayOrder(const combat::TDivision* division) const {
    return world_ != nullptr && division != nullptr && world_->PlayerSide != core::sideWatching &&
           division->Side == world_->PlayerSide && !division->AIControl &&
           engine::OrdersAllowed(*world_, division->Side) && !world_->ScenarioFinished;
}

engine::TOrderResult TGameSession::Issue(const engine::TOrder& order) {
    if (world_ == nullptr) {
        return {};
    }
    return engine::IssueOrder(*world_, order);
}

bool TGameSession::Order(const engine::TOrder& order) {
    const engine::TOrderResult result = Issue(order);
    // Only a failed result that carries a reason is shown to the player; Applied, not the test
    // above, decides what the caller is told.
    if (!result && !result.Refusal.empty()) {
        Messages().Inform(result.Refusal);
    }
    return result.Applied();
}

} // namespace tarnwake::ui
