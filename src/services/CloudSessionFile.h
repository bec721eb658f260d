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
//                     (the most reported of each). Both are sent again when the service answers. A pending
//                     write also has a "commit" mark (CloudSaveSync::commit).
//
// A missing file is a device that never signed in; a damaged one is logged and taken as missing.
//
// Two games may run on one data folder (the window and a headless run). Each writes cloud-saves.json under
// the services folder's lock, joined with what the other wrote since it last read or wrote the file, so
// neither drops a write or report the other keeps for the service.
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
    // A pending write's own mark ("commit" in the file, made anew for each): another game on the folder
    // that finds a different one knows a new write was kept, though revision and flag read the same.
    std::string commit;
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
    // Writes the account's state `mine`, joined (Join) with the file as another game on the folder left it
    // since `base`, the state this game last read or wrote; all under the services folder's lock. Gives
    // the state written, which the game takes as its own.
    Result<CloudSyncState> SaveSync(const std::string& accountId, const CloudSyncState& base,
                                    const CloudSyncState& mine) const;
    // The three-way join of one game's state with another's, both from `base`: an entry only one of them
    // changed is taken as that one left it; one both changed keeps whatever either still owes the service
    // (a pending write, on the later revision and under a new mark; the most progress of a report).
    static CloudSyncState Join(const CloudSyncState& base, const CloudSyncState& mine,
                               const CloudSyncState& theirs);
    // A new mark for a pending write.
    static std::string NewCommitMark();

  private:
    std::filesystem::path root_;
};

}  // namespace dogbed
