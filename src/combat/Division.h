#pragma once

#include "combat/Ids.h"
#include "core/EntityId.h"
#include "core/Sides.h"
#include "designs/ShipTypes.h"
#include "map/GeoPos.h"

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwake::core {
class IMessages;
}

namespace tarnwake::combat {

class IBattleContext;
class TFightingShip;
class TForce;

// Roles: what a division does for its force and its lead division.
enum TRole : int {
    roleIndependent = 0,
    roleCore = 1,
    roleSupport = 2,
    roleScout = 3,
    roleScreen = 4,
    rolePatrol = 5,
};

// Formations a division's ships keep among themselves.
enum TFormation : int {
    formLineAhead = 0,
    formLineAbreast = 1,
    formSearchLine = 2,
    formScreen = 3,
};

// "Independent" ... "Patrol"; "Illegal Role value!" outside 0..5.
std::string RoleText(int role);
// "Ind", "Cor", "Sup", "Sco", "Scr"; Patrol and illegal values have none.
std::string RoleShortText(int role);
// "Line ahead" ... "Screen"; nothing outside 0..3.
std::string FormationText(int formation);
std::optional<int> RoleFromText(std::string_view text);
std::optional<int> FormationFromText(std::string_view text);

// The computer's tactical stance for a division: what it means to do about the enemy. The
// course that carries it out is chosen right after the stance.
enum TStance : int {
    stanceDisengage = 0,          // break off and run for safety
    stanceIncrease = 1,           // open the range
    stanceHold = 2,               // keep the range
    stanceClose = 3,              // close the range
    stanceCloseRapidly = 4,       // close at best speed (also the destroyers' torpedo attack)
    stanceAvoidThreat = 5,        // turn away from the threat ship
    stanceAvoidTorpedoAttack = 6, // turn away from the destroyer threat
    stanceNoEnemySighted = 7,     // no enemy: follow the mission
};
// "DISENGAGE" ... "NOENEMYSIGHTED"; "?" outside 0..7.
std::string StanceText(int stance);

// The division a stance of the computer opponent starts from.
inline constexpr int kInitialStance = stanceHold;
// A support division's side angle before any target gives it a side.
inline constexpr int kInitialSupportSideAngle = 100;
// "Hold fire" without an end.
inline constexpr int kHoldFireIndefinitely = INT_MAX;
// "Hold fire for 10 minutes".
inline constexpr int kHoldFireShort = 10;

// An ordered group of ships of like type under one course, speed, formation and role. The
// division refers to its ships; the world owns them. The first ship is the flagship.
class TDivision {
public:
    TDivision(std::string name, core::TSideId side);

    TDivisionId Id; // given by the world when the division joins the game

    int Course = 0;
    int Speed = 0;
    std::vector<TFightingShip*> Ships;
    std::string DivisionName;
    std::string Shortname;
    bool TurnTogether = false;
    core::TSideId Side = core::sideFirst;
    TDivisionId TargetDivision; // the enemy division its ships fire on
    bool TargetSetByPlayer = false;
    int TacticalStance = kInitialStance;
    bool AIControl = false;
    // Steered by its force's orders (a force under computer control on the player's side):
    // what it sees reaches the player only by signal, as contact reports.
    bool ReportsBySignal = false;
    int Role = roleIndependent;
    int Formation = formLineAhead;
    TDivisionId LeadDiv; // the division it keeps station on
    TForceId Force;      // the force it belongs to
    bool FlagDivisionMark = false;
    int HoldFireMinutes = 0;
    bool HoldTorpedoFire = false;
    int WaypointIndex = 0;
    int TurnsSinceDecision = 0;
    bool MustDecide = false;
    int SupportSideAngle = kInitialSupportSideAngle;
    int Accusmoke = 0;
    int BattleSmokeLevel = 0;
    bool MakeSmoke = false;
    // Held under computer control: the division has lost contact with its formation.
    bool LockedAI = false;
    int Losses = 0;
    int MinutesInCombat = 0;
    bool InCombat = false; // some ship of it fought this minute
    // Formed round a ship detached from her own division.
    bool DetachedShip = false;
    // Contact reports the enemy's player has had of it: each makes another less likely.
    int Reported = 0;
    bool HasBeenHome = false;
    int PortDelay = 0;
    bool InPort = false;
    std::string Base;
    int WI = 0;
    int TimeToRaiseSteam = 0;
    TShipId RescueTarget; // the wreck whose survivors it picks up
    bool GoHome = false;
    // The enemy its stance turns away from (or its destroyers attack); chosen afresh each time
    // the computer decides.
    TShipId ThreatShip;
    // The computer has decided to close an enemy that outranges it: the stance rules leave
    // the range to the guns until heavy damage or heavy fire ends it.
    bool Closing = false;
    // Falling back on its force flagship or its lead while disengaging: the computer then
    // leaves the turn-together order alone. Cleared when it chooses to fight again.
    bool RetreatMark = false;
    // A destroyer division's torpedo attack: its target, and whether it presses the attack.
    TShipId TorpedoAttackTarget;
    bool Attacking = false;
    int Endurance = 0; // the lowest fuel of its ships, from the last fuel step
    bool WarnedForFuel = false;
    std::string SectionName; // the scenario section it was read from
    // The scenario's selection and start keys.
    int Probability = 0;     // percent; -1: a dependent division that goes with its lead
    bool Historical = false; // took part historically
    std::string LeadDivName; // the lead's Shortname as the scenario gives it
    int RandomAngle = 0;     // bearing of the random start displacement; 0: any
    int RandomDistance = 0;  // largest random start displacement, thousands of yards
    int RandomTimeToRaiseSteam = 0;
    int StartYear = 1900;
    int EndYear = 1922;
    int StartMonth = 1;
    int EndMonth = 1;
    map::TGeoPos MarkerPoint; // where the division's move marker stands
    // The track the flagship has steamed, oldest point first.
    std::vector<map::TGeoPos> Track;
    map::TGeoPos Objective;   // for a Patrol division its patrol point
    map::TGeoPos SecondPoint; // the computer's disengage and destination point
    // Where the division's ships steer in a search line, screen or support station; rebuilt
    // from scratch on every update.
    std::vector<map::TGeoPos> StationPoints;

    // Whether it keeps station on `lead`.
    bool LedBy(const TDivision& lead) const { return LeadDiv && LeadDiv == lead.Id; }

    TFightingShip* Flagship() const { return Ships.empty() ? nullptr : Ships.front(); }
    TFightingShip* RearShip() const { return Ships.empty() ? nullptr : Ships.back(); }
    bool HasShips() const { return !Ships.empty(); }
    bool IsNeutral() const { return Side == core::sideNeutral; }

    int FastestSpeed() const;
    int SlowestSpeed() const;
    // The median of the ships' maximum speeds; with an even number of ships the slower of
    // the two middle ones, so the division never orders more than half its ships can make.
    int MedianSpeed() const;

    bool RoleAllowed(int role, int scenarioYear) const;
    bool FormationAllowed(int formation, int scenarioYear) const;

    // "1st BCS (Sco 1st BS)": the order-of-battle tree line, under its lead (LeadDiv, found by
    // the caller) when it has one.
    std::string TreeText(const TDivision* lead) const;

    // Battleship divisions of navies that kept station on the fleet flagship's beam (the
    // Americans, and the British from 1917) take station abeam of the force flagship
    // instead of astern of their lead, while they are unseen by the enemy.
    bool AbeamStation(const IBattleContext& context) const;
    // "Dreadnought-division 4 ships. Koenig-class" as the enemy sees it.
    std::string Description() const;
    std::string DescriptionFrom(const TDivision& observer, IBattleContext& context) const;

    // Every fifth minute: burn the fuel of five minutes at the flagship's speed.
    void ComputeFuelExpenditure();
    // The division can steam as far as its emptiest bunkers allow.
    void UpdateEndurance();
    int GetRemainingRange(int knots, core::IMessages& messages) const;
    // Whether the division can still reach the nearest base of its side at `knots`; true
    // when its side has none.
    bool CanReachPort(int knots, IBattleContext& context) const;
    void CheckFuelSituation(IBattleContext& context);

    // Every field of the division.
    template <typename Self, typename V> static void Fields(Self& s, V& v) {
        v("Id", s.Id);
        v("Course", s.Course);
        v("Speed", s.Speed);
        v.Ref("Ships", s.Ships);
        v("DivisionName", s.DivisionName);
        v("Shortname", s.Shortname);
        v("TurnTogether", s.TurnTogether);
        v("Side", s.Side);
        v.Ref("TargetDivision", s.TargetDivision);
        v("TargetSetByPlayer", s.TargetSetByPlayer);
        v("TacticalStance", s.TacticalStance);
        v("AIControl", s.AIControl);
        v("ReportsBySignal", s.ReportsBySignal);
        v("Role", s.Role);
        v("Formation", s.Formation);
        v.Ref("LeadDiv", s.LeadDiv);
        v.Ref("Force", s.Force);
        v("FlagDivisionMark", s.FlagDivisionMark);
        v("HoldFireMinutes", s.HoldFireMinutes);
        v("HoldTorpedoFire", s.HoldTorpedoFire);
        v("WaypointIndex", s.WaypointIndex);
        v("TurnsSinceDecision", s.TurnsSinceDecision);
        v("MustDecide", s.MustDecide);
        v("SupportSideAngle", s.SupportSideAngle);
        v("Accusmoke", s.Accusmoke);
        v("BattleSmokeLevel", s.BattleSmokeLevel);
        v("MakeSmoke", s.MakeSmoke);
        v("LockedAI", s.LockedAI);
        v("Losses", s.Losses);
        v("MinutesInCombat", s.MinutesInCombat);
        v("InCombat", s.InCombat);
        v("DetachedShip", s.DetachedShip);
        v("Reported", s.Reported);
        v("HasBeenHome", s.HasBeenHome);
        v("PortDelay", s.PortDelay);
        v("InPort", s.InPort);
        v("Base", s.Base);
        v("WI", s.WI);
        v("TimeToRaiseSteam", s.TimeToRaiseSteam);
        v.Ref("RescueTarget", s.RescueTarget);
        v("GoHome", s.GoHome);
        v.Ref("ThreatShip", s.ThreatShip);
        v("Closing", s.Closing);
        v("RetreatMark", s.RetreatMark);
        v.Ref("TorpedoAttackTarget", s.TorpedoAttackTarget);
        v("Attacking", s.Attacking);
        v("Endurance", s.Endurance);
        v("WarnedForFuel", s.WarnedForFuel);
        v("SectionName", s.SectionName);
        v("Probability", s.Probability);
        v("Historical", s.Historical);
        v("LeadDivName", s.LeadDivName);
        v("RandomAngle", s.RandomAngle);
        v("RandomDistance", s.RandomDistance);
        v("RandomTimeToRaiseSteam", s.RandomTimeToRaiseSteam);
        v("StartYear", s.StartYear);
        v("EndYear", s.EndYear);
        v("StartMonth", s.StartMonth);
        v("EndMonth", s.EndMonth);
        v("MarkerPoint", s.MarkerPoint);
        v("Track", s.Track);
        v("Objective", s.Objective);
        v("SecondPoint", s.SecondPoint);
        v("StationPoints", s.StationPoints);
    }
};

// The smoke of many divisions hanging over one battle area: the divisions whose flagships lie
// within 30,000 yards of a division's flagship (itself included) add 2 each when they have
// made more than 40 points of smoke and 1 when more than 30. Above 11 points the area is
// smoky enough to cut sighting by a tenth (level 1), above 20 by a fifth (level 2).
struct TAreaSmoke {
    int Points = 0;
    int Level = 0;
};
inline constexpr int kSmokeAreaYards = 30000;
int AreaSmokeLevel(int points);
TAreaSmoke AreaSmokeAround(const TDivision& division, const std::vector<TDivision*>& divisions);

} // namespace tarnwake::combat
