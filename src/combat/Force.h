#pragma once

#include "combat/Ids.h"
#include "core/EntityId.h"
#include "core/Sides.h"
#include "core/Text.h"
#include "map/GeoPos.h"

#include <string>
#include <vector>

namespace tarnwake::combat {

class IBattleContext;
class TDivision;
class TFightingShip;

// A force's mission (its orders kind): how boldly its divisions fight.
enum TMission : int {
    missionOrdinary = 0,
    missionCautious = 1,
    missionWithdrawal = 2, // cautious too: it makes for home
    missionAggressive = 3,
};

// A force: divisions under one mission, home and route. It refers to its divisions; the world
// owns them.
class TForce {
public:
    TForce(std::string name, core::TSideId side) : Name(std::move(name)), Side(side) {}

    TForceId Id; // given by the world when the force joins the game

    std::string Name;
    core::TSideId Side = core::sideFirst;
    std::vector<TDivision*> Divisions;
    bool ComputerCommanded = false;
    bool PlayerSteered = true;
    int Mission = 0;
    int Kind = 0;
    int HomeDistance = 10;
    int TimeToRaiseSteam = 0;
    int RandomTimeToRaiseSteam = 0;
    int AltTimeToRaiseSteam = 0;
    int AltRandomTimeToRaiseSteam = 0;
    int AlternateWPIndex = -1;
    bool ActivateAlternateOnSighting = false;
    bool ActivateOnSighting = false;
    bool HVU = false;
    bool ReactionAllowed = true;
    int StartDate = 0;
    bool AIControl = false;
    TForceId MainForce; // the force it falls back on
    int Morale = 0;
    // Lying in harbour: its ships raise steam only once the side is alerted.
    bool InPort = false;
    // Force orders.
    int WithdrawalLevel = 0;
    bool Rallied = false;
    bool FlotillaAttack = false;
    bool HasChangedLead = false;
    int TimeToTurnAway = 0;
    int FlotillaAttackCount = 0;
    int StationCounter = 0;
    // Enemy ships whose type the force's ships have made out, in the order they were.
    std::vector<TShipId> KnownEnemies;
    map::TGeoPos Objective;
    map::TGeoPos Home;
    map::TGeoPos AlternatePoint;
    map::TGeoPos StartPoint;
    // The route, in order (drawn as a hidden line on the ship layer).
    std::vector<map::TGeoPos> Waypoints;

    // The point a division at waypoint index `k` makes for, with the text the log shows: the
    // waypoint, then (all visited) the flag division's base, the home point or (0, 0). A force
    // with an objective and no waypoints makes for the objective.
    map::TGeoPos WaypointFor(int k, IBattleContext& context, std::string& text);
    // Moves each division on to its next waypoint when it has reached the present one (within
    // 3,000 yards); a division keeps to its lead's waypoint while near it. Answers whether any
    // waypoint was reached.
    bool AdvanceWaypoints(IBattleContext& context);

    // The division that carries the force's flag, by the first rule that finds one:
    //  1. an Independent division with ships, not held by the computer, led by a warship
    //     (anything up to an armed merchant cruiser);
    //  2. an Independent division with ships, not held by the computer;
    //  3. any division with ships.
    // It gets the flag-division mark and its flagship becomes the cached force flagship.
    TDivision* FlagDivision();
    TFightingShip* ForceFlagship();
    TFightingShip* CachedFlagship() const { return flagship_; }

    // Every field of the force.
    template <typename Self, typename V> static void Fields(Self& s, V& v) {
        v("Id", s.Id);
        v("Name", s.Name);
        v("Side", s.Side);
        v.Ref("Divisions", s.Divisions);
        v("ComputerCommanded", s.ComputerCommanded);
        v("PlayerSteered", s.PlayerSteered);
        v("Mission", s.Mission);
        v("Kind", s.Kind);
        v("HomeDistance", s.HomeDistance);
        v("TimeToRaiseSteam", s.TimeToRaiseSteam);
        v("RandomTimeToRaiseSteam", s.RandomTimeToRaiseSteam);
        v("AltTimeToRaiseSteam", s.AltTimeToRaiseSteam);
        v("AltRandomTimeToRaiseSteam", s.AltRandomTimeToRaiseSteam);
        v("AlternateWPIndex", s.AlternateWPIndex);
        v("ActivateAlternateOnSighting", s.ActivateAlternateOnSighting);
        v("ActivateOnSighting", s.ActivateOnSighting);
        v("HVU", s.HVU);
        v("ReactionAllowed", s.ReactionAllowed);
        v("StartDate", s.StartDate);
        v("AIControl", s.AIControl);
        v.Ref("MainForce", s.MainForce);
        v("Morale", s.Morale);
        v("InPort", s.InPort);
        v("WithdrawalLevel", s.WithdrawalLevel);
        v("Rallied", s.Rallied);
        v("FlotillaAttack", s.FlotillaAttack);
        v("HasChangedLead", s.HasChangedLead);
        v("TimeToTurnAway", s.TimeToTurnAway);
        v("FlotillaAttackCount", s.FlotillaAttackCount);
        v("StationCounter", s.StationCounter);
        v.Ref("KnownEnemies", s.KnownEnemies);
        v("Objective", s.Objective);
        v("Home", s.Home);
        v("AlternatePoint", s.AlternatePoint);
        v("StartPoint", s.StartPoint);
        v("Waypoints", s.Waypoints);
        // Chosen again by FlagDivision whenever it may have changed (and when it sinks): no
        // reference of its own to clear.
        v("Flagship", s.flagship_);
    }

private:
    TFightingShip* flagship_ = nullptr;
};

} // namespace tarnwake::combat
