// GameControl's own records beside the progress file: the daily record and the Twist progress, each read
// once a run and saved merged with its file, by one pair of operations.
#include <filesystem>

#include "engine/Engine.h"
#include "game/state/GameControl.h"
#include "game/state/StoredRecord.h"
#include "storage/Log.h"

namespace dogbed {

std::string GameControl::DataFile(const std::string& name) const {
    if (engine().dataFolder().empty()) return {};
    return (engine().dataFolder() / std::filesystem::path(name).relative_path()).string();
}

// Once a run: LoadData runs again after a cloud merge of the five values, which leaves these records alone.
template <class File>
void GameControl::LoadOwnRecord(OwnRecordFile& file, const std::string& name, typename File::Record& record) {
    if (file.loaded) return;
    file.loaded = true;
    const std::string path = DataFile(name);
    if (path.empty()) return;
    switch (TakeStoredRecord(File(path).Load(), record, file.what, path)) {
        case StoredRecordState::Damaged:
            Notify(file.resetNotice);
            (void)SaveOwnRecord<File>(file, name, record);
            break;
        case StoredRecordState::Unusable:
            Notify(file.keptOffNotice);
            file.keptOff = true;
            break;
        default:
            break;
    }
}

template <class File>
bool GameControl::SaveOwnRecord(OwnRecordFile& file, const std::string& name, typename File::Record& record) {
    const std::string path = DataFile(name);
    if (path.empty()) return true;
    if (file.keptOff) return false;
    Result<typename File::Record> saved = File(path).Save(record);
    if (!saved) Log::Error(std::string("cannot save the ") + file.what + ": " + saved.error().message);
    TellSaveOutcome(saved.ok());
    if (!saved) return false;
    // With what another game on the same data folder won.
    record = std::move(*saved);
    return true;
}

void GameControl::LoadDailyData() {
    LoadOwnRecord<StreakFile>(dailyFile_, dailyPath, dailyStreak);
}

bool GameControl::SaveDailyData() {
    return SaveOwnRecord<StreakFile>(dailyFile_, dailyPath, dailyStreak);
}

void GameControl::LoadTwistData() {
    LoadOwnRecord<TwistFile>(twistFile_, twistPath, twistProgress);
}

bool GameControl::SaveTwistData() {
    return SaveOwnRecord<TwistFile>(twistFile_, twistPath, twistProgress);
}

}  // namespace dogbed
