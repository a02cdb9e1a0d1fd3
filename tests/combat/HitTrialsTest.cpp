/*
 * Checks the hit-trial rules against every shipped design. A long run of random hits must keep
 * each ship's damage fields within their bounds. Two trial runs with one seed must give the same
 * tallies, and those tallies must add up. A fresh ship must match its design with full stores. The
 * fixture loads the nations for kYear, the weapon tables and each .sdf design before every test,
 * and fails if any load fails or leaves a message shown.
 */
#include "combat/HitTrials.h"

#include "combat/FightingShip.h"
#include "core/Folders.h"
#include "core/GameClock.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "designs/NationsTable.h"
#include "designs/WeaponTables.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

using namespace tarnwake::combat;
using tarnwake::core::THeadlessMessages;
using tarnwake::core::TRandomGenerator;
using tarnwake::designs::TNationsTable;
using tarnwake::designs::TWeaponTables;

namespace {

// Feeds both the nations load and the game day in the hit conditions, so the two agree.
constexpr int kYear = 1916;

// The shipped nations, weapon tables and every shipped design.
class ShippedDesigns : public ::testing::Test {
protected:
    void SetUp() override {
        const auto game = tarnwake::testing::ShippedGameDir();
        ASSERT_TRUE(nations.Load(game / "Data", kYear, messages));
        ASSERT_TRUE(tables.Load(game, messages));
        for (const auto& file : tarnwake::core::ListFilesWithExtension(game / "Designs", ".sdf")) {
            auto ship = std::make_unique<TFightingShip>();
            // Streaming the file name makes a failed load name the design that caused it.
            ASSERT_TRUE(ship->LoadDesign(file, tarnwake::designs::kHighestNationIndex, messages))
                << file;
            designs.push_back(std::move(ship));
        }
        ASSERT_FALSE(designs.empty());
        // Any message raised while loading fails the setup, and its first text is printed to show
        // why.
        ASSERT_TRUE(messages.Shown().empty()) << messages.Texts().front();
    }

    // Linear search by Classname; throwing means a misspelt name fails the test instead of
    // returning a reference to nothing.
    const TFightingShip& Design(const std::string& name) const {
        for (const auto& d : designs) {
            if (d->Classname == name) {
                return *d;
            }
        }
        throw std::runtime_error("no design " + name);
    }

    // Shared by the loads, GetDamageState and the final check, so a message raised anywhere in a
    // test is seen.
    THeadlessMessages messages{nullptr};
    TNationsTable nations;
    TWeaponTables tables;
    std::vector<std::unique_ptr<TFightingShip>> designs;
};

// Whatever falls on a ship, its state stays within its bounds: the hit rules only ever
// reduce to 0, never repeat without end and never throw.
TEST_F(ShippedDesigns, RandomHitsKeepEveryShipsStateSound) {
#ifdef NDEBUG
    constexpr int kHits = 100'000;
#else
    // The sanitizer build runs the rules some twenty times slower.
    constexpr int kHits = 10'000;
#endif
    // A ship takes at most this many hits before a fresh one of its class takes its place.
    constexpr int kHitsPerShip = 40;
    TRandomGenerator random(20'160'531);
    // Rounds up so the total reaches kHits: 100,000 hits over 250 designs gives 401 each, 100,250
    // in all, which the check at the end relies on.
    const int perDesign = kHits / static_cast<int>(designs.size()) + 1;
    int hits = 0;
    for (const auto& design : designs) {
        auto ship = FreshShip(*design);
        int onShip = 0;
        for (int h = 0; h < perDesign; ++h, ++hits) {
            // Swapping in a new ship after 40 hits, or once it has no float points, keeps most
            // hits landing on a ship that can still take damage.
            if (onShip == kHitsPerShip || ship->CurrentFloatPoints == 0) {
                ship = FreshShip(*design);
                onShip = 0;
            }
            ++onShip;
            THitTrialWeapon weapon;
            // About 15 draws in 100 make an underwater hit, with its size taken from the fixed
            // list; such hits never set Calibre.
            if (random.Random(100) < 15) {
                static constexpr int kSizes[] = {18, 20, 21, kMineSize, 1, 24};
                weapon.Underwater = kSizes[random.Random(6)];
            } else {
                weapon.Calibre = random.Random(18) + 1; // 1..18, calibres without a row too
                // One draw in 20 uses 55,000 yards, beyond the 0..29,999 drawn otherwise.
                weapon.RangeYards = random.Random(20) == 0 ? 55'000 : random.Random(30'000);
                // GunQuality falls in -1..1 and ShellQuality is 0 or -1.
                weapon.GunQuality = random.Random(3) - 1;
                weapon.ShellQuality = -random.Random(2);
            }
            const THitConditions conditions{
                .Tables = tables,
                .Nation = nations.At(ship->Nation),
                .FFRLow = random.Random(2) == 0,
                .ScenarioYear = random.Random(2) == 0 ? 1905 : kYear,
                .GameDay = static_cast<int>(tarnwake::core::EncodeDateTime(kYear, 5, 31)),
            };
            THitResult result;
            // An exception from the rules becomes a failure naming the design and the hit index,
            // rather than ending the test binary.
            try {
                result = ApplyTrialHit(*ship, weapon, conditions, random);
            } catch (const std::exception& e) {
                FAIL() << design->Classname << ", hit " << h << ": " << e.what();
            }
            const TFightingShip& s = *ship;
            // A location in 1..11 is required only for shell hits, because underwater hits leave
            // Calibre at 0.
            const bool sound =
                s.CurrentFloatPoints >= 0 && s.CurrentFloatPoints <= s.MaxFloatPoints &&
                s.CurrentSuperstructurePoints >= 0 &&
                s.CurrentSuperstructurePoints <= s.MaxSuperstructurePoints &&
                s.EngineEfficiency >= 0 && s.EngineEfficiency <= 100 && s.Flooding >= 0 &&
                s.PF >= 0 && s.FireControl >= 0 && s.CurrentSecondariesPort >= 0 &&
                s.CurrentSecondariesStarboard >= 0 && s.CurrentTertiariesPort >= 0 &&
                s.CurrentTertiariesStarboard >= 0 && s.RudderStatus >= 0 && s.RudderStatus <= 3 &&
                result.Redraws <= kMaxLocationRedraws &&
                (weapon.Calibre == 0 || (result.Location >= 1 && result.Location <= 11));
            // The damage state must also lie between kDamageNone and kDamageSinking.
            const int state = s.GetDamageState(messages);
            if (!sound || state < kDamageNone || state > kDamageSinking) {
                FAIL() << design->Classname << ", hit " << h << " (" << weapon.Calibre << " in, "
                       << weapon.Underwater << " underwater): F " << s.CurrentFloatPoints << ", S "
                       << s.CurrentSuperstructurePoints << ", engines " << s.EngineEfficiency
                       << ", flooding " << s.Flooding << ", PF " << s.PF << ", redraws "
                       << result.Redraws << ", state " << state << ": " << result.Text;
            }
        }
    }
    EXPECT_GE(hits, kHits);
    EXPECT_TRUE(messages.Shown().empty());
}

// 200 runs of 3 hits give 600 hits. Location 0 is never counted, and every hit is counted under
// one location. Each run adds exactly one entry to DamageStates and one to TurretsLost, so each of
// those sums to Runs. With the same seed, two runs give identical tallies.
TEST_F(ShippedDesigns, TrialsAddUpAndRepeatWithTheirSeed) {
    THitTrialSetup setup;
    setup.Weapon.Calibre = 12;
    setup.Weapon.RangeYards = 14'000;
    setup.HitsPerRun = 3;
    setup.Runs = 200;
    setup.Seed = 7;
    const TFightingShip& lion = Design("Lion");
    const THitTrialTally a = RunHitTrials(lion, nations.At(lion.Nation), tables, setup);
    const THitTrialTally b = RunHitTrials(lion, nations.At(lion.Nation), tables, setup);
    EXPECT_EQ(600, a.Hits);
    EXPECT_EQ(0, a.Locations[0]);
    EXPECT_EQ(a.Hits, std::accumulate(a.Locations.begin(), a.Locations.end(), 0));
    EXPECT_EQ(a.Runs, std::accumulate(a.DamageStates.begin(), a.DamageStates.end(), 0));
    EXPECT_EQ(a.Runs, std::accumulate(a.TurretsLost.begin(), a.TurretsLost.end(), 0));
    EXPECT_EQ(a.Locations, b.Locations);
    EXPECT_EQ(a.FloatLostPercent, b.FloatLostPercent);
    // Five torpedoes do far more to a battle cruiser than one.
    setup.Weapon = THitTrialWeapon{};
    setup.Weapon.Underwater = 21;
    setup.HitsPerRun = 1;
    const TFightingShip& derfflinger = Design("Derfflinger");
    const THitTrialTally one =
        RunHitTrials(derfflinger, nations.At(derfflinger.Nation), tables, setup);
    setup.HitsPerRun = 5;
    const THitTrialTally five =
        RunHitTrials(derfflinger, nations.At(derfflinger.Nation), tables, setup);
    EXPECT_EQ(0, one.Locations[kBeltHit]); // no shell, no location
    const auto mean = [](const std::vector<int>& v) {
        return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    };
    // Compares means over the 200 runs: five torpedoes must lose more than three times the float
    // points and flooding of one.
    EXPECT_GT(mean(five.FloatLostPercent), 3 * mean(one.FloatLostPercent));
    EXPECT_GT(mean(five.Flooding), 3 * mean(one.Flooding));
}

// FreshShip builds a new ship from the design with full float points, the same turrets, filled
// ammunition and no damage.
TEST_F(ShippedDesigns, AFreshShipIsTheDesignReadyForBattle) {
    const TFightingShip& lion = Design("Lion");
    const auto ship = FreshShip(lion);
    EXPECT_EQ(lion.MaxFloatPoints, ship->CurrentFloatPoints);
    EXPECT_EQ(lion.Turrets.size(), ship->Turrets.size());
    EXPECT_EQ(8 * 90, ship->Ammo[1]); // four twin 13.5-inch turrets
    EXPECT_EQ(8, ship->CurrentSecondariesPort);
    EXPECT_EQ(kDamageNone, ship->DamageState());
}

} // namespace
