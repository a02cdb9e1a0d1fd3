/*
 * Turns an objective's codes into words and checks ships against it. KindText maps a kind code to
 * its name, Description builds a sentence from Goal, Number and that name, Matches tells whether a
 * ship type counts toward the kind, and StatusText names the status.
 */
#include "engine/entities/Objective.h"

#include <array>

namespace tarnwake::engine {

std::string TObjectiveCondition::KindText(int kind) {
    static constexpr std::array<const char*, 14> kKinds = {"BB",
                                                           "BC",
                                                           "B",
                                                           "CA",
                                                           "CL",
                                                           "DD",
                                                           "MS",
                                                           "AMC",
                                                           "TR",
                                                           "bombardment target",
                                                           "AV",
                                                           "capital ships (BB, BC, B)",
                                                           "big ships (BB, BC, B, CA)",
                                                           "ships (any ship)"};
    // Codes outside 0..13 give an empty name, so Description then ends with just the verb and the
    // count.
    if (kind < 0 || kind >= static_cast<int>(kKinds.size())) {
        return {};
    }
    return kKinds[static_cast<std::size_t>(kind)];
}

std::string TObjectiveCondition::Description() const {
    std::string text;
    bool withCount = true;
    switch (Goal) {
    case goalSink:
        // Kind 9 reads "Destroy" instead of "Sink". For example, Goal 0, Number 2 and ShipType 1
        // give "Sink 2 BC".
        text = ShipType == kObjectiveBombardmentTarget ? "Destroy " : "Sink ";
        break;
    case goalLoseNoMore:
        if (Number > 0) {
            text = "Lose no more than ";
        } else {
            // With Number 0 the count is dropped, giving "Lose no CA" rather than "Lose no more
            // than 0 CA".
            text = "Lose no ";
            withCount = false;
        }
        break;
    case goalReach:
        text = "Reach objective with ";
        break;
    case goalLayMinefield:
        text = "Lay minefield with ";
        break;
    // An unknown goal has no verb, so the text is only the count and the kind, e.g. "2 BC".
    default:
        break;
    }
    if (withCount) {
        text += std::to_string(Number) + " ";
    }
    return text + KindText(ShipType);
}

bool TObjectiveCondition::Matches(designs::TShipType type) const {
    using designs::TShipType;
    // The kinds name the ship types in an order of their own, then three groups.
    static constexpr std::array<TShipType, 11> kKindTypes = {
        TShipType::BB, TShipType::BC,  TShipType::B,  TShipType::CA, TShipType::CL, TShipType::DD,
        TShipType::MS, TShipType::AMC, TShipType::TR, TShipType::LT, TShipType::AV};
    // Codes 0..10 index kKindTypes, so kind 9 matches LT; codes 11..13 are the groups handled
    // below.
    constexpr int kCapitalShips = 11;
    constexpr int kBigShips = 12;
    constexpr int kAnyShip = 13;
    switch (ShipType) {
    case kCapitalShips:
        return designs::IsOneOf(type, {TShipType::BB, TShipType::BC, TShipType::B});
    case kBigShips:
        // Big ships are the types whose TypeIndex is no greater than CA's.
        return designs::TypeIndex(type) <= designs::TypeIndex(TShipType::CA);
    case kAnyShip:
        return true;
    default:
        // Negative codes, and codes past the table that are not one of the groups, match no type.
        return ShipType >= 0 && ShipType < static_cast<int>(kKindTypes.size()) &&
               kKindTypes[static_cast<std::size_t>(ShipType)] == type;
    }
}

std::string TObjectiveCondition::StatusText() const {
    switch (Status) {
    case kObjectiveAccomplished:
        return "Accomplished";
    case kObjectiveFailed:
        return "Failed";
    // Any status other than 1 or -1 reads as Pending.
    default:
        return "Pending";
    }
}

} // namespace tarnwake::engine
