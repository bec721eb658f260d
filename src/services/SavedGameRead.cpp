// Reading an opened saved game.
#include "services/SavedGameRead.h"

#include <utility>

namespace dogbed {

// The outcome is settled and the bytes copied during the call, so `opened` need not outlive it;
// the delay postpones only the telling. Being signed out is checked first and wins over an unknown
// handle.
void AnswerSavedGameRead(DelayedAnswers& answers, float delaySeconds, const void* owner, bool signedIn,
                         const Bytes* opened, GameServices::ReadCallback callback) {
    SavedGameStatus status = SavedGameStatus::Success;
    Bytes data;
    if (!signedIn)
        status = SavedGameStatus::AuthenticationError;
    else if (!opened)
        status = SavedGameStatus::BadInputError;
    else
        data = *opened;
    answers.Add(delaySeconds, owner, [callback = std::move(callback), status, data = std::move(data)] {
        if (callback) callback(status, data);
    });
}

}  // namespace dogbed
