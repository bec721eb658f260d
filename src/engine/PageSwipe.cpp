// PageSwipe: where each finger began, and the moment its path counts as a sideways swipe.
#include "engine/PageSwipe.h"

#include <cmath>

namespace dogbed {
namespace {

// A swipe is made within this long of the touch, and goes at least twice as far sideways as up or down.
constexpr double kSwipeSeconds = 0.6;
constexpr float kSidewaysRatio = 2.0f;

}  // namespace

PageSwipe::Swipe PageSwipe::Step(const std::vector<Touch>& touches, double now, float travel) {
    Swipe swipe;
    std::map<int, Start> still;
    for (const Touch& touch : touches) {
        if (touch.phase == TouchPhase::Began) {
            still[touch.fingerId] = Start{touch.position, now, false};
            continue;
        }
        auto known = fingers_.find(touch.fingerId);
        if (known == fingers_.end()) continue;
        Start start = known->second;
        const glm::vec2 gone = touch.position - start.at;
        if (!start.swiped && swipe.direction == 0 && now - start.time <= kSwipeSeconds &&
            std::abs(gone.x) >= travel && std::abs(gone.x) >= kSidewaysRatio * std::abs(gone.y)) {
            start.swiped = true;
            swipe = Swipe{gone.x < 0.0f ? 1 : -1, touch.fingerId};
        }
        if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled)
            still[touch.fingerId] = start;
    }
    fingers_ = std::move(still);
    return swipe;
}

}  // namespace dogbed
