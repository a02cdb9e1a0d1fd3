// The world finds its ships, divisions and forces by id in constant time, through an index that
// follows the owner lists: these tests move things about in those lists (a ship retired from
// the middle, a division and a force removed, the world cleared for the next game) and ask
// after each change for every thing by id. When a thing leaves, whatever referred to it in play
// forgets it, and the records of it stay.

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "engine/entities/Objective.h"
#include "engine/entities/Report.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <ranges>
#include <vector>

using namespace tarnwake;
namespace tw = tarnwake::testing;

namespace {

// Every thing of the world's lists is found under its own id, and through the world's
// answers to the combat rules as well.
void ExpectEveryThingFound(const engine::TBattleState& world) {
    const combat::IBattleContext& context = world;
    for (const auto& ship : world.Ships) {
        EXPECT_EQ(ship.get(), world.FindShip(ship->Id)) << ship->Name;
        EXPECT_EQ(ship.get(), context.FindShip(ship->Id)) << ship->Name;
    }
    for (const auto& division : world.Divisions) {
        EXPECT_EQ(division.get(), context.FindDivision(division->Id)) << division->DivisionName;
    }
    for (const auto& force : world.Forces) {
        EXPECT_EQ(force.get(), context.FindForce(force->Id)) << force->Name;
    }
}

} // namespace

TEST(Lookup, ThingsAreFoundByIdAfterEveryChangeAndGoneThingsAreNot) {
    tw::TTestWorld t;
    combat::TDivision& first = t.AddDivision("Lion", 0, 90, 20, 4);
    combat::TDivision& second = t.AddDivision("Seydlitz", 1, 270, 20, 3);
    combat::TDivision& third = t.AddDivision("Frankfurt", 1, 270, 20, 2);
    auto& fleet = t.world.AddForce(std::make_unique<combat::TForce>("BCF", core::sideFirst));
    auto& scouts = t.world.AddForce(std::make_unique<combat::TForce>("I SG", core::sideSecond));
    ExpectEveryThingFound(t.world);

    // A ship from the middle of the list: those after it move up and are still found.
    combat::TFightingShip* sunk = first.Ships[1];
    const combat::TShipId sunkId = sunk->Id;
    t.world.RetireShip(sunk);
    EXPECT_EQ(nullptr, t.world.FindShip(sunkId));
    EXPECT_EQ(sunk, t.world.FindSunkShip(sunkId));
    ExpectEveryThingFound(t.world);

    const combat::TDivisionId secondId = second.Id;
    t.world.RemoveDivision(&second);
    EXPECT_EQ(nullptr, t.world.FindDivision(secondId));
    EXPECT_EQ(&third, t.world.FindDivision(third.Id));
    const combat::TForceId fleetId = fleet.Id;
    t.world.RemoveForce(&fleet);
    EXPECT_EQ(nullptr, t.world.FindForce(fleetId));
    EXPECT_EQ(&scouts, t.world.FindForce(scouts.Id));
    ExpectEveryThingFound(t.world);

    // No id, an id of no thing, and an id of another kind's number find nothing.
    EXPECT_EQ(nullptr, t.world.FindShip(combat::TShipId()));
    EXPECT_EQ(nullptr, t.world.FindShip(combat::TShipId(100000)));
    EXPECT_EQ(nullptr, t.world.FindShip(combat::TShipId(third.Id.Value)));

    // The next game numbers its things afresh.
    const combat::TShipId oldFirstShip = t.world.Ships.front()->Id;
    t.world.Clear();
    EXPECT_EQ(nullptr, t.world.FindShip(oldFirstShip));
    t.AddDivision("Iron Duke", 0, 0, 18, 2);
    ExpectEveryThingFound(t.world);
}

// A list emptied behind the world's back (as some tests do to set a scene) leaves no stale
// answer: its things are not found, and new ones are.
TEST(Lookup, AListEmptiedDirectlyAnswersNothingForItsFormerThings) {
    tw::TTestWorld t;
    t.AddDivision("Lion", 0, 90, 20, 3);
    const combat::TShipId former = t.world.Ships[2]->Id;
    t.world.Ships.clear();
    t.world.Divisions.clear();
    EXPECT_EQ(nullptr, t.world.FindShip(former));
    t.AddDivision("Tiger", 0, 90, 20, 3); // a new ship stands where the former one stood
    ExpectEveryThingFound(t.world);
    EXPECT_EQ(nullptr, t.world.FindShip(former));
}

// A list of ship ids is walked as the ships it names that are in play, in its order: the rules
// walk the minute's lists (what a ship sights, her friends near by) so, from the world or from
// their view of it.
TEST(Lookup, AListOfShipIdsIsWalkedAsTheShipsInPlayItNames) {
    tw::TTestWorld t;
    combat::TDivision& line = t.AddDivision("Lion", 0, 90, 20, 3);
    combat::TFightingShip& lion = *line.Ships[0];
    combat::TFightingShip& gone = *line.Ships[1];
    combat::TFightingShip& tiger = *line.Ships[2];
    const std::vector<combat::TShipId> ids = {tiger.Id, gone.Id, combat::TShipId(), lion.Id,
                                              combat::TShipId(100000)};
    t.world.RetireShip(&gone);
    const std::vector<combat::TFightingShip*> expected = {&tiger, &lion};

    std::vector<combat::TFightingShip*> fromWorld;
    for (combat::TFightingShip* ship : combat::ShipsNamed(t.world, ids)) {
        fromWorld.push_back(ship);
    }
    EXPECT_EQ(expected, fromWorld);
    const combat::IBattleContext& context = t.world;
    const auto named = combat::ShipsNamed(context, ids);
    EXPECT_EQ(expected, std::vector<combat::TFightingShip*>(named.begin(), named.end()));
    EXPECT_TRUE(std::ranges::empty(combat::ShipsNamed(context, {})));
}

// A ship that sinks is forgotten by every thing in play, through every kind of reference the
// battle has, while what only records her stays: the sunk list's memories, a report's reporter.
TEST(ThingsInPlay, AShipThatGoesIsForgottenAndItsRecordsStay) {
    tw::TTestWorld t;
    combat::TDivision& ours = t.AddDivision("Lion", 0, 90, 20, 2);
    combat::TDivision& theirs = t.AddDivision("Seydlitz", 1, 270, 20, 2);
    combat::TFightingShip& lion = *ours.Ships[0];
    combat::TFightingShip& tiger = *ours.Ships[1];
    combat::TFightingShip& gone = *theirs.Ships[0];
    combat::TFightingShip& moltke = *theirs.Ships[1];
    auto& force = t.world.AddForce(std::make_unique<combat::TForce>("BCF", core::sideFirst));
    force.Divisions = {&ours};
    force.KnownEnemies = {gone.Id, moltke.Id};
    lion.Targets.fill(gone.Id);
    lion.Sighted = {moltke.Id, gone.Id};
    lion.LastGunTarget = gone.Id;
    ours.ThreatShip = gone.Id;
    ours.TorpedoAttackTarget = gone.Id;
    ours.RescueTarget = gone.Id;
    moltke.NearFriends = {gone.Id};
    gone.Targets[combat::batteryMain] = lion.Id;
    gone.Sighted = {lion.Id};
    gone.NearFriends = {moltke.Id};
    gone.LastGunTarget = lion.Id;
    gone.InitialDivision = theirs.Id;
    auto report = std::make_unique<engine::TReport>();
    report->Reporter = gone.Id;
    const engine::TReport& made = t.world.AddReport(std::move(report), false);
    // Tiger went first, her guns last on the ship that goes now.
    tiger.LastGunTarget = gone.Id;
    t.world.RetireShip(&tiger);

    t.world.RetireShip(&gone);
    EXPECT_EQ(nullptr, t.world.FindShip(gone.Id));
    for (const combat::TShipId target : lion.Targets) {
        EXPECT_FALSE(target);
    }
    EXPECT_EQ(std::vector<combat::TShipId>{moltke.Id}, lion.Sighted);
    EXPECT_FALSE(lion.LastGunTarget);
    EXPECT_FALSE(ours.ThreatShip);
    EXPECT_FALSE(ours.TorpedoAttackTarget);
    EXPECT_FALSE(ours.RescueTarget);
    EXPECT_TRUE(moltke.NearFriends.empty());
    EXPECT_EQ(std::vector<combat::TShipId>{moltke.Id}, force.KnownEnemies);
    EXPECT_EQ(std::vector<combat::TFightingShip*>{&moltke}, theirs.Ships);
    // She refers to nothing alive, and recalls whom she last fired on.
    EXPECT_FALSE(gone.Targets[combat::batteryMain]);
    EXPECT_TRUE(gone.Sighted.empty());
    EXPECT_TRUE(gone.NearFriends.empty());
    EXPECT_FALSE(gone.InitialDivision);
    EXPECT_EQ(lion.Id, gone.LastGunTarget);
    // The records.
    EXPECT_EQ(gone.Id, tiger.LastGunTarget);
    EXPECT_EQ(gone.Id, made.Reporter);
}

// A division or a force that leaves is forgotten the same way.
TEST(ThingsInPlay, ADivisionOrForceThatGoesIsForgotten) {
    tw::TTestWorld t;
    combat::TDivision& lead = t.AddDivision("Lion", 0, 90, 20, 1);
    combat::TDivision& scouts = t.AddDivision("Southampton", 0, 90, 20, 1);
    combat::TDivision& enemy = t.AddDivision("Seydlitz", 1, 270, 20, 1);
    auto& fleet = t.world.AddForce(std::make_unique<combat::TForce>("BCF", core::sideFirst));
    auto& light = t.world.AddForce(std::make_unique<combat::TForce>("LCS", core::sideFirst));
    auto& objective = t.world.AddObjective(std::make_unique<engine::TObjectiveCondition>());
    fleet.Divisions = {&lead, &scouts};
    scouts.LeadDiv = lead.Id;
    enemy.TargetDivision = lead.Id;
    lead.Force = fleet.Id;
    scouts.Force = fleet.Id;
    light.MainForce = fleet.Id;
    objective.Force = fleet.Id;
    combat::TFightingShip& flagship = *lead.Ships[0];
    flagship.InitialDivision = lead.Id;

    t.world.RemoveDivision(&lead);
    EXPECT_FALSE(scouts.LeadDiv);
    EXPECT_FALSE(enemy.TargetDivision);
    EXPECT_FALSE(flagship.InitialDivision);
    EXPECT_EQ(std::vector<combat::TDivision*>{&scouts}, fleet.Divisions);
    EXPECT_EQ(scouts.Flagship(), fleet.CachedFlagship()) << "the flag passes on";

    t.world.RemoveForce(&fleet);
    EXPECT_FALSE(scouts.Force);
    EXPECT_FALSE(light.MainForce);
    EXPECT_FALSE(objective.Force);
}
