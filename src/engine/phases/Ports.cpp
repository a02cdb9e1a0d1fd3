/*
 * Decides whether a ship is protected: any division of her own side whose flagship lies within
 * 20,000 yards of her protects her.
 */
#include "engine/phases/Ports.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "engine/BattleState.h"
#include "map/Geometry.h"

namespace tarnwake::engine {

namespace {
constexpr double kProtectionYards = 20000.0;
} // namespace

bool IsProtected(const TBattleState& world, const combat::TFightingShip& ship) {
    for (const auto& d : world.Divisions) {
        const combat::TFightingShip* flag = d->Flagship();
        // A ship that is herself a flagship is not protected by her own division.
        if (d->Side == ship.Side && flag != nullptr && flag != &ship &&
            combat::RangeYards(*flag, ship) < kProtectionYards) {
            return true;
        }
    }
    return false;
}

} // namespace tarnwake::engine
