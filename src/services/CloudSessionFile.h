// CloudSessionFile: what the cloud client keeps on the device, beside the saved games' device copies in the
// services folder:
//
//   session.json      {"signedIn": true, "cloud": {"url", "accountId", "token", "transferCode"}} while an
//                     account of the service at "url" is signed in on this device (readable by the player
//                     alone: the token is the key to the account); {"signedIn": false} once signed out
//   cloud-saves.json  {"accountId": "...", "saves": {"SAVE_DATA": {"revision": 4, "pending": false}}}: the
//                     service's revision each device copy was last in step with, and whether the device
//                     copy is a write the service has not taken yet (sent again when it answers)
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

class CloudSessionFile {
  public:
    explicit CloudSessionFile(std::filesystem::path root) : root_(std::move(root)) {}

    // The account kept for the service at `url`; none when the device keeps none, or one of another service.
    std::optional<CloudAccount> LoadAccount(const std::string& url) const;
    Status KeepAccount(const CloudAccount& account) const;
    // The device forgets the account: the token and the saved games' sync state.
    Status ForgetAccount() const;

    // The sync state of the account's saved games (empty for another account's).
    CloudSyncTable LoadSync(const std::string& accountId) const;
    Status SaveSync(const std::string& accountId, const CloudSyncTable& table) const;

  private:
    std::filesystem::path root_;
};

}  // namespace dogbed
