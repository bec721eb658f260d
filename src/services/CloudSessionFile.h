// CloudSessionFile: what the cloud client keeps on the device, beside the saved games' device copies in the
// services folder:
//
//   session.json      {"signedIn": true, "cloud": {"url", "accountId", "token", "transferCode"}} while an
//                     account of the service at "url" is signed in on this device (readable by the player
//                     alone: the token is the key to the account); {"signedIn": false} once signed out
//   cloud-saves.json  {"accountId": "...", "saves": {"SAVE_DATA": {"revision": 4, "pending": false}},
//                     "achievements": {"ACHIEVEMENT_ID": 100.0}}: the service's revision each device copy
//                     was last in step with, and whether the device copy is a write the service has not
//                     taken yet; and the achievement progress reported that the service has not taken yet
//                     (the most reported of each). Both are sent again when the service answers.
//
// A missing file is a device that never signed in; a damaged one is logged and taken as missing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "base/Result.h"

namespace dogbed {

struct CloudAccount {
    std::string url;
    std::string accountId;
    std::string token;
    std::string transferCode;
};

struct CloudSaveSync {
    int64_t revision = 0;  // 0: the service had no copy
    bool pending = false;
    friend bool operator==(const CloudSaveSync&, const CloudSaveSync&) = default;
};
using CloudSyncTable = std::map<std::string, CloudSaveSync>;
// Achievement progress waiting for the service, in per cent by achievement id.
using CloudAchievementQueue = std::map<std::string, double>;

// What the device owes the service, or has in step with it, for one account.
struct CloudSyncState {
    CloudSyncTable saves;
    CloudAchievementQueue achievements;
    friend bool operator==(const CloudSyncState&, const CloudSyncState&) = default;
};

class CloudSessionFile {
  public:
    explicit CloudSessionFile(std::filesystem::path root) : root_(std::move(root)) {}

    // The account kept for the service at `url`; none when the device keeps none, or one of another service.
    std::optional<CloudAccount> LoadAccount(const std::string& url) const;
    Status KeepAccount(const CloudAccount& account) const;
    // The device forgets the account: the token and the saved games' sync state.
    Status ForgetAccount() const;

    // The sync state of the account's saved games and achievements (empty for another account's).
    CloudSyncState LoadSync(const std::string& accountId) const;
    Status SaveSync(const std::string& accountId, const CloudSyncState& state) const;

  private:
    std::filesystem::path root_;
};

}  // namespace dogbed
