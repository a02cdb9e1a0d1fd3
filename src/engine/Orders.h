#pragma once

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "core/Messages.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tarnwake::engine {

class TBattleState;

// The player's standing orders for one division, as the orders panel and the division orders
// window give them. A field left empty stays as it is. Applied in this order: computer
// control, role, formation, course, turn-together, speed, lead, the patrol point, the force's
// flotilla attack, smoke and the fire orders.
struct TDivisionOrder {
    combat::TDivisionId Division;
    std::optional<bool> AIControl;
    std::optional<int> Role;
    std::optional<int> Formation;
    std::optional<int> Course; // degrees, 0..360 (360 is north)
    std::optional<bool> TurnTogether;
    std::optional<int> Speed; // knots; kept within what the division can make
    // Followed only under computer control; a zero id: no lead.
    std::optional<combat::TDivisionId> Lead;
    // A Patrol division keeps station where its flagship is when the order is given.
    bool PatrolHere = false;
    std::optional<bool> FlotillaAttack;
    std::optional<bool> MakeSmoke;
    std::optional<int> HoldFireMinutes;
    std::optional<bool> HoldTorpedoFire;
};

// A division's target division, chosen by the player.
struct TDivisionTargetOrder {
    combat::TDivisionId Division;
    combat::TDivisionId Target;
};

// A ship's main target, chosen by the player ("Captain's mode" only).
struct TShipTargetOrder {
    combat::TShipId Ship;
    combat::TShipId Target;
};

// The player ends the game before its time.
struct TEndGameOrder {};

// "Detach": the player sends a damaged ship home (after confirming it).
struct TDetachOrder {
    combat::TShipId Ship;
};

// "Fire" in the torpedo window ("Captain's mode" only): one mount of a ship fires its tubes at a
// target, at the fast setting or the slow (`Low`), on the true course the window worked out.
struct TTorpedoOrder {
    combat::TShipId Ship;
    int Mount = 0; // its place in the ship's list of mounts
    combat::TShipId Target;
    bool Low = false;
    int Course = 0;
};

// The game speed the player chooses (kSlowestSpeed to kFastestSpeed): it changes how finely the
// minute's motion is cut, so replays follow it.
struct TSpeedOrder {
    int Index = 0;
};

using TOrder = std::variant<TDivisionOrder, TDivisionTargetOrder, TShipTargetOrder, TEndGameOrder,
                            TDetachOrder, TTorpedoOrder, TSpeedOrder>;

// What became of an order.
enum class TOrderStatus {
    Applied,
    // A role the division may not take: it falls back to "Independent", as the orders window
    // always did, and the rest of the order is not given. The journal keeps the order, and a
    // replay falls back in the same way.
    RoleFellBack,
    // Nothing to do (a speed already chosen): nothing changes and nothing is journaled.
    Unchanged,
    Refused,
};

// An order's status, and the text the player is shown when it was not applied.
struct TOrderResult {
    TOrderStatus Status = TOrderStatus::Refused;
    std::string Refusal;
    bool Applied() const { return Status == TOrderStatus::Applied; }
    explicit operator bool() const { return Applied(); }
};

// The player's answer to one of the game's questions: a button, or the text typed into an input
// box (none when he cancelled it). Journaled with the orders, and given back in a replay.
struct TAnswer {
    std::optional<core::TButton> Button;
    std::optional<std::string> Input;
    bool Cancelled = false;
};

// The one way the player changes the game: checks the order, applies it or refuses it, and
// journals it with the point of the clock at which it took effect. A replay gives the same
// orders back through here.
TOrderResult IssueOrder(TBattleState& world, const TOrder& order);

// Where the windows send the player's orders. A window sees the battle only through a const
// view, so that opening, reading and closing it changes nothing; what the player changes goes
// through here, and so through the checks and the journal of `IssueOrder`.
class IOrderSink {
public:
    virtual ~IOrderSink() = default;
    virtual TOrderResult Issue(const TOrder& order) = 0;
};

// The sink of one battle: issues each order to it.
class TBattleOrders final : public IOrderSink {
public:
    explicit TBattleOrders(TBattleState& world) : world_(world) {}
    TOrderResult Issue(const TOrder& order) override { return IssueOrder(world_, order); }

private:
    TBattleState& world_;
};

// Whether the player may give the divisions of a side orders: always, unless the scenario
// keeps them waiting for the side's first sighting.
bool OrdersAllowed(const TBattleState& world, int side);
// Whether the smoke and fire orders may be given to the division: a light cruiser or destroyer
// division not under computer control (`aiControl`), above "Admiral's mode", after 1907, when
// the side may give orders.
bool SmokeAndFireOrdersAllowed(const TBattleState& world, const combat::TDivision& division,
                               bool aiControl);

// The journal's text of an order ("division 12 course=130 speed=15", "speed 5") and of an answer
// ("answer yes", "answer input Lion", "answer input-cancelled"), and back. Reading refuses
// anything it does not know, with `error` saying what.
std::string OrderText(const TOrder& order);
std::optional<TOrder> ParseOrder(std::string_view text, std::string& error);
std::string AnswerText(const TAnswer& answer);
std::optional<TAnswer> ParseAnswer(std::string_view text, std::string& error);

// Refusal texts the interface also shows on its own.
inline constexpr const char* kNoDivisionSelected = "No division selected";
inline constexpr const char* kUnderAIControl = "Division is under AI control!";
inline constexpr const char* kIllegalCourse = "Illegal value! Enter course as 0 - 360 degrees!";
inline constexpr const char* kMountFiredThisTurn =
    "Ship has fired mount this turn! Only one\rmount can be manually fired each turn.";
inline constexpr const char* kNoMountSelected = "No mount selected!";

} // namespace tarnwake::engine
