#pragma once

namespace tarnwake::combat {
class TDivision;
}

namespace tarnwake::engine {

class TBattleState;

// The flagship draws its division's track: a new point on odd minutes, and on even ones the
// newest point moves up to the flagship, so a long battle's tracks stay light and always
// reach their ships.
void ExtendDivisionTrack(const TBattleState& world, combat::TDivision& division);

// A division that has not yet steamed starts its track where its flagship is.
void StartDivisionTrack(combat::TDivision& division);

} // namespace tarnwake::engine
