// Wrong transfer codes, counted per client address over the last minute: past the limit, that address gets
// no answer on any code (429) until its oldest wrong try is a minute old. Kept in this process's memory.
#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace dogbed::cloud {

class CodeGuessLimit {
  public:
    using Clock = std::chrono::steady_clock;

    explicit CodeGuessLimit(size_t triesPerMinute = 10) : limit_(triesPerMinute) {}

    // A try is counted as wrong from the moment it is let in, so that many tries at once from one address
    // cannot slip past the limit together; Forgive takes it back when the code was right. Returns zero when
    // the try is let in, else how long the address must wait.
    Clock::duration Admit(const std::string& address, Clock::time_point now);
    void Forgive(const std::string& address, Clock::time_point admittedAt);

  private:
    void Forget(std::deque<Clock::time_point>& tries, Clock::time_point now);

    size_t limit_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> wrongTries_;
};

}  // namespace dogbed::cloud
