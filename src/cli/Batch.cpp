/*
 * Parses the batch command's options and runs a batch of games, or merges the batch files of
 * several shards, then prints a summary and writes any JSON or HTML files asked for. Both commands
 * check that every output file can be written before doing any work, so a long batch never ends
 * with nowhere to put its results. During a run, the progress printer is called repeatedly with
 * the count of games done and keeps the last count it showed between calls. Exit codes are 2 for
 * bad input or unwritable outputs, 1 for a failed run or write, and 0 otherwise.
 */
#include "cli/Commands.h"

#include "core/Messages.h"
#include "core/Text.h"
#include "results/BatchFile.h"
#include "results/BatchReport.h"
#include "scenario/Batch.h"
#include "scenario/GameStart.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace tarnwake::cli {

namespace {

// Used when --runs is not given.
constexpr int kDefaultBatchRuns = 100;
constexpr int kMostRuns = results::kMostBatchRuns;
// The upper bound that --jobs accepts.
constexpr int kMostJobs = 256;
// Characters in the terminal bar, which fills in proportion to done/total.
constexpr int kProgressBarWidth = 30;
// Without a terminal, a line for every twentieth of the batch.
constexpr int kPlainLineSteps = 20;

// The K/N of --shard.
bool ParseShard(const std::string& text, int& shard, int& shards) {
    // Both parts must be integers, N from 1 to kMostRuns and K from 1 to N. For example "2/4"
    // gives shard 2 and shards 4, while "0/4", "5/4" and "4" are refused.
    const auto slash = text.find('/');
    if (slash == std::string::npos) {
        return false;
    }
    const auto k = core::ParseInteger(text.substr(0, slash));
    const auto n = core::ParseInteger(text.substr(slash + 1));
    // The outputs are set only when the whole text is valid, so a refused value leaves the earlier
    // shard and shards as they were.
    if (!k || !n || *n < 1 || *n > kMostRuns || *k < 1 || *k > *n) {
        return false;
    }
    shard = *k;
    shards = *n;
    return true;
}

// A file the batch will write: said before the games are played, not after.
bool CanWrite(const std::filesystem::path& file, std::string& why) {
    // Filesystem errors go to ec rather than throwing. A failed exists check counts as "did not
    // exist", so the probe file is removed afterwards.
    std::error_code ec;
    const bool existed = std::filesystem::exists(file, ec);
    if (std::filesystem::is_directory(file, ec)) {
        why = file.string() + " is a folder";
        return false;
    }
    {
        // Opening in append mode creates a missing file without truncating an existing one. An
        // existing file keeps its contents; a file created only for this probe is deleted below.
        std::ofstream probe(file, std::ios::app);
        if (!probe) {
            why = file.string() + " cannot be written";
            return false;
        }
    }
    if (!existed) {
        std::filesystem::remove(file, ec);
    }
    return true;
}

bool WriteFile(const std::filesystem::path& file, const std::string& text) {
    // Truncates and rewrites the whole file. The stream is checked after the flush so that a
    // failed write is caught, not only a failed open.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
        std::cerr << "tarnwake-cli: " << file.string() << " cannot be written\n";
        return false;
    }
    return true;
}

// Runs done, runs per second and time left: a bar rewritten in place on a terminal, a line
// now and then in a log.
class TBatchProgressPrinter {
public:
    explicit TBatchProgressPrinter(bool terminal)
        : terminal_(terminal), start_(std::chrono::steady_clock::now()) {}

    // Returns true on every call. The counts come from the batch runner; done is expected to rise
    // towards total.
    bool operator()(int done, int total) {
        // A terminal's bar is refreshed while the games run (the rate and the time left move
        // on); a log gets a line only when the count moved, and the end once.
        if (done == shown_ && (!terminal_ || done == total)) {
            return true;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        // No time has passed yet, so the rate is reported as 0 and the time left as unknown (left
        // is -1).
        const double rate = seconds > 0.0 ? done / seconds : 0.0;
        // Seconds left are rounded to the nearest whole second. For example, 40 of 100 runs in 20
        // s gives a rate of 2 runs/s and (60 / 2 + 0.5) truncated to 30 s left.
        const int left = rate > 0.0 ? static_cast<int>((total - done) / rate + 0.5) : -1;
        char figures[96];
        std::snprintf(figures, sizeof figures, "%d/%d runs, %.1f runs/s, %s", done, total, rate,
                      left < 0 ? "time left unknown" : (std::to_string(left) + " s left").c_str());
        if (terminal_) {
            // With an empty batch (total 0) the bar is drawn full. Otherwise, 15 of 60 runs fills
            // 30*15/60 = 7 cells.
            const int filled = total > 0 ? kProgressBarWidth * done / total : kProgressBarWidth;
            // The carriage return moves back to the line's start and the ANSI "\033[K" clears
            // whatever the previous, longer text left after it.
            std::cerr << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
                      << std::string(static_cast<std::size_t>(kProgressBarWidth - filled), '.')
                      << "] " << figures << "\033[K" << std::flush;
            if (done == total) {
                std::cerr << "\n";
            }
        } else if (done == total || done - shown_ >= std::max(1, total / kPlainLineSteps)) {
            std::cerr << figures << "\n";
            shown_ = done;
        }
        if (terminal_) {
            // On a terminal the count is always remembered, so the finished bar and its newline
            // are printed only once.
            shown_ = done;
        }
        return true;
    }

private:
    bool terminal_;
    std::chrono::steady_clock::time_point start_;
    // -1 matches no count, so the first call always prints.
    int shown_ = -1;
};

// Prints the summary and writes the files asked for; answers the exit code.
int Deliver(const results::TBatch& batch, const TBatchOptions& options, std::ostream& out) {
    // The summary is printed even when a file cannot be written.
    out << results::BatchSummaryText(batch);
    bool written = true;
    if (options.json) {
        // WriteFile is called before the && test, so the report is still attempted after the JSON
        // file fails, and the exit code is 1 if either failed.
        written = WriteFile(*options.json, results::BatchJson(batch)) && written;
    }
    if (options.report) {
        written = WriteFile(*options.report, results::BatchReportHtml(batch)) && written;
    }
    return written ? 0 : 1;
}

bool OutputsWritable(const TBatchOptions& options) {
    // Each of the optional outputs that is set is probed. The first one that cannot be written
    // stops the check with a message.
    for (const auto* file : {&options.json, &options.report}) {
        std::string why;
        if (*file && !CanWrite(**file, why)) {
            std::cerr << "tarnwake-cli: " << why << ": nothing was run\n";
            return false;
        }
    }
    return true;
}

} // namespace

// Accepts each option either as "--name value" or as "--name=value". In the first form i is
// advanced past the value. Returns NotMine for any other argument, so the caller can offer it
// elsewhere.
core::TOptionResult ParseBatchOption(const std::vector<std::string>& args, std::size_t& i,
                                     TBatchOptions& batch, std::string& error) {
    const std::string& arg = args[i];
    for (const char* name : {"--runs", "--jobs", "--shard", "--json", "--report"}) {
        const std::string n = name;
        std::string value;
        if (arg == n) {
            if (i + 1 >= args.size()) {
                error = n + " needs a value";
                return core::TOptionResult::Bad;
            }
            value = args[++i];
        } else if (arg.rfind(n + "=", 0) == 0) {
            value = arg.substr(n.size() + 1);
        } else {
            continue;
        }
        if (n == "--json" || n == "--report") {
            (n == "--json" ? batch.json : batch.report) = std::filesystem::path(value);
            return core::TOptionResult::Taken;
        }
        if (n == "--shard") {
            if (!ParseShard(value, batch.shard, batch.shards)) {
                error = "--shard: \"" + value + "\" is no K/N with 1 <= K <= N";
                return core::TOptionResult::Bad;
            }
            return core::TOptionResult::Taken;
        }
        // From here on the option is --runs or --jobs; both need an integer from 1 up to their own
        // bound.
        const auto number = core::ParseInteger(value);
        const int most = n == "--runs" ? kMostRuns : kMostJobs;
        if (!number || *number < 1 || *number > most) {
            error = n + ": \"" + value + "\" is not allowed: " +
                    (n == "--runs" ? "a batch plays 1 to " : "a batch plays its games in 1 to ") +
                    std::to_string(most) + (n == "--runs" ? " games" : " jobs at once");
            return core::TOptionResult::Bad;
        }
        if (n == "--runs") {
            batch.runs = *number;
        } else {
            batch.jobs = *number;
        }
        return core::TOptionResult::Taken;
    }
    return core::TOptionResult::NotMine;
}

int Batch(const core::TGameFolders& folders, core::THeadlessMessages& messages,
          const TRunOptions& run, const TBatchOptions& batch, std::ostream& out) {
    // Returns 2 when no scenario is found or an output cannot be written, before any game is
    // played.
    const auto file = scenario::FindScenario(folders, run.scenario);
    if (!file) {
        std::cerr << "tarnwake-cli: " << scenario::NoScenarioReason(folders, run.scenario) << "\n";
        return 2;
    }
    if (!OutputsWritable(batch)) {
        return 2;
    }
    scenario::TBatchOptions options;
    options.ScenarioName = run.scenario;
    options.ScenarioFile = *file;
    options.Side = run.side;
    options.ForceLevel = run.forceLevel;
    options.Minutes = run.minutes.value_or(0);
    options.FirstSeed = run.seed;
    options.Runs = batch.runs.value_or(kDefaultBatchRuns);
    options.Shard = batch.shard;
    options.Shards = batch.shards;
    // When --jobs is not above zero, one job is used per hardware thread. hardware_concurrency may
    // report 0, so at least one job is used.
    options.Jobs = batch.jobs > 0
                       ? batch.jobs
                       : static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    // The bar form is used only when standard error is a terminal; redirected output gets
    // occasional plain lines.
    TBatchProgressPrinter progress(isatty(STDERR_FILENO) != 0);
    std::string error;
    // std::ref passes this printer itself, so every progress call reaches the same remembered
    // count rather than a copy.
    const auto result = scenario::RunBatch(folders, options, messages, std::ref(progress), error);
    if (!result) {
        std::cerr << "tarnwake-cli: " << error << "\n";
        return 1;
    }
    return Deliver(*result, batch, out);
}

// Every shard file is read and parsed before merging. The first missing or unparsable file stops
// the merge with 2, and nothing is merged or written.
int Merge(const std::vector<std::string>& files, const TBatchOptions& batch, std::ostream& out) {
    if (files.empty()) {
        std::cerr << "tarnwake-cli: merge needs the batch files of the shards (see --help)\n";
        return 2;
    }
    if (!OutputsWritable(batch)) {
        return 2;
    }
    std::vector<results::TBatch> shards;
    for (const std::string& name : files) {
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            std::cerr << "tarnwake-cli: merge: no file " << name << "\n";
            return 2;
        }
        std::ostringstream text;
        // Reads the whole file into memory at once.
        text << in.rdbuf();
        std::string error;
        auto shard = results::ParseBatchJson(text.str(), name, error);
        if (!shard) {
            std::cerr << "tarnwake-cli: merge: " << error << "\n";
            return 2;
        }
        shards.push_back(std::move(*shard));
    }
    std::string error;
    const auto merged = results::MergeBatches(std::move(shards), error);
    if (!merged) {
        std::cerr << "tarnwake-cli: merge: " << error << "\n";
        return 2;
    }
    return Deliver(*merged, batch, out);
}

} // namespace tarnwake::cli
