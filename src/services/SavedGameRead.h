// The read of an opened saved game, which the simulated and the cloud backends answer alike: they differ
// in how they open and commit, not in what a read of what they opened gives.
#pragma once

#include "engine/GameServices.h"
#include "services/DelayedAnswers.h"

namespace dogbed {

// Answers `owner` after `delaySeconds` with the opened game's bytes (`opened`; null when the handle is of
// no game opened and not committed yet, a bad input), or an authentication error while signed out.
void AnswerSavedGameRead(DelayedAnswers& answers, float delaySeconds, const void* owner, bool signedIn,
                         const Bytes* opened, GameServices::ReadCallback callback);

}  // namespace dogbed
