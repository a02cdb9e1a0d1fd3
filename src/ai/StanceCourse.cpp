/*
 * Chooses one turn's course, speed, formation and sometimes stance for a division, through a
 * TStanceCourse that SelectStanceCourse builds afresh for each decision. Run works in a fixed
 * order. First come the pre-stance checks (rescue, shyness, objectives, force withdrawal,
 * disengage point, lost lead, transports, heavy enemy, stations); each may steer and end the
 * decision or only rewrite the stance. Next, the current stance's routine picks a course, and
 * rejoining and flooding caps then adjust the result. The steps share start_, force_, the nearest
 * enemy n_ and the main enemy m_, so each depends on the steps before it having run.
 */
#include "ai/StanceCourse.h"

#include "ai/DecisionContext.h"
#include "ai/EnemyKnowledge.h"
#include "ai/ForceOrders.h"
#include "ai/Measures.h"
#include "ai/Navigation.h"
#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "combat/Stations.h"
#include "combat/Visibility.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "engine/BattleState.h"
#include "engine/entities/Objective.h"
#include "engine/entities/Report.h"
#include "engine/phases/ContactReports.h"
#include "engine/phases/Movement.h"
#include "engine/phases/Sighting.h"
#include "map/Geometry.h"
#include "map/Globe.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace tarnwake::ai {

using combat::TDivision;
using combat::TFightingShip;
using designs::TShipType;

namespace {

constexpr int kReverse = 180;
constexpr int kPercent = 100;
// This is the WaypointIndex of a division without a route; FollowLead tests the same value.
constexpr int kNoWaypoint = -1;

// Survivors are picked up while the nearest enemy keeps off: a destroyer beyond 9,000 yards,
// a light cruiser beyond 16,000.
constexpr int kRescueDestroyerYards = 9000;
constexpr int kRescueCruiserYards = 16000;
// Detached ships and damaged divisions shy from a fight.
constexpr int kDetachedHoldPercent = 30;
constexpr int kDetachedIncreasePercent = 50;
constexpr int kLowAmmo = 40;
constexpr int kDamaged = 50;
constexpr int kDamagedShyPercent = 70;
// Aircraft and objectives.
constexpr int kAircraftObjectiveYards = 20000;
constexpr int kObjectiveSearchYards = 30000;
constexpr int kFlyingSeaState = 6;
constexpr int kFlyingWeatherLow = 2;
// Flying needs a sea state under 6 and weather from 2 to 5 inclusive.
constexpr int kFlyingWeatherHigh = 5;
constexpr int kAircraftReportPeriod = 60;
constexpr int kAircraftAngle = 90;
constexpr int kObjectiveAngle = 80;
constexpr int kObjectiveAfterMinutes = 60;
constexpr int kObjectiveAmmoRoll = 40;
constexpr int kObjectiveAmmoBase = 20;
// At this withdrawal level or above, aircraft and objectives are given up and the flag division
// tries for home.
constexpr int kObjectiveWithdrawal = 3;
// Force withdrawal wears the stance down: Random(5) and Random(10) against the level.
constexpr int kWithdrawalRoll = 5;
constexpr int kWithdrawalHoldRoll = 10;
// A disengage point is given up once an enemy comes within 16,000 yards.
constexpr int kDisengagePointEnemyYards = 16000;
// This is the TryCourse angle used for the way to the disengage point.
constexpr int kDisengagePointAngle = 110;
// Attacking transports.
constexpr int kTransportWithdrawal = 1;
constexpr int kTransportDamage = 39;
constexpr int kTransportYards = 2000;
constexpr int kTransportLightPercent = 50;
constexpr int kTransportHeavyPercent = 10;
constexpr int kTransportAngle = 90;
// Scouts slow down on their station.
constexpr int kOnStationYards = 500;
constexpr int kOnStationSlowing = 2;
// Avoiding a heavy enemy.
constexpr int kScoutHeavyYards = 10000;
constexpr int kAnyHeavyYards = 6000;
constexpr int kAnyHeavyPercent = 40;
constexpr int kFarHeavyYards = 16000;
constexpr int kFarHeavyPercent = 50;
constexpr int kAvoidHeavyTurn = 150;
constexpr int kAvoidHeavySpread = 50;
constexpr int kAvoidHeavyAngle = 100;
constexpr int kAvoidHeavySmokePercent = 40;
constexpr int kAvoidHeavySmokeMinutes = 50;
// Shielded: on the far side of the lead flagship from its target.
constexpr int kShieldFromLow = 200;
constexpr int kShieldFromHigh = 355;
constexpr int kShieldToLow = 5;
constexpr int kShieldToHigh = 160;
// Support and screen stations.
constexpr int kStationFreeYards = 16000;
// A support or screen division runs at no less than this while no enemy is within 16,000 yards.
constexpr int kStationMinSpeed = 16;
constexpr int kRecallLeadYards = 15000;
constexpr int kRecallAngle = 90;
constexpr int kStationEnemyYards = 8000;
constexpr int kStationDestroyerEnemyYards = 6000;
constexpr int kBattleSpeed = 18;
constexpr int kQuietSpeed = 12;
constexpr int kQuietEnemyYards = 36000;
constexpr int kAbaftStationYards = 800;
constexpr int kAbaftSupportSlowing = 3;
constexpr int kAbaftScoutSlowing = 2;
constexpr int kFarStationYards = 2000;
constexpr int kStationDash = 10;
constexpr int kStationFastLead = 15;
constexpr int kStationCatchUp = 4;
constexpr int kOnStationCloseYards = 300;
constexpr int kScoutStationYards = 1500;
constexpr int kScoutSearchYards = 2000;
constexpr int kScoutSearchAngle = 90;
constexpr int kScoutDash = 5;
constexpr int kScoutCreep = 1;
constexpr int kStationAngle = 90;
constexpr int kBeam = 90;

// DISENGAGE.
constexpr int kEscapeTurn = 150;
constexpr int kEscapeSpread = 60;
constexpr int kEscapeNightSpread = 30000;
constexpr int kEscapeNightBase = 10000;
constexpr int kEscapeDaySpread = 40000;
// The disengage point lies Random(30000) + 10,000 yards out at night, and Random(40000) + 20,000
// by day.
constexpr int kEscapeDayBase = 20000;
constexpr int kRejoinEnemyYards = 8000;
constexpr int kRejoinDamage = 50;
constexpr int kRejoinAngle = 120;
constexpr int kRejoinSpeedUp = 4;
constexpr int kForceFlagshipAngle = 140;
constexpr int kLeadEnemyYards = 15000;
constexpr int kLeadAngle = 90;
constexpr int kBaseTurn = 20;
constexpr int kBaseExtraTurn = 10;
constexpr int kCoursePercent = 50;
constexpr int kDisengageJitter = 20;
constexpr int kDisengageExecute = 11;
constexpr int kRetreatSlowing = 2;
constexpr int kHomeAngle = 90;
constexpr int kNoEnemyRejoinAngle = 140;

// INCREASE.
constexpr int kAheadOfLeadYards = 2000;
constexpr int kForwardArc = 100;
constexpr int kAftArc = 260;
constexpr int kSimilarCourse = 79;
constexpr int kShadeTurn = 10;
constexpr int kShadeSpread = 10;
constexpr int kOpeningAngle = 90;
constexpr int kDivergeNear = 110;
constexpr int kDivergeFar = 120;
constexpr int kRejoinLeadYards = 3000;
constexpr int kRejoinLeadAngle = 100;
constexpr int kDestroyerRejoinYards = 5000;
constexpr int kDestroyerRejoinAngle = 60;
constexpr int kGunsBearYards = 10000;
constexpr int kGunsBearPercent = 30;
constexpr int kGunsBearTurn = 30;
constexpr int kQuarterFrom = 156;
constexpr int kQuarterTo = 214;
constexpr int kDivergeAngle = 120;
constexpr int kLeadOffAngle = 80;
constexpr int kBeamFrom = 46;
constexpr int kBeamTo = 134;
constexpr int kPortBeamFrom = 226;
constexpr int kPortBeamTo = 314;
constexpr int kBeamCourseDiffers = 19;
constexpr int kBeamAway = 100;
constexpr int kBeamNear = 20;
constexpr int kEndOnDiffers = 44;
constexpr int kEndOnAngle = 110;
constexpr int kEndOnTurn = 45;
constexpr int kEndOnAway = 120;
constexpr int kExecuteTurn = 10;
constexpr int kArcLimit = 10;
constexpr int kTurnTogetherYards = 1000;
constexpr int kNoEnemyIncreaseSpeed = 25;

// HOLD.
constexpr double kLeadSpeedShare = 0.6;
constexpr int kLeadLastShipYards = 8000;
constexpr int kTooCloseNightYards = 2500;
constexpr int kTooCloseYards = 5000;
constexpr int kTooCloseHarmlessYards = 1000;
constexpr int kHoldAway = 100;
constexpr int kHoldAstern = 90;
constexpr int kHoldAsternAngle = 80;
constexpr int kHoldAheadYards = 120000;
constexpr int kHoldJitter = 10;
constexpr int kHoldArcLimit = 15;
constexpr int kAsternSector = 3;

// CLOSE.
constexpr int kCoreFarFromLeadYards = 15000;
constexpr int kReportFactor = 2;
constexpr int kReportNorthAngle = 80;
constexpr int kCoreFollowYards = 30000;
constexpr int kCoreFollowPercent = 70;
constexpr int kLandTargetTurn = 65;
constexpr int kLandTargetPercent = 49;
constexpr int kAheadSector = 1;
constexpr int kSlowCrossTurn = 70;
constexpr int kCrossTurn = 85;
constexpr double kSlowLead = 0.9;
constexpr double kLead = 1.4;

// CLOSE RAPIDLY.
constexpr int kRapidSpeedUp = 2;
constexpr int kRapidRangeYards = 6000;
constexpr int kRapidShortLeadYards = 8000;
constexpr int kRapidExecute = 11;

// AVOID THREAT and AVOID TORPEDO ATTACK.
constexpr int kThreatBaseTurn = 10;
constexpr int kThreatJitter = 10;
constexpr int kThreatSpeed = 33;
constexpr int kTorpedoJitter = 20;
constexpr int kTorpedoSpeed = 30;
constexpr int kTorpedoExecute = 5;
constexpr int kQuarterTurn = 4;

// NOENEMYSIGHTED.
constexpr int kBattleshipCruise = 16;
constexpr int kCruiserCruise = 18;
constexpr int kTransportCruiseMin = 5;
constexpr int kTransportCruiseLess = 4;
constexpr int kOtherCruiseMin = 12;
constexpr int kOtherCruiseLess = 4;
constexpr int kGoHomeDamage = 50;
constexpr int kDetachDamage = 40;
constexpr int kDetachPercent = 19;
constexpr int kWithdrawHomeLevel = 3;
constexpr int kWithdrawHomePercent = 10;
constexpr int kLowAmmoHome = 30;
constexpr int kLeadNearYards = 24000;
constexpr int kPatrolReportYards = 20000;
constexpr int kPatrolReportBase = 20000;
constexpr int kPatrolPercent = 30;
constexpr int kPatrolNearYards = 1500;
constexpr int kPatrolTransportYards = 70000;
constexpr int kPatrolOtherYards = 10000;
constexpr int kPatrolSpeed = 12;
constexpr int kScoutSupportRoll = 5;
constexpr int kScoutSupportStep = 1000;
constexpr int kScoutSupportBase = 4000;
constexpr int kCautiousCombatRoll = 40;
constexpr int kInitialDamage = 40;
constexpr int kMissionSpeedCap = 24;
constexpr int kWithdrawalMax = 9;
constexpr int kStationCruiserYards = 28000;
constexpr int kStationNearYards = 30000;
constexpr int kStationOtherYards = 10000;
constexpr int kStationCounterDegrees = 10;
constexpr int kReportAmmo = 31;
constexpr int kReportDamage = 39;
constexpr int kDestroyerReportYards = 119999;
constexpr int kReportSpeed = 18;
// A report is steered for only over open sea: land this near on the straight way to it (a
// harbour's shore, a headland) would hold the division against the coast. Looked for at
// steps small enough to find a spit of land.
constexpr double kReportWayYards = 30000.0;
constexpr double kReportWayStepYards = 250.0;
// Opportunity takes the force flagship station on rolls above this.
constexpr int kStationPercent = 1;
constexpr int kMixUpPercent = 5;
constexpr int kLockedOpportunityPercent = 30;
constexpr int kNoEnemyMinWithdrawal = 2;

// After the stance.
constexpr int kRejoinCheckYards = 7000;
constexpr int kSupportRejoinYards = 8000;
constexpr int kScoutRejoinYards = 3000;
constexpr int kRejoinAfterAngle = 90;
constexpr int kFloodingNearYards = 10000;
constexpr int kFloodingFarYards = 16000;
constexpr int kFloodingNearSpeed = 15;
constexpr int kFloodingFarSpeed = 10;
constexpr int kFloodingBad = 50;
constexpr int kFloodingSome = 10;
constexpr int kFloodingSlowSpeed = 10;
constexpr int kFloodingFightingSpeed = 14;
constexpr int kFloodingQuietSpeed = 8;
constexpr int kFloodingCalibreMargin = 2;
constexpr int kFloodingCalibreCap = 11;

bool Capital(TShipType type) {
    return designs::TypeIndex(type) <= designs::TypeIndex(TShipType::CA);
}
bool Heavy(TShipType type) {
    return designs::TypeIndex(type) <= designs::TypeIndex(TShipType::B);
}
bool TypeBelow(TShipType a, TShipType b) {
    // True when a's type index comes before b's, the end of the order from which Capital and Heavy
    // count.
    return designs::TypeIndex(a) < designs::TypeIndex(b);
}

// Of two courses, the one nearer to `course`.
int Nearer(int course, int a, int b) {
    // On a tie, `a` wins.
    return map::CourseDifference(course, a) <= map::CourseDifference(course, b) ? a : b;
}
// Of bearing ± turn, the one nearer to `course`.
int EitherSideNearer(int course, int bearing, int turn) {
    // Example: course 10, bearing 100, turn 90 picks 010 over 190.
    return Nearer(course, map::AddBearing(bearing, turn), map::AddBearing(bearing, -turn));
}

bool IsZero(const map::TGeoPos& p) {
    // A default-constructed position is read as 'no point set' for SecondPoint and Objective.
    return p == map::TGeoPos{};
}

// One course decision of one division; see SelectStanceCourse.
class TStanceCourse {
public:
    // flag_ binds to the flagship, so SelectStanceCourse checks that it exists first. start_
    // freezes the division's course, so every later comparison measures change from the course
    // held before this decision.
    TStanceCourse(const TDecisionContext& context, TDivision& division)
        : context_(context), world_(context.World), division_(division),
          flag_(*division.Flagship()), last_(division.RearShip()), start_(division.Course) {}

    void Run();

private:
    // ---- The situation
    int Random(int n) { return world_.Random().Random(n); }
    int Stance() const { return division_.TacticalStance; }
    bool StanceIs(std::initializer_list<int> stances) const {
        return std::find(stances.begin(), stances.end(), Stance()) != stances.end();
    }
    bool RoleIs(std::initializer_list<int> roles) const {
        return std::find(roles.begin(), roles.end(), division_.Role) != roles.end();
    }
    // Above INCREASE and not turning from a torpedo attack: the division means to fight.
    bool Fighting() const {
        // This relies on the order of the stance values: every stance numbered above INCREASE
        // counts, except torpedo avoidance.
        return Stance() > combat::stanceIncrease && Stance() != combat::stanceAvoidTorpedoAttack;
    }
    bool IsType(TShipType type) const { return flag_.ShipType == type; }
    TShipType TypeOf(const TFightingShip& ship) const {
        // Own ships are known by their real type, others by the type EnemyKnowledge believes.
        return ship.Side == flag_.Side ? ship.ShipType : context_.Enemy.Type(ship);
    }
    int Range(const TFightingShip& other) const {
        return world_.SightingPairs.RoundedRange(flag_, other);
    }
    int RangeTo(const map::TGeoPos& p) const {
        return static_cast<int>(map::RangeYards(flag_.Position(), p));
    }
    int BearingTo(const TFightingShip& other) const {
        return world_.SightingPairs.Bearing(flag_, other);
    }
    int BearingTo(const map::TGeoPos& p) const { return map::BearingBetween(flag_.Position(), p); }
    bool OpenSeaTowards(const map::TGeoPos& p) const;
    int Relative(int bearing) const { return map::AddBearing(bearing, -flag_.Course()); }
    bool Night() const { return flag_.LightState == combat::kLightNight; }
    bool Detached() const {
        return division_.DetachedShip || division_.DivisionName.find('*') != std::string::npos;
    }
    bool IndependentOrLocked() const {
        return division_.Role == combat::roleIndependent || division_.LockedAI;
    }
    int Withdrawal() const { return force_ != nullptr ? force_->WithdrawalLevel : 0; }
    int Mission() const { return force_ != nullptr ? force_->Mission : 0; }
    TDivision* Lead() const {
        TDivision* lead = world_.FindDivision(division_.LeadDiv);
        return lead != nullptr && lead->HasShips() ? lead : nullptr;
    }
    TFightingShip* LeadFlag() const { return Lead() != nullptr ? Lead()->Flagship() : nullptr; }
    TFightingShip* ForceFlag() const {
        return force_ != nullptr ? force_->CachedFlagship() : nullptr;
    }
    bool IsForceFlagship() const { return ForceFlag() == &flag_; }
    // The enemy lies beyond `yards`, or there is none.
    bool NBeyond(int yards) const { return n_ == nullptr || Range(*n_) > yards; }
    // The nearest sighted enemy of the flagship's own list, of any kind.
    int NearestSightedRange() const;

    // ---- Giving orders
    void Reason(std::string_view words, const TFightingShip* enemy = nullptr) const {
        context_.Reason(division_, words, enemy);
    }
    // Sets the course (the division's set-course operation turns it short of land).
    void Steer(int course, std::string_view words, const TFightingShip* enemy = nullptr) {
        engine::SetDivisionCourse(world_, division_, course);
        Reason(words, enemy);
    }
    // Sets the course when it differs from the present one by more than `threshold`.
    void Execute(int course, int threshold, std::string_view words,
                 const TFightingShip* enemy = nullptr) {
        // The change is measured from start_, not from any course already steered earlier in this
        // decision.
        if (map::CourseDifference(course, start_) > threshold) {
            Steer(course, words, enemy);
        }
    }
    void ChangeStance(int from, int to, std::string_view words) {
        // Nothing changes unless the stance is `from`, so each call moves at most one step.
        if (Stance() == from) {
            division_.TacticalStance = to;
            Reason(words);
        }
    }
    // A line-ahead formation for a division falling back, and the mark that it does.
    void FallBackFormation() {
        // A search line or screen gives way to line ahead; other formations stay.
        if (division_.Formation == combat::formSearchLine ||
            division_.Formation == combat::formScreen) {
            division_.Formation = combat::formLineAhead;
        }
        division_.RetreatMark = true;
    }
    void LineAhead() {
        division_.Formation = combat::formLineAhead;
        division_.TurnTogether = false;
    }
    // The goal passed through TryCourse; the goal itself when no clear course is found.
    int Tried(int course, int minAngle) const {
        // TryCourse's success is ignored: with no clear course, the goal itself comes back.
        TryCourse(context_, division_, course, minAngle);
        return course;
    }

    // ---- Before the stance; each answers true when it ends the selection.
    void FormationReset();
    bool Rescue();
    void DetachedShyness();
    void AmmunitionAndDamage();
    std::optional<map::TGeoPos> ObjectivePoint() const;
    bool Aircraft();
    bool ObjectivePursuit();
    void ForceWithdrawal();
    void PatrolFormation();
    bool DisengagePoint();
    void LeadLoss();
    bool AttackTransports();
    void ScoutSpeed();
    bool AvoidHeavyEnemy();
    bool Shielded() const;
    bool SupportAndScreenStations();
    bool ScoutStation();
    void SightingCheck();

    // ---- By stance
    TFightingShip* ReferenceEnemy(bool freshNearest) const;
    bool Disengage();
    void DisengageWithoutEnemy();
    bool RejoinOriginal(int angle, int& course);
    void Increase();
    void Hold();
    void Close();
    void CloseRapidly();
    void AvoidThreat();
    void AvoidTorpedoAttack();
    int CruisingSpeed() const;
    void NoEnemySighted();
    bool NoEnemyTasks();
    bool MissionCourse();
    std::optional<int> ForceFlagshipStation();
    std::optional<int> FlagDivisionRoute();
    bool Opportunity();
    void NoEnemyAfterwards(bool courseChosen);

    // ---- After the stance
    void RejoinStation();
    void FloodingCaps();

    const TDecisionContext& context_;
    engine::TBattleState& world_;
    TDivision& division_;
    TFightingShip& flag_;
    // The division's rear ship; it is tested for null before use.
    TFightingShip* last_;
    // Set at the start of Run; when it is null, the decision ends before any stance step.
    combat::TForce* force_ = nullptr;
    const int start_; // C: the ordered course before this decision
    // The main enemy set by SightingCheck; it stays null before that step.
    TFightingShip* m_ = nullptr;
    // The flagship's nearest enemy as of Run, taken before PatrolFormation; stance routines may
    // search afresh instead.
    TFightingShip* n_ = nullptr;
    // Whether a NOENEMYSIGHTED rule chose a course: a course due north is a course too.
    bool noEnemyCourse_ = false;
};

int TStanceCourse::NearestSightedRange() const {
    const TFightingShip* nearest = NearestEnemy(context_, flag_);
    // kUnlimitedRange stands for 'no enemy sighted', so range tests such as Rescue's pass.
    return nearest != nullptr ? Range(*nearest) : kUnlimitedRange;
}

void TStanceCourse::Run() {
    // The steps up to ForceWithdrawal run even for a division without a force; the warning below
    // stops the rest.
    force_ = world_.FindForce(division_.Force);
    FormationReset();
    if (Rescue()) {
        return;
    }
    if (Detached()) {
        DetachedShyness();
    }
    AmmunitionAndDamage();
    if (Aircraft() || ObjectivePursuit()) {
        return;
    }
    ForceWithdrawal();
    if (force_ == nullptr) {
        world_.Messages().Warn("Warning! " + division_.DivisionName + " has no force!");
        return;
    }
    // The nearest enemy is taken once, for every division, before the steps that read it.
    n_ = NearestEnemy(context_, flag_);
    PatrolFormation();
    if (DisengagePoint()) {
        return;
    }
    LeadLoss();
    if (AttackTransports()) {
        return;
    }
    ScoutSpeed();
    if (AvoidHeavyEnemy() || SupportAndScreenStations() || ScoutStation()) {
        return;
    }
    SightingCheck();
    // The retreat mark is cleared for every stance but DISENGAGE, so a division keeps it only
    // while it is disengaging.
    if (Stance() != combat::stanceDisengage) {
        division_.RetreatMark = false;
    }
    bool ended = false;
    // Any stance value not listed, NOENEMYSIGHTED included, takes the quiet-sea rules.
    switch (Stance()) {
    case combat::stanceDisengage:
        ended = Disengage();
        break;
    case combat::stanceIncrease:
        Increase();
        break;
    case combat::stanceHold:
        Hold();
        break;
    case combat::stanceClose:
        Close();
        break;
    case combat::stanceCloseRapidly:
        CloseRapidly();
        break;
    case combat::stanceAvoidThreat:
        AvoidThreat();
        break;
    case combat::stanceAvoidTorpedoAttack:
        AvoidTorpedoAttack();
        break;
    default:
        NoEnemySighted();
        break;
    }
    // Disengage answers true only when a force flagship makes for a main force that has no
    // flagship; the rejoin and flooding steps are then skipped.
    if (ended) {
        return;
    }
    RejoinStation();
    FloodingCaps();
}

// ---- Before the stance

void TStanceCourse::FormationReset() {
    // Core divisions always re-form line ahead; a support division that sights nothing does so on
    // a roll under 20 out of 100.
    if (division_.Role == combat::roleCore) {
        LineAhead();
    } else if (division_.Role == combat::roleSupport && flag_.Sighted.empty() &&
               Random(kPercent) < 20) {
        LineAhead();
    }
}

bool TStanceCourse::Rescue() {
    // The target is looked up among sunk ships; when none is found, there is no rescue.
    TFightingShip* target = world_.FindSunkShip(division_.RescueTarget);
    if (target == nullptr) {
        return false;
    }
    const int nearest = NearestSightedRange();
    // Only destroyers with no enemy within 9,000 yards, and light cruisers with none within
    // 16,000, keep on; every other type drops the rescue the first time it is checked.
    const bool keepOn = (IsType(TShipType::DD) && nearest > kRescueDestroyerYards) ||
                        (IsType(TShipType::CL) && nearest > kRescueCruiserYards);
    if (!keepOn) {
        // Dropping the rescue frees the wreck for another rescuer and lets the rest of the
        // decision run.
        target->BeingRescued = false;
        division_.RescueTarget = {};
        return false;
    }
    Steer(BearingTo(*target), " selects course on rescue survivors - " + target->Name);
    return true;
}

void TStanceCourse::DetachedShyness() {
    const bool light = IsType(TShipType::CL) || IsType(TShipType::DD);
    // Light ships always fall from CLOSE or CLOSE RAPIDLY to HOLD; others do so on a roll under
    // 30.
    if (StanceIs({combat::stanceClose, combat::stanceCloseRapidly}) &&
        (light || Random(kPercent) < kDetachedHoldPercent)) {
        division_.TacticalStance = combat::stanceHold;
        Reason(" - detached ship modifies CLOSE stance to HOLD.");
    }
    // A light ship in HOLD, including one just moved there, goes on to INCREASE on a roll under
    // 50.
    if (light && Stance() == combat::stanceHold && Random(kPercent) < kDetachedIncreasePercent) {
        ChangeStance(combat::stanceHold, combat::stanceIncrease,
                     " - detached ship modifies HOLD stance to INCREASE.");
    }
}

void TStanceCourse::AmmunitionAndDamage() {
    // The rule acts only with ammunition under 40 or damage over 50. Each of the two rolls under
    // 70 moves the stance one step, so a CLOSE division reaches INCREASE in one call when both
    // succeed.
    if (AmmoLevel(division_) >= kLowAmmo && DamageLevel(division_) <= kDamaged) {
        return;
    }
    if (StanceIs({combat::stanceClose, combat::stanceCloseRapidly}) &&
        Random(kPercent) < kDamagedShyPercent) {
        division_.TacticalStance = combat::stanceHold;
        Reason(" - low on ammo or damaged modifies CLOSE stance to HOLD.");
    }
    if (Stance() == combat::stanceHold && Random(kPercent) < kDamagedShyPercent) {
        ChangeStance(combat::stanceHold, combat::stanceIncrease,
                     " - low on ammo or damaged modifies HOLD stance to INCREASE.");
    }
}

std::optional<map::TGeoPos> TStanceCourse::ObjectivePoint() const {
    for (const auto& objective : world_.Objectives) {
        // Objectives are skipped when they are not reach goals, are accomplished, belong to the
        // other side, are tied to another force, or do not match the flagship's type.
        if (objective->Goal != engine::goalReach ||
            objective->Status == engine::kObjectiveAccomplished ||
            objective->Side != division_.Side ||
            (objective->Force && objective->Force != force_->Id) ||
            !objective->Matches(flag_.ShipType)) {
            continue;
        }
        const combat::TForce* pursuer = world_.FindForce(objective->Force);
        // An objective whose force is not found, or has no waypoints, is taken at any range; one
        // that a routed force pursues is taken only within 30,000 yards.
        const bool noRoute = pursuer == nullptr || pursuer->Waypoints.empty();
        if (noRoute || RangeTo(objective->Location) < kObjectiveSearchYards) {
            return objective->Location;
        }
    }
    return std::nullopt;
}

bool TStanceCourse::Aircraft() {
    // Only an AV flagship that means to fight, under withdrawal level 3 and not detached, flies
    // for an objective under 20,000 yards.
    if (!IsType(TShipType::AV) || !Fighting() || Withdrawal() >= kObjectiveWithdrawal ||
        Detached()) {
        return false;
    }
    const std::optional<map::TGeoPos> point = ObjectivePoint();
    if (!point || RangeTo(*point) >= kAircraftObjectiveYards) {
        return false;
    }
    const bool flyingWeather = world_.Environment.SeaState < kFlyingSeaState &&
                               world_.Environment.Weather >= kFlyingWeatherLow &&
                               world_.Environment.Weather <= kFlyingWeatherHigh;
    // Darkness is judged at the objective, not at the ship.
    const bool night = combat::LightCondition(*point, world_.Clock) == combat::kLightNight;
    if (flyingWeather && !night) {
        Steer(Tried(BearingTo(*point), kAircraftAngle), " to reach objective ");
        return true;
    }
    // A report goes to the player's log once per hour of elapsed time; it names darkness when the
    // weather would allow flying, and weather otherwise.
    if (world_.TimeElapsed % kAircraftReportPeriod == 0 && division_.Side == world_.PlayerSide) {
        world_.Log.AddLogLine(
            "4 " + flag_.Name +
                (flyingWeather ? " reports that it is too dark to launch aircraft!"
                               : " reports that weather does not permit flying operations!"),
            &flag_);
    }
    // Not steering lets the rest of the decision run.
    return false;
}

bool TStanceCourse::ObjectivePursuit() {
    // Objectives are pursued only after the first hour, and only by a computer-controlled force's
    // divisions that are not patrols, mean to fight and stand under withdrawal level 3.
    if (IsType(TShipType::AV) || world_.TimeElapsed <= kObjectiveAfterMinutes ||
        force_ == nullptr || !UnderComputerControl(*force_) ||
        division_.Role == combat::rolePatrol || !Fighting() ||
        Withdrawal() >= kObjectiveWithdrawal) {
        return false;
    }
    // Ammunition must beat 20 plus Random(40), so a fuller magazine goes more often; detached or
    // closing divisions stay with the fight.
    if (AmmoLevel(division_) <= Random(kObjectiveAmmoRoll) + kObjectiveAmmoBase || Detached() ||
        division_.Closing) {
        return false;
    }
    const std::optional<map::TGeoPos> point = ObjectivePoint();
    if (!point) {
        return false;
    }
    Steer(Tried(BearingTo(*point), kObjectiveAngle), " to reach objective ");
    return true;
}

void TStanceCourse::ForceWithdrawal() {
    // Only independent or locked divisions feel the force's withdrawal level.
    if (!IndependentOrLocked() || force_ == nullptr) {
        return;
    }
    // The first roll moves CLOSE RAPIDLY or CLOSE to HOLD, or HOLD to INCREASE. The second, wider
    // roll can move HOLD on to INCREASE in the same call, so a higher level wears the stance down
    // faster.
    const int w = Withdrawal();
    const std::string level = std::to_string(w);
    if (Random(kWithdrawalRoll) < w) {
        if (Stance() == combat::stanceCloseRapidly) {
            ChangeStance(combat::stanceCloseRapidly, combat::stanceHold,
                         " changes CloseRapidly to Hold on Force Withdraw = " + level);
        } else if (Stance() == combat::stanceClose) {
            ChangeStance(combat::stanceClose, combat::stanceHold,
                         " changes Close to Hold on Force Withdraw = " + level);
        } else {
            ChangeStance(combat::stanceHold, combat::stanceIncrease,
                         " changes Hold to Increase on Force Withdraw = " + level);
        }
    }
    if (Stance() == combat::stanceHold && Random(kWithdrawalHoldRoll) < w) {
        ChangeStance(combat::stanceHold, combat::stanceIncrease,
                     " changes Hold to Increase on Force Withdraw = " + level);
    }
}

void TStanceCourse::PatrolFormation() {
    if (division_.Role != combat::rolePatrol) {
        return;
    }
    // With a main enemy a patrol forms line ahead; without one, heavy types keep their formation
    // and the others spread into a search line.
    if (context_.Enemy.MainEnemy(flag_) != nullptr) {
        division_.Formation = combat::formLineAhead;
    } else if (!Heavy(flag_.ShipType)) {
        division_.Formation = combat::formSearchLine;
    }
}

bool TStanceCourse::DisengagePoint() {
    // Disengage sets SecondPoint when it finds a land-free escape; an unset point means no
    // disengage is under way.
    if (IsZero(division_.SecondPoint)) {
        return false;
    }
    // An enemy within 16,000 yards cancels the point, and the stance routine chooses afresh.
    if (n_ != nullptr && Range(*n_) <= kDisengagePointEnemyYards) {
        division_.SecondPoint = {};
        return false;
    }
    int course = BearingTo(division_.SecondPoint);
    if (TryCourse(context_, division_, course, kDisengagePointAngle)) {
        Steer(course, " on Disengage - disengage objective");
        return true;
    }
    // No clear way to the point also cancels it.
    division_.SecondPoint = {};
    return false;
}

void TStanceCourse::LeadLoss() {
    // Roles that depend on a lead become independent, and forget the lead, once it is gone or
    // empty.
    if (RoleIs({combat::roleCore, combat::roleSupport, combat::roleScout, combat::roleScreen}) &&
        Lead() == nullptr) {
        division_.Role = combat::roleIndependent;
        division_.LeadDiv = {};
    }
    if (const TDivision* target = world_.FindDivision(division_.TargetDivision);
        target != nullptr && !target->HasShips()) {
        division_.TargetDivision = {};
    }
}

bool TStanceCourse::AttackTransports() {
    // Needs a nearest enemy, a BC, CA, CL or DD flagship, withdrawal at most 1, damage at most 39
    // and a fighting stance; a nearest enemy whose type index comes before CL's rules the attack
    // out.
    if (n_ == nullptr ||
        !designs::IsOneOf(flag_.ShipType,
                          {TShipType::BC, TShipType::CA, TShipType::CL, TShipType::DD}) ||
        Withdrawal() > kTransportWithdrawal || DamageLevel(division_) > kTransportDamage ||
        TypeBelow(TypeOf(*n_), TShipType::CL) || !Fighting()) {
        return false;
    }
    const TFightingShip* main = context_.Enemy.MainEnemy(flag_);
    // A main enemy believed to be a BB or BC holds the division to that enemy.
    if (main != nullptr && designs::IsOneOf(TypeOf(*main), {TShipType::BB, TShipType::BC})) {
        return false;
    }
    const TFightingShip* transport = NearestEnemy(context_, flag_, {TShipType::TR});
    // A transport within 2,000 yards is left to the stance routine.
    if (transport == nullptr || Range(*transport) <= kTransportYards) {
        return false;
    }
    const bool light = IsType(TShipType::CL) || IsType(TShipType::DD);
    // Light ships take the chance on a roll under 50, others under 10.
    if (Random(kPercent) >= (light ? kTransportLightPercent : kTransportHeavyPercent)) {
        return false;
    }
    Steer(Tried(BearingTo(*transport), kTransportAngle), " on Attck Transports");
    return true;
}

void TStanceCourse::ScoutSpeed() {
    if (division_.Role != combat::roleScout || Lead() == nullptr) {
        return;
    }
    // Scouts match the lead's speed and shed 2 within 500 yards of their scouting point; later
    // steps may override this.
    division_.Speed = Lead()->Speed;
    const std::optional<map::TGeoPos> station = combat::ScoutPoint(division_, Lead(), world_);
    if (station && RangeTo(*station) < kOnStationYards) {
        division_.Speed -= kOnStationSlowing;
    }
}

bool TStanceCourse::Shielded() const {
    const TFightingShip* leadFlag = LeadFlag();
    // A division that is not a CL, or has no lead flagship, counts as shielded, so only a CL can
    // be driven off by this test. A lead flagship with no main-battery target shields nobody.
    if (!IsType(TShipType::CL) || leadFlag == nullptr) {
        return true;
    }
    const TFightingShip* target = world_.TargetOf(*leadFlag, combat::batteryMain);
    if (target == nullptr) {
        return false;
    }
    const int toTarget = world_.SightingPairs.Bearing(*leadFlag, *target);
    const int toUs = world_.SightingPairs.Bearing(*leadFlag, flag_);
    // Both values are true bearings from the lead flagship. With the target at 180 or less, the
    // division must bear 200..355 from it; otherwise it must bear 5..160. Example: target at 090,
    // division at 270: shielded.
    return toTarget <= kReverse ? toUs >= kShieldFromLow && toUs <= kShieldFromHigh
                                : toUs >= kShieldToLow && toUs <= kShieldToHigh;
}

bool TStanceCourse::AvoidHeavyEnemy() {
    // Only CL or AMC divisions that are not core and not closing shy away from a BB, BC, B or CA.
    if (!(IsType(TShipType::CL) || IsType(TShipType::AMC)) || division_.Role == combat::roleCore ||
        division_.Closing) {
        return false;
    }
    TFightingShip* heavy =
        NearestEnemy(context_, flag_, {TShipType::BB, TShipType::BC, TShipType::B, TShipType::CA});
    if (heavy == nullptr) {
        return false;
    }
    const int range = Range(*heavy);
    const bool scout = division_.Role == combat::roleScout;
    const auto canFight = [&] { return context_.Enemy.CanFight(*heavy); };
    // Near: a scout within 10,000 yards, unshielded, facing an enemy able to fight; or any such
    // division within 6,000 yards on a roll under 40. CanFight is asked only after the cheaper
    // tests pass.
    bool near = scout && range < kScoutHeavyYards && !Shielded() && canFight();
    if (!near && range < kAnyHeavyYards) {
        near = Random(kPercent) < kAnyHeavyPercent;
    }
    bool far = false;
    // Far: a scout or patrol within 16,000 yards, on a roll under 50 and unshielded, no farther
    // from the heavy ship than its lead flagship is (or with no lead), facing an enemy able to
    // fight.
    if (!near && (scout || division_.Role == combat::rolePatrol) && range < kFarHeavyYards &&
        Random(kPercent) < kFarHeavyPercent && !Shielded()) {
        const TFightingShip* leadFlag = LeadFlag();
        const bool notFarther =
            leadFlag == nullptr || range <= world_.SightingPairs.RoundedRange(*leadFlag, *heavy);
        far = notFarther && canFight();
    }
    if (!near && !far) {
        return false;
    }
    // A turn of 150 plus Random(50) degrees from his bearing heads the division away and off to
    // one side; TryCourse then looks for a clear way near that heading.
    const int away =
        map::AddBearing(BearingTo(*heavy), Random(kAvoidHeavySpread) + kAvoidHeavyTurn);
    const int course = Tried(away, kAvoidHeavyAngle);
    // A near escape in line ahead turns together, and every escape runs at the division's
    // FastestSpeed.
    if (near && division_.Formation == combat::formLineAhead) {
        division_.TurnTogether = true;
    }
    division_.Speed = division_.FastestSpeed();
    // The smoke lasts 50 minutes on every ship.
    if (near && Random(kPercent) < kAvoidHeavySmokePercent) {
        for (TFightingShip* ship : division_.Ships) {
            ship->SmokeMinutes = kAvoidHeavySmokeMinutes;
        }
    }
    Steer(course, " to avoid heavy enemy ", heavy);
    return true;
}

bool TStanceCourse::SupportAndScreenStations() {
    TDivision* lead = Lead();
    // Support and screen divisions with a lead keep station only in HOLD, CLOSE, both avoidance
    // stances and NOENEMYSIGHTED.
    if (!RoleIs({combat::roleSupport, combat::roleScreen}) || lead == nullptr ||
        !StanceIs({combat::stanceHold, combat::stanceClose, combat::stanceAvoidThreat,
                   combat::stanceAvoidTorpedoAttack, combat::stanceNoEnemySighted})) {
        return false;
    }
    const TFightingShip& leadFlag = *lead->Flagship();
    if (NBeyond(kStationFreeYards)) {
        // With no enemy within 16,000 yards the speed is at least 16, and at least the lead's.
        division_.Speed = std::max(lead->Speed, kStationMinSpeed);
    }
    // More than 15,000 yards from the lead flagship and over 90 degrees off the lead's course, the
    // division is recalled when a clear way exists; otherwise it goes on to keep station.
    if (Range(leadFlag) > kRecallLeadYards &&
        map::CourseDifference(division_.Course, lead->Course) > kRecallAngle) {
        int course = BearingTo(leadFlag);
        if (TryCourse(context_, division_, course, kRecallAngle)) {
            Steer(course, "on RECALL TO LEAD - " + lead->DivisionName);
            return true;
        }
    }
    const int enemyYards = IsType(TShipType::DD) ? kStationDestroyerEnemyYards : kStationEnemyYards;
    // An enemy within 6,000 yards of a destroyer, or 8,000 of other types, leaves the course to
    // the stance routine.
    if (!NBeyond(enemyYards)) {
        return false;
    }
    const std::optional<map::TGeoPos> station = division_.Role == combat::roleSupport
                                                    ? combat::SupportPoint(division_, *lead, world_)
                                                    : combat::ScreenPoint(division_, *lead, world_);
    if (!station) {
        return false;
    }
    if (division_.Role == combat::roleScreen) {
        division_.Formation = combat::formScreen;
    }
    const int toStation = RangeTo(*station);
    // Station speed starts from the lead's, less 2 within 500 yards.
    division_.Speed = lead->Speed - (toStation < kOnStationYards ? kOnStationSlowing : 0);
    const bool bigEnemyKnown =
        static_cast<bool>(world_.Sides[static_cast<std::size_t>(division_.Side)].ImportantEnemy);
    // When the side knows an important enemy, a slower division is raised to 12 if the nearest
    // enemy is beyond 36,000 yards or absent, and to 18 otherwise.
    if (bigEnemyKnown && division_.Speed < kBattleSpeed) {
        division_.Speed = NBeyond(kQuietEnemyYards) ? kQuietSpeed : kBattleSpeed;
    }
    const int relative = Relative(BearingTo(*station));
    const bool abaft = relative > kBeam && relative < 360 - kBeam;
    // With the station abaft the beam and under 800 yards off, the division drops back at the
    // lead's speed less 3 without steering, and the stance routine picks the course.
    if (abaft && toStation < kAbaftStationYards) {
        division_.Speed = lead->Speed - kAbaftSupportSlowing;
        return false;
    }
    // Within 500 yards the stance routine keeps the course, unless the lead is disengaging or
    // increasing; then the division steers on to stay with it.
    if (toStation <= kOnStationYards && !(lead->TacticalStance == combat::stanceDisengage ||
                                          lead->TacticalStance == combat::stanceIncrease)) {
        return false;
    }
    // Speeds: 2,000 yards or more gives lead + 10; under 300 (reachable only when the lead
    // disengages or increases) gives lead - 2; a lead at 15 or more is matched; otherwise the
    // median speed is used, capped at the lead flagship's current speed + 4.
    if (toStation >= kFarStationYards) {
        division_.Speed = lead->Speed + kStationDash;
    } else if (toStation < kOnStationCloseYards) {
        division_.Speed = lead->Speed - kOnStationSlowing;
    } else if (lead->Speed >= kStationFastLead) {
        division_.Speed = lead->Speed;
    } else {
        division_.Speed =
            std::min(division_.MedianSpeed(), leadFlag.CurrentSpeed + kStationCatchUp);
    }
    Steer(BearingTo(*station), "on GOTO SUPPORT/SCREEN POINT - " + lead->DivisionName);
    return true;
}

bool TStanceCourse::ScoutStation() {
    TDivision* lead = Lead();
    // A scout with a lead, no enemy within 8,000 yards, and a stance other than disengaging or
    // avoiding makes for its scouting point.
    if (division_.Role != combat::roleScout || lead == nullptr || !NBeyond(kStationEnemyYards) ||
        StanceIs({combat::stanceDisengage, combat::stanceAvoidThreat,
                  combat::stanceAvoidTorpedoAttack})) {
        return false;
    }
    const std::optional<map::TGeoPos> station = combat::ScoutPoint(division_, lead, world_);
    if (!station) {
        return false;
    }
    const int toStation = RangeTo(*station);
    // This is the same 12-or-18 floor as for support stations, but it applies whether or not an
    // important enemy is known.
    if (division_.Speed < kBattleSpeed) {
        division_.Speed = NBeyond(kQuietEnemyYards) ? kQuietSpeed : kBattleSpeed;
    }
    const int relative = Relative(BearingTo(*station));
    const bool abaft = relative > kBeam && relative < 360 - kBeam;
    // Abaft the beam and under 800 yards, the scout drops back at the lead's speed less 2 and
    // leaves the course alone; within 1,500 yards it counts as on station.
    if (abaft && toStation < kAbaftStationYards) {
        division_.Speed = lead->Speed - kAbaftScoutSlowing;
        return false;
    }
    if (toStation <= kScoutStationYards) {
        return false;
    }
    // A land-free heading within 90 degrees of the station bearing is looked for at 2,000 yards;
    // with none found, the TryCourse goal is due north.
    const std::optional<int> free =
        FreeCourseNear(context_, flag_, kScoutSearchYards, kScoutSearchAngle, BearingTo(*station));
    int course = free.value_or(0);
    TryCourse(context_, division_, course, kStationAngle);
    // Speed is lead + 5 from 2,000 yards out, lead + 1 nearer.
    division_.Speed = lead->Speed + (toStation >= kFarStationYards ? kScoutDash : kScoutCreep);
    Steer(course, "on GOTO SCOUT POINT 1 - " + lead->DivisionName);
    return true;
}

void TStanceCourse::SightingCheck() {
    // m_ is set here, after the pre-stance steps, and ReferenceEnemy reads it in every stance
    // routine.
    m_ = context_.Enemy.MainEnemy(flag_);
    TFightingShip* enemy = m_;
    if (m_ != nullptr) {
        if (Stance() == combat::stanceClose) {
            // In CLOSE, a minefield one third of the way to the main enemy turns the stance to
            // INCREASE.
            const map::TGeoPos third =
                map::MovePoint(flag_.Position(), BearingTo(*m_), Range(*m_) / 3.0);
            if (world_.Chart.MinefieldBlocks(third, flag_.Side)) {
                ChangeStance(combat::stanceClose, combat::stanceIncrease,
                             " changes CLOSE to INCREASE on minefield ahead");
            }
        }
    } else {
        enemy = NearestEnemy(context_, flag_);
        // The stance becomes NOENEMYSIGHTED only when the nearest-enemy search finds nothing and
        // neither the flagship nor the rear ship sights anything.
        if (enemy == nullptr && flag_.Sighted.empty() &&
            (last_ == nullptr || last_->Sighted.empty())) {
            division_.TacticalStance = combat::stanceNoEnemySighted;
            Reason(" changes to NOENEMYSIGHTED on no enemy in sight!");
        }
    }
    if (division_.Role == combat::roleCore) {
        division_.Formation = combat::formLineAhead;
    }
    // Any enemy found in sight puts a NOENEMYSIGHTED division back in HOLD.
    if (enemy != nullptr) {
        ChangeStance(combat::stanceNoEnemySighted, combat::stanceHold,
                     " changes NOENEMYSIGHTED to HOLD as enemy is in sight!");
    }
}

// ---- By stance

TFightingShip* TStanceCourse::ReferenceEnemy(bool freshNearest) const {
    // The main enemy comes first, then the flagship of the target division if it still has ships,
    // then the nearest enemy, either freshly searched or n_ as taken in Run.
    if (m_ != nullptr) {
        return m_;
    }
    if (const TDivision* target = world_.FindDivision(division_.TargetDivision);
        target != nullptr && target->HasShips()) {
        return target->Flagship();
    }
    return freshNearest ? NearestEnemy(context_, flag_) : n_;
}

bool TStanceCourse::RejoinOriginal(int angle, int& course) {
    TDivision* initial = world_.FindDivision(flag_.InitialDivision);
    // A detached, unlocked ship under 50 damage rejoins the division it started in, provided that
    // division still exists, is another division and has ships.
    if (!division_.DetachedShip || division_.LockedAI || initial == nullptr ||
        initial == &division_ || !initial->HasShips() || DamageLevel(division_) >= kRejoinDamage) {
        return false;
    }
    const TFightingShip& initialFlag = *initial->Flagship();
    if (initialFlag.IsSinkingOrSunk()) {
        return false;
    }
    map::TGeoPos base;
    std::string title;
    // Where a friendly base is known, rejoining is taken only when the original division lies
    // strictly nearer that base than this one does; with no base known, it is always taken.
    if (world_.NearestBase(flag_, base, title) &&
        map::RangeYards(initialFlag.Position(), base) >= RangeTo(base)) {
        return false;
    }
    // Speed is the original division's plus 4, to catch up; the caller's course is written only
    // when the answer is true.
    course = Tried(BearingTo(initialFlag), angle);
    division_.Speed = initial->Speed + kRejoinSpeedUp;
    return true;
}

bool TStanceCourse::Disengage() {
    // Speed starts at the median; the branches below may override it.
    division_.Speed = division_.MedianSpeed();
    TFightingShip* e = ReferenceEnemy(true);
    if (e == nullptr) {
        DisengageWithoutEnemy();
        return false;
    }
    const int bearing = BearingTo(*e);
    // The escape heading turns 150 plus Random(60) degrees from the enemy bearing; g is how far
    // away the disengage point would be laid.
    int escape = map::AddBearing(bearing, Random(kEscapeSpread) + kEscapeTurn);
    const int g = Night() ? Random(kEscapeNightSpread) + kEscapeNightBase
                          : Random(kEscapeDaySpread) + kEscapeDayBase;
    const int range = Range(*e);
    int course = 0;
    std::string words;
    const TFightingShip* named = nullptr;
    TDivision* lead = Lead();
    const TFightingShip* forceFlag = ForceFlag();
    // The branches, in order: with the enemy beyond 8,000 yards, rejoin the original division, or,
    // for an independent division, make for the force flagship; go to the lead; make for the main
    // force as force flagship; lay a disengage point along a land-free escape; try for home; or
    // run straight away.
    if (range > kRejoinEnemyYards && RejoinOriginal(kRejoinAngle, course)) {
        words = "on DISENGAGE stance - Rejoin original division ";
    } else if (division_.Role == combat::roleIndependent && !IsForceFlagship() &&
               forceFlag != nullptr && range > kRejoinEnemyYards) {
        course = Tried(BearingTo(*forceFlag), kForceFlagshipAngle);
        FallBackFormation();
        words = "on DISENGAGE stance - Go to force flagship";
    } else if (RoleIs({combat::roleCore, combat::roleSupport}) && lead != nullptr &&
               !((TypeBelow(TypeOf(*e), flag_.ShipType) || range < kRejoinEnemyYards) &&
                 range <= kLeadEnemyYards)) {
        // This branch is reached when the enemy is beyond 15,000 yards, or within that range but
        // neither within 8,000 yards nor earlier than us in the type order.
        course = Tried(BearingTo(*lead->Flagship()), kLeadAngle);
        FallBackFormation();
        words = "on DISENGAGE stance - Go to lead";
    } else if (division_.Role == combat::roleIndependent && IsForceFlagship() &&
               world_.FindForce(force_->MainForce) != nullptr) {
        const TFightingShip* mainFlag = world_.FindForce(force_->MainForce)->CachedFlagship();
        if (mainFlag == nullptr) {
            // A main force without a flagship ends the decision with no course change.
            return true;
        }
        course = Tried(BearingTo(*mainFlag), kLeadAngle);
        FallBackFormation();
        words = "on DISENGAGE stance - Go to main force ";
    } else if (IsFreeOfLandInDirection(context_, flag_, g, 0, escape)) {
        // The escape is nudged 20 degrees toward the nearest friendly base, and 10 more on a roll
        // under 50. DisengagePoint steers for the point laid g yards along it on later turns.
        escape = AdjustAngleTowardsFriendlyBase(context_, division_, escape, kBaseTurn);
        if (Random(kPercent) < kCoursePercent) {
            escape = AdjustAngleTowardsFriendlyBase(context_, division_, escape, kBaseExtraTurn);
        }
        division_.SecondPoint = map::MovePoint(flag_.Position(), escape, g);
        course = escape;
        words = " on DISENGAGE stance - Is Free Of Land In Direction, Setting DO";
    } else if (int home = start_; TryForHome(context_, division_, home)) {
        course = home;
        FallBackFormation();
        words = " on DISENGAGE stance - try for Home";
    } else {
        // Straight away from the enemy; when even that does not open the range (he chases on
        // the same course), it is still the course that keeps him longest astern.
        course = map::AddBearing(bearing, kReverse);
        words = " on DISENGAGE stance. Enemy ship: ";
        named = e;
    }
    // A jitter of Random(20) - Random(20) spreads the turn, and the division turns together; only
    // a change of 11 degrees or more from start_ is steered.
    course = map::AddBearing(course, Random(kDisengageJitter) - Random(kDisengageJitter));
    division_.TurnTogether = true;
    if (map::CourseDifference(course, start_) >= kDisengageExecute) {
        Steer(course, words, named);
        Reason(" execute course " + std::to_string(course));
    }
    // Only the main-force branch above ends the decision.
    return false;
}

void TStanceCourse::DisengageWithoutEnemy() {
    const int median = division_.MedianSpeed();
    // force_ is set here, since Run returns earlier without it.
    int course = BearingTo(force_->Home);
    std::string words = "on DISENGAGE - Try for home";
    const combat::TForce* mainForce = world_.FindForce(force_->MainForce);
    const TFightingShip* mainFlag = mainForce != nullptr ? mainForce->CachedFlagship() : nullptr;
    map::TGeoPos base;
    std::string title;
    // RejoinOriginal sets its own speed; the other branches run at the median speed less 2.
    if (RejoinOriginal(kNoEnemyRejoinAngle, course)) {
        words = "on DISENGAGE stance - Rejoin original division ";
    } else if (mainFlag != nullptr && mainFlag != &flag_) {
        course = BearingTo(*mainFlag);
        division_.Speed = median - kRetreatSlowing;
        words = "on DISENGAGE - Go to main force ";
    } else if (division_.HasBeenHome && world_.NearestBase(flag_, base, title)) {
        // A base is tried only after the division has been home once.
        course = BearingTo(base);
        division_.Speed = median - kRetreatSlowing;
        words = "on DISENGAGE - Try for nearest friendly base ";
    } else {
        // When nothing else applies, the force's home bearing goes through TryCourse at 90
        // degrees, and it is steered even when no clear course is found.
        course = Tried(course, kHomeAngle);
        division_.Speed = median - kRetreatSlowing;
    }
    Steer(course, words);
}

void TStanceCourse::Increase() {
    TFightingShip* e = ReferenceEnemy(false);
    if (e == nullptr) {
        // With no enemy at all, the division makes for its next waypoint at its median speed,
        // capped at 25.
        division_.Speed = std::min(division_.MedianSpeed(), kNoEnemyIncreaseSpeed);
        const TWaypointCourse next =
            NextWaypointCourse(context_, *force_, division_.WaypointIndex, flag_);
        Steer(next.Course, " No enemy ship on increase - execute course " + next.Reason);
        return;
    }
    const int c = start_;
    const int b = BearingTo(*e);
    const int a = Relative(b);
    const int enemyCourse = context_.Enemy.Course(*e);
    // d is the fallback diverging goal, used only if the choice below reaches TryCourse.
    int d = c;
    // With the enemy ahead (relative under 100) or on the after side (over 260), on a course
    // within 79 degrees of ours, the division shades 10 plus Random(10) degrees off his course: to
    // port when he is ahead, to starboard otherwise.
    if ((a < kForwardArc || a > kAftArc) &&
        map::CourseDifference(flag_.Course(), enemyCourse) <= kSimilarCourse && a != 0) {
        d = a < kForwardArc ? map::AddBearing(enemyCourse, -kShadeTurn - Random(kShadeSpread))
                            : map::AddBearing(enemyCourse, kShadeTurn + Random(kShadeSpread));
    } else if (map::CourseDifference(d, b) > kOpeningAngle) {
        // Already more than 90 degrees off the enemy bearing, d becomes the first of b+110, b+120,
        // b-110, b-120 that CoursesDiverge accepts; if none does, d stays at c.
        for (const int turn : {kDivergeNear, kDivergeFar, -kDivergeNear, -kDivergeFar}) {
            if (CoursesDiverge(context_, flag_, *e, map::AddBearing(b, turn))) {
                d = map::AddBearing(b, turn);
                break;
            }
        }
    } else {
        // Otherwise d is 110 degrees off the bearing, on the side SignedTurn gives; a zero signed
        // turn leaves d at c.
        const int signed_ = map::SignedTurn(d, b);
        if (signed_ > 0) {
            d = map::AddBearing(b, kDivergeNear);
        } else if (signed_ < 0) {
            d = map::AddBearing(b, -kDivergeNear);
        }
    }
    // An enemy believed at least as fast as the division's ordered speed puts the division at its
    // median speed.
    if (context_.Enemy.DesignSpeed(*e) >= division_.Speed) {
        division_.Speed = division_.MedianSpeed();
    }
    const TFightingShip* leadFlag = LeadFlag();
    const int range = Range(*e);
    int course = c;
    std::string words;
    int home = c;
    // Home is tried under a cautious mission at any withdrawal level, or under any mission once
    // the level exceeds 1.
    const bool cautiousHome =
        (Mission() == combat::missionCautious && Withdrawal() > 0) || Withdrawal() > 1;
    // This aims at a point 2,000 yards ahead of the lead flagship on its course.
    const auto aheadOfLead = [&] {
        return BearingTo(
            map::MovePoint(leadFlag->Position(), leadFlag->Course(), kAheadOfLeadYards));
    };
    // The rules run in order, and the first that matches wins: rejoin the lead beyond 3,000 yards;
    // rejoin for a destroyer beyond 5,000; home; keep or tweak an already diverging course; the
    // goal d; then the geometric fallbacks.
    if (leadFlag != nullptr &&
        RoleIs({combat::roleCore, combat::roleSupport, combat::roleScout, combat::roleScreen}) &&
        Range(*leadFlag) > kRejoinLeadYards) {
        course = Tried(aheadOfLead(), kRejoinLeadAngle);
        words = "  on INCREASE - rejoin lead. Enemyship = ";
    } else if (leadFlag != nullptr && IsType(TShipType::DD) &&
               Range(*leadFlag) > kDestroyerRejoinYards) {
        // Destroyers in the four lead-following roles are caught by the rule above, so this rule
        // serves destroyers of other roles.
        course = Tried(aheadOfLead(), kDestroyerRejoinAngle);
        words = "  on INCREASE - rejoin lead. Enemyship = ";
    } else if (cautiousHome && TryForHome(context_, division_, home)) {
        course = home;
        words = " on INCREASE stance try for home - Enemyship = ";
    } else if (CoursesDiverge(context_, flag_, *e, c)) {
        const int rel = Relative(b);
        // When the courses already diverge, an enemy on the starboard quarter (relative 156..179)
        // within 10,000 yards draws a 30-degree turn to starboard on a roll under 30. One on the
        // port quarter (181..214) draws 30 to port at any range. Otherwise the course stands.
        if (rel >= kQuarterFrom && rel < kReverse && range < kGunsBearYards &&
            Random(kPercent) < kGunsBearPercent) {
            course = map::AddBearing(c, kGunsBearTurn);
            words = " adjusts diverging course to " + std::to_string(course) +
                    " to make guns bear - Enemyship = ";
        } else if (rel > kReverse && rel <= kQuarterTo) {
            course = map::AddBearing(c, -kGunsBearTurn);
            words = " adjusts diverging course to " + std::to_string(course) +
                    " to make guns bear - Enemyship = ";
        } else {
            words = " keeps course " + std::to_string(c) + " as courses diverge - Enemyship = ";
        }
    } else if (int tried = d; TryCourse(context_, division_, tried, kDivergeAngle)) {
        course = tried;
        words = " selects diverging course ";
    } else {
        // Fallback: r is the enemy's bearing off the bow of the division's ship nearest to him.
        int r = EnemyRelativeBearing(context_, division_);
        if (r < 0) {
            // No ship of the division has the enemy in its own list: the flagship's bearing of
            // him stands in.
            context_.Note(division_, division_.Shortname + " has no enemy bearing on INCREASE");
            r = a;
        }
        const bool stationRole =
            RoleIs({combat::roleSupport, combat::roleScout, combat::roleScreen});
        const bool abeam =
            (r >= kBeamFrom && r <= kBeamTo) || (r >= kPortBeamFrom && r <= kPortBeamTo);
        const int reverse = map::AddBearing(b, kReverse);
        // A station-keeping division steers for the lead when the lead's relative bearing differs
        // from the enemy's by more than 80 degrees.
        if (stationRole && leadFlag != nullptr &&
            map::CourseDifference(r, Relative(BearingTo(*leadFlag))) > kLeadOffAngle) {
            course = Tried(BearingTo(*leadFlag), kStationAngle);
            words = " on INCREASE stance rejoin lead - Enemyship = ";
        } else if (abeam) {
            const int plus = map::AddBearing(b, kBeamAway);
            const int minus = map::AddBearing(b, -kBeamAway);
            // With the enemy abeam: if his course differs from ours by over 19 degrees and b±100
            // are not both within 20 of our course, take whichever of b±100 is nearer our course;
            // otherwise shade off his course.
            if (map::CourseDifference(enemyCourse, c) > kBeamCourseDiffers &&
                !(map::CourseDifference(plus, c) <= kBeamNear &&
                  map::CourseDifference(minus, c) <= kBeamNear)) {
                course = Nearer(c, plus, minus);
                words = " on INCREASE stance A2 Beam general - Enemyship = ";
            } else {
                course = r == 0 || r > kReverse - 1
                             ? map::AddBearing(enemyCourse, kShadeTurn + Random(kShadeSpread))
                             : map::AddBearing(enemyCourse, -kShadeTurn - Random(kShadeSpread));
                words = " on INCREASE stance A1 Beam and similar course - Enemyship = ";
            }
        } else if (map::CourseDifference(enemyCourse, reverse) > kEndOnDiffers) {
            // With the enemy not end-on (his course more than 44 degrees off the reciprocal of our
            // bearing of him), keep c if it already diverges and is clear at 110; otherwise swing
            // 45 degrees either way on a roll under 50.
            int kept = c;
            course = CoursesDiverge(context_, flag_, *e, c) &&
                             TryCourse(context_, division_, kept, kEndOnAngle)
                         ? kept
                         : map::AddBearing(c, Random(kPercent) < kCoursePercent ? kEndOnTurn
                                                                                : -kEndOnTurn);
            words = " on INCREASE stance X2 Diverge? - Enemyship = ";
        } else {
            // End-on, whichever of b±120 is nearer our course is taken.
            course = EitherSideNearer(c, b, kEndOnAway);
            words = " on INCREASE stance X1 Closing? - Enemyship = ";
        }
    }
    // A change of 10 degrees or less is dropped, and the division holds c.
    if (map::CourseDifference(course, c) > kExecuteTurn) {
        // Destroyers always turn together on a real change. Others do so when the rear ship, run
        // 1,000 yards along the new course, would end nearer the enemy than the flagship would.
        division_.TurnTogether = IsType(TShipType::DD);
        if (last_ != nullptr && last_ != &flag_) {
            const map::TGeoPos lastAhead =
                map::MovePoint(last_->Position(), course, kTurnTogetherYards);
            const map::TGeoPos flagAhead =
                map::MovePoint(flag_.Position(), course, kTurnTogetherYards);
            if (map::RangeYards(lastAhead, e->Position()) <
                map::RangeYards(flagAhead, e->Position())) {
                division_.TurnTogether = true;
            }
        }
    } else {
        course = c;
    }
    // The arc correction comes after the 10-degree filter, so a small turn to bring the enemy into
    // arc still happens; it also makes the division turn together unless it is retreating.
    const int inArc = KeepTargetInArc(course, b, kArcLimit);
    const bool arcTurn = inArc != course;
    if (arcTurn) {
        course = inArc;
        if (!division_.RetreatMark) {
            division_.TurnTogether = true;
        }
    }
    // The reason is logged even when the course stays c.
    if (course != c) {
        Steer(course, words, e);
    } else {
        Reason(words, e);
    }
    if (arcTurn) {
        Reason(" adjusts course to " + std::to_string(course) + " to keep target in arc");
    }
}

void TStanceCourse::Hold() {
    TFightingShip* e = ReferenceEnemy(false);
    if (e == nullptr) {
        return;
    }
    if (division_.Formation == combat::formLineAhead) {
        division_.TurnTogether = false;
    }
    const int c = start_;
    const int b = BearingTo(*e);
    const int range = Range(*e);
    std::optional<int> course;
    std::string words;
    const TDivision* lead = Lead();
    // A capital core division follows the lead, unless the lead flagship is at least as far off as
    // the enemy while the lead's rear ship is within 8,000 yards. A lead flagship whose top speed
    // is no more than 0.6 of ours is not followed either.
    if (division_.Role == combat::roleCore && lead != nullptr && Capital(flag_.ShipType)) {
        const TFightingShip& leadFlag = *lead->Flagship();
        const bool leadScreens =
            Range(leadFlag) >= range && Range(*lead->RearShip()) < kLeadLastShipYards;
        if (!leadScreens &&
            leadFlag.CurrentMaxSpeed() > kLeadSpeedShare * flag_.CurrentMaxSpeed()) {
            if (const std::optional<TFollowLead> follow = FollowLead(context_, division_)) {
                course = follow->Course;
                if (follow->Speed) {
                    division_.Speed = *follow->Speed;
                }
                words = follow->Reason;
            }
        }
    }
    // With no course from the lead, any enemy not believed to be a destroyer, and whose sighting
    // level is other than kSighted, gets the HOLD geometry.
    if (!course && TypeOf(*e) != TShipType::DD &&
        context_.Enemy.SightingLevel(*e) != combat::kSighted) {
        const int median = division_.MedianSpeed();
        // Speed is one more than the enemy's current speed if that is under the median, else the
        // median, and never below 18. Example: enemy at 14, median 22 gives 15, which is raised to
        // 18.
        const int enemySpeed = e->CurrentSpeed + 1;
        division_.Speed = std::max(enemySpeed < median ? enemySpeed : median, kBattleSpeed);
        // The too-close limit is 1,000 yards for an enemy that cannot fight, 2,500 at night and
        // 5,000 otherwise.
        const int limit = !context_.Enemy.CanFight(*e) ? kTooCloseHarmlessYards
                          : Night()                    ? kTooCloseNightYards
                                                       : kTooCloseYards;
        int home = c;
        if (range <= limit) {
            // Inside the limit, the division turns 100 degrees off his bearing, on the side nearer
            // our course.
            course = EitherSideNearer(c, b, kHoldAway);
            words = " on HOLD stance getting too close - Enemyship = ";
        } else if (Mission() == combat::missionCautious && IndependentOrLocked() &&
                   Withdrawal() > 0 && division_.MinutesInCombat > 5 &&
                   TryForHome(context_, division_, home) &&
                   StanceCourseCheck(context_, division_)) {
            // Home is taken only by a cautious, independent or locked division under withdrawal
            // that has been in combat over 5 minutes, and only when StanceCourseCheck passes.
            course = home;
            words = " on HOLD stance aiming home";
        } else if (Sector(Relative(b)) == kAsternSector) {
            // With the enemy astern (sector 3), the division takes the side of his bearing 90
            // degrees off that is nearer our course, provided it is clear at 80 and unfouled;
            // otherwise it holds c.
            int away = EitherSideNearer(c, b, kHoldAstern);
            if (TryCourse(context_, division_, away, kHoldAsternAngle) &&
                StanceCourseCheck(context_, division_)) {
                course = away;
                words = " on HOLD stance 2 sector = 3 - Enemyship = ";
            } else {
                course = c;
                words = " no good course on HOLD stance, sector 3";
            }
        } else {
            // Otherwise it steers for a point 120,000 yards ahead along his course, which brings
            // the division onto a course near his.
            const map::TGeoPos ahead =
                map::MovePoint(e->Position(), context_.Enemy.Course(*e), kHoldAheadYards);
            course = BearingTo(ahead);
            words = " on HOLD stance 1 sector <> 3 - Enemyship = ";
        }
    }
    if (!course) {
        // With no course, a force flagship drops to NOENEMYSIGHTED; any other division heads for
        // the force flagship, when there is one.
        if (IsForceFlagship()) {
            division_.TacticalStance = combat::stanceNoEnemySighted;
            Reason(" no course on HOLD stance - NOENEMYSIGHTED");
            return;
        }
        const TFightingShip* forceFlag = ForceFlag();
        if (forceFlag == nullptr) {
            return;
        }
        course = BearingTo(*forceFlag);
        words = " no course on HOLD stance - to force flagship";
    }
    Reason(words, e);
    // A jitter of Random(10) - Random(10) is applied, then up to 15 degrees of arc correction;
    // only a net change of more than 10 degrees from start_ is steered.
    int chosen = map::AddBearing(*course, Random(kHoldJitter) - Random(kHoldJitter));
    chosen = KeepTargetInArc(chosen, b, kHoldArcLimit);
    if (map::CourseDifference(chosen, c) > kExecuteTurn) {
        division_.TurnTogether = false;
        Steer(chosen, " executes course " + std::to_string(chosen));
    }
}

void TStanceCourse::Close() {
    // A fresh nearest-enemy search is used when there is no main or target enemy.
    TFightingShip* e = ReferenceEnemy(true);
    if (e == nullptr) {
        return;
    }
    const int c = start_;
    const int b = BearingTo(*e);
    const int range = Range(*e);
    const TShipType enemyType = TypeOf(*e);
    const TDivision* lead = Lead();
    // A light enemy is a CL facing a capital flagship, a CA facing a heavy one, or a land target.
    const bool lightEnemy = (Capital(flag_.ShipType) && enemyType == TShipType::CL) ||
                            (Heavy(flag_.ShipType) && enemyType == TShipType::CA) ||
                            enemyType == TShipType::LT;
    // An independent division may leave a light enemy for a better report; so may a core division
    // more than 15,000 yards from its lead flagship, unless it is TR or AV.
    const bool mayLook = division_.Role == combat::roleIndependent ||
                         (division_.Role == combat::roleCore && lead != nullptr &&
                          Range(*lead->Flagship()) > kCoreFarFromLeadYards &&
                          !designs::IsOneOf(flag_.ShipType, {TShipType::TR, TShipType::AV}));
    // No course has been chosen yet: the test reads the course as due north.
    constexpr int kNoCourseYet = 0;
    if (lightEnemy && mayLook) {
        const map::TGeoPos at = flag_.Position();
        const bool capital = Capital(flag_.ShipType);
        if (const engine::TReport* report =
                engine::BestReport(world_, division_.Side, &at, capital)) {
            // The sum covers every ship on the flagship's sighted list, each at the strength
            // EnemyKnowledge gives.
            std::int64_t engaged = 0;
            for (const TFightingShip* s : combat::ShipsNamed(world_, flag_.Sighted)) {
                engaged += context_.Enemy.CombatStrength(*s);
            }
            // The report must score more than twice that sum, and the enemy must bear more than 80
            // degrees from 000.
            if (engine::ReportScore(world_, *report, &at, capital) > kReportFactor * engaged &&
                map::CourseDifference(b, kNoCourseYet) > kReportNorthAngle) {
                division_.Speed = division_.MedianSpeed();
                LineAhead();
                Steer(BearingTo(report->ReportedPosition),
                      " on Better report than ships engaged: ");
                return;
            }
        }
    }
    // Capital ships do not close on destroyers; the course is left alone.
    if (enemyType == TShipType::DD && Capital(flag_.ShipType)) {
        return;
    }
    // Speed is at least 18.
    division_.Speed = std::max(division_.MedianSpeed(), kBattleSpeed);
    std::optional<int> course;
    std::string words;
    const TFightingShip* named = e;
    // A core division within 30,000 yards of a lead flagship making more than 0.6 of its design
    // speed follows the lead on a roll under 70.
    if (division_.Role == combat::roleCore && lead != nullptr &&
        Range(*lead->Flagship()) < kCoreFollowYards &&
        lead->Flagship()->CurrentSpeed > kLeadSpeedShare * lead->Flagship()->Speed &&
        Random(kPercent) < kCoreFollowPercent) {
        if (const std::optional<TFollowLead> follow = FollowLead(context_, division_)) {
            course = follow->Course;
            if (follow->Speed) {
                division_.Speed = *follow->Speed;
            }
            words = follow->Reason;
            named = nullptr;
        }
    }
    if (!course) {
        // slowEnemy means his current speed is under half the flagship's.
        const bool slowEnemy = 2 * e->CurrentSpeed < flag_.CurrentSpeed;
        if (enemyType == TShipType::LT) {
            // A land target is approached 65 degrees off its bearing: to starboard on a roll over
            // 49, to port otherwise.
            course = map::AddBearing(b, Random(kPercent) > kLandTargetPercent ? kLandTargetTurn
                                                                              : -kLandTargetTurn);
            words = " on CLOSE stance - land target - Enemyship = ";
        } else if (Sector(map::AddBearing(world_.SightingPairs.Bearing(*e, flag_),
                                          -context_.Enemy.Course(*e))) == kAheadSector) {
            // When the division lies in sector 1 off the enemy's bow, it crosses ahead of him, 70
            // degrees off his bearing for a slow enemy and 85 otherwise, on the side nearer our
            // course.
            course = EitherSideNearer(c, b, slowEnemy ? kSlowCrossTurn : kCrossTurn);
            words = " on CLOSE stance 2 enemysector = 1 - Enemyship = ";
        } else {
            // Otherwise it aims at a point along his course, 0.9 × range ahead of a slow enemy and
            // 1.4 × range otherwise. Example: 10,000 yards off a normal enemy, the aim point lies
            // 14,000 yards ahead of him.
            const map::TGeoPos ahead = map::MovePoint(e->Position(), context_.Enemy.Course(*e),
                                                      (slowEnemy ? kSlowLead : kLead) * range);
            course = BearingTo(ahead);
            words = " on CLOSE stance 1 enemysector <> 1 - Enemyship = ";
        }
    }
    int chosen = *course;
    // A change of 10 degrees or less is only logged.
    if (map::CourseDifference(chosen, c) <= kExecuteTurn) {
        Reason(words, named);
        return;
    }
    division_.TurnTogether = false;
    // The arc correction comes before the fouling check, and a fouled flag division does not turn
    // at all.
    chosen = KeepTargetInArc(chosen, b, kHoldArcLimit);
    if (StanceCourseCheck(context_, division_)) {
        Steer(chosen, words, named);
    }
}

void TStanceCourse::CloseRapidly() {
    TFightingShip* e = ReferenceEnemy(false);
    // Capital ships ignore destroyers here too.
    if (e == nullptr || (Capital(flag_.ShipType) && TypeOf(*e) == TShipType::DD)) {
        return;
    }
    division_.Speed = division_.MedianSpeed() + kRapidSpeedUp;
    const int range = Range(*e);
    // The lead point is half the range plus Random(range) ahead of him at 6,000 yards or more, and
    // a fixed 8,000 yards nearer in.
    const double lead =
        range >= kRapidRangeYards ? range / 2.0 + Random(range) : kRapidShortLeadYards;
    const int course = BearingTo(map::MovePoint(e->Position(), context_.Enemy.Course(*e), lead));
    if (!division_.RetreatMark) {
        division_.TurnTogether = true;
    }
    // Turns of 11 degrees or more are steered.
    if (map::CourseDifference(course, start_) >= kRapidExecute) {
        Steer(course, " on CloseRapidly stance - Enemyship = ", e);
    }
}

void TStanceCourse::AvoidThreat() {
    TFightingShip* threat = world_.FindShip(division_.ThreatShip);
    // With ThreatShip unset or not found, nothing changes.
    if (threat == nullptr) {
        return;
    }
    // The escape runs straight away, then bends a quarter of the SignedTurn toward the force
    // flagship; for example, a SignedTurn of 80 adds 20.
    int escape = map::AddBearing(BearingTo(*threat), kReverse);
    const TFightingShip* forceFlag = ForceFlag();
    if (forceFlag != nullptr && !IsForceFlagship()) {
        escape =
            map::AddBearing(escape, map::SignedTurn(escape, BearingTo(*forceFlag)) / kQuarterTurn);
    }
    // Two nudges of 10 degrees toward the nearest base follow, the second on a roll under 50, then
    // jitter; at speed 33, any change over 10 degrees from start_ is executed.
    escape = AdjustAngleTowardsFriendlyBase(context_, division_, escape, kThreatBaseTurn);
    if (Random(kPercent) < kCoursePercent) {
        escape = AdjustAngleTowardsFriendlyBase(context_, division_, escape, kThreatBaseTurn);
    }
    escape = map::AddBearing(escape, Random(kThreatJitter) - Random(kThreatJitter));
    division_.Speed = kThreatSpeed;
    Execute(escape, kExecuteTurn, " on AVOID THREAT stance. Threat: ", threat);
}

void TStanceCourse::AvoidTorpedoAttack() {
    TFightingShip* threat = world_.FindShip(division_.ThreatShip);
    if (threat == nullptr) {
        context_.Note(division_, "Warning! Avoiding torpedo attack - no threat! ");
        return;
    }
    // The bearing from the threat to the flagship points straight away from it; the whole division
    // turns together at 30 for any change over 5 degrees.
    const int away = world_.SightingPairs.Bearing(*threat, flag_);
    const int course = map::AddBearing(away, Random(kTorpedoJitter) - Random(kTorpedoJitter));
    division_.Speed = kTorpedoSpeed;
    division_.TurnTogether = true;
    Execute(course, kTorpedoExecute, " on AVOID TORPEDO ATTACK stance. Threat: ", threat);
}

int TStanceCourse::CruisingSpeed() const {
    // Example: a TR flagship of design speed 12 cruises at 8, and an AV division at speed 14
    // cruises at the floor of 12; the result never exceeds the division's FastestSpeed.
    int speed = 0;
    switch (flag_.ShipType) {
    case TShipType::BB:
    case TShipType::B:
        speed = kBattleshipCruise;
        break;
    case TShipType::BC:
    case TShipType::CA:
    case TShipType::CL:
    case TShipType::DD:
        speed = kCruiserCruise;
        break;
    case TShipType::TR:
        speed = std::max(kTransportCruiseMin, flag_.Speed - kTransportCruiseLess);
        break;
    default:
        speed = std::max(kOtherCruiseMin, division_.Speed - kOtherCruiseLess);
        break;
    }
    return std::min(speed, division_.FastestSpeed());
}

void TStanceCourse::NoEnemySighted() {
    division_.Speed = CruisingSpeed();
    // Scouts other than BC spread into a screen; DD or MS patrols spread into a search line.
    if (division_.Role == combat::roleScout && !IsType(TShipType::BC)) {
        division_.Formation = combat::formScreen;
    } else if (division_.Role == combat::rolePatrol &&
               (IsType(TShipType::DD) || IsType(TShipType::MS))) {
        division_.Formation = combat::formSearchLine;
    }
    // Rules 1 to 6 may claim the turn even without steering; only when none claims it are the
    // mission and opportunity rules tried.
    if (!NoEnemyTasks()) {
        noEnemyCourse_ = MissionCourse() || Opportunity();
    }
    // NoEnemyAfterwards runs in every case and can still override the choice.
    NoEnemyAfterwards(noEnemyCourse_);
}

// Rules 1 to 6 of the quiet sea: going home, patrolling, supporting the scouts, rejoining.
bool TStanceCourse::NoEnemyTasks() {
    int course = start_;
    const int damage = DamageLevel(division_);
    // goHome claims the turn even when no clear course home is found, so no later rule runs;
    // noEnemyCourse_ records whether a course was actually set.
    const auto goHome = [&](std::string_view words) {
        if (TryForHome(context_, division_, course)) {
            Steer(course, words);
            noEnemyCourse_ = true;
        }
        return true;
    };
    // Damage over 50, or an already detached division, sends it home.
    if (damage > kGoHomeDamage || division_.DetachedShip) {
        return goHome("on NOENEMYSIGHTED - Go home due to damage");
    }
    // With damage over 40 outside the core, the division detaches and goes home on a roll of 19 or
    // less.
    if (damage > kDetachDamage && division_.Role != combat::roleCore &&
        Random(kPercent) <= kDetachPercent) {
        division_.DetachedShip = true;
        return goHome("on NOENEMYSIGHTED - Go home due to damage");
    }
    // With withdrawal over 3 outside the core and unlocked, the division goes home on a roll under
    // 10 × level, for example under 50 at level 5.
    if (Withdrawal() > kWithdrawHomeLevel && division_.Role != combat::roleCore &&
        !division_.LockedAI && Random(kPercent) < kWithdrawHomePercent * Withdrawal()) {
        return goHome("on NOENEMYSIGHTED - Try for home due to force withdrawal");
    }
    const TFightingShip* leadFlag = LeadFlag();
    // Ammunition under 30 sends every type but transports home, unless the lead flagship is within
    // 24,000 yards.
    if (!IsType(TShipType::TR) && AmmoLevel(division_) < kLowAmmoHome &&
        !(leadFlag != nullptr && Range(*leadFlag) < kLeadNearYards)) {
        return goHome("on NOENEMYSIGHTED - Go home due to low on ammo");
    }
    if (division_.Role == combat::rolePatrol) {
        const map::TGeoPos at = flag_.Position();
        const engine::TReport* report = engine::BestReport(world_, division_.Side, &at, false);
        // A patrol with no report within 20,000 plus Random(20,000) yards patrols on a roll under
        // 30, and claims the turn either way; with a nearer report it falls through.
        if (report == nullptr ||
            RangeTo(report->ReportedPosition) > Random(kPatrolReportYards) + kPatrolReportBase) {
            if (Random(kPercent) < kPatrolPercent) {
                const int far = IsType(TShipType::TR) ? kPatrolTransportYards : kPatrolOtherYards;
                // The random point is sought near the division's objective or, with none, its
                // present position: far limit 70,000 yards for transports and 10,000 for others,
                // near limit 1,500.
                const map::TGeoPos centre =
                    IsZero(division_.Objective) ? flag_.Position() : division_.Objective;
                const map::TGeoPos point = map::RandomFreePointNear(
                    world_.Chart, centre, far, kPatrolNearYards, flag_.Side, world_.Random());
                division_.Speed = kPatrolSpeed;
                Steer(BearingTo(point), "on NOENEMYSIGHTED - Patrol");
                noEnemyCourse_ = true;
            }
            return true;
        }
    }
    // Helping scouts needs a non-destroyer independent or core division, not on a withdrawal
    // mission and under withdrawal level 2; on a cautious mission its combat minutes must also be
    // under Random(40).
    const bool mayHelpScouts =
        !IsType(TShipType::DD) && RoleIs({combat::roleIndependent, combat::roleCore}) &&
        Mission() != combat::missionWithdrawal && Withdrawal() < kNoEnemyMinWithdrawal &&
        (Mission() != combat::missionCautious ||
         division_.MinutesInCombat < Random(kCautiousCombatRoll));
    if (mayHelpScouts) {
        for (const TDivision* scout : force_->Divisions) {
            if (!scout->LedBy(division_) || scout->Role != combat::roleScout) {
                continue;
            }
            for (const TFightingShip* ship : scout->Ships) {
                if (!ship->Engaged) {
                    continue;
                }
                // The first engaged ship of a scout division this one leads is made for: a point
                // 4,000 plus 1,000 × Random(5) yards from it along our starting course, at
                // FastestSpeed less 1.
                const int yards = Random(kScoutSupportRoll) * kScoutSupportStep + kScoutSupportBase;
                division_.Speed = division_.FastestSpeed() - 1;
                Steer(BearingTo(map::MovePoint(ship->Position(), start_, yards)),
                      "on NOENEMYSIGHTED - SUPPORT SCOUTS");
                noEnemyCourse_ = true;
                return true;
            }
        }
    }
    TDivision* initial = world_.FindDivision(flag_.InitialDivision);
    // A detached, unlocked division rejoins its initial division when that division's damage is
    // under 40.
    if (division_.DetachedShip && !division_.LockedAI && initial != nullptr &&
        initial != &division_ && initial->HasShips() && DamageLevel(*initial) < kInitialDamage) {
        division_.Speed = initial->Speed + kRejoinSpeedUp;
        Steer(BearingTo(*initial->Flagship()), "on NOENEMYSIGHTED - Rejoin initial division");
        noEnemyCourse_ = true;
        return true;
    }
    return false;
}

std::optional<int> TStanceCourse::ForceFlagshipStation() {
    TFightingShip* forceFlag = ForceFlag();
    // The force flagship itself, or a division whose force has no flagship, follows the flag
    // division's route instead.
    if (IsForceFlagship() || forceFlag == nullptr) {
        return FlagDivisionRoute();
    }
    // StationCounter turns the station by 10 degrees per count.
    const int counterTurn = kStationCounterDegrees * force_->StationCounter;
    const int forceCourse = forceFlag->Course();
    map::TGeoPos station;
    // BC, CA and CL take station 28,000 yards out along the force course, turned by the counter.
    // AV takes station a quarter of the way from the force flagship to home. Others within 30,000
    // yards take station 10,000 yards astern, turned by the counter. Farther off, the station lies
    // ahead of the force flagship on its course at the present range.
    if (designs::IsOneOf(flag_.ShipType, {TShipType::BC, TShipType::CA, TShipType::CL})) {
        station = map::MovePoint(forceFlag->Position(), map::AddBearing(forceCourse, counterTurn),
                                 kStationCruiserYards);
    } else if (IsType(TShipType::AV)) {
        station = map::MovePoint(forceFlag->Position(),
                                 map::BearingBetween(forceFlag->Position(), force_->Home),
                                 map::RangeYards(forceFlag->Position(), force_->Home) / 4.0);
    } else if (const int range = Range(*forceFlag); range < kStationNearYards) {
        station = map::MovePoint(forceFlag->Position(),
                                 map::AddBearing(forceCourse, counterTurn + kReverse),
                                 kStationOtherYards);
    } else {
        station = map::MovePoint(forceFlag->Position(), forceCourse, range);
    }
    Reason("on NOENEMYSIGHTED - Take station on Force Flagship ");
    // Every path returns a bearing.
    return BearingTo(station);
}

std::optional<int> TStanceCourse::FlagDivisionRoute() {
    // At withdrawal level 3 or above, home is tried first; otherwise, or when home fails, the
    // route's next waypoint is taken.
    if (Withdrawal() >= kObjectiveWithdrawal) {
        int home = start_;
        if (TryForHome(context_, division_, home)) {
            Reason(" on TryForHome - force withdraw > 2 ");
            return home;
        }
    }
    const TWaypointCourse next =
        NextWaypointCourse(context_, *force_, division_.WaypointIndex, flag_);
    Reason(next.Reason);
    return next.Course;
}

// Rule 7: the course the mission gives while the enemy is out of sight.
bool TStanceCourse::MissionCourse() {
    // The mission course applies when no important enemy is known, for a destroyer that is not the
    // strongest nearby, on withdrawal or cautious missions, and for TR or AV flagships; only
    // independent or locked divisions take it.
    const bool bigEnemyKnown =
        static_cast<bool>(world_.Sides[static_cast<std::size_t>(division_.Side)].ImportantEnemy);
    const bool strongerNearby = IsType(TShipType::DD) && !IsStrongestNearby(context_, division_);
    const bool mission = !bigEnemyKnown || strongerNearby ||
                         Mission() == combat::missionWithdrawal ||
                         designs::IsOneOf(flag_.ShipType, {TShipType::TR, TShipType::AV}) ||
                         Mission() == combat::missionCautious;
    if (!mission || !IndependentOrLocked()) {
        return false;
    }
    const int w = Withdrawal();
    // At withdrawal 0 or above 9, the division keeps to its mission: its objective, else the force
    // flagship station. Speed is the median less 1, capped at 24, when an important enemy is
    // known, and the cruising speed otherwise.
    if (w == 0 || w > kWithdrawalMax) {
        division_.Speed = bigEnemyKnown ? std::min(division_.MedianSpeed() - 1, kMissionSpeedCap)
                                        : CruisingSpeed();
        std::optional<int> course;
        if (IsZero(division_.Objective)) {
            course = ForceFlagshipStation();
        } else {
            course = BearingTo(division_.Objective);
            Reason("on NOENEMYSIGHTED - Division objective");
        }
        if (course) {
            Steer(*course, " executes course " + std::to_string(*course));
        }
        // The rule claims the turn even without a course.
        return true;
    }
    const std::string level = std::to_string(w);
    const combat::TForce* mainForce = world_.FindForce(force_->MainForce);
    const TFightingShip* mainFlag = mainForce != nullptr ? mainForce->CachedFlagship() : nullptr;
    map::TGeoPos base;
    std::string title;
    // Levels 1 to 9 retreat: to the main force flagship, else to the nearest base once the
    // division has been home, else to the force's home.
    if (mainFlag != nullptr && mainFlag != &flag_) {
        Steer(BearingTo(*mainFlag), "on NOENEMYSIGHTED - Go to main force - FW: " + level);
    } else if (division_.HasBeenHome && world_.NearestBase(flag_, base, title)) {
        Steer(BearingTo(base), "on NOENEMYSIGHTED - Go to nearest friendly port - FW: " + level);
    } else {
        Steer(BearingTo(force_->Home), "on NOENEMYSIGHTED - Go home - FW: " + level);
    }
    return true;
}

bool TStanceCourse::OpenSeaTowards(const map::TGeoPos& p) const {
    const map::TGeoPos from = flag_.Position();
    // Only the first 30,000 yards of the way count. A clear circle of that radius answers at once;
    // otherwise the straight line is sampled every 250 yards. Example: a report 12,000 yards off
    // is checked at 48 points.
    const double reach = std::min(kReportWayYards, map::RangeYards(from, p));
    if (world_.Chart.IsClearAround(from, reach, flag_.Side, map::TLandRule::LandOnly)) {
        return true;
    }
    const int course = BearingTo(p);
    for (double yards = kReportWayStepYards; yards <= reach; yards += kReportWayStepYards) {
        if (world_.Chart.IsOnLand(map::MovePoint(from, course, yards))) {
            return false;
        }
    }
    return true;
}

// Rule 8: an independent division goes looking for the enemy the reports give.
bool TStanceCourse::Opportunity() {
    // Independent divisions always look; locked ones look on a roll under 30.
    if (!(division_.Role == combat::roleIndependent ||
          (division_.LockedAI && Random(kPercent) < kLockedOpportunityPercent))) {
        return false;
    }
    const map::TGeoPos at = flag_.Position();
    // A report is sought only with no withdrawal, ammunition of 31 or more, damage of 39 or less,
    // and a flagship that is not TR or AV.
    const engine::TReport* report =
        Withdrawal() == 0 && AmmoLevel(division_) >= kReportAmmo &&
                DamageLevel(division_) <= kReportDamage &&
                !designs::IsOneOf(flag_.ShipType, {TShipType::TR, TShipType::AV})
            ? engine::BestReport(world_, division_.Side, &at, Capital(flag_.ShipType))
            : nullptr;
    // Destroyers drop reports beyond 119,999 yards; cautious missions drop every report.
    if (report != nullptr &&
        ((IsType(TShipType::DD) && RangeTo(report->ReportedPosition) > kDestroyerReportYards) ||
         Mission() == combat::missionCautious)) {
        report = nullptr;
    }
    if (report != nullptr && !OpenSeaTowards(report->ReportedPosition)) {
        Reason("on NOENEMYSIGHTED - Best Report lies over land ");
        report = nullptr;
    }
    if (report != nullptr) {
        division_.Speed = kReportSpeed;
        if (division_.Formation == combat::formLineAhead) {
            division_.TurnTogether = false;
        }
        Steer(BearingTo(report->ReportedPosition), "on NOENEMYSIGHTED - Best Report ");
        return true;
    }
    std::optional<int> course;
    // Without a usable report, the order is: the objective; then, on any roll over 1, the force
    // flagship station; then, with no route, the mix-up on a roll under 5; then the next waypoint;
    // then home.
    if (!IsZero(division_.Objective)) {
        course = BearingTo(division_.Objective);
        Reason("on NOENEMYSIGHTED - Division objective");
    } else if (Random(kPercent) > kStationPercent) {
        course = ForceFlagshipStation();
    } else if (division_.WaypointIndex == kNoWaypoint && Random(kPercent) < kMixUpPercent) {
        // The mix-up claims the turn with no course.
        Reason("on NOENEMYSIGHTED - ADMIN MESSUP ");
        return true;
    } else if (division_.WaypointIndex < static_cast<int>(force_->Waypoints.size())) {
        const TWaypointCourse next =
            NextWaypointCourse(context_, *force_, division_.WaypointIndex, flag_);
        Reason(next.Reason);
        course = next.Course;
    } else {
        int home = start_;
        if (TryForHome(context_, division_, home)) {
            Reason(" on all Waypoints visted - try for home");
            course = home;
        }
    }
    // With no course found, the choice is left to NoEnemyAfterwards.
    if (!course) {
        return false;
    }
    Steer(*course, " executes course " + std::to_string(*course));
    return true;
}

void TStanceCourse::NoEnemyAfterwards(bool courseChosen) {
    // An independent or locked division with nothing chosen steers for the next waypoint if it is
    // the force flagship, and for the force flagship otherwise.
    if (!courseChosen && IndependentOrLocked()) {
        std::optional<int> course;
        if (IsForceFlagship()) {
            course = NextWaypointCourse(context_, *force_, division_.WaypointIndex, flag_).Course;
        } else if (const TFightingShip* forceFlag = ForceFlag()) {
            course = BearingTo(*forceFlag);
        }
        if (course) {
            Steer(*course, " executes course " + std::to_string(*course));
        }
        return;
    }
    // Only a core division with a lead goes on from here, and it is steered even after an earlier
    // rule chose a course, so its objective, else the lead's wake, has the last word.
    if (division_.Role != combat::roleCore || Lead() == nullptr) {
        return;
    }
    if (!IsZero(division_.Objective)) {
        Steer(BearingTo(division_.Objective), "on NOENEMYSIGHTED - Division objective");
        return;
    }
    if (const std::optional<TFollowLead> follow = FollowLead(context_, division_)) {
        LineAhead();
        if (follow->Speed) {
            division_.Speed = *follow->Speed;
        }
        Steer(follow->Course, "on NOENEMYSIGHTED - Follow lead");
    }
}

// ---- After the stance

void TStanceCourse::RejoinStation() {
    TDivision* lead = Lead();
    // This runs only with a lead, no enemy within 7,000 yards, and a HOLD, CLOSE, CLOSE RAPIDLY or
    // NOENEMYSIGHTED stance; it can override the stance routine's course.
    if (lead == nullptr || NearestSightedRange() <= kRejoinCheckYards ||
        !StanceIs({combat::stanceHold, combat::stanceClose, combat::stanceCloseRapidly,
                   combat::stanceNoEnemySighted})) {
        return;
    }
    const int toLast = Range(*lead->RearShip());
    std::optional<map::TGeoPos> station;
    // A support or screen division more than 8,000 yards from the lead's rear ship, and without a
    // torpedo attack target, goes back to its station. A scout beyond the lesser of 3,000 yards
    // and its visibility range goes back to its scouting point.
    if (RoleIs({combat::roleSupport, combat::roleScreen}) && toLast > kSupportRejoinYards &&
        !division_.TorpedoAttackTarget) {
        station = division_.Role == combat::roleSupport
                      ? combat::SupportPoint(division_, *lead, world_)
                      : combat::ScreenPoint(division_, *lead, world_);
    } else if (division_.Role == combat::roleScout &&
               toLast > std::min(kScoutRejoinYards,
                                 static_cast<int>(engine::VisibilityRange(world_, flag_)))) {
        station = combat::ScoutPoint(division_, lead, world_);
    }
    if (station) {
        Steer(Tried(BearingTo(*station), kRejoinAfterAngle), " on Rejoin Lead " + lead->Shortname);
    }
}

void TStanceCourse::FloodingCaps() {
    // A sinking or sunk flagship gets no cap.
    if (flag_.IsSinkingOrSunk()) {
        return;
    }
    const int nearest = NearestSightedRange();
    // kUnlimitedRange serves as 'no cap'; each rule below can only lower it.
    int cap = kUnlimitedRange;
    if (flag_.HeavilyFlooded()) {
        // Heavy flooding caps speed at 10 with no enemy within 16,000 yards, and at 15 with the
        // nearest within 16,000 but beyond 10,000; nearer in, it sets no cap.
        if (nearest > kFloodingFarYards) {
            cap = kFloodingFarSpeed;
        } else if (nearest > kFloodingNearYards) {
            cap = kFloodingNearSpeed;
        }
        // The cap is logged for the player's side when it is below the present speed.
        if (cap < division_.Speed && division_.Side == world_.PlayerSide) {
            world_.Log.AddLogLine("6" + flag_.Name + " has reduced speed due to heavy flooding!",
                                  &flag_);
        }
    }
    const bool anySighted = !flag_.Sighted.empty();
    // With flooding over 50, the cap is 8 with nothing sighted and 10 with the nearest enemy
    // beyond 16,000. Nearer in, unless avoiding torpedoes, it applies only when the biggest
    // calibre firing at the flagship is under the lesser of Calibre[1] - 2 and 11: 10 beyond
    // 10,000 yards, 14 nearer. Example: heavily flooded, flooding 60, nearest 12,000, small guns:
    // 15, then 10.
    if (flag_.Flooding > kFloodingBad) {
        if (!anySighted) {
            cap = std::min(cap, kFloodingQuietSpeed);
        } else if (nearest > kFloodingFarYards) {
            cap = std::min(cap, kFloodingSlowSpeed);
        } else if (Stance() != combat::stanceAvoidTorpedoAttack &&
                   flag_.BiggestCalibreAtMe <
                       std::min(flag_.Calibre[1] - kFloodingCalibreMargin, kFloodingCalibreCap)) {
            cap = std::min(cap, nearest > kFloodingNearYards ? kFloodingSlowSpeed
                                                             : kFloodingFightingSpeed);
        }
    } else if (flag_.Flooding > kFloodingSome && !anySighted) {
        // Flooding over 10 with nothing sighted caps speed at 10.
        cap = std::min(cap, kFloodingSlowSpeed);
    }
    // The cap only ever lowers the ordered speed.
    division_.Speed = std::min(division_.Speed, cap);
}

} // namespace

void SelectStanceCourse(const TDecisionContext& context, TDivision& division) {
    const TFightingShip* flag = division.Flagship();
    // Divisions with no flagship, neutral ones and land targets make no decision; this check is
    // what makes TStanceCourse's flagship reference valid.
    if (flag == nullptr || division.IsNeutral() || flag->IsLandTarget()) {
        return;
    }
    TStanceCourse(context, division).Run();
}

} // namespace tarnwake::ai
