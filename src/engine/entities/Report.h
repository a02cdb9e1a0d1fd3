#pragma once

#include "combat/FightingShip.h"
#include "core/EntityId.h"
#include "core/GameClock.h"
#include "designs/ShipTypes.h"
#include "map/GeoPos.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwake::engine {

using TReportId = core::TEntityId<struct TReportTag>;

// The kinds of ship a contact report counts, in the order its text names them. Destroyers
// and minesweepers are both "DD" to a lookout; armed merchant cruisers and seaplane carriers
// are merchant hulls, reported with the transports.
enum TReportedKind : int { rkBB, rkBC, rkB, rkCA, rkCL, rkDD, rkTR };
inline constexpr int kReportedKinds = 7;
using TComposition = std::array<int, kReportedKinds>;

// The kind a ship of this type is reported as; none for a land target.
std::optional<int> ReportedKindOf(designs::TShipType type);

// A contact report: an enemy division's composition, course and position as one ship (later
// also a search area or a submarine) signalled it, available to its side from the delivery
// minute on. The world owns it. A player's report shows on his chart once it has arrived; the
// computer's are never drawn.
class TReport {
public:
    TReportId Id;
    // Where the report's flag stands on the chart: near the enemy, drawn for the eye alone (a
    // computer report's is where it says the enemy was).
    map::TGeoPos ChartPosition;

    combat::TShipId Reporter; // the ship that made it
    std::string ReporterName;
    core::TSideId Side = core::sideFirst; // the side it was made for
    // Where the reported division's flagship was, and the course it was reported on (0: no
    // course given).
    map::TGeoPos ReportedPosition;
    int Course = 0;
    int Bearing = 0;     // from the reporting ship to the reported one
    int Delivery = 0;    // the minute (TimeElapsed) from which the side has it
    int MinuteStamp = 0; // the minute it was made
    core::TDateTime Clock = 0.0;
    TComposition Composition{};
    // The computer has been to the reported position and found what there was to find.
    bool Checked = false;
    // A player's report has reached its side: the minute of its delivery has passed.
    bool Arrived = false;

    bool Delivered(int now) const { return Delivery <= now; }

    // " 2 BC 1 CL Course 135": each kind counted, then the course when one is given.
    std::string Text() const;
    // The text and the time it was made: " 2 BC Course 135 14:20".
    std::string Title() const;
    // "14:20 Southampton - 2 BC Course 135", as the player's list of reports shows it.
    std::string ListText() const;

    // Every field of the report.
    template <typename Self, typename V> static void Fields(Self& s, V& v) {
        v("Id", s.Id);
        v("ChartPosition", s.ChartPosition);
        v("Reporter", s.Reporter);
        v("ReporterName", s.ReporterName);
        v("Side", s.Side);
        v("ReportedPosition", s.ReportedPosition);
        v("Course", s.Course);
        v("Bearing", s.Bearing);
        v("Delivery", s.Delivery);
        v("MinuteStamp", s.MinuteStamp);
        v("Clock", s.Clock);
        v("Composition", s.Composition);
        v("Checked", s.Checked);
        v("Arrived", s.Arrived);
    }
};

// The computer reports of one side that its divisions may choose from this minute, best score
// first (of equal scores, first in the list first). Every division of a side looks for its best
// report every minute; walking a long list in order each time was a good part of the minute,
// while in score order the search stops as soon as no later report could win.
struct TReportRanking {
    struct TEntry {
        // Aged, before the range is weighed: worked out once a minute here, for every division
        // of the side weighs every report each minute.
        std::int64_t Score = 0;
        std::size_t Index = 0; // in the world's list
        TReport* Report = nullptr;
    };
    // What the entries were ranked for: the minute, and the list as it then stood (its length
    // as well as its version, for a list changed other than through the world's operations).
    int Minute = -1;
    std::size_t Count = 0;
    std::uint64_t Version = 0;
    std::vector<TEntry> Entries;
};

} // namespace tarnwake::engine
