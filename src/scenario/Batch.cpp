/*
 * Plays many games of one scenario on worker threads and collects a record of each. RunBatch loads
 * the scenario once, fills the batch's info and takes this shard's slice of runs. It then starts
 * up to Jobs threads, each running TBatchPlay::Play and then Finished. Meanwhile the calling
 * thread waits in Watch and reports progress until every game is done, one fails or no thread is
 * still running. Each game's seed is the first seed plus its index among all runs, so a shard
 * plays the same games it would have played within one whole batch.
 */
#include "scenario/Batch.h"

#include "core/Messages.h"
#include "core/Sound.h"
#include "core/Text.h"
#include "engine/BattleState.h"
#include "engine/ClockDriver.h"
#include "results/BattleRecord.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tarnwake::scenario {

namespace {

// How often the calling thread reports progress while the games run.
constexpr std::chrono::milliseconds kProgressInterval{100};
// A game ends by its own rules by twice its length at the latest; this only bounds a scenario
// whose length is absurd.
constexpr int kUntilTheEnd = engine::TClockDriver::kRunUntilStopped;

std::optional<results::THistory> HistoryOf(const std::filesystem::path& scenarioFile,
                                           core::IMessages& messages) {
    const std::filesystem::path file = HistoryFileOf(scenarioFile);
    std::error_code ec;
    // A missing history file is not reported: the batch simply has none. An error while checking
    // the file counts as missing rather than throwing.
    if (!std::filesystem::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    const core::TTextFile text = core::ReadTextFile(file);
    std::string error = text.error;
    std::optional<results::THistory> history;
    if (text.ok) {
        history = results::ReadHistory(text.lines, file.filename().string(), error);
    }
    // A file that exists but cannot be read or parsed is warned about and left out, and the batch
    // still runs.
    if (!history) {
        messages.Warn("Warning! The history is left out: " + error);
    }
    return history;
}

// The games of the batch, shared by the threads that play them.
class TBatchPlay {
public:
    TBatchPlay(const core::TGameFolders& folders, const TGameSetup& setup, int minutes,
               std::uint64_t firstSeed, int count)
        : folders_(folders), setup_(setup), minutes_(minutes), firstSeed_(firstSeed),
          records_(static_cast<std::size_t>(count)) {}

    void Play() {
        // Each thread claims the next index atomically, so across all threads every game is
        // claimed once. A cancellation stops new claims but lets each game already under way
        // finish.
        while (!cancelled_) {
            const int index = next_++;
            if (index >= static_cast<int>(records_.size())) {
                return;
            }
            TGameSetup setup = setup_;
            setup.Seed = firstSeed_ + static_cast<std::uint64_t>(index);
            try {
                // Each thread writes only its own slot of the vector, which was sized at
                // construction, so the vector needs no lock. The records are taken only after the
                // threads are joined.
                records_[static_cast<std::size_t>(index)] =
                    PlayRecordedGame(folders_, setup, minutes_);
            } catch (const std::exception& e) {
                // Only this thread stops here; the others see cancelled_ after their current game.
                Fail("the game of seed " + std::to_string(setup.Seed) + " failed: " + e.what());
                return;
            }
            {
                // done_ changes under the mutex so that Watch reads it consistently. The notify
                // wakes Watch early instead of leaving it to wait out the interval.
                const std::lock_guard lock(mutex_);
                ++done_;
            }
            changed_.notify_one();
        }
    }

    // Waits until every game is played (or the batch stops), reporting progress.
    void Watch(const TBatchProgress& progress) {
        std::unique_lock lock(mutex_);
        const int total = static_cast<int>(records_.size());
        // The loop ends when all games are counted, a failure is recorded or running_ falls to 0.
        // The last case covers a cancellation, where done_ never reaches the total.
        while (done_ < total && failure_.empty() && running_ > 0) {
            changed_.wait_for(lock, kProgressInterval);
            const int done = done_;
            // The lock is released while the callback runs so that workers can count finished
            // games in the meantime. A callback answering false cancels the batch.
            lock.unlock();
            if (progress && !progress(done, total)) {
                cancelled_ = true;
            }
            lock.lock();
        }
    }

    void Finished() {
        {
            const std::lock_guard lock(mutex_);
            --running_;
        }
        changed_.notify_one();
    }
    // This must be called before any thread starts. Otherwise Watch could see running_ at 0 and
    // return at once.
    void Started(int jobs) { running_ = jobs; }

    bool Cancelled() const { return cancelled_; }
    const std::string& Failure() const { return failure_; }
    // Moves the records out, so it is called once, after the join.
    std::vector<results::TRunRecord> TakeRecords() { return std::move(records_); }

private:
    void Fail(const std::string& why) {
        {
            const std::lock_guard lock(mutex_);
            // Only the first failure is kept.
            if (failure_.empty()) {
                failure_ = why;
            }
        }
        cancelled_ = true;
        changed_.notify_one();
    }

    // These are references to the caller's objects. RunBatch joins every thread before it returns,
    // so the objects outlive the play.
    const core::TGameFolders& folders_;
    const TGameSetup& setup_;
    const int minutes_;
    const std::uint64_t firstSeed_;
    // Each game writes its own record only.
    std::vector<results::TRunRecord> records_;
    std::atomic<int> next_{0};
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    int done_ = 0;
    int running_ = 0;
    std::string failure_;
};

} // namespace

std::filesystem::path HistoryFileOf(const std::filesystem::path& scenarioFile) {
    std::filesystem::path file = scenarioFile;
    // For example, "Dogger.scn" gives "Dogger.history"; a name without an extension gets
    // ".history" appended.
    return file.replace_extension(".history");
}

results::TRunRecord PlayRecordedGame(const core::TGameFolders& folders, const TGameSetup& setup,
                                     int minutes) {
    // The games of a batch show nothing: what they say is counted, not shown.
    core::THeadlessMessages messages(nullptr);
    core::TSilentSound sound;
    engine::TBattleState world(messages, sound, folders);
    // Autosave and the file logs are turned off so that games running side by side write no files.
    world.Preferences.AutosaveMinutes = 0;
    world.GunneryLog.ToFile = false;
    world.TorpedoLog.ToFile = false;
    if (!StartGame(world, setup)) {
        throw std::runtime_error(setup.ScenarioFile.string() + " cannot be played");
    }
    // Messages from starting the game are skipped, so Errors counts only the errors raised while
    // the game ran.
    const std::size_t loading = messages.Shown().size();
    results::TRunWatcher watcher;
    // A length of 0 or less runs the game until it stops by its own rules.
    engine::RunWholeMinutes(world, minutes > 0 ? minutes : kUntilTheEnd,
                            [&] { watcher.AfterMinute(world); });
    results::TRunRecord record = results::MeasureRun(world, watcher);
    const auto& shown = messages.Shown();
    record.Errors =
        static_cast<int>(std::count_if(shown.begin() + static_cast<std::ptrdiff_t>(loading),
                                       shown.end(), [](const core::THeadlessMessages::TShown& m) {
                                           return m.kind == core::TMessageKind::Error;
                                       }));
    return record;
}

std::optional<results::TBatch> RunBatch(const core::TGameFolders& folders,
                                        const TBatchOptions& options, core::IMessages& messages,
                                        const TBatchProgress& progress, std::string& error) {
    TGameSetup setup;
    setup.ScenarioName = options.ScenarioName;
    setup.ScenarioFile = options.ScenarioFile;
    // The chosen side is the player's and the other is the computer's. A side naming neither
    // opponent leaves both to the computer.
    setup.Sides.ComputerCommanded = {options.Side != core::sideFirst,
                                     options.Side != core::sideSecond};
    setup.Sides.ForceLevel = {options.ForceLevel, options.ForceLevel};
    setup.Seed = options.FirstSeed;
    // The scenario is read once and shared by every game through setup.Data; it lives until after
    // the threads are joined.
    const std::unique_ptr<TScenarioData> data = LoadScenarioData(folders, setup, messages);
    if (!data) {
        error = options.ScenarioFile.string() + " cannot be played";
        return std::nullopt;
    }
    setup.Data = data.get();

    results::TBatch batch;
    results::TBatchInfo& info = batch.Info;
    info.Scenario = options.ScenarioName;
    info.Title = options.ScenarioFile.stem().string();
    for (std::size_t side = 0; side < core::kOpponentCount; ++side) {
        info.SideNames[side] =
            data->Scenario.ReadString("Side" + std::to_string(side), "Name", core::kNoName);
    }
    info.Side = options.Side;
    info.ForceLevel = options.ForceLevel;
    info.Minutes = options.Minutes;
    info.FirstSeed = options.FirstSeed;
    info.Runs = options.Runs;
    info.Shard = options.Shard;
    info.Shards = options.Shards;
    info.History = HistoryOf(options.ScenarioFile, messages);

    const auto [first, last] = results::ShardSlice(options.Runs, options.Shard, options.Shards);
    TBatchPlay play(folders, setup, options.Minutes,
                    options.FirstSeed + static_cast<std::uint64_t>(first), last - first);
    // The number of threads is at most the number of games and at least one. For an empty slice
    // that single thread returns at once.
    const int jobs = std::clamp(options.Jobs, 1, std::max(1, last - first));
    play.Started(jobs);
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j) {
        threads.emplace_back([&play] {
            play.Play();
            play.Finished();
        });
    }
    play.Watch(progress);
    for (std::thread& thread : threads) {
        thread.join();
    }
    // A failure also sets cancelled_, so it is checked first and its own reason is the one
    // reported.
    if (!play.Failure().empty()) {
        error = play.Failure();
        return std::nullopt;
    }
    if (play.Cancelled()) {
        error = "the batch was cancelled";
        return std::nullopt;
    }
    if (progress) {
        // A final report with every game done, made only when the batch succeeds.
        progress(last - first, last - first);
    }
    batch.Runs = play.TakeRecords();
    return batch;
}

} // namespace tarnwake::scenario
