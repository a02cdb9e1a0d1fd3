/*
 * Loads a ship design with the nations table for the chosen year and the weapon tables, then fires
 * a set number of identical hits at it over many seeded runs. It prints what the trials tallied:
 * where hits landed, how often armour was defeated, turret losses, the ship's fate and the spread
 * of flooding, flotation, structure and engine damage. Counts are given as percentages of hits or
 * of runs. A missing design or an unreadable table gives exit code 2.
 */
#include "cli/Commands.h"

#include "combat/FightingShip.h"
#include "combat/HitTrials.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "designs/NationsTable.h"
#include "designs/ShipTypes.h"
#include "designs/WeaponTables.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

namespace tarnwake::cli {

namespace {

// Index 0 is empty so that hit location numbers 1 to kHitLocations index the table directly.
constexpr const char* kLocationNames[] = {"",
                                          "turret",
                                          "near miss",
                                          "belt",
                                          "hull ends",
                                          "engine room",
                                          "superstructure",
                                          "fore/aft hull",
                                          "passthrough",
                                          "lower hull",
                                          "secondary",
                                          "critical"};
// Indexed by damage state, from undamaged up to sinking.
constexpr const char* kDamageStateNames[] = {"none", "light", "medium", "heavy", "sinking"};

std::string Percent(long long part, long long whole) {
    char text[32];
    // A zero or negative whole gives "0.0%" rather than dividing by zero.
    std::snprintf(text, sizeof text, "%.1f%%", whole > 0 ? 100.0 * part / whole : 0.0);
    return text;
}

// Mean, median, 90th percentile and largest of the runs' values.
std::string Spread(std::vector<int> values, const char* unit) {
    if (values.empty()) {
        return "none";
    }
    std::sort(values.begin(), values.end());
    long long sum = 0;
    for (int v : values) {
        sum += v;
    }
    // A percentile is the value at index size*percent/100 of the sorted values, capped at the last
    // index. For example, with 10 values the median is values[5] and the 90th percentile is
    // values[9], the largest.
    const auto at = [&](std::size_t percent) {
        return std::to_string(values[std::min(values.size() - 1, values.size() * percent / 100)]) +
               unit;
    };
    char mean[32];
    std::snprintf(mean, sizeof mean, "%.1f", static_cast<double>(sum) / values.size());
    return std::string("mean ") + mean + unit + ", median " + at(50) + ", 90th percentile " +
           at(90) + ", most " + std::to_string(values.back()) + unit;
}

// The design by class name in the game's Designs folder (any letter case), else a path.
std::optional<std::filesystem::path> FindDesign(const core::TGameFolders& folders,
                                                const std::string& design) {
    // The class name is looked up under Designs first, with any Custom Files override applied.
    // Only then is the argument tried as a path to a file.
    if (auto found = folders.FindGameFile("Designs/" + design + ".sdf")) {
        return folders.WithCustomOverride(*found);
    }
    std::error_code ec;
    if (std::filesystem::is_regular_file(design, ec)) {
        return std::filesystem::path(design);
    }
    return std::nullopt;
}

std::string WeaponText(const combat::THitTrialWeapon& weapon) {
    // A shell has a calibre. Otherwise the underwater size tells a mine (kMineSize) from a torpedo
    // of that many inches.
    if (weapon.Calibre > 0) {
        return std::to_string(weapon.Calibre) + "-inch shell at " +
               std::to_string(weapon.RangeYards) + " yards";
    }
    if (weapon.Underwater == combat::kMineSize) {
        return "mine";
    }
    return std::to_string(weapon.Underwater) + "-inch torpedo";
}

} // namespace

int Hit(const core::TGameFolders& folders, core::THeadlessMessages& messages,
        const THitOptions& options, std::ostream& out) {
    const auto file = FindDesign(folders, options.design);
    if (!file) {
        std::cerr << "tarnwake-cli: Cannot find design: " << options.design << "\n";
        return 2;
    }
    designs::TNationsTable nations;
    designs::TWeaponTables tables;
    if (!nations.Load(folders.DataDir(), options.year, messages) ||
        !tables.Load(folders.GameDir(), messages)) {
        return 2;
    }
    combat::TFightingShip design;
    // The highest nation index is passed when loading, as in the data check.
    if (!design.LoadDesign(*file, designs::kHighestNationIndex, messages)) {
        return 2;
    }

    combat::THitTrialSetup setup;
    setup.Weapon = options.weapon;
    setup.HitsPerRun = options.hits;
    setup.Runs = options.runs;
    setup.Seed = options.seed;
    setup.ScenarioYear = options.year;
    setup.FFRLow = options.ffrLow;
    // The nation follows from the design's own Nation field, from the table loaded for
    // options.year.
    const designs::TNation& nation = nations.At(design.Nation);
    const combat::THitTrialTally tally = combat::RunHitTrials(design, nation, tables, setup);

    out << design.Classname << " (" << designs::TypeCode(design.ShipType) << ", "
        << design.Displacement << " tons, " << nation.NationName << ", flash risk "
        << nation.FlashRisk << "): " << tally.Runs << " runs of " << setup.HitsPerRun << " x "
        << WeaponText(setup.Weapon) << ", " << options.year << ", seed " << options.seed << "\n";
    // Location shares and plunging fire are printed only for shells; mines and torpedoes skip
    // them.
    if (setup.Weapon.Calibre > 0) {
        out << "Locations:";
        for (int l = 1; l <= combat::kHitLocations; ++l) {
            out << (l > 1 ? ", " : " ") << kLocationNames[l] << " "
                << Percent(tally.Locations[static_cast<std::size_t>(l)], tally.Hits);
        }
        out << "\nPlunging " << Percent(tally.Plunging, tally.Hits) << " of hits; ";
    }
    out << "armour defeated " << Percent(tally.ArmourDefeated, tally.Hits) << " of hits\n";
    if (!design.Turrets.empty()) {
        out << "Turrets lost (of " << design.Turrets.size() << "):";
        // Index n counts the runs in which n turrets were lost. Only counts that occurred are
        // listed, as shares of runs.
        for (std::size_t n = 0; n < tally.TurretsLost.size(); ++n) {
            if (tally.TurretsLost[n] > 0) {
                out << " " << n << ": " << Percent(tally.TurretsLost[n], tally.Runs);
            }
        }
        out << "\n";
    }
    out << "Blew up " << Percent(tally.BlewUp, tally.Runs) << " of runs; sinking "
        << Percent(tally.Sinking, tally.Runs) << "; flotation gone "
        << Percent(tally.FlotationGone, tally.Runs) << "; speed halved or worse "
        << Percent(tally.SpeedHalved, tally.Runs) << "\n"
        << "Flooding let in: " << Spread(tally.Flooding, "") << " (float points "
        << design.MaxFloatPoints << ")\n"
        << "Flotation lost: " << Spread(tally.FloatLostPercent, "%") << "\n"
        << "Upper works lost: " << Spread(tally.StructureLostPercent, "%") << "\n"
        << "Engine efficiency: " << Spread(tally.EngineEfficiency, "%") << "; engines disabled "
        << Percent(tally.EnginesDisabled, tally.Runs) << ", electric power out "
        << Percent(tally.ElectricDisabled, tally.Runs) << ", rudder jammed "
        << Percent(tally.RudderJammed, tally.Runs) << ", fire started "
        << Percent(tally.FiresStarted, tally.Runs) << "\n"
        << "Damage state:";
    for (std::size_t s = 0; s < tally.DamageStates.size(); ++s) {
        out << (s > 0 ? ", " : " ") << kDamageStateNames[s] << " "
            << Percent(tally.DamageStates[s], tally.Runs);
    }
    // The closing line reports how often a hit had its location drawn again, and how many hits
    // reached the cap on such redraws.
    out << "\nLocation redraws: most " << tally.MostRedraws << " in one hit, "
        << tally.CappedRedraws << " hits at the cap\n";
    return 0;
}

} // namespace tarnwake::cli
