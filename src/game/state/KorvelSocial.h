// KorvelSocial: the link to the phone platform's game services. Before the first frame it starts the local
// chain (the progress file, the start screen's fade-in) and signs the player in; a signed-in player's cloud
// saved game "SAVE_DATA" is merged into the local progress, keeping the larger of each value, and every
// later local save is written back to it; a second saved game, "SAVE_EXTRA", carries the hearts, the daily
// record and the Twist set's progress the same way. It also reports the game's one achievement. Each step
// of the first leaves a breadcrumb in the debug text (UIControl.UpdateDebugText).
//
// The preference "ALLOWGPS" is 1 while sign-in may be attempted and 0 once the player cancelled one (then no
// sign-in is attempted until the player asks with the options panel's cloud button).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/GameServices.h"
#include "engine/Picture.h"
#include "game/state/CloudExtra.h"
#include "game/state/GameScreens.h"
#include "game/state/ProgressFile.h"

namespace dogbed {

class KorvelSocial : public Component {
  public:
    using Clock = std::chrono::system_clock;

    static constexpr const char* kAllowKey = "ALLOWGPS";
    // The first start of this installation, in milliseconds since 1970, as text.
    static constexpr const char* kStartDateKey = "StartDate";
    // When progress last reached the cloud (a write that worked), in milliseconds since 1970, as text.
    static constexpr const char* kCloudSavedKey = "CloudSaved";
    static constexpr int kCoverWidth = 1024;
    static constexpr int kCoverHeight = 700;

    bool signedIn = false;
    bool isLoading = false;  // a cloud read is under way
    bool isSaving = false;   // a cloud write is under way
    std::string saveFile = "SAVE_DATA";
    Picture savedImage;  // the cover sent with a write; empty: none
    Bytes tempByteFile;  // the encoded record waiting to be written
    Clock::time_point startDate{};

    // Scene value: the achievement's identifier in the game-services project.
    std::string achievementId;
    // The client used; the engine's when left null.
    GameServices* services = nullptr;
    // Where the breadcrumbs are shown, and the notice toast, handed over by the scene builder.
    GameScreens* screens = nullptr;
    GameNotices* notices = nullptr;

    void StartLocal();
    void SignIn();
    void UnlockAchievement();
    void StartSave(int32_t flag, int32_t hints, int32_t lev1, int32_t lev2, int32_t lev3);
    void OpenSavedGame(const std::string& filename);
    void OnSavedGameOpened(SavedGameStatus status, const SavedGame& game);
    void LoadGameData(const SavedGame& game);
    void OnSavedGameDataRead(SavedGameStatus status, const Bytes& data);
    void SaveGame(const SavedGame& game, const Bytes& savedData, std::chrono::milliseconds totalPlaytime);
    void OnSavedGameWritten(SavedGameStatus status, const SavedGame& game);
    // The bottom of the screen as a 1024 x 700 picture (empty where nothing draws the screen).
    Picture getScreenshot() const;

    // The game saved its progress: a signed-in player's cloud copy follows. One write runs at a time and
    // none while the cloud record is being read; the newest record waiting replaces an older one.
    void ProgressSaved(const ProgressValues& values);
    // The player asked for the cloud with the options panel's button: sign-in is allowed again.
    void SignInAsked();
    // The player signed out with the options panel: "ALLOWGPS" = 0, so no sign-in is tried until they ask,
    // and the device forgets the account. A write already under way is let finish.
    void SignOut();
    // The player asked to delete the account on the game's own saves service (the options panel, after a
    // confirmation): every saved game of it is gone from the service for good, and this device signs out.
    void DeleteAccount();
    bool deletingAccount() const { return deletion_ == Deletion::Deleting; }
    // Whether the last deletion failed, told once.
    bool TakeDeletionFailure();
    // The account on the game's own saves service, where the client keeps one.
    std::optional<CloudAccountView> cloudAccount() const;
    // When progress last reached the cloud (either saved game), if it ever did since the last sign-out.
    std::optional<Clock::time_point> lastCloudSave() const;
    // A write of the five values waits, or the extra saved game is being brought up to date.
    bool cloudSaveWaiting() const { return waitingRecord_.has_value() || extraStep_ != ExtraStep::Idle; }

    // The second saved game: the hearts per level, the daily record and the progress of sets besides the
    // five values (CloudExtra), merged both ways as the local files are.
    static constexpr const char* kExtraFile = CloudExtra::kSaveName;
    // The name of the Twist set's progress in it.
    static constexpr const char* kTwistProgress = "Twist";

  protected:
    void Awake() override;
    // Runs after UIControl's Start (the scene creates UIControl first), so the start screen is set up
    // under its cover before the fade-in is asked for.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void EndCloudReadWithLocal();
    GameServices& client() const;
    void FollowCloudClient();
    nlohmann::json CloudState() const;
    // "Saved game at " and the local date and time: the description of every saved game written.
    static std::string SavedGameDescription();
    void Breadcrumb(const std::string& text) const;
    void LoadStartDate();
    void OnSignInResult(SignInStatus status);
    void MergeRecord(const std::vector<int32_t>& record);

    // The played time a saved game held when it was read, and the engine's time then; the played time
    // written is that plus the time played since (from the start of the run when nothing was read).
    struct PlayedTime {
        int64_t readMs = 0;
        double readAt = 0.0;
    };
    std::chrono::milliseconds PlayedTimeOf(const PlayedTime& played) const;
    void CloudWriteOutcome(const std::string& savedGame, bool gameWritten);
    static Bytes JoinedRecord(const Bytes& mine, const Bytes& stored);

    // The extra saved game, brought up to date whenever what it holds changed here (KorvelSocialExtra.cpp):
    // open, read, merge both ways, write back what the cloud lacks.
    enum class ExtraStep { Idle, Opening, Reading, Writing };
    void UpdateExtra();
    void StartExtraSync();
    void OnExtraOpened(SavedGameStatus status, const SavedGame& game);
    void OnExtraRead(const SavedGame& game, const Bytes& data);
    void OnExtraWritten(SavedGameStatus status);
    void ExtraSyncFailed(const std::string& why, bool aWrite);
    CloudExtra LocalExtra() const;
    bool ApplyExtra(const CloudExtra& merged);

    PlayedTime dataPlayed_;
    PlayedTime extraPlayed_;
    bool cloudReadOver_ = false;  // the five values' read after sign-in has ended, one way or another
    bool cloudFailing_ = false;
    std::set<std::string> failingSavedGames_;  // whose last write failed
    ExtraStep extraStep_ = ExtraStep::Idle;
    std::optional<CloudExtra> extraInCloud_;  // what the cloud holds, as far as this run knows
    CloudExtra extraMerged_;
    bool extraRefused_ = false;  // the cloud's copy is not a record this game can read: left alone
    double extraNextLook_ = 0.0;

    std::optional<ProgressValues> waitingRecord_;
    bool signInPending_ = false;
    enum class Deletion { Idle, Deleting, Failed };
    Deletion deletion_ = Deletion::Idle;
    int stateHook_ = 0;
};

}  // namespace dogbed
