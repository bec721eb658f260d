// DelayedAnswers: what a simulated platform service owes its callers, given as the platform's client gives
// it: on the main thread from the engine's frame, once its delay has passed, never in the frame that asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dogbed {

class Engine;

class DelayedAnswers {
  public:
    // `callIn` names the answers in the log when one throws.
    DelayedAnswers(Engine& engine, std::string callIn) : engine_(engine), callIn_(std::move(callIn)) {}

    // `effect` is the service's own change of state, which happens even if nobody listens; `notify` tells
    // the caller, `owner`.
    void Add(float delaySeconds, const void* owner, std::function<void()> notify,
             std::function<void()> effect = {});
    // The owner's answers still change the service's state when due, but no longer tell anyone.
    void Forget(const void* owner);
    // Gives every answer that is due.
    void Poll();
    size_t size() const { return pending_.size(); }

  private:
    struct Pending {
        int64_t askedInFrame;
        double dueTime;
        std::function<void()> effect;
        const void* owner;  // null once forgotten
        std::function<void()> notify;
    };
    bool TakeDue(Pending* out);

    Engine& engine_;
    std::string callIn_;
    std::vector<Pending> pending_;
};

}  // namespace dogbed
