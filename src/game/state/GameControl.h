// GameControl: the game's central component. It holds the player's progress (`levelData`), the chosen
// level and size set and the hint points; runs the start-up chain; has the board built and taken down;
// turns a won level into progress; and plays the sound effects and the puff effect.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "base/Calendar.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "game/state/DailyStreak.h"
#include "game/state/GameScreens.h"
#include "game/state/ProgressFile.h"
#include "game/state/StreakFile.h"
#include "game/state/TwistFile.h"
#include "rules/SetSize.h"

namespace dogbed {

class GameObject;
class KorvelSocial;

class GameControl : public Component {
  public:
    static inline GameControl* Instance = nullptr;

    // Index 0 unused, 1 hint points, 2..4 the levels won in order in the easy, medium and hard sets.
    ProgressValues levelData{};
    std::string dataPath = "/qmsaveP.dat";  // a name in the data folder (joined without its slash)
    int32_t level = 0;
    int32_t world = 0;  // size set + 2; kTwistWorld for the Twist set

    // Scene content.
    std::vector<AudioClipRef> soundPickUP, soundPutDown, soundWin, soundHint;
    GameObject* effectPuff = nullptr;
    AudioSource* audioPlayer = nullptr;
    // The screens, the notice toast and the game services' link, handed over by the scene builder; what is
    // left null is not told.
    GameScreens* screens = nullptr;
    GameNotices* notices = nullptr;
    KorvelSocial* social = nullptr;

    static constexpr ProgressValues kDefaults{0, 10, 0, 0, 0};
    // The Twist set's world and mode index, after the hard set's; its progress is not in levelData.
    static constexpr int32_t kTwistWorld = 5;
    static constexpr ProgressValues kDeveloperValues{0, 100, 299, 299, 299};

    // Progress store.
    void LoadData();
    void SaveData();
    void CreateSaveData();
    void SetLevelData(int32_t ldIndex, int32_t ldScore);
    void DevCreateSaveData();

    void BeginGame();
    void StartGame() { BeginGame(); }
    void SetLevel(int32_t l, int32_t w);
    int32_t currentLevel() const { return level; }
    int32_t levelsUnlocked(int32_t mode) const;
    void LoadLevel();
    void UnloadLevel();

    int32_t hintCount() const { return levelData[1]; }
    void UseHint();
    void UpdateHintCount();
    void AddCoins(int32_t n);

    void WinLevel();
    void PlaySound(int32_t sType);
    void ShowPuffEffect(glm::vec3 pos);

    // Daily puzzles: the record in its own file beside the progress file (loaded with it), and the date
    // whose level the game screen builds instead of a set's level; SetLevel clears it.
    DailyStreak dailyStreak;
    std::string dailyPath = StreakFile::kFileName;
    std::optional<CivilDate> dailyDate;

    void LoadDailyData();
    // Saves the record merged with its file; false when it did not reach the disk.
    bool SaveDailyData();
    void SetDailyLevel(const CivilDate& date);
    bool playingDaily() const { return dailyDate.has_value(); }
    // Today on the engine's clock, and as a daily number.
    CivilDate today() const;
    int32_t todayNumber() const;
    bool dailySolved(const CivilDate& date) const;
    // The streak as it stands today (broken after a missed day).
    int32_t dailyStreakNow() const { return dailyStreak.CurrentStreak(todayNumber()); }

    // The Twist set: its progress in its own file beside the progress file (loaded with it).
    TwistProgress twistProgress;
    std::string twistPath = TwistFile::kFileName;

    void LoadTwistData();
    bool SaveTwistData();  // as SaveDailyData
    bool playingTwist() const { return world == kTwistWorld && !playingDaily(); }

    // The progress file in the engine's data folder; empty when the engine has none, and then the
    // progress is not stored.
    std::string progressPath() const;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    // How one of the game's own records beside the progress file (the daily record, the Twist progress)
    // stands this run with its file.
    struct OwnRecordFile {
        const char* what;           // its name in the log
        const char* resetNotice;    // told when a damaged file starts anew
        const char* keptOffNotice;  // told when the file can be neither read nor set aside
        bool loaded = false;        // read this run
        bool keptOff = false;       // unusable: never written over this run
    };

    ProgressFile progressFile() const { return ProgressFile(progressPath()); }
    // The data folder's file of that name; empty when the engine has no data folder.
    std::string DataFile(const std::string& name) const;
    template <class File>
    void LoadOwnRecord(OwnRecordFile& file, const std::string& name, typename File::Record& record);
    template <class File>
    bool SaveOwnRecord(OwnRecordFile& file, const std::string& name, typename File::Record& record);
    bool LoadDailyLevel();
    void WinDailyLevel();
    void Notify(const char* notice) const;
    void WinTwistLevel();
    void TellSaveOutcome(bool saved);
    // Each save, telling whether it reached the disk (or there is no disk to reach).
    bool SaveProgress();
    void SaveWin(bool (GameControl::*save)());
    void MergeStoredProgress();

    // The start-up's load is done: later loads merge into what is in play.
    bool progressLoaded_ = false;
    // The day on the clock when the daily puzzle on screen was opened.
    int32_t dailyOpenedOn_ = 0;

    // The progress file is damaged and could not be moved aside: it is never written over this run.
    bool keepOffFile_ = false;
    // The last save failed: the player has been told once and is told again when a save works.
    bool saveFailing_ = false;
    OwnRecordFile dailyFile_{"daily record", GameNotices::kDailyReset, GameNotices::kDailyKeptOff};
    OwnRecordFile twistFile_{"Twist progress", GameNotices::kTwistReset, GameNotices::kTwistKeptOff};
};

}  // namespace dogbed
