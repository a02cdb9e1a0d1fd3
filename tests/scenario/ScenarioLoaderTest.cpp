/*
 * Checks how scenario text becomes a battle world. Each case writes sections in memory with the
 * fixture's Header, Division and Ship builders, loads them into the world made in SetUp, and then
 * inspects the divisions, ships, forces, objectives, chart layers and messages the load left.
 * Force levels and scripted draws decide which divisions and ships sail. MakeWorld resets both
 * sides to "Variable" and moves the fixture's generator into the world, so a case sets `random`
 * first, then calls MakeWorld, then Level, then Load. Some cases call the loader's helpers for
 * design paths, ship creation, role checks and progress directly.
 */
#include "scenario/ScenarioLoader.h"

#include "campaign/Minefield.h"
#include "campaign/SearchArea.h"
#include "campaign/Submarine.h"
#include "engine/entities/Objective.h"
#include "map/Geometry.h"
#include "map/Globe.h"
#include "scenario/LoadProgress.h"
#include "scenario/ScenarioFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tarnwake;
using tarnwake::testing::ScenarioFixture;
namespace tw = tarnwake::testing;
using ::testing::ElementsAre;

namespace {

// Fixture for every case here; it only adds a way to set both force levels at once.
class Loader : public ScenarioFixture {
public:
    // Both sides at one force level.
    void Level(int level) {
        // Only has effect after MakeWorld, which puts every side back to "Variable"; a call made
        // before it would be overwritten.
        world->Sides[0].ForceLevel = level;
        world->Sides[1].ForceLevel = level;
    }
};

// Division numbers 0 and 5, and ship numbers 0 and 3 in the second division, leave gaps that the
// loader reads past.
TEST_F(Loader, NumberingGapsAreAllowed) {
    Level(engine::flVariable);
    Load(Header() + Division(0, "First", 0, "Force=0", Ship(0, "Lion", "Lion")) +
         Division(5, "Second", 0, "Force=0",
                  Ship(0, "Tiger", "Tiger") + Ship(3, "Princess Royal", "Lion")));
    EXPECT_THAT(DivisionNames(), ElementsAre("First", "Second"));
    EXPECT_THAT(ShipNames(*Div("Second")), ElementsAre("Tiger", "Princess Royal"));
    // The section keeps its own number in its name; it is not renumbered to 1.
    EXPECT_EQ("Division5", Div("Second")->SectionName);
    // Numbering gaps alone give no message at all.
    EXPECT_TRUE(messages.Shown().empty());
}

// Two side-0 divisions share a name, and a third of that name is on side 1.
TEST_F(Loader, OnlyTheFirstOfTwoDivisionsOfOneNameIsKept) {
    Level(engine::flVariable);
    Load(Header() + Division(0, "1st BCS", 0, "Force=0", Ship(0, "Lion", "Lion")) +
         Division(1, "1st BCS", 0, "Force=0", Ship(0, "Queen Mary", "Queen Mary")) +
         Division(2, "1st BCS", 1, "Force=1", Ship(0, "Seydlitz", "Seydlitz")));
    // Two entries remain: the first side-0 "1st BCS" and the side-1 one.
    EXPECT_THAT(DivisionNames(), ElementsAre("1st BCS", "1st BCS"));
    EXPECT_THAT(ShipNames(*world->Divisions[0]), ElementsAre("Lion"));
    EXPECT_EQ(1, world->Divisions[1]->Side); // the same name on the other side is another
    // The second version never took the sea: its ship was not made.
    EXPECT_EQ(2u, world->Ships.size());
}

// Under "Historical", divisions with Historical=0 stay home; the dependents here carry Role=4,
// Probability=-1 and a LeadDiv, and they sail or stay with their lead.
TEST_F(Loader, ADependentDivisionGoesWithItsLead) {
    Level(engine::flHistorical);
    Load(
        Header() +
        Division(0, "Battle cruisers", 0, "Force=0\nHistorical=0", Ship(0, "Lion", "Lion")) +
        Division(1, "Their screen", 0,
                 "Force=0\nHistorical=1\nProbability=-1\nRole=4\n"
                 "LeadDiv=Battle cruisers",
                 Ship(0, "Acasta", "Acasta")) +
        // A chain of two dependents falls together.
        Division(2, "Screen's screen", 0,
                 "Force=0\nHistorical=1\nProbability=-1\nRole=4\n"
                 "LeadDiv=Their screen",
                 Ship(0, "Ardent", "Acasta")) +
        Division(3, "Battle fleet", 0, "Force=0\nHistorical=1", Ship(0, "Iron Duke", "Iron Duke")) +
        // A lead of the other side is no lead.
        Division(4, "Wrong side", 0,
                 "Force=0\nHistorical=1\nProbability=-1\nRole=4\n"
                 "LeadDiv=Scouts",
                 Ship(0, "Fortune", "Acasta")) +
        Division(5, "Scouts", 1, "Force=1\nHistorical=1", Ship(0, "Seydlitz", "Seydlitz")) +
        // An independent division only loses a lead that has gone.
        Division(6, "Follower", 0, "Force=0\nHistorical=1\nRole=1\nLeadDiv=Battle cruisers",
                 Ship(0, "Marlborough", "Iron Duke")));
    // Traced: "Battle cruisers" has Historical=0 and goes, "Their screen" follows it out and
    // "Screen's screen" follows that. "Wrong side" names a side-1 lead and goes too, while
    // "Follower", with Role=1, stays.
    EXPECT_THAT(DivisionNames(), ElementsAre("Battle fleet", "Scouts", "Follower"));
    // Its lead has gone, so the follower sails with no lead at all.
    EXPECT_FALSE(Div("Follower")->LeadDiv);
}

TEST_F(Loader, AnAlternativeLeadWithTheSameShortnameStandsIn) {
    // Two versions of one squadron: under "Historical" only the second sails, and the
    // dependent division finds it by its short name.
    Level(engine::flHistorical);
    Load(Header() +
         Division(0, "5th BS (at Scapa)", 0, "Force=0\nHistorical=0\nShortname=5BS",
                  Ship(0, "Barham", "Queen Elizabeth")) +
         Division(1, "5th BS", 0, "Force=0\nHistorical=1\nShortname=5BS",
                  Ship(0, "Valiant", "Queen Elizabeth")) +
         Division(2, "Destroyers", 0, "Force=0\nHistorical=1\nProbability=-1\nRole=4\nLeadDiv=5BS",
                  Ship(0, "Acasta", "Acasta")));
    EXPECT_THAT(DivisionNames(), ElementsAre("5th BS", "Destroyers"));
    // The dependent's LeadDiv of "5BS" resolves to the id of the division that sailed, not to the
    // first division carrying that short name.
    EXPECT_EQ(Div("5th BS")->Id, Div("Destroyers")->LeadDiv);
}

// At "Historical" the Historical key decides alone: Probability=0 does not stop "Took part", and
// Probability=100 does not save "Did not".
TEST_F(Loader, HistoricalLevelTakesOnlyWhatTookPart) {
    Level(engine::flHistorical);
    Load(Header() +
         Division(0, "Took part", 0, "Force=0\nHistorical=1\nProbability=0",
                  Ship(0, "Lion", "Lion", "40000E 560000N", "Ship0Historical=1\n") +
                      Ship(1, "Tiger", "Tiger", "40000E 560000N", "Ship1Historical=0\n")) +
         Division(1, "Did not", 0, "Force=0\nHistorical=0\nProbability=100",
                  Ship(0, "Iron Duke", "Iron Duke")) +
         Division(2, "Neutral", 3, "", Ship(0, "Sigrun", "Small Merchant")));
    // The side-3 division has no keys at all and is still loaded.
    EXPECT_THAT(DivisionNames(), ElementsAre("Took part", "Neutral"));
    // Tiger's own Ship1Historical=0 removes it from a division that sails.
    EXPECT_THAT(ShipNames(*Div("Took part")), ElementsAre("Lion"));
    EXPECT_THAT(ShipNames(*Div("Neutral")), ElementsAre("Sigrun"));
}

TEST_F(Loader, MaximumLevelAlwaysTakesAShipOfProbabilityZero) {
    // Every draw comes out 99: any chance below 100 fails, and so does the second chance of
    // "Maximum".
    random = std::make_unique<core::TScriptedRandom>(core::TScriptedRandom::Repeating({99}));
    // MakeWorld hands the scripted generator to the world, so it must come after `random` is set;
    // Level follows because MakeWorld resets the force levels.
    MakeWorld();
    Level(engine::flMaximum);
    const std::string ships =
        Ship(0, "Lion", "Lion", "40000E 560000N", "Ship0Probability=0\n") +
        Ship(1, "Tiger", "Tiger", "40000E 560000N", "Ship1Probability=50\n") +
        Ship(2, "Queen Mary", "Queen Mary", "40000E 560000N", "Ship2Probability=5000\n");
    // The same three ship entries go into both divisions. With every draw 99, "1st BCS" (chance
    // 50) fails both its draws and is dropped, while "Certain" (chance 5000) sails.
    Load(Header() + Division(0, "1st BCS", 0, "Force=0\nProbability=50", ships) +
         Division(1, "Certain", 0, "Force=0\nProbability=5000", ships));
    // The division failed both its chances; the absurd chance of 5000 always comes in.
    EXPECT_THAT(DivisionNames(), ElementsAre("Certain"));
    // Lion, with chance 0, sails at "Maximum". Queen Mary's 5000 comes in, and Tiger's 50 fails
    // both draws of 99.
    EXPECT_THAT(ShipNames(*Div("Certain")), ElementsAre("Lion", "Queen Mary"));
}

TEST_F(Loader, MaximumLevelKeepsNineInTenOfWhatFailsItsChance) {
    // For the division and then its ship: a first draw of 60 fails a chance of 50; the second,
    // 90, keeps it.
    random = std::make_unique<core::TScriptedRandom>(std::vector<int>{60, 90, 60, 90});
    MakeWorld();
    Level(engine::flMaximum);
    Load(Header() + Division(0, "1st BCS", 0, "Force=0\nProbability=50",
                             Ship(0, "Lion", "Lion", "40000E 560000N", "Ship0Probability=50\n")));
    // Four draws are used in order: 60 then 90 for the division, then 60 then 90 for Lion, so both
    // sail.
    ASSERT_THAT(DivisionNames(), ElementsAre("1st BCS"));
    EXPECT_THAT(ShipNames(*Div("1st BCS")), ElementsAre("Lion"));
}

// Inflexible is listed in both divisions; the first division to list it keeps it.
TEST_F(Loader, AShipInTwoAlternativeDivisionsAppearsOnce) {
    Level(engine::flVariable);
    Load(Header() +
         Division(0, "3rd BCS", 0, "Force=0",
                  Ship(0, "Invincible", "Invincible") + Ship(1, "Inflexible", "Invincible")) +
         Division(1, "3rd BCS detached", 0, "Force=0",
                  Ship(0, "Inflexible", "Invincible") + Ship(1, "Indomitable", "Invincible")));
    EXPECT_THAT(ShipNames(*Div("3rd BCS")), ElementsAre("Invincible", "Inflexible"));
    EXPECT_THAT(ShipNames(*Div("3rd BCS detached")), ElementsAre("Indomitable"));
    // Invincible, Inflexible and Indomitable are each made once, three ships in all.
    EXPECT_EQ(3u, world->Ships.size());
}

TEST_F(Loader, FortyOneShipsAreReadAndNoMore) {
    Level(engine::flVariable);
    std::string ships;
    // Writes 42 ship entries, numbered 0 to 41.
    for (int n = 0; n <= 41; ++n) {
        ships += Ship(n, "Boat " + std::to_string(n), "M-Boat");
    }
    Load(Header() + Division(0, "Flotilla", 0, "Force=0", ships));
    const combat::TDivision& flotilla = *Div("Flotilla");
    // Only numbers 0 to 40 are read, so Boat 41 is left out.
    ASSERT_EQ(41u, flotilla.Ships.size());
    EXPECT_EQ("Boat 40", flotilla.Ships.back()->Name);
}

// Key names and values must match with no blanks. "Course " is another key, and neither " 20" nor
// "20 " is taken as a value, so each of those divisions falls back to course 12.
TEST_F(Loader, KeysAreMatchedExactly) {
    Level(engine::flVariable);
    Load(
        Header() + Division(0, "Blank before", 0, "Force=0\nCourse =20", Ship(0, "Lion", "Lion")) +
        Division(1, "Blank after", 0, "Force=0\nCourse= 20", Ship(0, "Tiger", "Tiger")) +
        Division(2, "Trailing blank", 0, "Force=0\nCourse=20 ", Ship(0, "Iron Duke", "Iron Duke")) +
        Division(3, "Exact", 0, "Force=0\nCourse=20\nCourse=30", Ship(0, "Benbow", "Iron Duke")));
    EXPECT_EQ(12, Div("Blank before")->Course);
    EXPECT_EQ(12, Div("Blank after")->Course);
    EXPECT_EQ(12, Div("Trailing blank")->Course);
    EXPECT_EQ(20, Div("Exact")->Course); // the first entry wins
    // The ship takes the division's course.
    EXPECT_EQ(20, Div("Exact")->Ships[0]->Course());
}

// "Lost" has Force=-1; "Steamer" is on side 3 with no Force key.
TEST_F(Loader, ADivisionWithoutForceWarnsAndLoadsAndNeutralsNeedNone) {
    Level(engine::flVariable);
    Load(Header() + Division(0, "Lost", 0, "Force=-1\nShortname=Lst", Ship(0, "Lion", "Lion")) +
         Division(1, "Steamer", 3, "", Ship(0, "Sigrun", "Small Merchant")));
    // Each names where the force was to be given.
    EXPECT_THAT(messages.Texts(),
                ElementsAre(::testing::AllOf(
                                ::testing::StartsWith("Warning, cannot find force for division! "
                                                      "Lst ((text), line "),
                                ::testing::EndsWith(", [Division0] Force=-1)")),
                            ::testing::AllOf(::testing::StartsWith("Warning! Division: Lost "
                                                                   "belongs to no force! ("),
                                             ::testing::EndsWith("[Division0] Force=-1)"))));
    // Both divisions load despite the warnings.
    EXPECT_THAT(DivisionNames(), ElementsAre("Lost", "Steamer"));
    // The neutral division joins no force and gives no message; the computer runs it.
    EXPECT_FALSE(Div("Steamer")->Force);
    EXPECT_TRUE(Div("Steamer")->AIControl);
}

// The ship's own keys set crew, engine damage, ammunition and mines, while speed and course come
// from the division.
TEST_F(Loader, DivisionsJoinTheirForcesAndShipsTakeTheDivisionsValues) {
    Level(engine::flVariable);
    Load(Header() +
         Division(0, "1st BCS", 0,
                  "Force=0\nCourse=400\nSpeed=24\nFormation=2\nRole=0\nTimeToRaiseSteam=30\nWI=7",
                  Ship(0, "Lion", "Lion", "40000E 560000N",
                       "Ship0CrewQuality=2\nShip0EngineDamage=30\nShip0AmmoLevel=80\n"
                       "Ship0Mines=12\nShip0Course=90\n")) +
         Division(
             1, "Battery", 1, "Force=1\nCourse=45",
             Ship(0, "Heligoland", "Heligoland Battery", "40000E 560000N", "Ship0Course=270\n")));
    const combat::TDivision& bcs = *Div("1st BCS");
    EXPECT_EQ(world->Forces[0]->Id, bcs.Force);
    EXPECT_THAT(world->Forces[0]->Divisions, ElementsAre(&bcs));
    // No compass reads 400: the figure is refused and the default course taken.
    EXPECT_EQ(12, bcs.Course);
    EXPECT_TRUE(messages.Contains("[Division0] Course=400 is outside 0..359; 12 used"));
    // TurnTogether is expected set for the division whose keys include Formation=2.
    EXPECT_TRUE(bcs.TurnTogether);
    EXPECT_EQ(7, bcs.WI);
    const combat::TFightingShip& lion = *bcs.Ships[0];
    EXPECT_EQ(0, lion.Side);
    EXPECT_EQ(bcs.Id, lion.InitialDivision);
    EXPECT_EQ(24, lion.CurrentSpeed);
    EXPECT_EQ(2, lion.CrewQuality);
    // An engine damage of 30 shows as an efficiency of 70.
    EXPECT_EQ(70, lion.EngineEfficiency);
    EXPECT_EQ(80, lion.AmmoLevel);
    EXPECT_EQ(12, lion.Mines);
    EXPECT_EQ(12, lion.Course()); // only land targets read their own course
    EXPECT_TRUE(lion.PlayerCommanded);
    // The shared position "40000E 560000N" reads as 4 E 56 N.
    EXPECT_EQ(map::TGeoPos(tw::Deg(4.0), tw::Deg(56.0), 0), lion.Position());
    // The battery, a land target, keeps its own 270 rather than the division's 45.
    EXPECT_EQ(270, Div("Battery")->Ships[0]->Course());
    // Each force has its flag division.
    EXPECT_TRUE(bcs.FlagDivisionMark);
    // The track starts with one point, the lead ship's starting position.
    EXPECT_EQ((std::vector<map::TGeoPos>{lion.Position()}), bcs.Track);
}

// Role=3 on a division of Iron Duke class ships in 1916 and the unknown Role=9 both become
// Independent at load.
TEST_F(Loader, RolesAFlagshipMayNotTakeBecomeIndependent) {
    Level(engine::flVariable);
    Load(Header() + Division(0, "Battle fleet", 0, "Force=0", Ship(0, "Iron Duke", "Iron Duke")) +
         Division(1, "Scouting battleships", 0, "Force=0\nRole=3\nLeadDiv=Battle fleet",
                  Ship(0, "Benbow", "Iron Duke")) +
         Division(2, "Odd", 0, "Force=0\nRole=9", Ship(0, "Lion", "Lion")));
    EXPECT_EQ(combat::roleIndependent, Div("Scouting battleships")->Role);
    EXPECT_EQ(combat::roleIndependent, Div("Odd")->Role);
    EXPECT_TRUE(messages.Contains("[Division1] Role=3: a BB-division may not be Scout in 1916; "
                                  "Independent used"))
        << ::testing::PrintToString(messages.Texts());
    // Scout is set by hand here because the load refuses it, so CheckDivisionRoles has something
    // to judge. Clear first leaves only the check's own messages.
    Div("Odd")->Role = combat::roleScout;
    Div("Scouting battleships")->Role = combat::roleScout;
    messages.Clear();
    EXPECT_FALSE(scenario::CheckDivisionRoles(*world, true));
    // Only the Iron Duke division is named, because Scout on the Lion division passes. The check
    // returns false for the one it refuses.
    EXPECT_THAT(messages.Texts(), ElementsAre("Division: Scouting battleships Role Scout is not "
                                              "allowed for a BB-division"));
}

// There is one fault per division: a force index past the list, an unknown class, an unreadable
// position, side 2, and a class name that climbs out of the designs folder.
TEST_F(Loader, BadInputGivesMessagesAndAPartialWorld) {
    Level(engine::flVariable);
    Load(Header() + Division(0, "Past the list", 0, "Force=7", Ship(0, "Lion", "Lion")) +
         Division(1, "Unknown class", 0, "Force=0",
                  Ship(0, "Dreadnought II", "No Such Class") + Ship(1, "Tiger", "Tiger")) +
         Division(2, "Lost position", 0, "Force=0",
                  Ship(0, "Iron Duke", "Iron Duke") +
                      Ship(1, "Benbow", "Iron Duke", "somewhere at sea")) +
         Division(3, "Illegal side", 2, "Force=0", Ship(0, "Seydlitz", "Seydlitz")) +
         Division(4, "Sneaky", 0, "Force=0", Ship(0, "Escape", "../../Data/Nations")));
    EXPECT_TRUE(messages.Contains("Error in LoadDivisionData procedure!\nDivision: Past the list\n"
                                  "(text), line "));
    EXPECT_TRUE(
        messages.Contains("Force: force index 7 is not one of the 2 forces of the scenario"));
    // The bad force index gives both an error and the no-force warning, yet the division still
    // loads.
    EXPECT_TRUE(messages.Contains("Warning! Division: Past the list belongs to no force!"));
    EXPECT_TRUE(messages.Contains("Unable to create ship Dreadnought II Filename: "));
    EXPECT_TRUE(messages.Contains("Error reading position!\nsomewhere at sea\n"));
    // Side 2 is refused, and side 0 is taken.
    EXPECT_TRUE(messages.Contains("[Division3] Side=2 is not 0, 1 or 3; 0 used"));
    // Design paths stay inside the designs folder, so the climbing class name finds no design and
    // no ship is made.
    EXPECT_TRUE(messages.Contains("Unable to create ship Escape"));
    // Every division is kept, even those that lost ships or had bad keys.
    EXPECT_THAT(DivisionNames(), ElementsAre("Past the list", "Unknown class", "Lost position",
                                             "Illegal side", "Sneaky"));
    EXPECT_THAT(ShipNames(*Div("Unknown class")), ElementsAre("Tiger"));
    // A ship whose position cannot be read stays with its division.
    const combat::TDivision& lost = *Div("Lost position");
    ASSERT_EQ(2u, lost.Ships.size());
    // Benbow's unreadable position leaves it where Iron Duke is.
    EXPECT_EQ(lost.Ships[0]->Position(), lost.Ships[1]->Position());
    EXPECT_TRUE(Div("Sneaky")->Ships.empty());
}

TEST_F(Loader, NothingAtAllIsRefusedAndLoadsNothing) {
    // Empty text has none of the required sections, so the load returns false and reports each
    // missing one.
    EXPECT_FALSE(scenario::LoadScenario(*world, scenario::TSectionReader::FromText("")));
    EXPECT_TRUE(world->Divisions.empty());
    EXPECT_TRUE(world->Forces.empty());
    EXPECT_TRUE(messages.Contains("(text): there is no [Environment] section"));
    EXPECT_TRUE(messages.Contains("(text): there is no [Side0] section"));
    EXPECT_TRUE(messages.Contains("(text): there is no [Side1] section"));
    messages.Clear();
    // This is a new world for the second attempt. SetUp already moved `random` into the first
    // world, so it is empty now and no generator is handed over this time.
    MakeWorld();
    // A path to a file that does not exist is refused, with a message naming the file.
    EXPECT_FALSE(scenario::LoadScenario(*world, userDir.Path() / "Missing.nsc"));
    EXPECT_TRUE(messages.Contains("Missing.nsc does not exist!"));
    EXPECT_TRUE(world->Divisions.empty());
}

// An objective's value the score could not add up is refused for the default, where it stands.
TEST_F(Loader, AnObjectiveIsWorthAtMostAMillionPoints) {
    // 2,000,000,000 fits an int but is refused; 1,000,000, the upper end of the range, is taken as
    // given.
    Load(Header() + "[Objectives]\n"
                    "Objective0Side=0\nObjective0Goal=0\nObjective0PointValue=2000000000\n"
                    "Objective1Side=1\nObjective1Goal=0\nObjective1PointValue=1000000\n");
    ASSERT_EQ(2u, world->Objectives.size());
    EXPECT_EQ(0, world->Objectives[0]->PointValue);
    EXPECT_EQ(1'000'000, world->Objectives[1]->PointValue);
    EXPECT_TRUE(messages.Contains(
        "[Objectives] Objective0PointValue=2000000000 is outside 0..1000000; 0 used"));
}

// Objectives are numbered 0, 3 and 4; the gap before 3 is read past.
TEST_F(Loader, ObjectivesArePositionedRecordsOfTheirForces) {
    Load(Header() +
         "[Objectives]\n"
         "Objective0Side=0\nObjective0Number=2\nObjective0Goal=0\nObjective0ShipType=11\n"
         "Objective0Location=60000E 560000N\nObjective0Force=Grand Fleet\n"
         "Objective0PointValue=40\nObjective0EndGame=1\n"
         "Objective3Side=1\nObjective3Goal=1\nObjective3ShipType=13\n"
         "Objective3Location=70000E 540000N\nObjective3Force=Nobody\n"
         "Objective4Side=99\nObjective4Location=70000E 540000N\n");
    // Objective 4, with side 99, becomes no objective, so the second entry is Objective 3.
    ASSERT_EQ(2u, world->Objectives.size());
    const engine::TObjectiveCondition& sink = *world->Objectives[0];
    // Number=2 with ShipType=11 gives this description.
    EXPECT_EQ("Sink 2 capital ships (BB, BC, B)", sink.Description());
    EXPECT_EQ(world->Forces[0]->Id, sink.Force);
    EXPECT_EQ(40, sink.PointValue);
    EXPECT_TRUE(sink.EndGame);
    EXPECT_TRUE(sink.VisibleToEnemy);
    // "60000E 560000N" reads as 6 E 56 N.
    EXPECT_EQ(map::TGeoPos(tw::Deg(6.0), tw::Deg(56.0), 0), sink.Location);
    EXPECT_NE(nullptr, world->Chart.FindLayer("ObjectiveLayer"));
    // "Nobody" names no force, so Objective 3 loads without one and gives the only message.
    EXPECT_FALSE(world->Objectives[1]->Force);
    EXPECT_THAT(messages.Texts(),
                ElementsAre(::testing::AllOf(
                    ::testing::StartsWith(
                        "Warning! Objective has no force! Lose no ships (any ship) ((text), line "),
                    ::testing::EndsWith(", [Objectives] Objective3Force=Nobody)"))));
    // Removing a force leaves no objective pointing at it.
    world->RemoveForce(world->Forces[0].get());
    // `sink` still refers to the object held in world->Objectives, and RemoveForce clears its
    // force id.
    EXPECT_FALSE(sink.Force);
}

// Minefield 2 lists corner points 0, 1, 2 and 4, search area 1 has no points, and the submarine
// lies at a west longitude.
TEST_F(Loader, MinefieldsSearchAreasAndSubmarinesAreRead) {
    Load(Header() + "[Minefields]\n"
                    "Minefield2Side=1\nMinefield2Density=30\n"
                    "Minefield2Point0LL=60000E 560000N\nMinefield2Point1LL=61000E 560000N\n"
                    "Minefield2Point2LL=61000E 561000N\nMinefield2Point4LL=60000E 561000N\n"
                    "[SearchAreas]\n"
                    "SearchArea0Side=0\nSearchArea0Category=3\nSearchArea0Title=Bight\n"
                    "SearchArea0Point0LL=70000E 540000N\nSearchArea0Point1LL=71000E 540000N\n"
                    "SearchArea0Point2LL=71000E 541000N\n"
                    "SearchArea1Side=1\nSearchArea1Category=1\nSearchArea1SpotChance=20\n"
                    "[Submarines]\n"
                    "Submarine0Side=1\nSubmarine0Name=U 32\nSubmarine0Location=10000W 563000N\n"
                    "Submarine0Availability=70\n");
    // The chart keeps a layer for each side's minefields and for the search areas, in its
    // drawing order; the fields and areas themselves are the battle's.
    EXPECT_NE(nullptr, world->Chart.FindLayer("MineLayer1"));
    // Both sides' mine layers exist, although only side 1 has a field.
    EXPECT_NE(nullptr, world->Chart.FindLayer("MineLayer0"));
    ASSERT_EQ(1u, world->Minefields.size());
    const campaign::TMinefield* field = world->Minefields[0].get();
    // Side=1 maps to core::sideSecond.
    EXPECT_EQ(core::sideSecond, field->Side);
    // With no title key, the field is titled after its own section prefix.
    EXPECT_EQ("Minefield2", field->Title);
    EXPECT_EQ(30, field->Density);
    EXPECT_EQ(3, field->Outline.Chain(0).Count()); // reading stops at the gap
    EXPECT_TRUE(field->Outline.Closed());

    EXPECT_NE(nullptr, world->Chart.FindLayer("BKZLayer"));
    EXPECT_NE(nullptr, world->Chart.FindLayer("SearchLayer"));
    // The search area without points still counts.
    ASSERT_EQ(2u, world->SearchAreas.size());
    EXPECT_EQ("Bight", world->SearchAreas[0]->Title);
    EXPECT_EQ(3, world->SearchAreas[0]->Area.Chain(0).Count());
    EXPECT_EQ(20, world->SearchAreas[1]->SpotChance);

    ASSERT_EQ(1u, world->Submarines.size());
    const campaign::TSubmarine& u32 = *world->Submarines[0];
    EXPECT_EQ("U 32", u32.Name);
    EXPECT_EQ(70, u32.Availability);
    // With no random distance, the submarine stays where its entry puts it.
    EXPECT_EQ(u32.Location, u32.OriginalLocation);
    // A west longitude is negative: 10000W reads as minus one degree.
    EXPECT_EQ(-tw::Deg(1.0), u32.Location.lon);
}

// Random distances count thousands of yards. The minefield may move up to 5000 yards, and the
// submarines up to 1000 and 3000.
TEST_F(Loader, MinefieldsAndSubmarinesTakeTheirRandomPlaces) {
    Load(Header() + "[Minefields]\n"
                    "Minefield0Side=0\nMinefield0Density=10\nMinefield0RandomDistance=5\n"
                    "Minefield0RandomAngle=90\n"
                    "Minefield0Point0LL=30000E 560000N\nMinefield0Point1LL=31000E 560000N\n"
                    "Minefield0Point2LL=31000E 561000N\n"
                    "[Submarines]\n"
                    "Submarine0Side=1\nSubmarine0Location=50500E 560500N\n" // on the island
                    "Submarine0RandomDistance=1\n"
                    "Submarine1Side=1\nSubmarine1Location=40000E 560000N\n"
                    "Submarine1RandomDistance=3\n");
    ASSERT_EQ(1u, world->Minefields.size());
    const map::TGeoPos corner = world->Minefields[0]->Outline.Chain(0).Point(0);
    // The first corner was written at 3 E 56 N.
    const double moved = map::RangeYards({tw::Deg(3.0), tw::Deg(56.0), 0}, corner);
    EXPECT_LT(moved, 5000.0);
    // A move under a yard has no meaningful bearing, so the direction is checked only beyond that.
    if (moved > 1.0) {
        const int bearing = map::BearingBetween({tw::Deg(3.0), tw::Deg(56.0), 0}, corner);
        // RandomAngle=90 keeps the move on the 90 or 270 bearing, within a degree of rounding.
        EXPECT_TRUE(std::abs(bearing - 90) <= 1 || std::abs(bearing - 270) <= 1) << bearing;
    }
    // Three thousand yards from open water: never on land. One thousand yards from the
    // middle of the island: always on land, so the submarine stays.
    const campaign::TSubmarine& ashore = *world->Submarines[0];
    // Every spot within 1000 yards of its start is land, so the submarine keeps its original place
    // and a warning is given.
    EXPECT_EQ(ashore.OriginalLocation, ashore.Location);
    // With no Name key, the warning calls the submarine "No name".
    EXPECT_TRUE(messages.Contains(
        "Warning! Cannot reposition submarine without putting it on land!\nSub: No name"));
    const campaign::TSubmarine& afloat = *world->Submarines[1];
    EXPECT_LT(map::RangeYards(afloat.OriginalLocation, afloat.Location), 3000.0);
    EXPECT_FALSE(world->Chart.IsOnLand(afloat.Location));
}

// With one division and no fields or areas, the chart still gets these layers in this drawing
// order, the sea area's "Sea" layer among them.
TEST_F(Loader, LayersAreArrangedForTheChart) {
    Load(Header() + Division(0, "1st BCS", 0, "Force=0", Ship(0, "Lion", "Lion")));
    std::vector<std::string> names;
    for (int i = 0; i < world->Chart.LayerCount(); ++i) {
        names.push_back(world->Chart.Layer(i).Name());
    }
    EXPECT_THAT(names, ElementsAre("SearchLayer", "MineLayer0", "Sea", "LocationLayer", "ShipLayer",
                                   "ObjectiveLayer"));
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(Loader, DesignsAreFoundInAnyLetterCaseAndCustomFilesWin) {
    const core::TGameFolders& folders = world->Folders();
    // A lower-case class name finds the file spelled "Iron Duke.sdf".
    EXPECT_EQ(folders.DesignsDir() / "Iron Duke.sdf",
              scenario::DesignFilePath(folders, "iron duke"));
    // A copy of the shipped Lion design placed in "Custom Files" is chosen before the shipped one.
    userDir.Write("Custom Files/Lion.sdf", tw::ReadWholeFile(folders.DesignsDir() / "Lion.sdf"));
    EXPECT_EQ(userDir.Path() / "Custom Files" / "Lion.sdf",
              scenario::DesignFilePath(folders, "Lion"));
    // A class name never leads outside the designs.
    EXPECT_EQ(folders.DesignsDir(),
              scenario::DesignFilePath(folders, "../Data/Nations").parent_path());
}

TEST_F(Loader, ShipsCarryTheirDesignsTorpedoesAndStyles) {
    // The tables are loaded first: the torpedo data compared below is looked up in them.
    ASSERT_TRUE(world->WeaponTables.Load(world->Folders().GameDir(), messages));
    world->Chart.FindOrCreateLayer("ShipLayer");
    const auto path = scenario::DesignFilePath(world->Folders(), "Iron Duke");
    const auto ship = scenario::CreateShipFromDesign(*world, path, "Marlborough");
    ASSERT_NE(nullptr, ship);
    EXPECT_EQ("Marlborough", ship->Name);
    EXPECT_EQ("Iron Duke", ship->Classname);
    // The torpedo data the ship carries matches what the tables give for its designation.
    const auto expected = world->WeaponTables.TorpedoDataFor(ship->TorpedoDesignation);
    EXPECT_EQ(expected.Name, ship->TorpedoData.Name);
    EXPECT_EQ(expected.FastRange, ship->TorpedoData.FastRange);
    EXPECT_TRUE(messages.Shown().empty());
}

class CountingProgress : public scenario::ILoadProgress {
public:
    // Records the maximum the loader announces.
    void Show(int maximum) override { shown = maximum; }
    void Step() override { ++steps; }
    void Hide() override { hidden = true; }
    // It stays -1 until Show is called, so a missing call shows up.
    int shown = -1;
    int steps = 0;
    bool hidden = false;
};

// ShipCount=3 is placed in the environment section; the third ship, of an unknown class, is never
// made.
TEST_F(Loader, ProgressCountsTheShipsMade) {
    Level(engine::flVariable);
    CountingProgress progress;
    scenario::LoadScenario(
        *world,
        scenario::TSectionReader::FromText(
            Header("ShipCount=3") +
            Division(0, "1st BCS", 0, "Force=0",
                     Ship(0, "Lion", "Lion") + Ship(1, "Tiger", "Tiger")) +
            Division(1, "Gone", 0, "Force=0", Ship(0, "Nothing", "No Such Class"))),
        &progress);
    // The maximum comes from ShipCount, not from the number of ships made.
    EXPECT_EQ(3, progress.shown);
    // Only the two ships that were made count as steps.
    EXPECT_EQ(2, progress.steps);
    EXPECT_TRUE(progress.hidden);
}

} // namespace

namespace {

// Three ships of one class are compared field by field with a design loaded fresh from its file,
// so each must carry the whole design.
TEST_F(Loader, ShipsOfOneClassGetTheWholeDesignFromTheCache) {
    Level(engine::flVariable);
    Load(Header() +
         Division(0, "2nd BS", 0, "Force=0",
                  Ship(0, "King George V", "King George V") + Ship(1, "Ajax", "King George V") +
                      Ship(2, "Centurion", "King George V")));
    combat::TFightingShip fresh;
    ASSERT_TRUE(fresh.LoadDesign(scenario::DesignFilePath(world->Folders(), "King George V"),
                                 designs::kHighestNationIndex, messages));
    for (const combat::TFightingShip* ship : Div("2nd BS")->Ships) {
        SCOPED_TRACE(ship->Name);
        EXPECT_EQ("King George V", ship->Classname);
        EXPECT_EQ(fresh.Displacement, ship->Displacement);
        EXPECT_EQ(fresh.MaxFloatPoints, ship->MaxFloatPoints);
        EXPECT_EQ(fresh.CurrentFloatPoints, ship->CurrentFloatPoints);
        EXPECT_EQ(fresh.Turrets.size(), ship->Turrets.size());
        EXPECT_EQ(fresh.TorpedoMounts.size(), ship->TorpedoMounts.size());
        EXPECT_EQ(fresh.InitialSecondariesPort, ship->InitialSecondariesPort);
        EXPECT_EQ(fresh.Calibre, ship->Calibre);
    }
    // Each ship keeps its own name from the scenario, even though all three share the design.
    EXPECT_EQ("Ajax", Div("2nd BS")->Ships[1]->Name);
}

} // namespace
