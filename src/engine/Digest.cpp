/*
 * Writes the battle state out as text, one line per clock, side, ship, division, force, objective,
 * report, smoke float, torpedo and logged event, then hashes that text. StateText sets the section
 * order, and within each section follows the order the world's own list holds. WriteShip serves
 * ships in play and sunk ships alike, and WriteDivision serves each division. StateDigest folds
 * every byte of the finished text into a 64-bit FNV-1a hash, and DigestHex prints it as sixteen
 * hexadecimal digits. Any change to a field, a separator or the order changes every digest, so two
 * builds only compare when they write the same text.
 */
#include "engine/Digest.h"

#include "combat/Division.h"
#include "combat/FightingShip.h"
#include "combat/Force.h"
#include "core/GameClock.h"
#include "engine/BattleState.h"
#include "engine/entities/Torpedo.h"

#include <cstdio>
#include <sstream>

namespace tarnwake::engine {

using combat::TDivision;
using combat::TFightingShip;

namespace {

// The FNV-1a starting value and per-byte multiplier that StateDigest uses.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

// An absent link prints as 0, so a ship with no target still writes every field in its place.
template <typename Ptr> int IdOf(const Ptr* p) {
    return p != nullptr ? p->Id.Value : 0;
}

// Writes one line per ship. Numbers always appear, but flags such as " sunk" or " engine-out" are
// written only when set, so a cleared flag leaves no trace.
void WriteShip(std::ostringstream& out, const TFightingShip& s) {
    const map::TGeoPos p = s.Position();
    out << "ship " << s.Id.Value << ' ' << s.Name << " side=" << s.Side << " at=" << p.lon << ','
        << p.lat << " heading=" << s.CourseMilli() << " ordered=" << s.OrderedCourse
        << " speed=" << s.CurrentSpeed << '/' << s.OrderedSpeed << " steam=" << s.TimeToRaiseSteam
        << " float=" << s.CurrentFloatPoints << '/' << s.MaxFloatPoints
        << " structure=" << s.CurrentSuperstructurePoints << " flooding=" << s.Flooding
        << " fire=" << s.FireLevel << " engine=" << s.EngineEfficiency
        << (s.EngineDisabled ? " engine-out" : "") << (s.ElectricDisabled ? " power-out" : "")
        << (s.BowDamage ? " bow-damaged" : "") << " rudder=" << s.RudderStatus
        << " sinking=" << s.Sinking << (s.Sunk ? " sunk" : "") << " hits=" << s.LightHits << '/'
        << s.MediumHits << '/' << s.HeavyHits << '/' << s.TorpedoHits
        << " out-of-control=" << s.OutOfControl << " smoke=" << s.SmokeMinutes << '/'
        << s.SmokeFloats << " seen=" << s.SightingLevel << " fuel=" << s.CurrentEndurance
        << (s.Abandoned ? " abandoned" : "") << " reattach=" << s.ReattachDelay;
    // Each rescue is written as rescuer id, a colon and the number picked up, with "x" added when
    // they were lost with the rescuer.
    for (const combat::TRescue& r : s.Rescues) {
        out << " rescued-by=" << r.Rescuer.Value << ':' << r.Picked
            << (r.LostWithRescuer ? "x" : "");
    }
    out << " ammo=";
    // Only ammunition slots 1 to 3 are written, joined by slashes with none after the last. For
    // example, slots holding 40, 20 and 10 print "40/20/10".
    for (int level = 1; level <= 3; ++level) {
        out << s.Ammo[static_cast<std::size_t>(level)] << (level < 3 ? "/" : "");
    }
    out << " guns=" << s.CurrentSecondariesPort << '/' << s.CurrentSecondariesStarboard << '/'
        << s.CurrentTertiariesPort << '/' << s.CurrentTertiariesStarboard << " turrets=";
    // One letter per turret in list order: X when destroyed, s when silenced, o otherwise. Three
    // turrets with the middle one silenced print "oso".
    for (const auto& t : s.Turrets) {
        out << (t.Destroyed ? 'X' : (t.Silenced > 0 ? 's' : 'o'));
    }
    out << " mounts=";
    // Each mount writes its letter and then torpedoes:reloads:reload time, with nothing between
    // mounts. For example, "o4:2:0X0:0:0" is one working mount followed by one destroyed mount.
    for (const auto& m : s.TorpedoMounts) {
        out << (m.Destroyed ? 'X' : 'o') << m.TorpsLeft << ':' << m.Reloads << ':' << m.ReloadTime;
    }
    out << " target=" << IdOf(s.CurrentTarget) << " secondary=" << IdOf(s.SecondaryPortTarget)
        << '/' << IdOf(s.SecondaryStarboardTarget) << '/' << IdOf(s.TertiaryPortTarget) << '/'
        << IdOf(s.TertiaryStarboardTarget) << " sighted=";
    // Every sighted id is followed by a comma, and an empty list leaves "sighted=" bare.
    for (const TFightingShip* o : s.Sighted) {
        out << IdOf(o) << ',';
    }
    out << '\n';
}

void WriteDivision(std::ostringstream& out, const TDivision& d) {
    out << "division " << d.Id.Value << ' ' << d.DivisionName << " side=" << d.Side
        << " course=" << d.Course << " speed=" << d.Speed << " formation=" << d.Formation
        << " role=" << d.Role << " lead=" << IdOf(d.LeadDiv) << (d.AIControl ? " ai" : "")
        << (d.TurnTogether ? " together" : "") << " target=" << IdOf(d.TargetDivision)
        << " stance=" << d.TacticalStance << " hold-fire=" << d.HoldFireMinutes
        << (d.MakeSmoke ? " smoke" : "") << " battle-smoke=" << d.BattleSmokeLevel
        << " waypoint=" << d.WaypointIndex << " objective=" << d.Objective.lon << ','
        << d.Objective.lat << " losses=" << d.Losses << " combat=" << d.MinutesInCombat
        << (d.LockedAI ? " lost-contact" : "") << (d.GoHome ? " go-home" : "")
        << " reported=" << d.Reported << " rescue=" << IdOf(d.RescueTarget) << " ships=";
    for (const TFightingShip* s : d.Ships) {
        out << IdOf(s) << ',';
    }
    out << '\n';
}

} // namespace

// The world's lists are walked as they stand, so the text depends on their order as well as their
// contents.
std::string StateText(const TBattleState& world) {
    std::ostringstream out;
    out << "clock " << core::FormatDateTime(world.Clock) << " elapsed=" << world.TimeElapsed
        << " length=" << world.Length << " quiet=" << world.QuietMinutes
        << (world.ScenarioFinished ? " finished" : "")
        << (world.ObjectiveReached ? " objective-reached" : "")
        << (world.ObjectiveFailed ? " objective-failed" : "") << '\n';
    // Sides carry no id here and are numbered by their place in the list.
    for (std::size_t i = 0; i < world.Sides.size(); ++i) {
        const TSide& side = world.Sides[i];
        out << "side " << i << (side.Alerted ? " alerted" : "") << " threat=" << side.ThreatSum
            << " important=" << side.ImportantEnemy.Value << '\n';
    }
    const TEnvironmentState& env = world.Environment;
    out << "weather " << env.Weather << " wind=" << env.WindForce << '/' << env.WindDirection
        << " ranges=" << env.DayRange << '/' << env.NightRange << '\n';
    for (const auto& s : world.Ships) {
        WriteShip(out, *s);
    }
    // Sunk ships reuse the ship line behind a "gone " prefix, so the same ship reads alike before
    // and after sinking.
    for (const auto& s : world.SunkShips) {
        out << "gone ";
        WriteShip(out, *s);
    }
    for (const auto& d : world.Divisions) {
        WriteDivision(out, *d);
    }
    for (const auto& f : world.Forces) {
        out << "force " << f->Id.Value << ' ' << f->Name << " withdrawal=" << f->WithdrawalLevel
            << (f->FlotillaAttack ? " flotilla-attack" : "") << '\n';
    }
    for (const auto& o : world.Objectives) {
        out << "objective " << o->Id.Value << " status=" << o->Status << '\n';
    }
    // A single loop walks both report lists, and comparing the list's address picks which tag each
    // line gets.
    for (const auto* list : {&world.PlayerReports, &world.ComputerReports}) {
        for (const auto& r : *list) {
            out << (list == &world.PlayerReports ? "player-report " : "computer-report ")
                << r->Id.Value << " side=" << r->Side << " by=" << r->Reporter.Value
                << " made=" << r->MinuteStamp << " delivery=" << r->Delivery
                << " at=" << r->ReportedPosition.lon << ',' << r->ReportedPosition.lat << r->Text()
                << (r->Checked ? " checked" : "") << (r->Arrived ? " arrived" : "") << '\n';
        }
    }
    for (const auto& smoke : world.SmokeFloats) {
        out << "smoke " << smoke->Id.Value << " at=" << smoke->Origin.lon << ','
            << smoke->Origin.lat << " minutes=" << smoke->MinutesLeft << '\n';
    }
    for (const auto& t : world.Torpedoes) {
        const map::TGeoPos p = t->Position();
        out << "torpedo " << t->Id.Value << " by=" << t->FiredBy.Value << " at=" << p.lon << ','
            << p.lat << " heading=" << t->Heading << " speed=" << t->Speed << " run=" << t->RunSoFar
            << '/' << t->TotalRun << (t->Close ? " close" : "") << '\n';
    }
    // Entries marked as notes are skipped, so only the game's events reach the text and the
    // digest.
    for (const TFullLogEntry& entry : world.Log.FullLog()) {
        if (!entry.note) {
            out << "log " << entry.time << entry.line << '\n';
        }
    }
    return out.str();
}

// Each byte is XORed in and then multiplied by the prime. The cast to unsigned char stops bytes
// above 127 from sign-extending into the high bits.
std::uint64_t StateDigest(const TBattleState& world) {
    std::uint64_t hash = kFnvOffset;
    for (const char c : StateText(world)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

std::string DigestHex(std::uint64_t digest) {
    // Sixteen digits plus the terminating zero. The zero padding keeps the width fixed, so a
    // digest of 255 prints "00000000000000ff".
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

} // namespace tarnwake::engine
