/*
 * Tests the fire phase and the gunnery estimates. It covers how divisions and ships pick targets,
 * how CountFirePressure tallies who aims at whom, and how FireAllShips fires and fills the gunnery
 * log. It also checks that EstimateGunnery and MainGunHitChance report without side effects. The
 * fixture loads weapon rows for 12-inch and 6-inch guns, builds lines of identical ships with
 * Line, makes each side see the other with AllSeeAll, and installs scripted rolls with Script. The
 * firing tests run the steps in the order selection, pressure count, fire.
 */
#include "engine/phases/FirePhase.h"

#include "core/Random.h"
#include "designs/WeaponTables.h"
#include "engine/BattleState.h"
#include "engine/Estimates.h"
#include "engine/Orders.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tarnwake;
using combat::TDivision;
using combat::TFightingShip;
using designs::TShipType;

namespace {

class FirePhaseTest : public ::testing::Test, public tarnwake::testing::TTestWorld {
protected:
    FirePhaseTest() {
        // Weapon rows are keyed by calibre in inches. Line's ships carry 12 as main and 6 as
        // secondary calibre, so these two rows cover all their guns.
        designs::TGunRow twelve;
        twelve.Penetration[0] = 10;
        twelve.RateOfFire = 2.0F;
        twelve.MaxRange = 16;
        world.WeaponTables.SetRow(12, twelve);
        designs::TGunRow six;
        six.Penetration[0] = 7;
        six.RateOfFire = 5.0F;
        six.MaxRange = 12;
        world.WeaponTables.SetRow(6, six);
        world.PlayerSide = core::sideFirst;
    }

    // A division of big-gun ships in line ahead, 500 yards apart, steering north from `at`.
    TDivision& Line(const std::string& name, int side, int ships, map::TGeoPos at,
                    TShipType type = TShipType::BB) {
        TDivision& d = world.AddDivision(
            std::make_unique<TDivision>(name, static_cast<tarnwake::core::TSideId>(side)));
        for (int i = 0; i < ships; ++i) {
            tarnwake::testing::TTestShipSetup setup;
            setup.Name = name + " " + std::to_string(i + 1);
            setup.Side = side;
            setup.Type = type;
            setup.Speed = 15;
            // Each ship lies 500 yards further along bearing 180 from `at`, so the line stretches
            // astern of its flagship.
            TFightingShip& s = AddShip(d, setup, map::MovePoint(at, 180, 500.0 * i));
            // Calibre and Ammo use the same indexing: 1 is the main battery and 2 the secondary,
            // as the pressure test's reference count reads them.
            s.Calibre = {0, 12, 6, 0};
            s.FireControl = 3;
            s.SecNo = 12;
            s.ApplyDesignState();
            // Four twin turrets, giving eight main guns per ship.
            for (char pos : {'A', 'B', 'X', 'Y'}) {
                designs::TFightingTurret turret;
                turret.Guns = 2;
                turret.Pos = pos;
                s.Turrets.push_back(turret);
            }
            s.Ammo = {0, 800, 1200, 0};
            s.SightingLevel = combat::kClassIdentified;
        }
        return d;
    }

    // Every ship of each side sees every ship of the other, as a sighting pass would leave
    // them.
    void AllSeeAll() {
        // Clearing first lets a test call this again after adding divisions without listing any
        // ship twice.
        for (const auto& a : world.Ships) {
            a->Sighted.clear();
            for (const auto& b : world.Ships) {
                if (a->Side != b->Side) {
                    a->Sighted.push_back(b->Id);
                    a->SeenThisMinute = true;
                }
            }
        }
    }

    void Script(std::vector<int> rolls) {
        auto scripted = std::make_unique<core::TScriptedRandom>(std::move(rolls));
        // After the move the world owns the generator. `script` keeps a pointer to it for counting
        // draws and leftovers, and each call replaces both.
        script = scripted.get();
        world.UseGenerator(std::move(scripted));
    }

    core::TScriptedRandom* script = nullptr;
};

TEST_F(FirePhaseTest, DivisionsSpreadTheirShipsOverTheTargetDivision) {
    // Three battleships against one battle cruiser: all three aim at it. Draws: the two
    // followers' Random(100) < 90 (no own choice).
    TDivision& own = Line("BS", 0, 3, origin);
    TDivision& one = Line("BC", 1, 1, At(90, 12000), TShipType::BC);
    AllSeeAll();
    own.TargetDivision = one.Id;
    // Two draws, one per follower. A 0 passes Random(100) < 90, so neither follower picks on her
    // own, and the flagship draws none.
    Script({0, 0});
    SetShipTargets(world, own);
    for (TFightingShip* s : own.Ships) {
        EXPECT_EQ(s->Targets[combat::batteryMain], tarnwake::core::IdOf(one.Flagship())) << s->Name;
    }
    // Every scripted roll has been used, so the selection drew exactly two.
    EXPECT_EQ(script->Left(), 0U);

    // Against two: ships 1 and 2 aim at target 0, ship 3 at target 1.
    TDivision& two = Line("BCS", 1, 2, At(90, 14000), TShipType::BC);
    AllSeeAll();
    own.TargetDivision = two.Id;
    Script({0, 0});
    SetShipTargets(world, own);
    EXPECT_EQ(own.Ships[0]->Targets[combat::batteryMain], tarnwake::core::IdOf(two.Ships[0]));
    EXPECT_EQ(own.Ships[1]->Targets[combat::batteryMain], tarnwake::core::IdOf(two.Ships[0]));
    EXPECT_EQ(own.Ships[2]->Targets[combat::batteryMain], tarnwake::core::IdOf(two.Ships[1]));
    EXPECT_EQ(script->Left(), 0U);
}

TEST_F(FirePhaseTest, AShipKeepsItsTargetAgainstACandidateNotMuchNearer) {
    TDivision& own = Line("BS", 0, 1, origin);
    TFightingShip& ship = *own.Flagship();
    Line("Far", 1, 1, At(90, 10000));
    Line("Near", 1, 1, At(90, 9000));
    AllSeeAll();
    TFightingShip* far = world.Ships[1].get();
    TFightingShip* near = world.Ships[2].get();
    ship.Targets[combat::batteryMain] = tarnwake::core::IdOf(far);
    // The first candidate is taken without a draw, a nearer one with Random(100) < 60 (one
    // draw each call); 9000 x 1.2 >= 10000: keep.
    Script({0, 0, 0});
    SelectMainTarget(world, ship);
    EXPECT_EQ(ship.Targets[combat::batteryMain], tarnwake::core::IdOf(far));
    // At 8000 yards (9600 < 10000) it shifts fire.
    near->SetPosition(At(90, 8000));
    SelectMainTarget(world, ship);
    EXPECT_EQ(ship.Targets[combat::batteryMain], tarnwake::core::IdOf(near));
    // Four ships already aiming heavy guns at the candidate: no shift.
    ship.Targets[combat::batteryMain] = tarnwake::core::IdOf(far);
    // With four ships already putting heavy guns on the nearer candidate, even the 9600 < 10000
    // shift is not made.
    near->ShipsAimingHeavyGuns = 4;
    SelectMainTarget(world, ship);
    EXPECT_EQ(ship.Targets[combat::batteryMain], tarnwake::core::IdOf(far));
    // Three calls drew one roll each, and none of the choices put a message before the player.
    EXPECT_EQ(script->Left(), 0U);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(FirePhaseTest, AStarboardTargetThatDrawsAbaftToPortIsDropped) {
    TDivision& own = Line("BS", 0, 1, origin);
    TFightingShip& ship = *own.Flagship();
    // At bearing 200 from a ship steering north, the enemy lies abaft her port beam, out of the
    // starboard secondaries' arc.
    Line("Enemy", 1, 1, At(200, 5000));
    TFightingShip* enemy = world.Ships[1].get();
    ship.Targets[combat::batterySecondaryStarboard] = tarnwake::core::IdOf(enemy);
    ship.Targets[combat::batteryTertiaryPort] = enemy->Id; // on the right side: kept
    CheckSideArcs(world, ship);
    EXPECT_FALSE(ship.Targets[combat::batterySecondaryStarboard]);
    EXPECT_EQ(ship.Targets[combat::batteryTertiaryPort], tarnwake::core::IdOf(enemy));
}

TEST_F(FirePhaseTest, ADivisionHoldingFireFiresNoGun) {
    TDivision& own = Line("BS", 0, 2, origin);
    TDivision& enemy = Line("BC", 1, 2, At(90, 9000), TShipType::BC);
    AllSeeAll();
    // Both sides hold fire, so nobody is provoked into firing back.
    own.HoldFireMinutes = 5;
    for (TFightingShip* s : own.Ships) {
        // Targets are set by hand before selection, so the test can see that the selection clears
        // them.
        s->Targets[combat::batteryMain] = tarnwake::core::IdOf(enemy.Ships[0]);
        s->Targets[combat::batterySecondaryStarboard] = tarnwake::core::IdOf(enemy.Ships[1]);
    }
    enemy.HoldFireMinutes = 5;
    SelectTargetsForAllDivisions(world);
    for (TFightingShip* s : own.Ships) {
        EXPECT_FALSE(s->Targets[combat::batteryMain]);
        EXPECT_FALSE(s->Targets[combat::batterySecondaryStarboard]);
    }
    CountFirePressure(world);
    FireAllShips(world);
    for (const auto& s : world.Ships) {
        EXPECT_EQ(s->RoundsFired[1] + s->RoundsFired[2], 0) << s->Name;
        EXPECT_FALSE(s->FiredThisMinute);
    }
    EXPECT_TRUE(world.GunneryLog.Lines().empty());
}

TEST_F(FirePhaseTest, HoldingFireForUncertainIdentityLastsOneMinute) {
    TDivision& own = Line("BS", 0, 1, origin);
    Line("BC", 1, 1, At(90, 9000), TShipType::BC);
    AllSeeAll();
    // One selection both clears the flag and gives her a main target.
    own.Flagship()->HoldFireUncertain = true;
    SelectTargetsForAllDivisions(world);
    EXPECT_FALSE(own.Flagship()->HoldFireUncertain);
    EXPECT_EQ(own.Flagship()->Targets[combat::batteryMain],
              tarnwake::core::IdOf(world.Ships[1].get()));
}

TEST_F(FirePhaseTest, FirePressureCountsEachShooterOnceAsTheNestedCountDoes) {
    // A mêlée of twelve ships with targets drawn at random; the count over the shooters must
    // equal the count over every (target, shooter) pair.
    Line("A", 0, 6, origin);
    Line("B", 1, 6, At(90, 8000), TShipType::CL);
    // Ship 7's secondaries are 3-inch and so count for nothing, though her 6-inch main still does.
    // Ship 8 is unseen, so nobody's aim at her is counted.
    world.Ships[7]->Calibre = {0, 6, 3, 0}; // secondaries of 3 inches are not counted
    world.Ships[8]->SightingLevel = combat::kUnseen;
    // A fixed seed gives the same mêlée on every run.
    core::TRandomGenerator roll(11);
    const auto pick = [&](int side) -> TFightingShip* {
        const int i = roll.Random(7);
        // World.Ships holds side 0 as ships 0–5 and side 1 as ships 6–11, in the order the two
        // Lines added them. Drawing 6 of Random(7) gives no target, one time in seven.
        return i == 6 ? nullptr : world.Ships[static_cast<std::size_t>(side * 6 + i)].get();
    };
    for (const auto& s : world.Ships) {
        const int other = 1 - s->Side;
        s->Targets[combat::batteryMain] = tarnwake::core::IdOf(pick(other));
        s->Targets[combat::batterySecondaryPort] = tarnwake::core::IdOf(pick(other));
        // About half the ships put their starboard secondaries on the main target, so one shooter
        // often aims two batteries at the same ship.
        s->Targets[combat::batterySecondaryStarboard] = roll.Random(2) == 0
                                                            ? s->Targets[combat::batteryMain]
                                                            : tarnwake::core::IdOf(pick(other));
    }
    CountFirePressure(world);
    for (const auto& x : world.Ships) {
        int all = 0;
        int heavy = 0;
        int medium = 0;
        int biggest = 0;
        // The reference gives an unseen ship no count at all, whoever aims at her.
        if (x->SightingLevel > 0) {
            for (const auto& s : world.Ships) {
                int c = 0;
                // The main battery is checked first, and a secondary only when the main is not on
                // x, so each shooter counts once per target. A 12-inch main on x adds 1 to all and
                // to heavy, and makes biggest 12.
                if (s->Targets[combat::batteryMain] == x->Id && s->Calibre[1] > 3) {
                    c = s->Calibre[1];
                } else if ((s->Targets[combat::batterySecondaryPort] == x->Id ||
                            s->Targets[combat::batterySecondaryStarboard] == x->Id) &&
                           s->Calibre[2] > 3) {
                    c = s->Calibre[2];
                }
                if (c > 0) {
                    ++all;
                    heavy += c >= 11 ? 1 : 0;
                    // Heavy is 11 inches and up, medium 6 to 10. Calibres 4 and 5 would count only
                    // in all.
                    medium += c >= 6 && c <= 10 ? 1 : 0;
                    biggest = std::max(biggest, c);
                }
            }
        }
        EXPECT_EQ(x->ShipsFiringAtMe, all) << x->Name;
        EXPECT_EQ(x->ShipsAimingHeavyGuns, heavy) << x->Name;
        EXPECT_EQ(x->ShipsAimingMediumGuns, medium) << x->Name;
        EXPECT_EQ(x->BiggestCalibreTargetingMe, biggest) << x->Name;
    }
}

TEST_F(FirePhaseTest, LinesEngagedFillTheGunneryLogOfBothSides) {
    // Two lines on parallel courses 11,000 yards apart, each seeing the other.
    Line("1st BCS", 0, 4, origin, TShipType::BC);
    Line("I SG", 1, 4, At(90, 11000), TShipType::BC);
    for (const auto& s : world.Ships) {
        s->PlayerCommanded = s->Side == 0;
    }
    AllSeeAll();
    for (int minute = 0; minute < 10; ++minute) {
        SelectTargetsForAllDivisions(world);
        CountFirePressure(world);
        FireAllShips(world);
    }
    std::map<int, int> salvosBySide;
    for (const std::string& line : world.GunneryLog.Lines()) {
        // A log line begins with the firer's name up to the first ';', and only side 0's names
        // begin with "1st".
        const std::string firer = line.substr(0, line.find(';'));
        salvosBySide[firer.starts_with("1st") ? 0 : 1]++;
    }
    EXPECT_GT(salvosBySide[0], 0);
    EXPECT_GT(salvosBySide[1], 0);
    int rounds = 0;
    for (const auto& s : world.Ships) {
        rounds += s->RoundsFired[1];
    }
    EXPECT_GT(rounds, 0);

    // The file gathers the games: a second game's lines follow the first's.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("tarnwake-gunnery-" + std::to_string(::getpid()) + ".skv");
    // The process id keeps concurrent runs from sharing the file, and removing it first means the
    // first Write starts a new file.
    std::filesystem::remove(file);
    ASSERT_TRUE(world.GunneryLog.Write(file, world.Messages()));
    const std::size_t first = world.GunneryLog.Lines().size();
    world.GunneryLog.Clear();
    world.GunneryLog.Add("Second;game");
    ASSERT_TRUE(world.GunneryLog.Write(file, world.Messages()));
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::filesystem::remove(file);
    // Each Write puts a header before its lines. That gives the header, the first game's `first`
    // lines, a second header, then "Second;game": first + 3 lines, with the second header at index
    // first + 1.
    ASSERT_EQ(lines.size(), first + 3);
    EXPECT_EQ(lines.front(), engine::kGunneryLogHeader);
    EXPECT_EQ(lines[first + 1], engine::kGunneryLogHeader);
    EXPECT_EQ(lines.back(), "Second;game");
}

TEST_F(FirePhaseTest, AShipIsEngagedFromFiringHerMainGunsUntilTheNextTargetSelection) {
    TDivision& own = Line("BS", 0, 1, origin);
    TDivision& enemy = Line("BC", 1, 1, At(90, 11000), TShipType::BC);
    AllSeeAll();
    enemy.HoldFireMinutes = 5;
    SelectTargetsForAllDivisions(world);
    CountFirePressure(world);
    FireAllShips(world);
    ASSERT_GT(own.Flagship()->RoundsFired[1], 0);
    // Firing her main guns marks her engaged, while the enemy, holding fire, stays unmarked.
    EXPECT_TRUE(own.Flagship()->Engaged);
    EXPECT_FALSE(enemy.Flagship()->Engaged);
    // The mark lasts until the next selection of targets, which gives none to a division
    // holding its fire.
    own.HoldFireMinutes = 5;
    SelectTargetsForAllDivisions(world);
    EXPECT_FALSE(own.Flagship()->Engaged);
}

TEST_F(FirePhaseTest, ManualShipTargetsOnlyInCaptainsMode) {
    TDivision& own = Line("BS", 0, 1, origin);
    TDivision& enemy = Line("BC", 1, 1, At(90, 9000), TShipType::BC);
    // Rear-admiral realism refuses a ship target order and leaves the target empty. Captain
    // realism applies it and marks the target as set by the player.
    world.Rules.RealismSetting = engine::kRealismRearAdmiral;
    const engine::TShipTargetOrder order{own.Flagship()->Id, enemy.Flagship()->Id};
    const engine::TOrderResult refused = engine::IssueOrder(world, order);
    EXPECT_FALSE(refused.Applied());
    EXPECT_EQ(refused.Refusal, "No manual targeting for ships on this setting!");
    EXPECT_FALSE(own.Flagship()->Targets[combat::batteryMain]);
    world.Rules.RealismSetting = engine::kRealismCaptain;
    EXPECT_TRUE(engine::IssueOrder(world, order).Applied());
    EXPECT_TRUE(own.Flagship()->MainTargetSetByPlayer);
}

TEST_F(FirePhaseTest, AnEstimateLeavesMissingGunDataForTheFirePhaseToReportOnce) {
    // The flagship's 13-inch guns have a range in the tables but no effective range: no hit
    // chance can be worked out for them.
    designs::TGunRow thirteen;
    thirteen.RateOfFire = 1.5F;
    thirteen.MaxRange = 16;
    world.WeaponTables.SetRow(13, thirteen);
    TFightingShip& ship = *Line("BS", 0, 1, origin).Flagship();
    ship.Calibre[1] = 13;
    Line("BC", 1, 1, At(90, 11000), TShipType::BC);
    AllSeeAll();
    ship.Targets[combat::batteryMain] = tarnwake::core::IdOf(world.Ships[1].get());
    const std::string error = "Error in gun data!\nShip: BS 1\nCalibre: 13";
    // Counts how often the error text has been shown over the whole test so far.
    const auto reported = [&] {
        const std::vector<std::string> shown = messages.Texts();
        return std::count(shown.begin(), shown.end(), error);
    };

    // Looking finds the gap and hands it back; it reports nothing and marks nothing reported.
    const auto estimate = engine::EstimateGunnery(world, ship, 1);
    ASSERT_TRUE(estimate.has_value());
    EXPECT_EQ(estimate->HitChance, 0.0);
    ASSERT_EQ(estimate->Warnings.size(), 1U);
    EXPECT_EQ(estimate->Warnings[0].Kind, core::TMessageKind::Error);
    EXPECT_EQ(estimate->Warnings[0].Text, error);
    const auto judged = engine::MainGunHitChance(world, ship);
    ASSERT_TRUE(judged.has_value());
    ASSERT_EQ(judged->Warnings.size(), 1U);
    EXPECT_EQ(judged->Warnings[0].Text, error);
    // Neither call sets the calibre's bit in GunDataWarnings, so the fire phase still finds the
    // gap unreported.
    EXPECT_TRUE(world.GunDataWarnings.none());
    EXPECT_EQ(reported(), 0);

    // The guns fire minute after minute: the gap is reported the first time, and only then.
    for (int minute = 0; minute < 3; ++minute) {
        CountFirePressure(world);
        FireAllShips(world);
    }
    EXPECT_EQ(reported(), 1);
    // Bit 13 marks the 13-inch data as reported. Later firing and estimates show nothing more,
    // though an estimate still hands back the warning.
    EXPECT_TRUE(world.GunDataWarnings.test(13));
    EXPECT_EQ(engine::EstimateGunnery(world, ship, 1)->Warnings.size(), 1U);
    EXPECT_EQ(reported(), 1);
}

TEST_F(FirePhaseTest, EstimatesDrawNoneOfTheBattlesDice) {
    TFightingShip& ship = *Line("BS", 0, 1, origin).Flagship();
    Line("BC", 1, 1, At(90, 11000), TShipType::BC);
    AllSeeAll();
    ship.Targets[combat::batteryMain] = tarnwake::core::IdOf(world.Ships[1].get());
    // An empty script, so any draw from the battle's generator would show in DrawCount.
    Script({});
    // A copy of the cosmetic generator. Drawing one number from the copy and one from the world's
    // generator after the estimates shows whether the estimates advanced it.
    const core::TRandomGenerator cosmeticBefore = world.CosmeticGenerator();

    const auto first = engine::EstimateGunnery(world, ship, 1);
    const auto again = engine::EstimateGunnery(world, ship, 1);
    const auto judged = engine::MainGunHitChance(world, ship);
    ASSERT_TRUE(first.has_value() && again.has_value() && judged.has_value());
    EXPECT_GT(first->HitChance, 0.0);
    EXPECT_GT(first->RateOfFire, 0.0);
    EXPECT_TRUE(first->Warnings.empty());
    // A second look shows what the first did, and the computer judges by the same chance.
    EXPECT_EQ(again->RateOfFire, first->RateOfFire);
    EXPECT_EQ(judged->HitChance, first->HitChance);
    EXPECT_EQ(script->DrawCount(), 0);
    core::TRandomGenerator cosmeticThen = cosmeticBefore;
    EXPECT_EQ(world.Cosmetic().Random(1'000'000), cosmeticThen.Random(1'000'000));
}

} // namespace
