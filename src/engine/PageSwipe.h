// PageSwipe: a finger drawn sideways across a paged screen (the level selection) turns its page, as on a
// phone's home screen. A swipe is told from a tap by how far the finger went, mostly sideways, soon after it
// touched.
#pragma once

#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Input.h"

namespace dogbed {

class PageSwipe {
  public:
    struct Swipe {
        int direction = 0;  // +1 the next page (the finger went left), -1 the page before, 0 none
        int fingerId = 0;
    };

    // Follows this frame's touches; `now` in seconds, `travel` the sideways distance in pixels that makes
    // a swipe. Each finger swipes at most once.
    Swipe Step(const std::vector<Touch>& touches, double now, float travel);

  private:
    struct Start {
        glm::vec2 at{0.0f};
        double time = 0;
        bool swiped = false;
    };
    std::map<int, Start> fingers_;
};

}  // namespace dogbed
