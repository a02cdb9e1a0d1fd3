#pragma once

#include <array>
#include <cstddef>

namespace tarnwake::core {

// Whose a ship, division, force, report or minefield is. The two opponents fight each other;
// neutral shipping is nobody's enemy and nobody's command. The player's side is one of the
// opponents, or "watching" while the computer commands both. The numbers are those of the
// scenario files ("Side0", "Side1", neutral 3) and of the command line (`--side 2`), so they
// are kept.
enum TSideId : int {
    sideFirst = 0,
    sideSecond = 1,
    sideWatching = 2,
    sideNeutral = 3,
};

// Two opponents: the per-side records are arrays of this size, indexed by the side.
inline constexpr std::size_t kOpponentCount = 2;
inline constexpr std::array<TSideId, kOpponentCount> kOpponents = {sideFirst, sideSecond};

// One of the two opponents (not neutral, not watching): a side with a record of its own.
constexpr bool IsOpponent(int side) {
    return side == sideFirst || side == sideSecond;
}

// The opponent of an opponent.
constexpr TSideId EnemyOf(TSideId side) {
    return side == sideFirst ? sideSecond : sideFirst;
}

// The side a number from a file or a command line names, when it names one.
constexpr bool IsSideNumber(int value) {
    return value >= sideFirst && value <= sideNeutral;
}

} // namespace tarnwake::core
