/*
 * Checks and applies the player's orders to the battle state, and turns orders and answers into
 * the journal's text lines and back. IssueOrder sends each kind of order to its Apply function
 * inside a guarded run. It journals the order's text at the clock point taken before the order
 * ran, and does so only when the order was applied or its role fell back. Each Apply function runs
 * all its checks before it writes anything, except the role fallback, which sets Independent and
 * returns. ParseOrder reads the lines OrderText writes, and ParseAnswer reads AnswerText's; button
 * words come from the button captions.
 */
#include "engine/Orders.h"

#include "combat/Force.h"
#include "core/Messages.h"
#include "core/Text.h"
#include "designs/ShipTypes.h"
#include "engine/BattleState.h"
#include "engine/GameSpeed.h"
#include "engine/phases/Detach.h"
#include "engine/phases/Movement.h"
#include "engine/phases/Torpedoes.h"
#include "map/Geometry.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <vector>

namespace tarnwake::engine {

using combat::TDivision;
using combat::TFightingShip;

namespace {

// Used both as the inclusive upper bound of a division course and as the modulus that stores 360
// as 0.
constexpr int kFullCircle = 360;
// Smoke screens and fire discipline orders came into the fleets' signal books after 1907.
constexpr int kFirstSmokeOrderYear = 1908;

// The first word of a journal line picks the kind of order or answer when it is read back.
constexpr const char* kDivisionWord = "division";
constexpr const char* kDivisionTargetWord = "division-target";
constexpr const char* kShipTargetWord = "ship-target";
constexpr const char* kEndGameWord = "end-game";
constexpr const char* kDetachWord = "detach";
constexpr const char* kTorpedoWord = "torpedoes";
constexpr const char* kSpeedWord = "speed";
constexpr const char* kAnswerWord = "answer";
constexpr const char* kInputWord = "input";
constexpr const char* kInputCancelledWord = "input-cancelled";
// The buttons of a question, by their words in the journal.
constexpr core::TButton kAnswerButtons[] = {core::btOk, core::btCancel,   core::btYes,
                                            core::btNo, core::btYesToAll, core::btNoToAll};

// Builds a refusal whose text is what the player is shown.
TOrderResult Refused(std::string text) {
    return {TOrderStatus::Refused, std::move(text)};
}

// The one result shared by every applied order; its refusal text is empty.
const TOrderResult kApplied{TOrderStatus::Applied, {}};

// True only when the force is found, the division has a flagship, and that flagship is the force's
// cached one. A division without a flagship never counts.
bool IsForceFlagshipDivision(const TBattleState& world, const TDivision& division) {
    const combat::TForce* force = world.FindForce(division.Force);
    return force != nullptr && division.Flagship() != nullptr &&
           force->CachedFlagship() == division.Flagship();
}

// Whether a field would change what the division has now.
template <typename T, typename U> bool Changes(const std::optional<T>& field, const U& now) {
    // An empty field never counts as a change. So re-sending a division's current values passes
    // the computer-control checks below: AIControl=true on a division already under AI skips the
    // lock and Admiral checks.
    return field.has_value() && !(*field == now);
}

// Every check comes before the first write, so a refused order leaves the division as it was. The
// role fallback is the one exception.
TOrderResult ApplyDivisionOrder(TBattleState& world, const TDivisionOrder& order) {
    TDivision* d = world.FindDivision(order.Division);
    if (d == nullptr) {
        return Refused(kNoDivisionSelected);
    }
    // The player's orders go only to divisions of the player's own side, never to neutrals, and
    // never while the player only watches.
    if (world.PlayerSide == core::sideWatching || d->Side != world.PlayerSide || d->IsNeutral()) {
        return Refused(kUnderAIControl);
    }
    if (!OrdersAllowed(world, d->Side)) {
        return Refused("No orders can be given before the enemy is sighted!");
    }
    const int year = world.ScenarioYear();
    const int realism = world.Rules.RealismSetting;
    // The control the division will have once this order is applied. An order that takes a
    // division back from the computer and sets its course in one go is therefore not refused: with
    // AIControl true and an order of ai=0 course=90, aiAfter is false and the course passes.
    const bool aiAfter = order.AIControl.value_or(d->AIControl);

    // What the orders window would not let the player change is refused as a whole.
    if (Changes(order.AIControl, d->AIControl)) {
        // Only handing a locked division back to the player is refused; setting AI on it again is
        // a no-op.
        if (d->LockedAI && !*order.AIControl) {
            return Refused(kUnderAIControl);
        }
        if (*order.AIControl && realism == kRealismAdmiral && IsForceFlagshipDivision(world, *d)) {
            return Refused("In Admiral's mode the force flagship's division stays under your "
                           "command!");
        }
    }
    // A division the computer steers, and goes on steering, takes no course of the player's.
    if (d->AIControl && aiAfter &&
        (Changes(order.Course, d->Course) || Changes(order.Speed, d->Speed) ||
         Changes(order.Formation, d->Formation) || Changes(order.TurnTogether, d->TurnTogether))) {
        return Refused(kUnderAIControl);
    }
    // Both 0 and 360 pass; -1 and 361 are refused.
    if (order.Course && (*order.Course < 0 || *order.Course > kFullCircle)) {
        return Refused(kIllegalCourse);
    }
    if (order.Formation && !d->FormationAllowed(*order.Formation, year)) {
        const TFightingShip* flag = d->Flagship();
        return Refused(
            "Formation " + combat::FormationText(*order.Formation) + " is not allowed for a " +
            designs::ShipTypeCode(flag != nullptr ? designs::TypeIndex(flag->ShipType) : -1,
                                  world.Messages()) +
            "-division");
    }
    const bool fireOrders = order.MakeSmoke || order.HoldFireMinutes || order.HoldTorpedoFire;
    // The smoke and fire permission is checked only when one of these fields would actually
    // change. Re-sending the current values to a division that no longer qualifies still passes.
    if (fireOrders && (Changes(order.MakeSmoke, d->MakeSmoke) ||
                       Changes(order.HoldFireMinutes, d->HoldFireMinutes) ||
                       Changes(order.HoldTorpedoFire, d->HoldTorpedoFire))) {
        if (!SmokeAndFireOrdersAllowed(world, *d, aiAfter)) {
            return Refused("Smoke and fire orders are given only to light cruiser and "
                           "destroyer divisions under your command!");
        }
    }
    TDivision* lead = nullptr;
    // A lead id that tests false leaves `lead` null, and that null is what IdOf receives below.
    if (order.Lead && *order.Lead) {
        lead = world.FindDivision(*order.Lead);
        if (lead == nullptr || lead == d || lead->Force != d->Force) {
            return Refused("The lead division must be another division of the same force!");
        }
    }
    if (order.Role) {
        // A role number outside the known range is refused, and the role's text is the refusal.
        if (*order.Role < combat::roleIndependent || *order.Role > combat::rolePatrol) {
            return Refused(combat::RoleText(*order.Role));
        }
        // A role the division may not take falls back to "Independent", and the rest of the
        // order is not given.
        if (!d->RoleAllowed(*order.Role, year)) {
            const TFightingShip* flag = d->Flagship();
            // The role is written before returning. This is the one refusal that changes the
            // division, which is why IssueOrder still journals it.
            d->Role = combat::roleIndependent;
            return {
                TOrderStatus::RoleFellBack,
                "Role " + combat::RoleText(*order.Role) + " is not allowed for a " +
                    designs::ShipTypeCode(flag != nullptr ? designs::TypeIndex(flag->ShipType) : -1,
                                          world.Messages()) +
                    "-division"};
        }
    }

    // From here on every check has passed, and the fields are written in the order the header
    // lists.
    if (order.AIControl) {
        d->AIControl = *order.AIControl;
    }
    if (order.Role) {
        d->Role = *order.Role;
    }
    if (order.Formation) {
        d->Formation = *order.Formation;
    }
    if (order.Course) {
        // 360 is stored as 0, so the course the division keeps is always 0..359.
        SetDivisionCourse(world, *d, *order.Course % kFullCircle);
    }
    if (order.TurnTogether) {
        d->TurnTogether = *order.TurnTogether;
    }
    if (order.Speed) {
        // The speed is held within 0 and the fastest speed. The max(0, …) keeps the upper bound
        // from going below the lower one, as std::clamp requires. Speed 40 with fastest 28 gives
        // 28; speed -5 gives 0.
        d->Speed = std::clamp(*order.Speed, 0, std::max(0, d->FastestSpeed()));
    }
    // AIControl has already been updated, so the lead is kept only when the division ends under
    // computer control. An order of ai=0 lead=7 drops the lead.
    if (order.Lead && d->AIControl) {
        d->LeadDiv = core::IdOf(lead);
    }
    // This reads the role just written, so role=Patrol and patrol-here in one order sets the
    // station at once.
    if (order.PatrolHere && d->Role == combat::rolePatrol && d->Flagship() != nullptr) {
        d->Objective = d->Flagship()->Position();
    }
    // Only the force flagship's division sets the force's flotilla attack. From any other division
    // the field is ignored and the order still counts as applied.
    if (combat::TForce* force = world.FindForce(d->Force);
        order.FlotillaAttack && force != nullptr && IsForceFlagshipDivision(world, *d)) {
        force->FlotillaAttack = *order.FlotillaAttack;
    }
    if (order.MakeSmoke) {
        d->MakeSmoke = *order.MakeSmoke;
    }
    if (order.HoldFireMinutes) {
        // A negative number of hold-fire minutes is stored as 0.
        d->HoldFireMinutes = std::max(0, *order.HoldFireMinutes);
    }
    if (order.HoldTorpedoFire) {
        d->HoldTorpedoFire = *order.HoldTorpedoFire;
    }
    return kApplied;
}

// Division targeting is refused in Admiral mode. The target must be a non-neutral division of
// another side.
TOrderResult ApplyDivisionTarget(TBattleState& world, const TDivisionTargetOrder& order) {
    TDivision* d = world.FindDivision(order.Division);
    if (d == nullptr) {
        return Refused(kNoDivisionSelected);
    }
    if (world.Rules.RealismSetting == kRealismAdmiral) {
        return Refused("No manual targeting on this setting!");
    }
    if (d->Side != world.PlayerSide) {
        return Refused(kUnderAIControl);
    }
    TDivision* target = world.FindDivision(order.Target);
    if (target == nullptr || target->Side == d->Side || target->IsNeutral()) {
        return Refused("Select an enemy division as the target!");
    }
    d->TargetDivision = target->Id;
    // Marks the target as the player's own choice rather than one the game picked.
    d->TargetSetByPlayer = true;
    return kApplied;
}

// Ship targeting exists only in Captain mode, and it sets only the main battery's target.
TOrderResult ApplyShipTarget(TBattleState& world, const TShipTargetOrder& order) {
    TFightingShip* ship = world.FindShip(order.Ship);
    if (ship == nullptr) {
        return Refused("No ship selected");
    }
    if (world.Rules.RealismSetting != kRealismCaptain) {
        return Refused("No manual targeting for ships on this setting!");
    }
    if (ship->Side != world.PlayerSide) {
        return Refused("Ship is under AI control!");
    }
    TFightingShip* target = world.FindShip(order.Target);
    if (target == nullptr || target->Side == ship->Side) {
        return Refused("Select an enemy ship as the target!");
    }
    ship->Targets[combat::batteryMain] = target->Id;
    ship->MainTargetSetByPlayer = true;
    return kApplied;
}

TOrderResult ApplyEndGame(TBattleState& world) {
    // Once the scenario is finished, every later end-game order is refused. An end-game order is
    // therefore journaled at most once.
    if (world.ScenarioFinished) {
        return Refused("Scenario is finished!");
    }
    // The clock driver stops the run once the game is over.
    world.ScenarioFinished = true;
    return kApplied;
}

TOrderResult ApplyDetach(TBattleState& world, const TDetachOrder& order) {
    TFightingShip* ship = world.FindShip(order.Ship);
    if (ship == nullptr) {
        return Refused("No ship selected");
    }
    if (world.PlayerSide == core::sideWatching || ship->Side != world.PlayerSide) {
        return Refused("Ship is under AI control!");
    }
    // An empty refusal text means the ship may be detached.
    if (std::string refusal = DetachRefusal(world, *ship); !refusal.empty()) {
        return Refused(std::move(refusal));
    }
    // The ship may still be kept by her division (she is its last ship, say).
    return DetachCommand(world, *ship) ? kApplied : TOrderResult{TOrderStatus::Unchanged, {}};
}

TOrderResult ApplySpeed(TBattleState& world, const TSpeedOrder& order) {
    // Out-of-range choices are held to the nearest end, so an index of 9 becomes kFastestSpeed.
    // Choosing the current speed changes nothing and is not journaled.
    const int index = std::clamp(order.Index, kSlowestSpeed, kFastestSpeed);
    if (index == world.SpeedIndex) {
        return {TOrderStatus::Unchanged, {}};
    }
    world.ApplyGameSpeed(index);
    return kApplied;
}

TOrderResult ApplyTorpedoLaunch(TBattleState& world, const TTorpedoOrder& order) {
    TFightingShip* ship = world.FindShip(order.Ship);
    if (ship == nullptr) {
        return Refused("No ship selected");
    }
    if (world.Rules.RealismSetting != kRealismCaptain) {
        return Refused("No manual torpedo fire on this setting!");
    }
    if (world.PlayerSide == core::sideWatching || ship->Side != world.PlayerSide) {
        return Refused("Ship is under AI control!");
    }
    TFightingShip* target = world.FindShip(order.Target);
    if (target == nullptr || target->Side == ship->Side) {
        return Refused("Select an enemy ship as the target!");
    }
    // Only one mount per ship may be fired by hand each minute. The flag is set only after a
    // launch succeeds.
    if (ship->FiredTorpedoesThisMinute) {
        return Refused(kMountFiredThisTurn);
    }
    // Unlike a division course, 360 is refused here: the torpedo course has to be 0..359.
    if (order.Mount < 0 || order.Mount >= static_cast<int>(ship->TorpedoMounts.size()) ||
        order.Course < 0 || order.Course >= kFullCircle) {
        return Refused(kNoMountSelected);
    }
    const designs::TFightingTorpedoMount& mount =
        ship->TorpedoMounts[static_cast<std::size_t>(order.Mount)];
    if (!combat::MountReady(mount)) {
        return Refused("Expended");
    }
    // The arc is checked on the launch course taken relative to the ship's own course.
    if (!designs::MountCanFire(mount.Pos, map::AddBearing(order.Course, -ship->Course()))) {
        return Refused("Out of arc");
    }
    const TLaunchResult launch =
        LaunchFromMount(world, *ship, order.Mount, true,
                        order.Low ? combat::TTorpedoSetting::Low : combat::TTorpedoSetting::High,
                        order.Course, *target);
    // The launch can still fail, and its own refusal text is passed on to the player.
    if (!launch.Launched) {
        return Refused(launch.Refusal);
    }
    ship->FiredTorpedoesThisMinute = true;
    return kApplied;
}

// ---- Text ----------------------------------------------------------------------------------

void Put(std::ostringstream& out, const char* key, const std::optional<int>& value) {
    // An empty field writes nothing, so it reads back as empty, and the round trip keeps
    // "unchanged" fields unchanged.
    if (value) {
        out << ' ' << key << '=' << *value;
    }
}

void Put(std::ostringstream& out, const char* key, const std::optional<bool>& value) {
    if (value) {
        // Flags are written as 1 or 0 because ReadPairs accepts only numeric values.
        out << ' ' << key << '=' << (*value ? 1 : 0);
    }
}

// The whole text must be one decimal integer. An empty string, "12x", "+5" or a value that
// overflows int gives nothing.
std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Splits only on the space character. Runs of spaces give no empty words, and tabs stay inside
// words.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') {
            ++i;
        }
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

// Reads "key=value" pairs into `take(key, value)`, which answers whether it knew the key.
template <typename Take>
bool ReadPairs(const std::vector<std::string_view>& words, std::size_t from, Take take,
               std::string& error) {
    // Every word from `from` on must be key=number. The first bad word sets `error` and stops the
    // read. For a repeated key, the later value wins.
    for (std::size_t i = from; i < words.size(); ++i) {
        const std::string_view word = words[i];
        const std::size_t eq = word.find('=');
        const auto value =
            eq == std::string_view::npos ? std::nullopt : Number(word.substr(eq + 1));
        if (!value) {
            error = "\"" + std::string(word) + "\" is not key=number";
            return false;
        }
        if (!take(word.substr(0, eq), *value)) {
            error = "unknown key or bad value \"" + std::string(word) + "\"";
            return false;
        }
    }
    return true;
}

// Only 0 and 1 are accepted. The callers pass a local string for the message, so the error they
// report is ReadPairs's "unknown key or bad value".
bool Flag(int value, std::optional<bool>& field, std::string& error) {
    if (value != 0 && value != 1) {
        error = "a flag is 0 or 1";
        return false;
    }
    field = value == 1;
    return true;
}

} // namespace

bool OrdersAllowed(const TBattleState& world, int side) {
    // Without the scenario's no-orders rule, every side may give orders at any time.
    if (!world.Environment.NoOrdersBS) {
        return true;
    }
    // With the rule, a side needs core::IsOpponent to accept it and its FirstSighting entry to be
    // set. The opponent test comes first, so the array is indexed only after it passes.
    return core::IsOpponent(side) &&
           world.Environment.FirstSighting[static_cast<std::size_t>(side)];
}

bool SmokeAndFireOrdersAllowed(const TBattleState& world, const TDivision& division,
                               bool aiControl) {
    const TFightingShip* flag = division.Flagship();
    const bool lightCraft = flag != nullptr && (flag->ShipType == designs::TShipType::CL ||
                                                flag->ShipType == designs::TShipType::DD);
    // This relies on realism settings being ordered numerically, with every setting above
    // Admiral's allowing these orders.
    return lightCraft && world.Rules.RealismSetting > kRealismAdmiral && !aiControl &&
           OrdersAllowed(world, division.Side) && world.ScenarioYear() >= kFirstSmokeOrderYear;
}

TOrderResult IssueOrder(TBattleState& world, const TOrder& order) {
    // The point is taken before the order runs, so the journal keeps the point at which it was
    // given, whatever the order then changes.
    const TJournalPoint at = world.Now();
    TOrderResult result;
    const bool caught = core::RunGuarded(world.Messages(), "IssueOrder", OrderText(order), [&] {
        result = std::visit(
            [&world](const auto& o) -> TOrderResult {
                using T = std::decay_t<decltype(o)>;
                if constexpr (std::is_same_v<T, TDivisionOrder>) {
                    return ApplyDivisionOrder(world, o);
                } else if constexpr (std::is_same_v<T, TDivisionTargetOrder>) {
                    return ApplyDivisionTarget(world, o);
                } else if constexpr (std::is_same_v<T, TShipTargetOrder>) {
                    return ApplyShipTarget(world, o);
                } else if constexpr (std::is_same_v<T, TDetachOrder>) {
                    return ApplyDetach(world, o);
                } else if constexpr (std::is_same_v<T, TTorpedoOrder>) {
                    return ApplyTorpedoLaunch(world, o);
                } else if constexpr (std::is_same_v<T, TSpeedOrder>) {
                    return ApplySpeed(world, o);
                } else {
                    // The one alternative left in TOrder is TEndGameOrder.
                    return ApplyEndGame(world);
                }
            },
            order);
    });
    // When the guarded run reports a failure, the result is replaced with a generic refusal and
    // nothing is journaled.
    if (!caught) {
        return Refused("The order could not be given.");
    }
    // A refused role still changed the division; the journal keeps the order as given, and the
    // replay refuses it again in the same way.
    if (result.Status == TOrderStatus::Applied || result.Status == TOrderStatus::RoleFellBack) {
        world.Journal.Record(at, OrderText(order));
    }
    return result;
}

std::string OrderText(const TOrder& order) {
    std::ostringstream out;
    std::visit(
        [&out](const auto& o) {
            using T = std::decay_t<decltype(o)>;
            // Fields are written in a fixed order after the division id, so the same order always
            // gives the same line.
            if constexpr (std::is_same_v<T, TDivisionOrder>) {
                out << kDivisionWord << ' ' << o.Division.Value;
                Put(out, "ai", o.AIControl);
                Put(out, "role", o.Role);
                Put(out, "formation", o.Formation);
                Put(out, "course", o.Course);
                Put(out, "turn-together", o.TurnTogether);
                Put(out, "speed", o.Speed);
                // The lead's raw value is written even when it is zero, so lead=0 reads back as a
                // lead that is present but zero.
                if (o.Lead) {
                    out << " lead=" << o.Lead->Value;
                }
                // Written only when set; the reader takes any nonzero value as set.
                if (o.PatrolHere) {
                    out << " patrol-here=1";
                }
                Put(out, "flotilla-attack", o.FlotillaAttack);
                Put(out, "smoke", o.MakeSmoke);
                Put(out, "hold-fire", o.HoldFireMinutes);
                Put(out, "hold-torpedoes", o.HoldTorpedoFire);
            } else if constexpr (std::is_same_v<T, TDivisionTargetOrder>) {
                out << kDivisionTargetWord << ' ' << o.Division.Value
                    << " target=" << o.Target.Value;
            } else if constexpr (std::is_same_v<T, TShipTargetOrder>) {
                out << kShipTargetWord << ' ' << o.Ship.Value << " target=" << o.Target.Value;
            } else if constexpr (std::is_same_v<T, TDetachOrder>) {
                out << kDetachWord << ' ' << o.Ship.Value;
            } else if constexpr (std::is_same_v<T, TTorpedoOrder>) {
                out << kTorpedoWord << ' ' << o.Ship.Value << " mount=" << o.Mount
                    << " target=" << o.Target.Value << " low=" << (o.Low ? 1 : 0)
                    << " course=" << o.Course;
            } else if constexpr (std::is_same_v<T, TSpeedOrder>) {
                // The speed given: a choice beyond the fastest or slowest is held to it.
                out << kSpeedWord << ' ' << std::clamp(o.Index, kSlowestSpeed, kFastestSpeed);
            } else {
                out << kEndGameWord;
            }
        },
        order);
    return out.str();
}

std::optional<TOrder> ParseOrder(std::string_view text, std::string& error) {
    const std::vector<std::string_view> words = Words(text);
    if (words.empty()) {
        error = "an empty order";
        return std::nullopt;
    }
    // End-game and speed need no id. Every other kind needs a positive id as its second word,
    // followed by key=value pairs.
    const std::string_view kind = words[0];
    if (kind == kEndGameWord) {
        if (words.size() != 1) {
            error = "end-game takes nothing more";
            return std::nullopt;
        }
        return TOrder(TEndGameOrder{});
    }
    if (kind == kSpeedWord) {
        // A speed line has exactly two words, and its index must already lie in range, as
        // OrderText always writes it.
        const std::optional<int> index = words.size() == 2 ? Number(words[1]) : std::nullopt;
        if (!index || *index < kSlowestSpeed || *index > kFastestSpeed) {
            error = "speed must be -3 to 5";
            return std::nullopt;
        }
        return TOrder(TSpeedOrder{*index});
    }
    const std::optional<int> id = words.size() > 1 ? Number(words[1]) : std::nullopt;
    // Ids of zero and below are refused here, before the kind is known.
    if (!id || *id <= 0) {
        error = "\"" + std::string(kind) + "\" needs the id of what it orders";
        return std::nullopt;
    }
    if (kind == kDetachWord) {
        if (words.size() != 2) {
            error = "detach takes only the ship's id";
            return std::nullopt;
        }
        return TOrder(TDetachOrder{combat::TShipId(*id)});
    }
    if (kind == kTorpedoWord) {
        TTorpedoOrder o;
        o.Ship = combat::TShipId(*id);
        std::optional<bool> low;
        // Zero is a valid mount, target and course, so the order's own defaults cannot show a
        // missing key. These flags record which keys were seen.
        bool mount = false;
        bool target = false;
        bool course = false;
        const bool ok = ReadPairs(
            words, 2,
            [&](std::string_view key, int value) {
                std::string flagError;
                if (key == "mount") {
                    o.Mount = value;
                    mount = true;
                } else if (key == "target") {
                    o.Target = combat::TShipId(value);
                    target = true;
                } else if (key == "low") {
                    // `low` is optional, so its presence also serves as the check that the key was
                    // given.
                    return Flag(value, low, flagError);
                } else if (key == "course") {
                    o.Course = value;
                    course = true;
                } else {
                    return false;
                }
                return true;
            },
            error);
        if (!ok) {
            return std::nullopt;
        }
        // A torpedo order missing any of its four keys is refused, whatever else it holds.
        if (!mount || !target || !low || !course) {
            error = "torpedoes needs mount=, target=, low= and course=";
            return std::nullopt;
        }
        o.Low = *low;
        return TOrder(o);
    }
    if (kind == kDivisionWord) {
        TDivisionOrder o;
        o.Division = combat::TDivisionId(*id);
        const bool ok = ReadPairs(
            words, 2,
            [&](std::string_view key, int value) {
                std::string flagError;
                if (key == "ai") {
                    return Flag(value, o.AIControl, flagError);
                }
                if (key == "role") {
                    // Role, formation, course, speed and hold-fire values are taken as read. Their
                    // ranges are checked only when the order is applied.
                    o.Role = value;
                } else if (key == "formation") {
                    o.Formation = value;
                } else if (key == "course") {
                    o.Course = value;
                } else if (key == "turn-together") {
                    return Flag(value, o.TurnTogether, flagError);
                } else if (key == "speed") {
                    o.Speed = value;
                } else if (key == "lead") {
                    o.Lead = combat::TDivisionId(value);
                } else if (key == "patrol-here") {
                    // Any nonzero value turns the patrol point on, and zero turns it off.
                    o.PatrolHere = value != 0;
                } else if (key == "flotilla-attack") {
                    return Flag(value, o.FlotillaAttack, flagError);
                } else if (key == "smoke") {
                    return Flag(value, o.MakeSmoke, flagError);
                } else if (key == "hold-fire") {
                    o.HoldFireMinutes = value;
                } else if (key == "hold-torpedoes") {
                    return Flag(value, o.HoldTorpedoFire, flagError);
                } else {
                    return false;
                }
                return true;
            },
            error);
        // A division order with no pairs is accepted; applied, it changes nothing, but it still
        // counts as applied.
        return ok ? std::optional<TOrder>(o) : std::nullopt;
    }
    // Both target orders share one reader, and target= is the only key either accepts.
    if (kind == kDivisionTargetWord || kind == kShipTargetWord) {
        std::optional<int> target;
        const bool ok = ReadPairs(
            words, 2,
            [&](std::string_view key, int value) {
                if (key != "target") {
                    return false;
                }
                target = value;
                return true;
            },
            error);
        if (!ok) {
            return std::nullopt;
        }
        if (!target) {
            error = "\"" + std::string(kind) + "\" needs target=";
            return std::nullopt;
        }
        if (kind == kDivisionTargetWord) {
            return TOrder(
                TDivisionTargetOrder{combat::TDivisionId(*id), combat::TDivisionId(*target)});
        }
        return TOrder(TShipTargetOrder{combat::TShipId(*id), combat::TShipId(*target)});
    }
    // A kind word not matched above ends the read with no order.
    error = "unknown order \"" + std::string(kind) + "\"";
    return std::nullopt;
}

namespace {

// A button's word in the journal: its caption in lower case, spaces as hyphens ("yes-to-all").
std::string ButtonWord(core::TButton button) {
    std::string word = core::ButtonCaption(button);
    // The caption's characters are turned into unsigned char before tolower. A negative char value
    // would be outside what tolower accepts.
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) {
        return c == ' ' ? '-' : static_cast<char>(std::tolower(c));
    });
    return word;
}

} // namespace

std::string AnswerText(const TAnswer& answer) {
    const std::string head = std::string(kAnswerWord) + ' ';
    // A button wins over an input. With neither, the answer is written as a cancelled input,
    // whatever `Cancelled` holds.
    if (answer.Button) {
        return head + ButtonWord(*answer.Button);
    }
    if (answer.Input) {
        return head + kInputWord + ' ' + *answer.Input;
    }
    return head + kInputCancelledWord;
}

std::optional<TAnswer> ParseAnswer(std::string_view text, std::string& error) {
    const std::string head = std::string(kAnswerWord) + ' ';
    // A text shorter than the prefix gives a shorter substring, so the comparison fails without
    // reading past the end.
    if (text.substr(0, head.size()) != head) {
        error = "an answer begins \"answer \"";
        return std::nullopt;
    }
    const std::string_view rest = text.substr(head.size());
    const std::string input = std::string(kInputWord) + ' ';
    // The rest of the line is taken verbatim, spaces included, and "answer input " gives an empty
    // input. "answer input-cancelled" fails this test, because a hyphen follows "input".
    if (rest.substr(0, input.size()) == input) {
        return TAnswer{std::nullopt, std::string(rest.substr(input.size())), false};
    }
    if (rest == kInputCancelledWord) {
        return TAnswer{std::nullopt, std::nullopt, true};
    }
    // A button is matched by its word, so each button in the table has to have a distinct caption
    // for its word to read back as that button.
    for (const core::TButton button : kAnswerButtons) {
        if (ButtonWord(button) == rest) {
            return TAnswer{button, std::nullopt, false};
        }
    }
    error = "unknown answer \"" + std::string(rest) + "\"";
    return std::nullopt;
}

} // namespace tarnwake::engine
