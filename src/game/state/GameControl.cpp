// GameControl's operations: start-up, progress, level building, wins, hints and effects.
#include "game/state/GameControl.h"

#include <algorithm>
#include <limits>

#include "engine/Engine.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "game/state/ControllerParts.h"
#include "game/state/HeartsRecord.h"
#include "game/state/KorvelSocial.h"
#include "storage/Files.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

// Hint points come from a file the player's device keeps: a damaged or doctored count at the end of the
// integers stays there rather than overflowing.
int32_t AddWithinLimits(int32_t value, int32_t change) {
    int64_t sum = int64_t{value} + change;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

void GameControl::Awake() {
    Instance = this;
    audioPlayer = GetComponent<AudioSource>();
    // A second game on the same data folder may have earned hearts on other levels, or more on this one.
    engine().prefs().SetMergeRule(MergeHeartsPreference);
    // Where saved files reach their storage only later (the browser's), a copy that fails then is told to
    // the player as a failed save.
    Files::SetPersistFailureListener([this] { TellSaveOutcome(false); });
}

void GameControl::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
        Files::SetPersistFailureListener(nullptr);
    }
}

std::string GameControl::progressPath() const {
    return DataFile(dataPath);
}

void GameControl::LoadData() {
    if (progressLoaded_) {
        MergeStoredProgress();
        LoadDailyData();
        BeginGame();
        return;
    }
    progressLoaded_ = true;
    if (progressPath().empty()) {
        // Without a data folder the path would name the root folder: keep the progress for this run only.
        Log::Warning("no data folder: the progress is kept only while the game runs");
        levelData = kDefaults;
        LoadDailyData();
        LoadTwistData();
        BeginGame();
        return;
    }
    Result<ProgressValues> loaded = progressFile().Load();
    if (loaded) {
        levelData = *loaded;
    } else if (loaded.error().kind == ErrorKind::Missing) {
        CreateSaveData();
    } else if (loaded.error().kind == ErrorKind::Damaged) {
        Log::Error("progress file " + progressPath() + " is damaged (" + loaded.error().message +
                   "); starting from the defaults");
        Notify(GameNotices::kProgressReset);
        CreateSaveData();
    } else {
        // Saving would replace a file we could neither read nor keep: play on the defaults in memory and
        // leave the file as it is.
        Log::Error("progress file " + progressPath() + " is unusable (" + loaded.error().message +
                   "); playing from the defaults without saving");
        Notify(GameNotices::kProgressKeptOff);
        keepOffFile_ = true;
        levelData = kDefaults;
    }
    LoadDailyData();
    LoadTwistData();
    BeginGame();
}

// A later load (a sign-in that ended without a cloud record) keeps what is in play: the file can only add
// to it, and progress the file lacks (a win whose save failed) is saved again.
void GameControl::MergeStoredProgress() {
    if (progressPath().empty() || keepOffFile_) return;
    Result<ProgressValues> loaded = progressFile().Load();
    if (loaded) {
        for (size_t i = 1; i < levelData.size(); ++i) SetLevelData(static_cast<int32_t>(i), (*loaded)[i]);
        if (levelData != *loaded) SaveData();
    } else if (loaded.error().kind == ErrorKind::WriteFailed) {
        Log::Error("progress file " + progressPath() + " is unusable (" + loaded.error().message +
                   "); playing on without saving");
        Notify(GameNotices::kProgressKeptOff);
        keepOffFile_ = true;
    } else {
        if (loaded.error().kind == ErrorKind::Damaged)
            Log::Error("progress file " + progressPath() + " is damaged (" + loaded.error().message +
                       "); saving the progress in play over it");
        SaveData();
    }
}

void GameControl::SaveData() {
    (void)SaveProgress();
}

bool GameControl::SaveProgress() {
    if (progressPath().empty()) return true;
    if (keepOffFile_) return false;
    Result<ProgressValues> saved = progressFile().Save(levelData);
    if (!saved) Log::Error("cannot save the progress: " + saved.error().message);
    TellSaveOutcome(saved.ok());
    if (!saved) return false;
    // Another game on the same data folder may have won levels since: they are ours now too.
    levelData = *saved;
    // A signed-in player's cloud copy follows every change.
    if (social) social->ProgressSaved(levelData);
    return true;
}

// Told once when saving starts to fail, and once when it works again (the progress or the daily record).
void GameControl::TellSaveOutcome(bool saved) {
    if (saved == saveFailing_) Notify(saved ? GameNotices::kSavedAgain : GameNotices::kSaveFailed);
    saveFailing_ = !saved;
}

// A win that is not on disk is told at that win, however many saves failed before it (unless the failed
// save has just told it).
void GameControl::SaveWin(bool (GameControl::*save)()) {
    const bool wasFailing = saveFailing_;
    if (!(this->*save)() && (wasFailing || !saveFailing_)) Notify(GameNotices::kSaveFailed);
}

void GameControl::Notify(const char* notice) const {
    if (notices)
        notices->Show(notice);
    else
        Log::Info(std::string("notice: ") + notice);
}

void GameControl::CreateSaveData() {
    levelData = kDefaults;
    SaveData();
}

void GameControl::SetLevelData(int32_t ldIndex, int32_t ldScore) {
    if (ldIndex < 0 || ldIndex >= static_cast<int32_t>(levelData.size())) return;
    auto& value = levelData[static_cast<size_t>(ldIndex)];
    if (value < ldScore) value = ldScore;
}

void GameControl::DevCreateSaveData() {
    levelData = kDeveloperValues;
    SaveData();
}

void GameControl::BeginGame() {
    if (auto* ads = GetComponent<AdStarter>()) ads->InitializeAdsNoBanner();
    if (screens) screens->ProgressLoaded();
}

void GameControl::SetLevel(int32_t l, int32_t w) {
    level = l;
    world = w;
    dailyDate.reset();
}

int32_t GameControl::levelsUnlocked(int32_t mode) const {
    if (mode == kTwistWorld) return twistProgress.levelsWon;
    if (mode < 0 || mode >= static_cast<int32_t>(levelData.size())) return 0;
    return levelData[static_cast<size_t>(mode)];
}

void GameControl::LoadLevel() {
    auto* grid = GetComponent<LevelBuilder>();
    if (!grid) return;
    grid->UnloadLevel();
    bool built = playingDaily() ? LoadDailyLevel() : grid->LoadLevel(world - 2, level);
    if (screens) {
        if (built)
            screens->FadeIn();
        else
            screens->LevelFailedToLoad();
    }
}

void GameControl::UnloadLevel() {
    if (auto* grid = GetComponent<LevelBuilder>()) grid->UnloadLevel();
}

void GameControl::UseHint() {
    if (auto* loader = GetComponent<HintGiver>()) loader->ShowHint();
}

void GameControl::UpdateHintCount() {
    levelData[1] = AddWithinLimits(levelData[1], -1);
    SaveData();
    if (screens) screens->SetHintCounter();
}

void GameControl::AddCoins(int32_t n) {
    levelData[1] = AddWithinLimits(levelData[1], n);
    SaveData();
    if (screens) screens->SetHintCounter();
}

void GameControl::WinLevel() {
    if (playingDaily()) {
        WinDailyLevel();
        return;
    }
    if (playingTwist()) {
        WinTwistLevel();
        return;
    }
    if (screens) screens->ScoreWin();  // the hearts reach the disk before the win does
    if (world >= 2 && world < static_cast<int32_t>(levelData.size()) &&
        level == levelData[static_cast<size_t>(world)]) {
        levelData[static_cast<size_t>(world)] = level + 1;
        SaveWin(&GameControl::SaveProgress);
    }
    if (level == kLevelsPerSet - 1 && social) social->UnlockAchievement();
    if (screens) screens->ShowWinPanel();
}

void GameControl::WinTwistLevel() {
    if (screens) screens->ScoreWin();  // the hearts reach the disk before the win does
    if (level == twistProgress.levelsWon) {
        twistProgress.levelsWon = level + 1;
        SaveWin(&GameControl::SaveTwistData);
    }
    if (screens) screens->ShowWinPanel();
}

void GameControl::PlaySound(int32_t sType) {
    const std::vector<AudioClipRef>* clips = nullptr;
    switch (sType) {
        case 0:
            clips = &soundPickUP;
            break;
        case 1:
            clips = &soundPutDown;
            break;
        case 2:
            clips = &soundWin;
            break;
        case 3:
            clips = &soundHint;
            break;
        default:
            return;
    }
    if (clips->empty() || !audioPlayer) return;
    int pick = Random::Range(0, static_cast<int>(clips->size()));
    audioPlayer->PlayOneShot((*clips)[static_cast<size_t>(pick)]);
}

void GameControl::ShowPuffEffect(glm::vec3 pos) {
    if (!effectPuff) return;
    effectPuff->transform().SetPosition(pos);
    if (auto* particles = effectPuff->GetComponent<ParticleSystem>()) particles->Play();
}

}  // namespace dogbed
