/*
 * Holds the whole state of a battle and owns everything in it. Ships, divisions, forces and most
 * other things live in vectors of unique_ptr and take ids from one counter when they join; ships,
 * divisions and forces are also tracked by id indices that are told of each add and move. Taking a
 * thing out clears every reference to it across the state, then erases it, then re-indexes what
 * moved up. Questions pass through TJournaledMessages, which records answers in the order journal
 * during play and hands them back during playback. Three generators share one seed, which Clear
 * reuses.
 */
#include "engine/BattleState.h"

#include "campaign/Minefield.h"
#include "campaign/SearchArea.h"
#include "campaign/Submarine.h"
#include "core/Messages.h"
#include "core/References.h"
#include "core/Sound.h"
#include "engine/MinuteRunner.h"
#include "engine/Orders.h"
#include "engine/entities/Torpedo.h"
#include "engine/phases/EndOfScenario.h"
#include "engine/phases/Minefields.h"
#include "engine/phases/Movement.h"
#include "engine/phases/Sighting.h"
#include "engine/phases/Torpedoes.h"
#include "engine/services/ComputerOpponent.h"
#include "engine/services/PhaseProfile.h"

#include <algorithm>

namespace tarnwake::engine {

using combat::TDivision;
using combat::TFightingShip;
using combat::TForce;

namespace {

// The cosmetic generator runs on a stream of its own, so that what only shows never takes a
// number the rules would have drawn.
constexpr std::uint64_t kCosmeticStream = 0x636F736D65746963ULL;
// XORed into the seed like the cosmetic constant, giving sound choices a stream of their own apart
// from the rules and the cosmetic draws.
constexpr std::uint64_t kSoundStream = 0x736F756E64730000ULL;

// Removes every entry that owns `item`, destroying it; a pointer the list does not own changes
// nothing.
template <typename T> void EraseOwned(std::vector<std::unique_ptr<T>>& list, const T* item) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [item](const auto& owned) { return owned.get() == item; }),
               list.end());
}

// Takes a thing out of its owner list and its index: those after it move up.
template <typename T>
void EraseIndexed(std::vector<std::unique_ptr<T>>& list, TIdIndex<T>& index, const T* item) {
    const auto at = std::find_if(list.begin(), list.end(),
                                 [item](const auto& owned) { return owned.get() == item; });
    if (at == list.end()) {
        return;
    }
    // The id is read and forgotten while the item still lives; the erase below destroys it.
    index.Forget(item->Id);
    const auto from = static_cast<std::size_t>(at - list.begin());
    list.erase(at);
    // Follow is given the erased position, where the entries that moved up now start.
    index.Follow(list, from);
}

template <typename T, typename Id> T* FindById(const std::vector<std::unique_ptr<T>>& list, Id id) {
    // A null id answers null without a search.
    if (!id) {
        return nullptr;
    }
    for (const auto& item : list) {
        if (item->Id == id) {
            return item.get();
        }
    }
    return nullptr;
}

// Every reference to a thing that leaves the game is cleared in every thing in play. The sunk
// list is passed by: it is the battle's record, and its ships keep what they recalled when they
// went.
template <typename Thing> void ForgetEverywhere(TBattleState& world, const Thing& gone) {
    core::TReferenceClearer<Thing> clearer(gone);
    clearer.PassBy(&world.SunkShips);
    TBattleState::Fields(world, clearer);
}

} // namespace

// ---- Questions ------------------------------------------------------------------------------

void TBattleState::TJournaledMessages::ShowMessage(core::TMessageKind kind,
                                                   const std::string& text) {
    shown_.ShowMessage(kind, text);
}

core::TButton TBattleState::TJournaledMessages::Ask(const std::string& text, core::TButtons buttons,
                                                    core::TButton preferred) {
    TOrderJournal& journal = world_.Journal;
    if (journal.PlayingBack()) {
        // The recorded game's answer, when it was asked the same question at this point.
        if (const auto answer = journal.TakeAnswer();
            answer && answer->Button && (buttons & *answer->Button) != 0) {
            return *answer->Button;
        }
        // Without a usable recorded answer, such as one for a button not offered now, the replay
        // warns and takes the default button instead of asking the player.
        shown_.Warn("Warning! The replay has no answer to: " + text);
        return core::DefaultButton(buttons, preferred);
    }
    const core::TButton answer = shown_.Ask(text, buttons, preferred);
    // Recorded with the clock time so playback takes it at the same point; only the button is
    // carried.
    journal.Record(world_.Now(), AnswerText({answer, std::nullopt, false}));
    return answer;
}

std::optional<std::string>
TBattleState::TJournaledMessages::InputBox(const std::string& caption, const std::string& prompt,
                                           const std::string& defaultValue) {
    TOrderJournal& journal = world_.Journal;
    if (journal.PlayingBack()) {
        const auto answer = journal.TakeAnswer();
        // A recorded cancellation is accepted too and returns its empty Input, so a cancel replays
        // as a cancel.
        if (answer && (answer->Input || answer->Cancelled)) {
            return answer->Input;
        }
        shown_.Warn("Warning! The replay has no answer to: " + prompt);
        return std::nullopt;
    }
    auto answer = shown_.InputBox(caption, prompt, defaultValue);
    // A cancel is stored as Cancelled with no input, which playback turns back into nullopt.
    journal.Record(world_.Now(), AnswerText({std::nullopt, answer, !answer}));
    return answer;
}

// ---- The world ------------------------------------------------------------------------------

TBattleState::TBattleState(core::IMessages& messages, core::ISound& sound,
                           core::TGameFolders folders)
    : answers_(messages, *this), sound_(&sound),
      random_(std::make_unique<core::TRandomGenerator>(0)),
      opponent_(std::make_unique<THoldingOpponent>()), folders_(std::move(folders)) {
    // Seeds the cosmetic and sound generators along with the rules generator made above.
    Seed(0);
    ApplyGameSpeed(kNormalSpeed);
    // Questions the chart asks go through the journal, so they are recorded and replayed like the
    // rest.
    Chart.SetMessages(&answers_);
    InstallMinefieldRules(*this);
}

TBattleState::~TBattleState() = default;

void TBattleState::Seed(std::uint64_t seed) {
    // Kept so Clear can reseed with it and restart every stream.
    seed_ = seed;
    random_->Seed(seed);
    cosmetic_.Seed(seed ^ kCosmeticStream);
    soundChoices_.Seed(seed ^ kSoundStream);
}

void TBattleState::UseGenerator(std::unique_ptr<core::TRandomGenerator> generator) {
    // A null generator is ignored and the current one stays.
    if (generator) {
        random_ = std::move(generator);
    }
}

void TBattleState::InstallOpponent(std::unique_ptr<IComputerOpponent> opponent) {
    // A null opponent becomes a holding opponent, so opponent_ is never null when
    // WaypointArrivalAllowed calls it.
    opponent_ = opponent ? std::move(opponent) : std::make_unique<THoldingOpponent>();
}

int TBattleState::ScenarioYear() const {
    return core::DecodeDateTime(Clock).year;
}

// ---- Ownership ------------------------------------------------------------------------------

template <typename T>
T& TBattleState::Join(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item) {
    // One counter serves every joined thing and every report, so no two ids in a world are equal.
    // The returned reference survives the vector growing because the thing itself lives on the
    // heap.
    item->Id = decltype(item->Id)(nextId_++);
    list.push_back(std::move(item));
    return *list.back();
}

TFightingShip& TBattleState::AddShip(std::unique_ptr<TFightingShip> ship) {
    TFightingShip& joined = Join(Ships, std::move(ship));
    // The new ship is the last entry, so only that position is indexed.
    shipIndex_.Follow(Ships, Ships.size() - 1);
    return joined;
}

TDivision& TBattleState::AddDivision(std::unique_ptr<TDivision> division) {
    TDivision& joined = Join(Divisions, std::move(division));
    divisionIndex_.Follow(Divisions, Divisions.size() - 1);
    return joined;
}

TForce& TBattleState::AddForce(std::unique_ptr<TForce> force) {
    TForce& joined = Join(Forces, std::move(force));
    forceIndex_.Follow(Forces, Forces.size() - 1);
    return joined;
}

TObjectiveCondition& TBattleState::AddObjective(std::unique_ptr<TObjectiveCondition> objective) {
    // Objectives, minefields, search areas, smoke floats and torpedoes have no index; those with a
    // Find method are found by a linear search.
    return Join(Objectives, std::move(objective));
}

campaign::TMinefield& TBattleState::AddMinefield(std::unique_ptr<campaign::TMinefield> field) {
    return Join(Minefields, std::move(field));
}

campaign::TSearchArea& TBattleState::AddSearchArea(std::unique_ptr<campaign::TSearchArea> area) {
    return Join(SearchAreas, std::move(area));
}

TSmokeFloat& TBattleState::AddSmokeFloat(std::unique_ptr<TSmokeFloat> smoke) {
    return Join(SmokeFloats, std::move(smoke));
}

TReport& TBattleState::AddReport(std::unique_ptr<TReport> report, bool forPlayer) {
    auto& list = forPlayer ? PlayerReports : ComputerReports;
    if (!forPlayer) {
        // Only computer reports move the version, which tells readers of that list that it
        // changed; both lists keep the newest report first.
        ++ComputerReportsVersion;
    }
    report->Id = TReportId(nextId_++);
    list.insert(list.begin(), std::move(report));
    return *list.front();
}

void TBattleState::AddSubmarine(std::unique_ptr<campaign::TSubmarine> submarine) {
    // Submarines are kept without an id from the counter.
    Submarines.push_back(std::move(submarine));
}

TTorpedo& TBattleState::AddTorpedo(std::unique_ptr<TTorpedo> torpedo) {
    return Join(Torpedoes, std::move(torpedo));
}

TFightingShip* TBattleState::FindSunkShip(combat::TShipId id) const {
    return FindById(SunkShips, id);
}

TObjectiveCondition* TBattleState::FindObjective(TObjectiveId id) const {
    return FindById(Objectives, id);
}

TReport* TBattleState::FindReport(TReportId id) const {
    // The player list is searched first; ids are unique, so at most one list holds the id.
    TReport* report = FindById(PlayerReports, id);
    return report != nullptr ? report : FindById(ComputerReports, id);
}

campaign::TMinefield*
TBattleState::FindMinefield(core::TEntityId<campaign::TMinefieldTag> id) const {
    return FindById(Minefields, id);
}

TDivision* TBattleState::DivisionOfShip(const TFightingShip* ship) const {
    // The first division listing the pointer is answered; null when the ship is in none.
    for (const auto& division : Divisions) {
        if (std::find(division->Ships.begin(), division->Ships.end(), ship) !=
            division->Ships.end()) {
            return division.get();
        }
    }
    return nullptr;
}

void TBattleState::RetireShip(TFightingShip* ship) {
    const auto owned =
        std::find_if(Ships.begin(), Ships.end(), [ship](const auto& s) { return s.get() == ship; });
    // A null ship or one not in Ships, such as one already sunk, changes nothing.
    if (ship == nullptr || owned == Ships.end()) {
        return;
    }
    // References are cleared while the ship is still in Ships, before the flag and index steps
    // below.
    ForgetEverywhere(*this, *ship);
    // A force whose flagship went chooses its flag again among the ships it has left.
    for (auto& f : Forces) {
        if (f->CachedFlagship() == ship) {
            f->FlagDivision();
        }
    }
    // What it saw and aimed at goes with it: a ship on the sunk list refers to nothing alive.
    core::DropReferences(*ship);
    // The position is taken before the erase. The index forgets the id, the ship moves to the sunk
    // list so it stays alive for the record, and the entries behind it are re-indexed from that
    // position.
    const auto from = static_cast<std::size_t>(owned - Ships.begin());
    shipIndex_.Forget(ship->Id);
    SunkShips.push_back(std::move(*owned));
    Ships.erase(owned);
    shipIndex_.Follow(Ships, from);
}

void TBattleState::RemoveDivision(TDivision* division) {
    if (division == nullptr) {
        return;
    }
    ForgetEverywhere(*this, *division);
    // Every force chooses its flag again: the division may have carried one.
    for (auto& f : Forces) {
        f->FlagDivision();
    }
    // Erased last, after every reference to it has been cleared.
    EraseIndexed(Divisions, divisionIndex_, division);
}

void TBattleState::RemoveForce(TForce* force) {
    if (force == nullptr) {
        return;
    }
    ForgetEverywhere(*this, *force);
    EraseIndexed(Forces, forceIndex_, force);
}

void TBattleState::RemoveSmokeFloat(TSmokeFloat* smoke) {
    // Smoke floats and torpedoes have no index, so removal is only the erase from their owner
    // list.
    EraseOwned(SmokeFloats, smoke);
}

void TBattleState::RemoveTorpedo(TTorpedo* torpedo) {
    EraseOwned(Torpedoes, torpedo);
}

void TBattleState::Clear() {
    // References first, owners last: forces and divisions point at ships, and the chart's
    // layers hold the markers the things own.
    Log.Clear();
    Journal.Clear();
    GunneryLog.Clear();
    TorpedoLog.Clear();
    GunDataWarnings.reset();
    FireLines.clear();
    SmokeFloats.clear();
    Torpedoes.clear();
    SearchAreas.clear();
    Minefields.clear();
    Objectives.clear();
    PlayerReports.clear();
    ComputerReports.clear();
    // The version moves on so readers of the computer reports see the emptied list as a change.
    ++ComputerReportsVersion;
    Submarines.clear();
    Forces.clear();
    Divisions.clear();
    Ships.clear();
    SunkShips.clear();
    Chart.Reset();
    // The chart was reset above, so the minefield rules are installed again as the constructor
    // installs them.
    InstallMinefieldRules(*this);
    Nations = designs::TNationsTable();
    Sides = {};
    Environment = TEnvironmentState();
    SightingPairs.Close();
    Clock = 0.0;
    TimeElapsed = 0;
    Length = kDefaultLength;
    PlayerSide = core::sideFirst;
    Campaign = false;
    PausePending = false;
    SubStepsLeft = 0;
    DecideForAll = false;
    QuietMinutes = 0;
    ScenarioFinished = false;
    ObjectiveReached = false;
    ObjectiveFailed = false;
    EndMessage.clear();
    AllHome = {};
    RescueYesToAll = false;
    RescueNoToAll = false;
    SpeedIndex = kNormalSpeed;
    // SubStepsLeft is already 0, so no minute in motion is rescaled; this refreshes the pace
    // values such as TorpedoCheckPeriod.
    ApplyGameSpeed(kNormalSpeed);
    opponent_ = std::make_unique<THoldingOpponent>();
    // Ids start again at 1, as in a new world.
    nextId_ = 1;
    shipIndex_.Clear();
    divisionIndex_.Clear();
    forceIndex_.Clear();
    // Reseeding with the stored seed restarts all three streams, so a cleared world draws the same
    // numbers as a new one seeded alike.
    Seed(seed_);
}

// ---- What the rules ask ---------------------------------------------------------------------

const designs::TNation& TBattleState::NationOf(const TFightingShip& ship) const {
    return Nations.At(ship.Nation);
}

std::vector<TDivision*> TBattleState::AllDivisions() const {
    std::vector<TDivision*> all;
    all.reserve(Divisions.size());
    for (const auto& d : Divisions) {
        all.push_back(d.get());
    }
    return all;
}

int TBattleState::VisibilityRange(const TFightingShip& ship) const {
    return engine::VisibilityRange(*this, ship);
}

bool TBattleState::NearestBase(const TFightingShip&, map::TGeoPos&, std::string&) {
    // Answers false every time and leaves the position and name untouched.
    return false;
}

bool TBattleState::WaypointArrivalAllowed(const TDivision& division) {
    return opponent_->WaypointArrivalAllowed(*this, division);
}

bool TBattleState::PlayerMaySee(const TFightingShip& ship) const {
    // A watching player may see every ship.
    return PlayerSide == core::sideWatching || ship.Side == PlayerSide;
}

int TBattleState::ShipsAtSea(int side) const {
    int count = 0;
    for (const auto& d : Divisions) {
        // Counting goes by divisions; asking for the neutral side answers 0.
        if (d->Side != side || d->Side == core::sideNeutral) {
            continue;
        }
        for (const TFightingShip* s : d->Ships) {
            // A ship that is sinking or sunk no longer counts.
            count += s->IsSinkingOrSunk() ? 0 : 1;
        }
    }
    return count;
}

// ---- The speed and the end ----------------------------------------------------------------

void TBattleState::ApplyGameSpeed(int index) {
    // The old pace is read before SpeedIndex changes.
    const int before = GameSpeed(SpeedIndex).SubStepsPerMinute();
    SpeedIndex = std::clamp(index, kSlowestSpeed, kFastestSpeed);
    const TGameSpeed& speed = GameSpeed(SpeedIndex);
    // A minute already in motion finishes at the new pace: what is left of it is cut into the
    // new speed's sub-steps, so the ships still cover one minute's run in all.
    if (SubStepsLeft > 0) {
        // Example: 5 sub-steps left at 10 a minute, switched to 20 a minute, leaves 10; 1 left at
        // 10 switched to 4 gives 0, raised to 1 so the minute still ends.
        SubStepsLeft = std::max(1, SubStepsLeft * speed.SubStepsPerMinute() / before);
    }
    // Only speed indices below 3 refresh the period; faster ones keep the last value. Example: 30
    // sub-steps a minute check torpedoes every 3; fewer than 20 check every 1.
    if (SpeedIndex < 3) {
        TorpedoCheckPeriod = std::max(1, speed.SubStepsPerMinute() / 10);
    }
}

void TBattleState::EndScenario(const std::string& message) {
    engine::EndScenario(*this, message);
}

std::string TBattleState::ClockText() const {
    return core::FormatDateTime(Clock);
}

std::string TBattleState::ElapsedText() const {
    // Example: TimeElapsed 45 and Length 120 read "Time elapsed 45 (120)".
    return "Time elapsed " + std::to_string(TimeElapsed) + " (" + std::to_string(Length) + ")";
}

} // namespace tarnwake::engine
