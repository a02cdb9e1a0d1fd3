/*
 * Keeps a division's drawn track as a list of its flagship's positions, extended each minute and
 * seeded at the start; a division without a flagship is left alone.
 */
#include "engine/phases/Tracks.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "engine/BattleState.h"

namespace tarnwake::engine {

void ExtendDivisionTrack(const TBattleState& world, combat::TDivision& division) {
    const combat::TFightingShip* flag = division.Flagship();
    if (flag == nullptr) {
        return;
    }
    const std::size_t count = division.Track.size();
    if (world.TimeElapsed % 2 != 0 || count < 2) {
        division.Track.push_back(flag->Position());
    } else {
        // On even minutes the last point is overwritten rather than a new one added, which halves
        // the points kept: minutes 3, 4 and 5 add two points, not three.
        division.Track.back() = flag->Position();
    }
}

void StartDivisionTrack(combat::TDivision& division) {
    const combat::TFightingShip* flag = division.Flagship();
    // Until the division has steamed, its track is only where it starts.
    if (flag != nullptr && division.Track.size() <= 1) {
        division.Track = {flag->Position()};
    }
}

} // namespace tarnwake::engine
