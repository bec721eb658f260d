// The saves service's data: accounts with their transfer codes and device tokens, each account's saved
// games and achievements. Tokens and codes are kept only as their hashes. Every operation that changes
// anything is one transaction of the database.
#pragma once

#include "cloud/Database.h"
#include "cloud/Requests.h"

#include <optional>
#include <string>
#include <variant>

namespace dogbed::cloud {

struct NewAccount {
    std::string accountId;
    std::string token;
    std::string transferCode;
};

struct Session {
    std::string accountId;
    std::string token;
};

struct StoredSave {
    std::string name;
    std::int64_t revision = 0;
    std::int64_t playedTimeMs = 0;
    std::string description;
    std::string record;
    std::optional<std::string> cover;
};

// No account has the transfer code; the try is counted against the address it came from.
struct WrongCode {};
// The address has had its wrong tries for this minute; it may try again in `waitMs`.
struct TooManyTries {
    std::int64_t waitMs = 0;
};

// The token belongs to no account (never did, or the account was deleted).
struct Unauthorized {};
struct NotFound {};
struct Written {
    std::int64_t revision = 0;
};
// The write was based on an older revision than the stored one, which comes with it.
struct Conflict {
    StoredSave current;
};

inline constexpr int kWrongCodesPerMinute = 10;

class SaveStore {
  public:
    explicit SaveStore(Database& database);

    NewAccount CreateAccount();
    // The same account on another device, with a token of its own. At most kWrongCodesPerMinute wrong
    // codes are tried from one client address in any minute: past that, every try (a right code too) is
    // TooManyTries until the oldest of them is a minute old.
    std::variant<Session, WrongCode, TooManyTries> SignIn(const std::string& canonicalCode,
                                                          const std::string& address);
    // The id of the account a token belongs to.
    std::optional<std::string> ReadAccount(const std::string& token);
    std::variant<Unauthorized, NotFound, StoredSave> ReadSave(const std::string& token,
                                                              const std::string& name);
    std::variant<Unauthorized, Written, Conflict> WriteSave(const std::string& token, const std::string& name,
                                                            const SaveWrite& write);
    // Progress never goes back: the larger of the stored and the reported per cent is kept and returned.
    std::variant<Unauthorized, double> ReportAchievement(const std::string& token, const std::string& id,
                                                         double percent);
    // The account, its tokens, saves and achievements; false when the token belongs to no account.
    bool DeleteAccount(const std::string& token);
    // Whether the database answers (throws when it does not).
    void Ping();

  private:
    Database& database_;
};

}  // namespace dogbed::cloud
