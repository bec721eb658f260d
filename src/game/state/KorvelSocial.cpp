// KorvelSocial's sign-in, cloud read and merge, cloud write, achievement and cover picture.
#include "game/state/KorvelSocial.h"

#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/ParseInteger.h"
#include "codec/ObjectStream.h"
#include "engine/Engine.h"
#include "game/state/GameControl.h"
#include "game/state/ProgressFile.h"
#include "rules/SetSize.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

std::string LocalDateTime(KorvelSocial::Clock::time_point when) {
    std::time_t seconds = KorvelSocial::Clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[128];
    const size_t length = std::strftime(text, sizeof text, "%c", &local);
    return std::string(text, length);
}

}  // namespace

std::string KorvelSocial::SavedGameDescription() {
    return "Saved game at " + LocalDateTime(Clock::now());
}

void KorvelSocial::Awake() {
    stateHook_ = engine().ui().AddStateHook([this](nlohmann::json& state) {
        state["services"] = {{"signedIn", signedIn}, {"isLoading", isLoading}, {"isSaving", isSaving}};
        state["cloud"] = CloudState();
    });
}

void KorvelSocial::OnDestroy() {
    // Answers still on their way must not reach a component that is gone.
    client().Forget(this);
    engine().ui().RemoveStateHook(stateHook_);
}

void KorvelSocial::Start() {
    LoadStartDate();
    StartLocal();
    // Phone games sign in at launch; after a refusal this only leaves its breadcrumbs.
    SignIn();
}

void KorvelSocial::Update() {
    FollowCloudClient();
    UpdateExtra();
    if (!waitingRecord_ || !signedIn || isLoading || isSaving) return;
    ProgressValues record = *waitingRecord_;
    waitingRecord_.reset();
    savedImage = getScreenshot();
    StartSave(0, record[1], record[2], record[3], record[4]);
}

// What the client did on its own since the last frame: a sign-in asked for outside the game (a transfer
// code) is made as the player's own, and a kept write that reached the network at last is a cloud save
// that worked.
void KorvelSocial::FollowCloudClient() {
    GameServices& services = client();
    if (services.signInWaiting() && !signInPending_ && !isLoading && !isSaving) {
        if (signedIn) SignOut();  // another account: what this run knows of the cloud is the old one's
        SignInAsked();
    }
    for (const std::string& savedGame : services.TakeDeliveredWrites())
        if (signedIn) CloudWriteOutcome(savedGame, true);
}

// The state dump's "cloud": the game's own saves service, when the client is its.
nlohmann::json KorvelSocial::CloudState() const {
    const std::optional<CloudAccountView> cloud = client().cloudAccount();
    if (!cloud)
        return {
            {"url", nullptr}, {"signedIn", client().IsSignedIn()}, {"transferCode", nullptr}, {"pending", 0}};
    return {{"url", cloud->url},
            {"signedIn", cloud->signedIn},
            {"transferCode",
             cloud->transferCode.empty() ? nlohmann::json(nullptr) : nlohmann::json(cloud->transferCode)},
            {"pending", cloud->pending}};
}

void KorvelSocial::DeleteAccount() {
    if (!signedIn || deletion_ == Deletion::Deleting) return;
    deletion_ = Deletion::Deleting;
    client().DeleteAccount(this, [this](bool deleted) {
        deletion_ = deleted ? Deletion::Idle : Deletion::Failed;
        if (!deleted) return;
        Breadcrumb("Account Deleted");
        // The client has forgotten the account already; the rest is a sign-out's.
        SignOut();
    });
}

bool KorvelSocial::TakeDeletionFailure() {
    if (deletion_ != Deletion::Failed) return false;
    deletion_ = Deletion::Idle;
    return true;
}

std::optional<CloudAccountView> KorvelSocial::cloudAccount() const {
    return client().cloudAccount();
}

GameServices& KorvelSocial::client() const {
    return services ? *services : engine().gameServices();
}

std::chrono::milliseconds KorvelSocial::PlayedTimeOf(const PlayedTime& played) const {
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(std::max(0.0, engine().time() - played.readAt)));
    // Both parts are bounded, so the sum stays a played time the services take.
    const int64_t read = std::clamp<int64_t>(played.readMs, 0, kMostPlayedTimeMs);
    return std::chrono::milliseconds(
        std::min<int64_t>(read + std::min<int64_t>(since.count(), kMostPlayedTimeMs), kMostPlayedTimeMs));
}

// The record written joined with the one stored: the levels won by the larger value, the hint points and
// element 0 as this game holds them (ProgressFile::Merge). A stored record that is not five values is
// written over, as any write would.
Bytes KorvelSocial::JoinedRecord(const Bytes& mine, const Bytes& stored) {
    Result<std::vector<int32_t>> ours = ObjectStream::ReadInt32Array(mine);
    Result<std::vector<int32_t>> theirs = ObjectStream::ReadInt32Array(stored);
    if (!ours || !theirs || ours->size() != 5 || theirs->size() != 5) return mine;
    ProgressValues a{}, b{};
    std::copy(ours->begin(), ours->end(), a.begin());
    std::copy(theirs->begin(), theirs->end(), b.begin());
    return ObjectStream::WriteInt32Array(ProgressFile::Merge(a, b));
}

// The player hears once that writes to the cloud fail, however many do, and once that they work again: the
// save counts as made only when every saved game it writes got there (SAVE_DATA's failing while SAVE_EXTRA's
// work is a failed save).
void KorvelSocial::CloudWriteOutcome(const std::string& savedGame, bool gameWritten) {
    if (gameWritten)
        failingSavedGames_.erase(savedGame);
    else
        failingSavedGames_.insert(savedGame);
    const bool written = failingSavedGames_.empty();
    if (written) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
        engine().prefs().SetString(kCloudSavedKey, std::to_string(ms.count()));
    }
    if (written == cloudFailing_ && notices)
        notices->Show(written ? GameNotices::kCloudSaved : GameNotices::kCloudSaveFailed);
    cloudFailing_ = !written;
}

void KorvelSocial::Breadcrumb(const std::string& text) const {
    if (screens) screens->UpdateDebugText(text);
}

// The first start of this installation, kept across runs. The played time written does not count from it
// (a new phone would write minutes over a copy played for hours): it goes on from the copy read.
void KorvelSocial::LoadStartDate() {
    Preferences& prefs = engine().prefs();
    std::string stored = prefs.GetString(kStartDateKey);
    // The file may hold any number: one past what the clock can count would overflow the conversion.
    const int64_t latest =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration::max()).count();
    if (std::optional<int64_t> read = ParseInteger<int64_t>(stored); read && *read >= 0 && *read <= latest) {
        startDate = Clock::time_point(std::chrono::milliseconds(*read));
        return;
    }
    if (prefs.HasKey(kStartDateKey))
        Log::Warning("the stored first start '" + stored + "' is not a time; counting from now");
    startDate = Clock::now();
    const int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(startDate.time_since_epoch()).count();
    prefs.SetString(kStartDateKey, std::to_string(ms));
}

void KorvelSocial::StartLocal() {
    if (!GameControl::Instance) {
        Log::Error("KorvelSocial: no game controller to start");
        return;
    }
    GameControl::Instance->LoadData();
}

// The cloud read ends without a copy to merge: the start-up chain goes on with the local progress.
void KorvelSocial::EndCloudReadWithLocal() {
    isLoading = false;
    cloudReadOver_ = true;
    StartLocal();
}

void KorvelSocial::SignIn() {
    Preferences& prefs = engine().prefs();
    if (prefs.HasKey(kAllowKey)) {
        int allowed = prefs.GetInt(kAllowKey);
        Breadcrumb("Allow GPS " + prefs.GetString(kAllowKey));
        if (allowed != 1) {
            StartLocal();
            Breadcrumb("StartedLocal9");
            return;
        }
    } else {
        prefs.SetInt(kAllowKey, 1);
        Breadcrumb("Allow GPS 1b");
    }
    signInPending_ = true;
    client().SignIn(this, [this](SignInStatus status) { OnSignInResult(status); });
}

void KorvelSocial::OnSignInResult(SignInStatus status) {
    signInPending_ = false;
    if (status == SignInStatus::Canceled) {
        engine().prefs().SetInt(kAllowKey, 0);
        Breadcrumb("Sign In Cancel");
    } else if (status == SignInStatus::Success) {
        signedIn = true;
        Breadcrumb("Sign In True");
    } else {
        Log::Warning("game services: sign-in failed");
    }
    if (signedIn) {
        Breadcrumb("Signed In");
        isLoading = true;
        OpenSavedGame(saveFile);
    } else {
        StartLocal();
        Breadcrumb("StartedLocal4");
    }
}

void KorvelSocial::SignInAsked() {
    if (signedIn || signInPending_) return;
    engine().prefs().SetInt(kAllowKey, 1);
    SignIn();
}

void KorvelSocial::OpenSavedGame(const std::string& filename) {
    Breadcrumb("SS5");
    client().OpenSavedGame(
        this, filename, SavedGameSource::CacheOrNetwork, SavedGameConflict::LongestPlayedTime,
        [this](SavedGameStatus status, const SavedGame& game) { OnSavedGameOpened(status, game); });
    Breadcrumb("OpenSaveGame");
    Breadcrumb("SS6");
}

void KorvelSocial::OnSavedGameOpened(SavedGameStatus status, const SavedGame& game) {
    Breadcrumb("SS7");
    if (status != SavedGameStatus::Success) {
        Log::Warning("game services: cannot open saved game " + saveFile + " (" + std::string(Name(status)) +
                     ")");
        // The read and the write asked for both end here, so neither waits for an answer that will not come.
        if (isSaving) CloudWriteOutcome(saveFile, false);
        isSaving = false;
        if (isLoading) {
            Breadcrumb("StartedLocal3");
            EndCloudReadWithLocal();
        }
        return;
    }
    Breadcrumb("SS8");
    Breadcrumb("SaveGameOpenSuccess");
    if (isLoading) {
        // The played time written from now on goes on from the copy read.
        dataPlayed_ = {game.metadata.playedTimeMs, engine().time()};
        Breadcrumb("StartLoadGameData");
        LoadGameData(game);
    }
    if (isSaving) {
        Breadcrumb("SS9");
        Breadcrumb("StartSaveGameData");
        SaveGame(game, tempByteFile, PlayedTimeOf(dataPlayed_));
    }
}

void KorvelSocial::LoadGameData(const SavedGame& game) {
    client().ReadSavedGame(
        this, game, [this](SavedGameStatus status, const Bytes& data) { OnSavedGameDataRead(status, data); });
    Breadcrumb("LoadGameData");
}

void KorvelSocial::OnSavedGameDataRead(SavedGameStatus status, const Bytes& data) {
    Breadcrumb("OnSavedDataReadStart");
    if (status == SavedGameStatus::Success && !data.empty()) {
        Breadcrumb("OnSavedDataReadStart2");
        Breadcrumb("OnSavedDataReadStart3");
        auto record = ObjectStream::ReadInt32Array(data);
        if (!record) {
            // Nothing is merged; the game goes on with the local progress, and the start-up chain still ends.
            Log::Error("game services: saved game " + saveFile + " holds no progress record (" +
                       record.error().message + ")");
            Breadcrumb("StartedLocal5");
            EndCloudReadWithLocal();
            return;
        }
        Breadcrumb("OnSavedDataReadStart4");
        MergeRecord(*record);
        Breadcrumb("OnSavedDataReadStart6");
        if (GameControl* game = GameControl::Instance) {
            game->SaveData();
            game->BeginGame();
        }
        isLoading = false;
        cloudReadOver_ = true;
        return;
    }
    if (status == SavedGameStatus::Success) {
        Breadcrumb("OnSavedDataReadStart2");
        if (isLoading) {
            Breadcrumb("StartedLocal1");
            StartLocal();
        }
    } else if (isLoading) {
        Log::Warning("game services: cannot read saved game " + saveFile + " (" + std::string(Name(status)) +
                     ")");
        Breadcrumb("StartedLocal2");
        StartLocal();
    }
    isLoading = false;
    cloudReadOver_ = true;
}

// Element 0 is the writer's flag and is never merged; elements past the progress are ignored.
void KorvelSocial::MergeRecord(const std::vector<int32_t>& record) {
    GameControl* game = GameControl::Instance;
    for (size_t i = 1; i < record.size(); ++i) {
        Breadcrumb("OnSavedDataReadStart5");
        int32_t value = record[i];
        // A set has 300 levels: a value beyond (a damaged or doctored record) opens nothing more.
        if (i >= 2) value = std::min(value, kLevelsPerSet);
        if (game) game->SetLevelData(static_cast<int32_t>(i), value);
    }
}

void KorvelSocial::StartSave(int32_t flag, int32_t hints, int32_t lev1, int32_t lev2, int32_t lev3) {
    Breadcrumb("SS1");
    if (!signedIn) return;
    Breadcrumb("SS2");
    isSaving = true;
    isLoading = false;
    const int32_t record[] = {flag, hints, lev1, lev2, lev3};
    Bytes encoded = ObjectStream::WriteInt32Array(record);
    Breadcrumb("SS3");
    tempByteFile = std::move(encoded);
    Breadcrumb("SS4");
    OpenSavedGame(saveFile);
}

void KorvelSocial::SaveGame(const SavedGame& game, const Bytes& savedData,
                            std::chrono::milliseconds totalPlaytime) {
    Breadcrumb("SvaeGame1");
    SavedGameUpdate update;
    update.playedTimeMs = totalPlaytime.count();
    update.description = SavedGameDescription();
    if (!savedImage.empty()) {
        Breadcrumb("SvaeGame2");
        update.coverPng = EncodePng(savedImage);
    }
    // Another game signed in on this device may have written the record since it was opened: its wins are
    // kept, as a local save keeps the other game's.
    update.mergeWithStored = [mine = savedData](const Bytes& stored) -> std::optional<Bytes> {
        return JoinedRecord(mine, stored);
    };
    Breadcrumb("SvaeGame3");
    client().CommitUpdate(
        this, game, update, savedData,
        [this](SavedGameStatus status, const SavedGame& saved) { OnSavedGameWritten(status, saved); });
}

void KorvelSocial::OnSavedGameWritten(SavedGameStatus status, const SavedGame&) {
    Breadcrumb("SvaeGame4");
    if (status == SavedGameStatus::Success) {
        Breadcrumb("SvaeGame5");
    } else {
        // The services log why, and whether the write is kept to be sent again: only they know.
        Breadcrumb("SvaeGame6");
    }
    isSaving = false;
    CloudWriteOutcome(saveFile, status == SavedGameStatus::Success);
}

void KorvelSocial::SignOut() {
    if (!signedIn) return;
    signedIn = false;
    waitingRecord_.reset();
    engine().prefs().SetInt(kAllowKey, 0);
    engine().prefs().DeleteKey(kCloudSavedKey);
    // A later sign-in reads both saved games again, and the played time goes on from what it reads.
    cloudReadOver_ = false;
    extraInCloud_.reset();
    failingSavedGames_.clear();
    dataPlayed_ = {};
    extraPlayed_ = {};
    client().SignOut();
    Breadcrumb("Signed Out");
}

std::optional<KorvelSocial::Clock::time_point> KorvelSocial::lastCloudSave() const {
    const std::string stored = engine().prefs().GetString(kCloudSavedKey);
    const int64_t latest =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration::max()).count();
    const std::optional<int64_t> ms = ParseInteger<int64_t>(stored);
    if (!ms || *ms < 0 || *ms > latest) return std::nullopt;
    return Clock::time_point(std::chrono::milliseconds(*ms));
}

void KorvelSocial::UnlockAchievement() {
    Log::Info("Achieve");
    if (!signedIn) return;
    client().ReportProgress(this, achievementId, 100.0, [](bool) {});
}

void KorvelSocial::ProgressSaved(const ProgressValues& values) {
    if (signedIn) waitingRecord_ = values;
}

// The screen's bottom rectangle, as wide as the screen and 700 rows for every whole 1024 pixels of its
// width, drawn into the 1024 x 700 cover. A screen narrower than 1024 pixels gives the rectangle of the
// same shape instead of none.
Picture KorvelSocial::getScreenshot() const {
    Picture screen = engine().CaptureScreen();
    if (screen.empty() || screen.rgba.size() != static_cast<size_t>(screen.width) * screen.height * 4)
        return {};
    int width = screen.width;
    int height = width / kCoverWidth * kCoverHeight;
    if (height == 0) height = std::max(1, width * kCoverHeight / kCoverWidth);
    height = std::min(height, screen.height);
    Picture cover = Picture::Blank(kCoverWidth, kCoverHeight);
    const int top =
        screen.height - height;  // the screen's rows run from the top; the rectangle sits at the bottom
    for (int y = 0; y < kCoverHeight; ++y) {
        int sy = top + y * height / kCoverHeight;
        for (int x = 0; x < kCoverWidth; ++x) {
            int sx = x * width / kCoverWidth;
            const uint8_t* from = &screen.rgba[(static_cast<size_t>(sy) * screen.width + sx) * 4];
            std::copy(from, from + 4, &cover.rgba[(static_cast<size_t>(y) * kCoverWidth + x) * 4]);
        }
    }
    return cover;
}

}  // namespace dogbed
