#include "engine/SideView.h"

#include "campaign/Minefield.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "engine/BattleState.h"
#include "engine/entities/Objective.h"
#include "engine/entities/Report.h"
#include "engine/entities/Torpedo.h"

#include <algorithm>

namespace tarnwake::engine {

using combat::TDivision;
using combat::TFightingShip;

namespace {

// A side sees all of its own, and the player who only watches sees everything.
bool Own(core::TSideId side, core::TSideId owner) {
    return side == core::sideWatching || side == owner;
}

} // namespace

bool VisibleTo(const TBattleState& state, core::TSideId side, const TFightingShip& ship) {
    // A ship sunk or gone from the game shows only as a wreck, where her loss was seen.
    if (ship.Sunk || state.FindShip(ship.Id) != &ship) {
        return false;
    }
    if (Own(side, ship.Side) || state.ScenarioFinished) {
        return true;
    }
    if (side == state.PlayerSide) {
        // What the player's forces have in sight this minute, by the lookouts' flags.
        return ship.SightingLevel >= combat::kSighted && ship.SeenByPlayerThisMinute;
    }
    // The computer's side: what an enemy had in range this minute.
    return ship.SightingLevel >= combat::kSighted && ship.SeenThisMinute;
}

bool VisibleTo(const TBattleState& state, core::TSideId side, const TDivision& division) {
    return Own(side, division.Side) || state.ScenarioFinished;
}

bool VisibleTo(const TBattleState&, core::TSideId side, const TTorpedo& torpedo) {
    return Own(side, torpedo.Side);
}

bool VisibleTo(const TBattleState& state, core::TSideId side, const TReport& report) {
    const auto& list = state.PlayerReports;
    const bool players = std::any_of(list.begin(), list.end(),
                                     [&report](const auto& r) { return r.get() == &report; });
    return players && report.Arrived && Own(side, report.Side);
}

bool VisibleTo(const TBattleState&, core::TSideId side, const campaign::TMinefield& field) {
    return Own(side, field.Side);
}

bool VisibleTo(const TBattleState&, core::TSideId side, const TObjectiveCondition& objective) {
    return Own(side, objective.Side);
}

bool KnowsShip(const TBattleState&, core::TSideId side, const TFightingShip& ship) {
    return Own(side, ship.Side) || ship.SightingLevel >= combat::kTypeIdentified;
}

std::string KnownShipName(const TBattleState&, core::TSideId side, const TFightingShip& ship) {
    if (Own(side, ship.Side)) {
        return ship.Name;
    }
    if (ship.SightingLevel >= combat::kClassIdentified && !ship.ReportedClass.empty()) {
        return ship.ReportedClass + "-class";
    }
    if (ship.SightingLevel >= combat::kTypeIdentified && !ship.IdentifiedType.empty()) {
        return ship.IdentifiedType;
    }
    return "Unknown ship";
}

std::string KnownClassName(const TBattleState&, core::TSideId side, const TFightingShip& ship) {
    if (Own(side, ship.Side)) {
        return ship.Classname;
    }
    if (ship.SightingLevel >= combat::kClassIdentified) {
        return ship.ReportedClass;
    }
    return {};
}

} // namespace tarnwake::engine
