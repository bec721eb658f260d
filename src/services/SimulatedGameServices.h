// SimulatedGameServices: the game services of the desktop and test builds. They keep their whole state in
// one folder (SimulatedServicesFolder), answer like the platform's client (after the account's delay, in a
// later frame, on the main thread), and, in the window, show the sign-in prompt as a small panel over the
// game (SimulatedSignInPanel); headless, the account file answers for the player.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameServices.h"
#include "services/DelayedAnswers.h"
#include "services/SignInPanelHost.h"
#include "services/SimulatedServicesFolder.h"

namespace dogbed {

class Engine;
class SimulatedSignInPanel;

class SimulatedGameServices : public GameServices, public SignInPanelHost {
  public:
    // An empty folder is a service that cannot be reached: every request fails.
    SimulatedGameServices(Engine& engine, std::filesystem::path folder);
    ~SimulatedGameServices() override;
    SimulatedGameServices(const SimulatedGameServices&) = delete;
    SimulatedGameServices& operator=(const SimulatedGameServices&) = delete;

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
    void DeleteAccount(const void* owner, DeleteCallback callback) override;
    void Forget(const void* owner) override;
    void Poll() override;

    const std::filesystem::path& folder() const { return folder_.root(); }
    // The sign-in prompt on screen, or null.
    SimulatedSignInPanel* signInPanel() const { return panel_; }
    size_t pendingAnswers() const { return pending_.size(); }

    // Used by the panel.
    void PanelAnswered(SignInStatus status) override;
    void PanelGone(SimulatedSignInPanel& panel) override;

  private:
    struct Opened {
        std::string name;
        Bytes data;
    };
    // After the account's delay; the service's own change of state happens as `effect`, even if nobody
    // listens.
    void Answer(const void* owner, std::function<void()> notify, std::function<void()> effect = {}) {
        pending_.Add(delaySeconds_, owner, std::move(notify), std::move(effect));
    }
    void AnswerSignIn(const void* owner, SignInCallback callback, SignInStatus status);
    // The copy an opening finds; a failure status with the reason logged when a copy is damaged.
    SavedGameStatus Resolve(const std::string& name, SavedGameSource source, StoredSavedGame* out);
    // Writes a committed copy to both places, joined with the stored one when the update asks.
    Status Commit(const std::string& name, const SavedGameUpdate& update, StoredSavedGame& copy);
    bool reachable() const { return !folder_.root().empty(); }

    Engine& engine_;
    SimulatedServicesFolder folder_;
    float delaySeconds_ = 0.5f;
    bool signedIn_ = false;
    std::vector<std::pair<const void*, SignInCallback>> waitingForPanel_;
    SimulatedSignInPanel* panel_ = nullptr;
    std::map<uint64_t, Opened> opened_;
    uint64_t nextHandle_ = 1;
    DelayedAnswers pending_;
};

}  // namespace dogbed
