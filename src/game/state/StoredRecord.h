// How a start takes a record of its own file in the data folder (the daily record, the Twist progress): the
// record itself, nothing yet (a first run), or a damaged or unusable file, said in the log. What the game
// then does about the damage (a notice, a fresh save, keeping off the file) is the caller's.
#pragma once

#include <string>
#include <utility>

#include "base/Result.h"
#include "storage/Log.h"

namespace dogbed {

enum class StoredRecordState { Taken, Missing, Damaged, Unusable };

template <class Record>
StoredRecordState TakeStoredRecord(Result<Record> loaded, Record& into, const std::string& what,
                                   const std::string& path) {
    if (loaded) {
        into = std::move(*loaded);
        return StoredRecordState::Taken;
    }
    switch (loaded.error().kind) {
        case ErrorKind::Missing:
            return StoredRecordState::Missing;  // written with the first win it keeps
        case ErrorKind::Damaged:
            Log::Error(what + " " + path + " is damaged (" + loaded.error().message + "); starting anew");
            return StoredRecordState::Damaged;
        default:
            // As with the progress file: never written over this run.
            Log::Error(what + " " + path + " is unusable (" + loaded.error().message +
                       "); playing on without saving it");
            return StoredRecordState::Unusable;
    }
}

}  // namespace dogbed
