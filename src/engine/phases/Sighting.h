#pragma once

namespace tarnwake::core {
class TRandomGenerator;
}
namespace tarnwake::combat {
class TDivision;
class TFightingShip;
} // namespace tarnwake::combat

namespace tarnwake::engine {

class TBattleState;

// What every ship sees this minute: the sighted lists, the sighting levels and the first
// sightings. A break event it reports stops the clock after the minute (it never cancels a
// pause already asked for).
void Checksightings(TBattleState& world);
// The pass itself: answers whether it asks the clock to stop.
bool CheckSightingsPass(TBattleState& world);

// How much farther a ship burning at night can be seen than its visibility range, yards.
int FireGlowYards(const combat::TFightingShip& ship);

// How far the ship can be seen now, in yards: a query, for the rules and windows that only read
// the battle.
int VisibilityRange(const TBattleState& world, const combat::TFightingShip& ship);
// The same with the weather's jitter, drawn from `generator`.
int JitteredVisibilityRange(const TBattleState& world, const combat::TFightingShip& ship,
                            core::TRandomGenerator& generator);

// Whether the ship has a ship of the other side in its sighted list (neutral shipping is
// nobody's enemy).
bool HasEnemyInSight(const TBattleState& world, const combat::TFightingShip& ship);
// Whether any ship has an enemy in sight.
bool AnyEnemyInSight(const TBattleState& world);
// The nearest ship of the other side in the ship's sighted list (a land target only when
// `landTargets`), and its range in yards.
combat::TFightingShip* NearestSightedEnemy(const TBattleState& world,
                                           const combat::TFightingShip& ship, bool landTargets,
                                           double& range);
// The ship is offered to the side as its most important sighted enemy: it takes the place of
// none, of one gone from the game, or of a smaller one.
void OfferImportantEnemy(TBattleState& world, int side, const combat::TFightingShip& enemy);

} // namespace tarnwake::engine
