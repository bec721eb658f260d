// The simulated game services: timed answers from the engine's frame, sign-in, saved games opened with
// conflict resolution, commits to both copies, achievements.
#include "services/SimulatedGameServices.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"
#include "services/SavedGameRead.h"
#include "services/SimulatedSignInPanel.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

// Any one difference is enough: equal bytes with played times of 5000 and 6000 ms still differ.
// The names are not compared, since both copies were loaded under the same one.
bool Differ(const StoredSavedGame& a, const StoredSavedGame& b) {
    return a.data != b.data || a.metadata.playedTimeMs != b.metadata.playedTimeMs ||
           a.metadata.description != b.metadata.description || a.cover != b.cover;
}

}  // namespace

SimulatedGameServices::SimulatedGameServices(Engine& engine, std::filesystem::path folder)
    : engine_(engine), folder_(std::move(folder)), pending_(engine, "game services answer") {}

SimulatedGameServices::~SimulatedGameServices() {
    // The panel reports to this host, so it is let go before the host disappears. Sign-ins still
    // waiting on it get no answer.
    if (panel_) panel_->Detach();
}

// The state changes as the answer's effect, so `signedIn_` turns true when the answer falls due,
// even if the owner was forgotten meanwhile. Until then other calls still see a signed-out player.
// A failed or cancelled answer does not sign anyone out.
void SimulatedGameServices::AnswerSignIn(const void* owner, SignInCallback callback, SignInStatus status) {
    Answer(
        owner,
        [callback = std::move(callback), status] {
            if (callback) callback(status);
        },
        [this, status] {
            if (status == SignInStatus::Success) signedIn_ = true;
        });
}

void SimulatedGameServices::SignIn(const void* owner, SignInCallback callback) {
    // Moves the callback away, so it may be used once; each path below returns right after calling
    // it.
    auto answer = [&](SignInStatus status) { AnswerSignIn(owner, std::move(callback), status); };
    if (!reachable()) {
        Log::Error("game services: no services folder, signing in fails");
        return answer(SignInStatus::Failed);
    }
    // The account is read again at each sign-in, so a change to it takes effect without a restart.
    // Its delay also applies to the answers of later calls, not just this one.
    SimulatedAccount account = folder_.LoadAccount();
    delaySeconds_ = account.delaySeconds;
    if (signedIn_) return answer(SignInStatus::Success);  // a player signed in stays so, without a prompt
    switch (account.signIn) {
        case SimulatedAccount::Answer::Fail:
            return answer(SignInStatus::Failed);
        case SimulatedAccount::Answer::Cancel:
            return answer(SignInStatus::Canceled);
        case SimulatedAccount::Answer::Success:
            break;
    }
    // A player who signed in on this device before is signed in again without a prompt, as on a phone.
    if (!settings.promptOnScreen || folder_.RememberedSignIn()) return answer(SignInStatus::Success);
    // Several callers can wait on one panel: a second SignIn while it is up only joins the list,
    // and the player's single choice answers them all.
    waitingForPanel_.emplace_back(owner, std::move(callback));
    if (!panel_) panel_ = &SimulatedSignInPanel::Create(engine_, *this, settings);
}

void SimulatedGameServices::SignOut() {
    // Takes effect at once, even when the folder cannot be reached. Forgetting the remembered
    // sign-in is what makes the next SignIn prompt again where prompting is on.
    signedIn_ = false;
    if (!reachable()) return;
    if (Status forgotten = folder_.ForgetSignIn(); !forgotten)
        Log::Error("game services: cannot forget the sign-in (" + forgotten.error().message + ")");
}

void SimulatedGameServices::PanelAnswered(SignInStatus status) {
    panel_ = nullptr;  // it is on its way out; a sign-in asked from now on needs a prompt of its own
    // Emptied here so that a later panel does not answer the same callers twice.
    auto waiting = std::exchange(waitingForPanel_, {});
    // The player has chosen: the answer follows in the next frame, without the account's delay.
    if (status == SignInStatus::Success) {
        // Failing to remember is only logged: the player is signed in now and will merely be asked
        // again another time.
        if (Status kept = folder_.RememberSignIn(); !kept)
            Log::Error("game services: cannot keep the sign-in (" + kept.error().message + ")");
    }
    // The zero delay holds only while these answers are queued; the account's delay is put back
    // for the calls that follow.
    float delay = std::exchange(delaySeconds_, 0.0f);
    for (auto& [owner, callback] : waiting) AnswerSignIn(owner, std::move(callback), status);
    delaySeconds_ = delay;
}

void SimulatedGameServices::PanelGone(SimulatedSignInPanel& panel) {
    // After a choice PanelAnswered has already cleared `panel_`, so the panel's going away ends
    // here and is not taken for a cancel. The same check ignores an old panel once a new one is
    // up.
    if (panel_ != &panel) return;
    panel_ = nullptr;
    // Taken down before the player chose: as if the prompt had been closed.
    if (!waitingForPanel_.empty()) PanelAnswered(SignInStatus::Canceled);
}

// Finds the one copy to open and, when two differ, makes both places agree. The caller must hold
// the saved games lock, since this reads and may write both copies. `out` is filled only on
// success. A missing copy is normal, but any other read error stops the open, so that a damaged
// copy is not silently replaced by the other.
SavedGameStatus SimulatedGameServices::Resolve(const std::string& name, SavedGameSource source,
                                               StoredSavedGame* out) {
    auto damaged = [&](const Error& error) {
        Log::Error("game services: saved game " + name + " is damaged (" + error.message + ")");
        return SavedGameStatus::InternalError;
    };
    std::optional<StoredSavedGame> device, cloud;
    // For any other source the device's copy is not read, so `device` stays empty and the cloud's
    // copy is taken without comparing.
    if (source == SavedGameSource::CacheOrNetwork) {
        Result<StoredSavedGame> read = folder_.LoadCopy(ServicesPlace::Device, name);
        if (read)
            device = std::move(*read);
        else if (read.error().kind != ErrorKind::Missing)
            return damaged(read.error());
    }
    Result<StoredSavedGame> read = folder_.LoadCopy(ServicesPlace::Cloud, name);
    if (read)
        cloud = std::move(*read);
    else if (read.error().kind != ErrorKind::Missing)
        return damaged(read.error());
    // A name never saved opens as an empty game rather than failing; nothing is written until a
    // commit.
    if (!device && !cloud) {
        *out = StoredSavedGame{};
        out->metadata.name = name;
        return SavedGameStatus::Success;
    }
    // A copy found in just one place is returned as it is and not written to the other.
    if (!device || !cloud || !Differ(*device, *cloud)) {
        *out = device ? std::move(*device) : std::move(*cloud);
        return SavedGameStatus::Success;
    }
    // Two different copies: the one played longer wins (the device's on a tie) and both places keep it.
    StoredSavedGame& winner = cloud->metadata.playedTimeMs > device->metadata.playedTimeMs ? *cloud : *device;
    Log::Info("game services: the copies of " + name + " differ; keeping the one played " +
              std::to_string(winner.metadata.playedTimeMs) + " ms, from the " +
              (&winner == &*cloud ? "cloud" : "device"));
    // The cloud is written only if the device succeeded, and either failure fails the open.
    Status written = folder_.SaveCopy(ServicesPlace::Device, name, winner);
    if (written) written = folder_.SaveCopy(ServicesPlace::Cloud, name, winner);
    if (!written) {
        Log::Error("game services: cannot settle saved game " + name + " (" + written.error().message + ")");
        return SavedGameStatus::InternalError;
    }
    *out = std::move(winner);
    return SavedGameStatus::Success;
}

// The copies are read, and if need be settled, during the call; only the answer waits. On success
// the bytes are kept under a new handle, and reads use that snapshot, so later changes in the
// folder do not show through it.
void SimulatedGameServices::OpenSavedGame(const void* owner, const std::string& name, SavedGameSource source,
                                          SavedGameConflict, OpenCallback callback) {
    SavedGameStatus status = SavedGameStatus::Success;
    SavedGame game;
    StoredSavedGame copy;
    if (!reachable())
        status = SavedGameStatus::InternalError;
    else if (!signedIn_)
        status = SavedGameStatus::AuthenticationError;
    else if (!SimulatedServicesFolder::IsValidName(name))
        status = SavedGameStatus::BadInputError;
    else if (Result<FolderLock> lock = folder_.LockSavedGames(); !lock) {
        Log::Error("game services: cannot open saved game " + name + " (" + lock.error().message + ")");
        status = SavedGameStatus::InternalError;
    } else {
        status = Resolve(name, source, &copy);
    }
    if (status == SavedGameStatus::Success) {
        // A fresh number for each open, so opening one name twice gives two independent handles,
        // each with its own bytes.
        game.handle = nextHandle_++;
        game.metadata = copy.metadata;
        opened_[game.handle] = Opened{name, std::move(copy.data)};
    }
    Answer(owner, [callback, status, game] {
        if (callback) callback(status, game);
    });
}

void SimulatedGameServices::ReadSavedGame(const void* owner, const SavedGame& game, ReadCallback callback) {
    // The pointer passed on is into `opened_`; the bytes are copied before the call returns, so a
    // commit that erases the entry before the answer is due does no harm.
    auto open = opened_.find(game.handle);
    AnswerSavedGameRead(pending_, delaySeconds_, owner, signedIn_,
                        open == opened_.end() ? nullptr : &open->second.data, std::move(callback));
}

// Writes during the call and delays only the answer. The handle supplies the name, so a game must
// be opened before each commit.
void SimulatedGameServices::CommitUpdate(const void* owner, const SavedGame& game,
                                         const SavedGameUpdate& update, const Bytes& data,
                                         CommitCallback callback) {
    SavedGameStatus status = SavedGameStatus::Success;
    SavedGame committed;
    auto open = opened_.find(game.handle);
    if (!signedIn_) {
        // Being signed out is reported ahead of any bad input. In the next condition the handle is
        // tested first, and the last branch can then use `open` freely.
        status = SavedGameStatus::AuthenticationError;
    } else if (open == opened_.end() || update.playedTimeMs < 0 || update.playedTimeMs > kMostPlayedTimeMs ||
               data.size() > SimulatedServicesFolder::kMaxDataBytes ||
               (update.coverPng && update.coverPng->size() > SimulatedServicesFolder::kMaxCoverBytes)) {
        status = SavedGameStatus::BadInputError;
    } else {
        StoredSavedGame copy{
            data, {open->second.name, update.playedTimeMs, update.description, false}, update.coverPng};
        // Commit may replace the bytes and raise the played time in `copy`, so the metadata for
        // the answer is taken from it afterwards.
        Status written = Commit(open->second.name, update, copy);
        if (!written) {
            Log::Error("game services: cannot write saved game " + open->second.name + " (" +
                       written.error().message + ")");
            status = SavedGameStatus::InternalError;
        }
        committed.metadata = copy.metadata;
        committed.metadata.hasCover = copy.cover.has_value();
    }
    // A failed write was logged above with its cause; these two refusals have not been logged yet.
    if (status == SavedGameStatus::AuthenticationError || status == SavedGameStatus::BadInputError)
        Log::Warning("game services: cannot write saved game " +
                     (open != opened_.end() ? open->second.name : std::string("(not open)")) + " (" +
                     std::string(Name(status)) + ")");
    // Comes after the last use of the entry's name, since erasing it makes `open` invalid. To try
    // again after a failure the caller must open the game anew.
    if (open != opened_.end()) opened_.erase(open);  // a commit closes the saved game, whatever came of it
    Answer(owner, [callback, status, committed] {
        if (callback) callback(status, committed);
    });
}

// Joins the new data with the stored copy if asked, then writes device and cloud. Everything that
// can refuse the data comes before the first write, so a refusal leaves both copies untouched. If
// only the cloud's write fails, the two may differ until an open that reads both settles them.
Status SimulatedGameServices::Commit(const std::string& name, const SavedGameUpdate& update,
                                     StoredSavedGame& copy) {
    // Another game on this device reads and writes the copies only between this one's steps.
    Result<FolderLock> lock = folder_.LockSavedGames();
    if (!lock) return lock.error();
    // The caller's function runs while the lock is held, so nothing can change the stored copy
    // between reading it and writing the result. Only the cloud's copy is joined; a missing or
    // empty one leaves the new data as it is.
    if (update.mergeWithStored) {
        Result<StoredSavedGame> stored = folder_.LoadCopy(ServicesPlace::Cloud, name);
        if (!stored && stored.error().kind != ErrorKind::Missing) return stored.error();
        if (stored && !stored->data.empty()) {
            std::optional<Bytes> merged = update.mergeWithStored(stored->data);
            if (!merged)
                return Error{ErrorKind::WriteFailed, "the stored copy cannot be joined with this one"};
            copy.data = std::move(*merged);
            // The played time does not go backwards in a join: 5000 ms joined with a stored 8000
            // is saved as 8000. Description and cover stay those of the new update.
            copy.metadata.playedTimeMs = std::max(copy.metadata.playedTimeMs, stored->metadata.playedTimeMs);
        }
    }
    // CommitUpdate checked only the caller's bytes; two copies that each fit may be too large once
    // joined.
    if (copy.data.size() > SimulatedServicesFolder::kMaxDataBytes)
        return Error{ErrorKind::TooLarge, "the joined copy is larger than a saved game may be"};
    Status written = folder_.SaveCopy(ServicesPlace::Device, name, copy);
    if (written) written = folder_.SaveCopy(ServicesPlace::Cloud, name, copy);
    return written;
}

void SimulatedGameServices::ReportProgress(const void* owner, const std::string& achievementId,
                                           double percent, ProgressCallback callback) {
    bool reported = false;
    // Signed out or without an id, nothing is recorded and the answer is false. Otherwise the
    // progress is written during the call, and the answer tells whether that succeeded.
    if (signedIn_ && !achievementId.empty()) {
        Status recorded = folder_.ReportAchievement(achievementId, percent);
        reported = recorded.ok();
        if (!reported)
            Log::Error("game services: cannot record achievement " + achievementId + " (" +
                       recorded.error().message + ")");
    }
    Answer(owner, [callback, reported] {
        if (callback) callback(reported);
    });
}

// Changes nothing, neither the sign-in nor the saved games, and answers false.
void SimulatedGameServices::DeleteAccount(const void* owner, DeleteCallback callback) {
    Log::Warning("game services: the simulated services have no account to delete");
    Answer(owner, [callback] {
        if (callback) callback(false);
    });
}

void SimulatedGameServices::Forget(const void* owner) {
    // Null marks answers that are already forgotten, so it names no owner.
    if (!owner) return;
    pending_.Forget(owner);  // the service's own change of state still happens
    // The entry stays in the list with its callback emptied, so the player's choice on the panel
    // still signs in or cancels; AnswerSignIn skips an empty callback.
    for (auto& [waiting, callback] : waitingForPanel_) {
        if (waiting == owner) callback = nullptr;
    }
}

void SimulatedGameServices::Poll() {
    pending_.Poll();
}

}  // namespace dogbed
