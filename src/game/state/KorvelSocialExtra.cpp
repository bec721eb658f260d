// KorvelSocial's second saved game, "SAVE_EXTRA": the hearts per level, the daily record and the Twist set's
// progress. Each time what it holds changes here (and once after sign-in), the cloud's copy is opened and
// read, both sides are merged as the local files are (CloudExtra::Merge), what the cloud adds is saved
// locally and what it lacks is written back. One sync runs at a time; it leaves no breadcrumbs, which
// belong to the five values' saved game.
#include "engine/Engine.h"
#include "game/state/GameControl.h"
#include "game/state/HeartsRecord.h"
#include "game/state/KorvelSocial.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

// How often the game looks whether the record changed here, and how long it waits after a failed sync.
constexpr double kLookEverySeconds = 0.5;
constexpr double kRetryAfterSeconds = 10.0;

}  // namespace

CloudExtra KorvelSocial::LocalExtra() const {
    CloudExtra extra;
    const Preferences& prefs = engine().prefs();
    for (const std::string& key : prefs.Keys()) {
        if (!IsHeartsKey(key)) continue;
        std::string hearts = CloudExtra::PlainHearts(prefs.GetString(key));
        if (!hearts.empty()) extra.hearts[key] = std::move(hearts);
    }
    if (const GameControl* game = GameControl::Instance) {
        if (game->twistProgress.levelsWon > 0) extra.progress[kTwistProgress] = game->twistProgress.levelsWon;
        extra.daily = game->dailyStreak;
    }
    return extra;
}

void KorvelSocial::UpdateExtra() {
    if (!signedIn || !cloudReadOver_ || isLoading || extraRefused_ || extraStep_ != ExtraStep::Idle) return;
    if (engine().time() < extraNextLook_) return;
    extraNextLook_ = engine().time() + kLookEverySeconds;
    // Nothing here that the cloud lacks: nothing to do.
    if (extraInCloud_ && CloudExtra::Merge(*extraInCloud_, LocalExtra()) == *extraInCloud_) return;
    StartExtraSync();
}

void KorvelSocial::StartExtraSync() {
    extraStep_ = ExtraStep::Opening;
    client().OpenSavedGame(
        this, kExtraFile, SavedGameSource::CacheOrNetwork, SavedGameConflict::LongestPlayedTime,
        [this](SavedGameStatus status, const SavedGame& game) { OnExtraOpened(status, game); });
}

void KorvelSocial::OnExtraOpened(SavedGameStatus status, const SavedGame& game) {
    if (!signedIn) {
        extraStep_ = ExtraStep::Idle;  // signed out meanwhile: nothing to bring up to date
        return;
    }
    if (status != SavedGameStatus::Success)
        return ExtraSyncFailed("cannot open it (" + std::string(Name(status)) + ")",
                               extraInCloud_.has_value());
    if (!extraInCloud_) extraPlayed_ = {game.metadata.playedTimeMs, engine().time()};
    extraStep_ = ExtraStep::Reading;
    client().ReadSavedGame(this, game, [this, game](SavedGameStatus read, const Bytes& data) {
        if (read != SavedGameStatus::Success)
            return ExtraSyncFailed("cannot read it (" + std::string(Name(read)) + ")",
                                   extraInCloud_.has_value());
        OnExtraRead(game, data);
    });
}

void KorvelSocial::OnExtraRead(const SavedGame& game, const Bytes& data) {
    if (!signedIn) {
        extraStep_ = ExtraStep::Idle;
        return;
    }
    Result<CloudExtra> cloud = CloudExtra::Decode(data);
    if (!cloud) {
        // Perhaps a newer game's record: never written over by this one.
        Log::Error(std::string("game services: saved game ") + kExtraFile +
                   " is not a record this game reads (" + cloud.error().message + "); it is left as it is");
        extraRefused_ = true;
        extraStep_ = ExtraStep::Idle;
        return;
    }
    CloudExtra merged = CloudExtra::Merge(LocalExtra(), *cloud);
    ApplyExtra(merged);
    if (merged == *cloud) {
        extraInCloud_ = std::move(*cloud);
        extraStep_ = ExtraStep::Idle;
        return;
    }
    extraStep_ = ExtraStep::Writing;
    extraMerged_ = std::move(merged);
    SavedGameUpdate update;
    update.playedTimeMs = PlayedTimeOf(extraPlayed_).count();
    update.description = SavedGameDescription();
    const std::string text = extraMerged_.Encode();
    // Joined again with what another game on this device may have written since the read; a record this
    // game cannot read is never written over.
    update.mergeWithStored = [mine = extraMerged_](const Bytes& stored) -> std::optional<Bytes> {
        Result<CloudExtra> theirs = CloudExtra::Decode(stored);
        if (!theirs) return std::nullopt;
        const std::string joined = CloudExtra::Merge(mine, *theirs).Encode();
        return Bytes(joined.begin(), joined.end());
    };
    client().CommitUpdate(this, game, update, Bytes(text.begin(), text.end()),
                          [this](SavedGameStatus status, const SavedGame&) { OnExtraWritten(status); });
}

void KorvelSocial::OnExtraWritten(SavedGameStatus status) {
    if (!signedIn) {
        extraStep_ = ExtraStep::Idle;
        return;
    }
    if (status != SavedGameStatus::Success)
        return ExtraSyncFailed("cannot write it (" + std::string(Name(status)) + ")", true);
    extraInCloud_ = std::move(extraMerged_);
    extraStep_ = ExtraStep::Idle;
    CloudWriteOutcome(kExtraFile, true);
}

void KorvelSocial::ExtraSyncFailed(const std::string& why, bool aWrite) {
    Log::Warning(std::string("game services: saved game ") + kExtraFile + ": " + why +
                 "; trying again later");
    extraStep_ = ExtraStep::Idle;
    extraNextLook_ = engine().time() + kRetryAfterSeconds;
    if (aWrite) CloudWriteOutcome(kExtraFile, false);
}

// What the cloud adds comes into play and is saved as every local change is. True when anything changed.
bool KorvelSocial::ApplyExtra(const CloudExtra& merged) {
    bool changed = false;
    Preferences& prefs = engine().prefs();
    for (const auto& [key, hearts] : merged.hearts) {
        const std::string local = prefs.GetString(key);
        if (CloudExtra::PlainHearts(local) == hearts) continue;
        prefs.SetString(key, BestOfHearts(local, hearts));
        changed = true;
    }
    if (GameControl* game = GameControl::Instance) {
        auto twist = merged.progress.find(kTwistProgress);
        if (twist != merged.progress.end() && twist->second > game->twistProgress.levelsWon) {
            game->twistProgress.levelsWon = twist->second;
            game->SaveTwistData();
            changed = true;
        }
        DailyStreak daily = DailyStreak::Merge(game->dailyStreak, merged.daily);
        if (daily != game->dailyStreak) {
            game->dailyStreak = std::move(daily);
            game->SaveDailyData();
            changed = true;
        }
    }
    if (changed && screens) screens->ProgressLoaded();
    return changed;
}

}  // namespace dogbed
