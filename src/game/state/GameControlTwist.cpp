// GameControl's Twist set: its progress file and the progress of a won Twist level.
#include <filesystem>

#include "engine/Engine.h"
#include "game/state/GameControl.h"
#include "game/state/StoredRecord.h"
#include "storage/Log.h"

namespace dogbed {

std::string GameControl::twistFilePath() const {
    if (engine().dataFolder().empty()) return {};
    return (engine().dataFolder() / std::filesystem::path(twistPath).relative_path()).string();
}

// Once a run, as the daily record: LoadData runs again after a cloud merge of the five values.
void GameControl::LoadTwistData() {
    if (twistLoaded_) return;
    twistLoaded_ = true;
    if (twistFilePath().empty()) return;
    switch (TakeStoredRecord(TwistFile(twistFilePath()).Load(), twistProgress, "Twist progress",
                             twistFilePath())) {
        case StoredRecordState::Damaged:
            Notify(GameNotices::kTwistReset);
            SaveTwistData();
            break;
        case StoredRecordState::Unusable:
            Notify(GameNotices::kTwistKeptOff);
            keepOffTwistFile_ = true;
            break;
        default:
            break;
    }
}

void GameControl::SaveTwistData() {
    (void)SaveTwistRecord();
}

bool GameControl::SaveTwistRecord() {
    if (twistFilePath().empty()) return true;
    if (keepOffTwistFile_) return false;
    Result<TwistProgress> saved = TwistFile(twistFilePath()).Save(twistProgress);
    if (!saved) Log::Error("cannot save the Twist progress: " + saved.error().message);
    TellSaveOutcome(saved.ok());
    if (!saved) return false;
    // With the levels another game on the same data folder won.
    twistProgress = *saved;
    return true;
}

void GameControl::WinTwistLevel() {
    if (screens) screens->ScoreWin();  // the hearts reach the disk before the win does
    if (level == twistProgress.levelsWon) {
        twistProgress.levelsWon = level + 1;
        SaveWin(&GameControl::SaveTwistRecord);
    }
    if (screens) screens->ShowWinPanel();
}

}  // namespace dogbed
