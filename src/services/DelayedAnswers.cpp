// The simulated services' answers, kept until due and given from the engine's frame.
#include "services/DelayedAnswers.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"

namespace dogbed {
namespace {

// An answer due at the end of a frame must not wait one more frame for a rounding error of the frame time.
constexpr double kDueTolerance = 1e-6;

}  // namespace

void DelayedAnswers::Add(float delaySeconds, const void* owner, std::function<void()> notify,
                         std::function<void()> effect) {
    pending_.push_back(Pending{engine_.frameCount(), engine_.time() + std::max(delaySeconds, 0.0f),
                               std::move(effect), owner, std::move(notify)});
}

void DelayedAnswers::Forget(const void* owner) {
    if (!owner) return;
    for (Pending& entry : pending_) {
        if (entry.owner != owner) continue;
        entry.owner = nullptr;
        entry.notify = nullptr;
    }
}

bool DelayedAnswers::TakeDue(Pending* out) {
    int64_t frame = engine_.frameCount();
    double now = engine_.time() + kDueTolerance;
    auto due = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& entry) {
        return entry.askedInFrame < frame && entry.dueTime <= now;
    });
    if (due == pending_.end()) return false;
    *out = std::move(*due);
    pending_.erase(due);
    return true;
}

void DelayedAnswers::Poll() {
    // One at a time: an answer may ask for more (they wait for a later frame) or forget its owner.
    Pending entry{};
    while (TakeDue(&entry)) {
        if (entry.effect) entry.effect();
        if (entry.notify) engine_.Guard(nullptr, callIn_, entry.notify);
    }
}

}  // namespace dogbed
