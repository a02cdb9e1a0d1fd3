#pragma once

#include "combat/Division.h"
#include "engine/Orders.h"

namespace tarnwake::core {
class IMessages;
}
namespace tarnwake::engine {
class TBattleState;
}

namespace tarnwake::ui {

// The game as the main window and its panels share it: the world shown, where the player's
// messages go, the division the player has selected and the orders the player gives. Each
// panel asks here, so that none keeps a copy that could fall behind. The panels and windows see
// the world only as a const view; the orders they give come back through the session.
class TGameSession final : public engine::IOrderSink {
public:
    explicit TGameSession(core::IMessages& messages) : messages_(&messages) {}

    const engine::TBattleState* World() const { return world_; }
    // A new world (nullptr: none) starts with no division selected.
    void SetWorld(engine::TBattleState* world);

    core::IMessages& Messages() const { return *messages_; }
    void SetMessages(core::IMessages& messages) { messages_ = &messages; }

    // The selection is kept by id: a division that leaves the game is no longer selected.
    combat::TDivision* SelectedDivision() const;
    combat::TDivisionId SelectedId() const { return selectedId_; }
    void Select(const combat::TDivision* division);
    // Says so when no division is selected; answers whether one is.
    bool RequireDivision() const;

    // Whether the player may give this division orders: the player's side, not watching, and
    // not under the computer's control.
    bool MayOrder(const combat::TDivision* division) const;
    // Gives an order and shows why it was refused; answers whether it was given.
    bool Order(const engine::TOrder& order);
    // engine::IOrderSink: gives an order to the world shown (refused when there is none).
    engine::TOrderResult Issue(const engine::TOrder& order) override;

private:
    engine::TBattleState* world_ = nullptr;
    core::IMessages* messages_;
    combat::TDivisionId selectedId_;
};

} // namespace tarnwake::ui
