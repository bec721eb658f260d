// CloudGameServices: the game services on the game's own saves service (dogbed-cloud), over HTTP. The game
// sees the same client as with the simulator: sign-in, saved games opened with conflict resolution,
// commits with metadata and cover, achievements, every answer on the main thread in a later frame.
//
//   - Sign-in: an account kept on this device signs in at once; otherwise "Sign in" on the sign-in panel
//     (headless: the sign-in itself) makes a new account on the service, and a transfer code
//     (UseTransferCode, `dogbed --cloud-code`, a `#code=` link in the browser) signs in to an existing one.
//   - Saved games: the device copy stays in the services folder as with the simulator. An opening reads the
//     service's copy and settles a difference by the longer played time; without the service it opens the
//     device copy. A commit writes the device copy, then the service's; a write the service did not take
//     (no answer) is kept and sent again once it answers, and a write another device got in first (409) is
//     settled by the longer played time.
//   - The network never holds up a frame: requests go through a CloudTransport (a worker thread, or the
//     browser's fetch) and their answers are taken in Poll().
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/GameServices.h"
#include "services/CloudSessionFile.h"
#include "services/CloudTransport.h"
#include "services/DelayedAnswers.h"
#include "services/SignInPanelHost.h"
#include "services/SimulatedServicesFolder.h"

namespace dogbed {

class Engine;

class CloudGameServices : public GameServices, public SignInPanelHost {
  public:
    // `url` is the service's address (checked with CloudAddress::Parse); `folder` the services folder with
    // the device copies and the session. A null `transport` is one this build makes for the address.
    CloudGameServices(Engine& engine, const std::string& url, std::filesystem::path folder,
                      std::unique_ptr<CloudTransport> transport = nullptr);
    ~CloudGameServices() override;
    CloudGameServices(const CloudGameServices&) = delete;
    CloudGameServices& operator=(const CloudGameServices&) = delete;

    // A saved game's name as the service takes it.
    static bool IsValidName(const std::string& name);
    // A transfer code as the service gives it, "XXXX-XXXX-XXXX-XXXX" (letters and digits); lower case and
    // spaces around are forgiven. None when it is not one.
    static std::optional<std::string> NormalTransferCode(const std::string& text);

    // Headless runs keep scripted time: each frame waits (at most kLongestWait) for the answers to every
    // request of the frames before, so a script's `wait` sees them as a player's clock would. The window
    // and the browser never wait.
    bool waitForAnswers = false;
    static constexpr std::chrono::seconds kLongestWait{15};
    // A service that gives no answer is asked again after a second, then twice as long each time, up to this.
    std::chrono::steady_clock::duration longestRetry = std::chrono::seconds(10);

    // Signs in to the account of this transfer code at the next SignIn (false: not a transfer code).
    bool UseTransferCode(const std::string& code) override;

    void SignIn(const void* owner, SignInCallback callback) override;
    bool IsSignedIn() const override { return signedIn_; }
    void SignOut() override;
    void OpenSavedGame(const void* owner, const std::string& name, SavedGameSource source,
                       SavedGameConflict conflict, OpenCallback callback) override;
    void ReadSavedGame(const void* owner, const SavedGame& game, ReadCallback callback) override;
    void CommitUpdate(const void* owner, const SavedGame& game, const SavedGameUpdate& update,
                      const Bytes& data, CommitCallback callback) override;
    void ReportProgress(const void* owner, const std::string& achievementId, double percent,
                        ProgressCallback callback) override;
    std::optional<CloudAccountView> cloudAccount() const override;
    void DeleteAccount(const void* owner, DeleteCallback callback) override;
    bool signInWaiting() const override { return codeWaiting_.has_value() && !codeTried_; }
    std::vector<std::string> TakeDeliveredWrites() override { return std::exchange(deliveredLater_, {}); }
    void Forget(const void* owner) override;
    void Poll() override;

    void PanelAnswered(SignInStatus status) override;
    void PanelGone(SimulatedSignInPanel& panel) override;

    const std::string& url() const { return url_; }
    // Requests sent and not answered yet, and answers not given yet: nothing is under way when both are 0.
    size_t requestsUnderway() const { return requests_.size(); }
    size_t pendingAnswers() const { return answers_.size(); }
    int pendingWrites() const;
    // The art name of the transfer link's QR code.
    static constexpr const char* kQrArt = "cloud_transfer_qr";

  private:
    using Clock = std::chrono::steady_clock;
    // What to do with a request's answer; `owner` is the one who asked, or null once it is forgotten.
    using Handler = std::function<void(const CloudAnswer&, const void* owner)>;
    struct Opened {
        std::string name;
        Bytes data;
        int64_t baseRevision = 0;
    };
    // A report of achievement progress, told when the service takes it, or it is kept or refused.
    struct ReportWaiter {
        const void* owner;
        ProgressCallback callback;
        double percent;
    };
    // A commit told when the write it made is taken, kept, or refused.
    struct CommitWaiter {
        const void* owner;
        CommitCallback callback;
        SavedGame committed;
        uint64_t generation;
    };

    void Send(const void* owner, CloudRequest request, Handler handler);
    std::vector<CloudAnswer> TakeArrived();
    void Answer(const void* owner, std::function<void()> notify) {
        answers_.Add(0.0f, owner, std::move(notify));
    }
    void AnswerSignIn(const void* owner, SignInCallback callback, SignInStatus status);
    void AnswerWaitingSignIns(SignInStatus status);
    void CreateAccount();
    void SignInWithCode(const std::string& code);
    void Signed(CloudAccount account);
    void Forgotten();
    void ShowTransferCode();
    std::string transferLink() const;
    CloudRequest Authorized(std::string method, std::string path, std::string body = {}) const;

    // Opening: the service's copy (or none, or no answer) settled with the device copy.
    void Opening(const void* owner, const std::string& name, SavedGameSource source, OpenCallback callback,
                 const CloudAnswer& answer);
    SavedGameStatus Settle(const std::string& name, std::optional<StoredSavedGame> cloud, int64_t revision,
                           StoredSavedGame* out);
    std::optional<StoredSavedGame> DeviceCopy(const std::string& name) const;
    bool KeepDeviceCopy(const std::string& name, const StoredSavedGame& copy) const;

    // The kept writes and achievement reports: one request at a time, the saved games' first, each saved
    // game's device copy sent with the revision it was based on.
    void MarkPending(const std::string& name, int64_t baseRevision);
    void SaveSync();
    // The state as written, joined with what another game on the services folder kept: its kept writes
    // and reports are this game's to send as well.
    void TakeJoined(CloudSyncState joined);
    void FlushPending();
    void Flushed(const std::string& name, uint64_t generation, int64_t base, const CloudAnswer& answer);
    void TellCommits(const std::string& name, uint64_t upTo, SavedGameStatus status);
    void FlushAchievement();
    void AchievementFlushed(const std::string& id, double sent, const CloudAnswer& answer);
    void TellReports(const std::string& id, double upTo, bool reported);
    void ServiceAnswered();
    void ServiceSilent(const std::string& why);

    Engine& engine_;
    std::string url_;
    std::unique_ptr<CloudTransport> transport_;
    SimulatedServicesFolder folder_;
    CloudSessionFile session_;
    std::optional<CloudAccount> account_;
    bool signedIn_ = false;
    std::optional<std::string> codeWaiting_;
    bool codeTried_ = false;  // the waiting code went to the service once (tried again at a later sign-in)
    bool signingIn_ = false;  // an account is being made or a transfer code tried
    bool qrShown_ = false;    // the transfer link's QR code is registered as art
    std::vector<std::pair<const void*, SignInCallback>> waitingForSignIn_;
    SimulatedSignInPanel* panel_ = nullptr;

    std::map<uint64_t, Opened> opened_;
    uint64_t nextHandle_ = 1;
    CloudSyncState sync_;
    CloudSyncState
        syncOnDisk_;  // as this game last read or wrote it: what another game's changes are told by
    std::map<std::string, uint64_t> generation_;  // counts the commits of each saved game in this run
    std::map<std::string, std::vector<CommitWaiter>> commits_;
    std::map<std::string, std::vector<ReportWaiter>> reports_;
    std::map<std::string, std::function<std::optional<Bytes>(const Bytes&)>> joins_;  // of the newest commits
    bool flushing_ = false;
    Clock::time_point nextFlush_{};
    Clock::duration retryAfter_{};
    std::vector<std::string> deliveredLater_;
    std::map<std::string, bool> failedOnce_;  // a kept write already answered as failed
    bool serviceSilent_ = false;

    struct Request {
        int64_t askedInFrame;
        const void* owner;
        Handler handler;
    };
    std::map<uint64_t, Request> requests_;
    std::vector<CloudAnswer> early_;  // arrived in the frame that asked
    DelayedAnswers answers_;
};

}  // namespace dogbed
