#include "engine/Estimates.h"

#include "combat/FightingShip.h"
#include "combat/Gunnery.h"
#include "combat/Visibility.h"
#include "core/Random.h"
#include "designs/ShipTypes.h"
#include "engine/BattleState.h"
#include "engine/services/FireConditions.h"

namespace tarnwake::engine {

using combat::TFightingShip;
using designs::kMainGuns;
using designs::kSecondaryGuns;
using designs::kTertiaryGuns;

namespace {

// Holds back what the rules say while an estimate is worked out, for the estimate's result.
class THeldBackMessages final : public core::IMessages {
public:
    explicit THeldBackMessages(std::vector<TEstimateWarning>& held) : held_(held) {}
    void ShowMessage(core::TMessageKind kind, const std::string& text) override {
        held_.push_back({kind, text});
    }
    // The gunnery rules ask the player nothing; were they to, an estimate takes the answer a
    // headless game takes rather than put a question to the player.
    core::TButton Ask(const std::string&, core::TButtons buttons,
                      core::TButton preferred) override {
        return core::DefaultButton(buttons, preferred);
    }
    std::optional<std::string> InputBox(const std::string&, const std::string&,
                                        const std::string&) override {
        return std::nullopt;
    }

private:
    std::vector<TEstimateWarning>& held_;
};

// The target of a gun level, and the conditions and geometry it would fire under this minute.
// The conditions report to the estimate's own messages and record missing gun data in a blank
// record of the estimate's own, which must outlive them.
struct TAim {
    const TFightingShip* Target = nullptr;
    int Calibre = 0;
    std::optional<combat::TGunneryConditions> Conditions;
    combat::TFireGeometry Geometry;
};

std::optional<TAim> AimOf(const TBattleState& world, const TFightingShip& ship, int level,
                          core::IMessages& messages, combat::TGunDataWarnings& unreported) {
    // A broadside level shows its starboard target when it has one.
    const TFightingShip* target = world.TargetOf(ship, combat::batteryMain);
    if (level != kMainGuns) {
        target = world.TargetOf(ship, combat::SideBattery(level, true));
        if (target == nullptr) {
            target = world.TargetOf(ship, combat::SideBattery(level, false));
        }
    }
    const int calibre = level >= kMainGuns && level <= kTertiaryGuns
                            ? ship.Calibre[static_cast<std::size_t>(level)]
                            : 0;
    if (target == nullptr || target->Sunk || calibre <= 0) {
        return std::nullopt;
    }
    TAim aim;
    aim.Target = target;
    aim.Calibre = calibre;
    aim.Conditions.emplace(
        GunneryConditions(world, ship, *target, FactsOfTheMinute(world), messages, unreported));
    aim.Geometry = FireGeometry(
        world, ship, *target, FireLight(world, ship, combat::SubSolarPoint(world.Clock)), messages);
    return aim;
}

} // namespace

std::optional<TGunneryEstimate> EstimateGunnery(const TBattleState& world,
                                                const TFightingShip& ship, int level) {
    TGunneryEstimate estimate;
    THeldBackMessages messages(estimate.Warnings);
    combat::TGunDataWarnings unreported;
    const std::optional<TAim> aim = AimOf(world, ship, level, messages, unreported);
    if (!aim) {
        return std::nullopt;
    }
    estimate.Target = aim->Target;
    estimate.RangeYards = aim->Geometry.RangeYards;
    estimate.HitChance =
        combat::HitChance(ship, *aim->Target, aim->Calibre, false, &estimate.Reasons, level,
                          aim->Geometry, *aim->Conditions);
    // The rate of fire has dice of its own. The window rolls them on a copy of the cosmetic
    // generator: it shows what the next look would have rolled, and no generator of the game
    // moves for it.
    core::TRandomGenerator dice = world.CosmeticGenerator();
    estimate.RateOfFire = combat::RateOfFire(ship, aim->Calibre, *aim->Target,
                                             combat::IsThickWeather(aim->Conditions->Weather),
                                             level, aim->Geometry, *aim->Conditions, dice);
    return estimate;
}

std::optional<THitChanceEstimate> MainGunHitChance(const TBattleState& world,
                                                   const TFightingShip& ship) {
    THitChanceEstimate estimate;
    THeldBackMessages messages(estimate.Warnings);
    combat::TGunDataWarnings unreported;
    const std::optional<TAim> aim = AimOf(world, ship, kMainGuns, messages, unreported);
    if (!aim) {
        return std::nullopt;
    }
    estimate.HitChance = combat::HitChance(ship, *aim->Target, aim->Calibre, false, nullptr,
                                           kMainGuns, aim->Geometry, *aim->Conditions);
    return estimate;
}

} // namespace tarnwake::engine
