/*
 * Reduces per-run records to batch statistics and places a recorded historical battle among them.
 * Summarise walks the runs once to tally end reasons, gunfire cells, contacts and sunk ships, then
 * gives each figure a spread (median, 10th and 90th percentile) through SpreadOver, ValuesOf,
 * SpreadOf and Percentile. ReadHistory parses Key=Value lines into a THistory, and
 * CompareWithHistory ranks each historical figure it knows among the simulated values with
 * PercentileOf. Heavy gunfire totals come from HeavyGunfire for both the summary and the
 * comparison, so both count the same calibre bands.
 */
#include "results/BatchSummary.h"

#include "core/Sides.h"
#include "core/Text.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace tarnwake::results {

namespace {

constexpr double kPercent = 100.0;
constexpr double kLowPercentile = 10.0;
constexpr double kHighPercentile = 90.0;
constexpr double kMedianPercentile = 50.0;

// Linear interpolation between the two nearest ranks of an already sorted vector; for [1, 2, 3, 4,
// 10] the 90th percentile sits at position 0.9 * 4 = 3.6, giving 4 + (10 - 4) * 0.6 = 7.6. No
// values give 0.
double Percentile(const std::vector<double>& sorted, double percent) {
    if (sorted.empty()) {
        return 0.0;
    }
    const double position = percent / kPercent * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    // Clamped so the 100th percentile, whose position is the last index, does not read past the
    // end.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return sorted[below] + (sorted[above] - sorted[below]) * fraction;
}

std::vector<double> ValuesOf(const std::vector<TRunRecord>& runs,
                             const std::function<double(const TRunRecord&)>& figure) {
    std::vector<double> values;
    values.reserve(runs.size());
    for (const TRunRecord& run : runs) {
        values.push_back(figure(run));
    }
    return values;
}

TSpread SpreadOver(const std::vector<TRunRecord>& runs,
                   const std::function<double(const TRunRecord&)>& figure) {
    return SpreadOf(ValuesOf(runs, figure));
}

// Strips spaces, tabs and carriage returns from both ends; an all-blank line becomes empty.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

// Takes the values by copy so sorting leaves the caller's order alone; the braces fill TSpread's
// members in their declared order, so this order of median, low and high matters.
TSpread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {Percentile(values, kMedianPercentile), Percentile(values, kLowPercentile),
            Percentile(values, kHighPercentile)};
}

// Mid-rank percentile: values below count in full and ties count half, so for [1, 2, 2, 3] the
// value 2 gives (1 + 1) * 100 / 4 = 50. No values give 50.
double PercentileOf(const std::vector<double>& values, double value) {
    if (values.empty()) {
        return kMedianPercentile;
    }
    double below = 0.0;
    double equal = 0.0;
    for (const double v : values) {
        below += v < value ? 1.0 : 0.0;
        equal += v == value ? 1.0 : 0.0;
    }
    return (below + equal / 2.0) * kPercent / static_cast<double>(values.size());
}

// Sums every range band of each calibre band from kFirstHeavyBand up.
TFireCount HeavyGunfire(const TRunRecord& run) {
    TFireCount heavy;
    for (std::size_t band = kFirstHeavyBand; band < kCalibreBands; ++band) {
        for (const TFireCount& cell : run.Gunfire[band]) {
            heavy += cell;
        }
    }
    return heavy;
}

TBatchSummary Summarise(const std::vector<TRunRecord>& runs) {
    TBatchSummary summary;
    summary.Runs = static_cast<int>(runs.size());
    std::vector<double> contacts;
    // Keyed by side, name and class: the same name may serve on both sides.
    std::map<std::tuple<int, std::string, std::string>, int> losses;
    for (const TRunRecord& run : runs) {
        ++summary.EndReasons[static_cast<std::size_t>(run.End)];
        // A negative first contact means the run saw no contact; such runs are left out, so this
        // spread covers only runs that had one.
        if (run.FirstContact >= 0) {
            contacts.push_back(run.FirstContact);
        }
        for (std::size_t c = 0; c < kCalibreBands; ++c) {
            for (std::size_t r = 0; r < kRangeBands; ++r) {
                summary.Gunfire[c][r] += run.Gunfire[c][r];
            }
        }
        // A ship counts once a run, whatever became of others of her name.
        std::vector<std::tuple<int, std::string, std::string>> seen;
        for (const TLostShip& ship : run.Lost) {
            auto key = std::make_tuple(ship.Side, ship.Name, ship.ClassName);
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) {
                // The map counts runs in which the ship sank, not how many times she was listed.
                ++losses[key];
                seen.push_back(std::move(key));
            }
        }
        summary.Errors += run.Errors;
    }
    summary.ContactRuns = static_cast<int>(contacts.size());
    summary.FirstContact = SpreadOf(contacts);
    summary.EndMinute = SpreadOver(runs, [](const TRunRecord& r) { return r.Minutes; });
    for (std::size_t side = 0; side < core::kOpponentCount; ++side) {
        summary.ShipsLost[side] =
            SpreadOver(runs, [side](const TRunRecord& r) { return r.ShipsLost[side]; });
        summary.TonsLost[side] =
            SpreadOver(runs, [side](const TRunRecord& r) { return r.TonsLost[side]; });
        summary.ValueLost[side] =
            SpreadOver(runs, [side](const TRunRecord& r) { return r.ValueLost[side]; });
        summary.ObjectivesMet[side] =
            SpreadOver(runs, [side](const TRunRecord& r) { return r.ObjectivesMet[side]; });
    }
    summary.HeavyRounds = SpreadOver(
        runs, [](const TRunRecord& r) { return static_cast<double>(HeavyGunfire(r).Rounds); });
    summary.HeavyHits = SpreadOver(
        runs, [](const TRunRecord& r) { return static_cast<double>(HeavyGunfire(r).Hits); });
    summary.TorpedoesLaunched =
        SpreadOver(runs, [](const TRunRecord& r) { return r.TorpedoesLaunched; });
    summary.TorpedoHits = SpreadOver(runs, [](const TRunRecord& r) { return r.TorpedoHits; });
    for (const auto& [key, count] : losses) {
        summary.Losses.push_back({std::get<1>(key), std::get<2>(key), std::get<0>(key), count});
    }
    // The map yields keys in side, name, class order and the stable sort keeps that order among
    // equal counts, so ties always come out the same way.
    std::stable_sort(summary.Losses.begin(), summary.Losses.end(),
                     [](const TShipLoss& a, const TShipLoss& b) { return a.Runs > b.Runs; });
    return summary;
}

std::optional<THistory> ReadHistory(const std::vector<std::string>& lines, const std::string& name,
                                    std::string& error) {
    THistory history;
    int lineNumber = 0;
    // Line numbers count blank and comment lines too, so errors point at the file's own lines.
    for (const std::string& raw : lines) {
        ++lineNumber;
        const std::string line = Trimmed(raw);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Splits at the first '=', so a value may itself contain '='.
        const auto equals = line.find('=');
        const std::string where = name + ", line " + std::to_string(lineNumber);
        if (equals == std::string::npos) {
            error = where + ": no \"Key=Value\"";
            return std::nullopt;
        }
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value = Trimmed(line.substr(equals + 1));
        // Accepts only an integer of zero or more and writes the error naming the line, key and
        // value; the caller stops at the first failure.
        const auto number = [&](std::optional<int>& target) {
            target = core::ParseInteger(value);
            if (!target || *target < 0) {
                error = where + ": " + key + "=" + value + " is no count";
                return false;
            }
            return true;
        };
        bool ok = true;
        if (key == "Battle") {
            history.Battle = value;
        } else if (key == "Date") {
            history.Date = value;
        } else if (key == "Side0ShipsLost" || key == "Side1ShipsLost") {
            // key[4] is the digit after "Side". A repeated scalar key keeps its last value, while
            // Source and Note lines accumulate.
            ok = number(history.ShipsLost[key[4] == '0' ? 0 : 1]);
        } else if (key == "Side0TonsLost" || key == "Side1TonsLost") {
            ok = number(history.TonsLost[key[4] == '0' ? 0 : 1]);
        } else if (key == "Side0Lost" || key == "Side1Lost") {
            history.LostNames[key[4] == '0' ? 0 : 1] = value;
        } else if (key == "HeavyRounds") {
            ok = number(history.HeavyRounds);
        } else if (key == "HeavyHits") {
            ok = number(history.HeavyHits);
        } else if (key == "Source") {
            history.Sources.push_back(value);
        } else if (key == "Note") {
            history.Notes.push_back(value);
        } else {
            error = where + ": unknown key " + key;
            return std::nullopt;
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    // Battle is the one required key; every other figure may stay unset.
    if (history.Battle.empty()) {
        error = name + ": no Battle= line";
        return std::nullopt;
    }
    return history;
}

std::vector<THistoryComparison> CompareWithHistory(const std::vector<TRunRecord>& runs,
                                                   const THistory& history,
                                                   const std::array<std::string, 2>& sideNames) {
    std::vector<THistoryComparison> rows;
    // Figures the history leaves unset are skipped, so rows come out per side as ships then tons,
    // followed by heavy rounds and hits, for only the known ones.
    const auto add = [&](const std::string& figure, std::optional<int> known,
                         const std::function<double(const TRunRecord&)>& of) {
        if (!known) {
            return;
        }
        const std::vector<double> values = ValuesOf(runs, of);
        rows.push_back(
            {figure, static_cast<double>(*known), SpreadOf(values), PercentileOf(values, *known)});
    };
    for (std::size_t side = 0; side < core::kOpponentCount; ++side) {
        add(sideNames[side] + " ships lost", history.ShipsLost[side],
            [side](const TRunRecord& r) { return r.ShipsLost[side]; });
        add(sideNames[side] + " tons lost", history.TonsLost[side],
            [side](const TRunRecord& r) { return r.TonsLost[side]; });
    }
    add("Heavy-gun rounds fired", history.HeavyRounds,
        [](const TRunRecord& r) { return static_cast<double>(HeavyGunfire(r).Rounds); });
    add("Heavy-gun hits", history.HeavyHits,
        [](const TRunRecord& r) { return static_cast<double>(HeavyGunfire(r).Hits); });
    return rows;
}

} // namespace tarnwake::results
