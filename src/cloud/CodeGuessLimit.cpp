// The window of wrong tries slides: each try leaves it a minute after it was made.
#include "cloud/CodeGuessLimit.h"

#include <algorithm>

namespace dogbed::cloud {

namespace {

constexpr auto kWindow = std::chrono::minutes(1);
// Past this many addresses the ones with no recent wrong try are dropped, so the table cannot grow for ever.
constexpr size_t kAddressesBeforeSweep = 10000;

}  // namespace

void CodeGuessLimit::Forget(std::deque<Clock::time_point>& tries, Clock::time_point now) {
    while (!tries.empty() && now - tries.front() >= kWindow) tries.pop_front();
}

CodeGuessLimit::Clock::duration CodeGuessLimit::Admit(const std::string& address, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (wrongTries_.size() >= kAddressesBeforeSweep) {
        for (auto it = wrongTries_.begin(); it != wrongTries_.end();) {
            Forget(it->second, now);
            it = it->second.empty() ? wrongTries_.erase(it) : std::next(it);
        }
    }
    auto& tries = wrongTries_[address];
    Forget(tries, now);
    if (tries.size() >= limit_) return tries[tries.size() - limit_] + kWindow - now;
    tries.push_back(now);
    return Clock::duration::zero();
}

void CodeGuessLimit::Forgive(const std::string& address, Clock::time_point admittedAt) {
    std::lock_guard lock(mutex_);
    auto it = wrongTries_.find(address);
    if (it == wrongTries_.end()) return;
    auto& tries = it->second;
    auto found = std::find(tries.rbegin(), tries.rend(), admittedAt);
    if (found != tries.rend()) tries.erase(std::next(found).base());
}

}  // namespace dogbed::cloud
