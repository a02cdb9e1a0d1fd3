#pragma once

#include "core/Sides.h"

#include <string>

namespace tarnwake::combat {
class TDivision;
class TFightingShip;
} // namespace tarnwake::combat

namespace tarnwake::campaign {
class TMinefield;
}

namespace tarnwake::engine {

class TBattleState;
class TObjectiveCondition;
class TReport;
class TTorpedo;

// What a side may see of the battle: the one answer the chart, the lists, the status bar, the
// clicks and every window ask for. A side sees its own things; when the player only watches
// (sideWatching) he sees everything; once the game is over every ship and flag afloat is shown.
// Of the other sides a side sees what its lookouts have in sight this minute, and takes it for
// what they have made of it. None of these queries draws from a generator or changes the battle.

// The ship, on the chart and in the lists.
bool VisibleTo(const TBattleState& state, core::TSideId side, const combat::TFightingShip& ship);
// The division's flag and track: a side knows its own squadrons, not the enemy's.
bool VisibleTo(const TBattleState& state, core::TSideId side, const combat::TDivision& division);
// A torpedo's track: only the side that fired it knows where its torpedoes run.
bool VisibleTo(const TBattleState& state, core::TSideId side, const TTorpedo& torpedo);
// A contact report, once it has reached the side it was made for.
bool VisibleTo(const TBattleState& state, core::TSideId side, const TReport& report);
// A minefield as the side knows it.
bool VisibleTo(const TBattleState& state, core::TSideId side, const campaign::TMinefield& field);
// The side's own objectives.
bool VisibleTo(const TBattleState& state, core::TSideId side, const TObjectiveCondition& objective);

// Whether the side knows what the ship is: its own, and another side's once its lookouts
// have made out her type.
bool KnowsShip(const TBattleState& state, core::TSideId side, const combat::TFightingShip& ship);
// What the side calls the ship: her name for its own ships (and every ship when watching);
// for another side's ship what its lookouts have made of her, right or wrong: the class she is
// taken for ("Moltke-class"), the type ("BC"), or "Unknown ship".
std::string KnownShipName(const TBattleState& state, core::TSideId side,
                          const combat::TFightingShip& ship);
// The class the side takes the ship for: her own for its own ships, the reported class for
// another side's identified ship, or nothing while she is not identified by class.
std::string KnownClassName(const TBattleState& state, core::TSideId side,
                           const combat::TFightingShip& ship);

} // namespace tarnwake::engine
