// The service's operations as SQL over the shared schema. A saved game's revision counts its writes; a
// write names the revision it was based on and is stored only when that is still the latest, so two
// devices writing at once never overwrite each other unseen.
#include "cloud/SaveStore.h"

#include "cloud/Secrets.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>

namespace dogbed::cloud {

namespace {

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t Number(const std::optional<std::string>& cell) {
    return std::stoll(cell.value_or("0"));
}

// The account a token belongs to, looked up by the token's hash.
std::optional<std::string> AccountOf(SqlTransaction& tx, const std::string& token) {
    std::string hash = SecretHash(token);
    auto rows = tx.Run("SELECT account_id, token_hash FROM tokens WHERE token_hash = $1", {hash});
    if (rows.empty() || !SameHash(rows[0][1].value_or(""), hash)) return std::nullopt;
    return rows[0][0];
}

constexpr const char* kSelectSave =
    "SELECT revision, played_time_ms, description, record, cover FROM saves WHERE account_id = $1 AND name = "
    "$2";

std::optional<StoredSave> SelectSave(SqlTransaction& tx, const std::string& accountId,
                                     const std::string& name) {
    auto rows = tx.Run(kSelectSave, {accountId, name});
    if (rows.empty()) return std::nullopt;
    const SqlRow& row = rows[0];
    StoredSave save;
    save.name = name;
    save.revision = Number(row[0]);
    save.playedTimeMs = Number(row[1]);
    save.description = row[2].value_or("");
    save.record = row[3].value_or("");
    save.cover = row[4];
    return save;
}

SqlValue CoverValue(const std::optional<std::string>& cover) {
    if (!cover) return nullptr;
    return Blob{*cover};
}

}  // namespace

SaveStore::SaveStore(Database& database) : database_(database) {}

NewAccount SaveStore::CreateAccount() {
    NewAccount account{NewAccountId(), NewToken(), NewTransferCode()};
    database_.Write([&](SqlTransaction& tx) {
        std::int64_t now = NowMs();
        tx.Run("INSERT INTO accounts (id, code_hash, created_ms) VALUES ($1, $2, $3)",
               {account.accountId, SecretHash(account.transferCode), now});
        tx.Run("INSERT INTO tokens (token_hash, account_id, created_ms) VALUES ($1, $2, $3)",
               {SecretHash(account.token), account.accountId, now});
    });
    return account;
}

std::variant<Session, WrongCode, TooManyTries> SaveStore::SignIn(const std::string& canonicalCode,
                                                                 const std::string& address) {
    constexpr std::int64_t kMinuteMs = 60000;
    std::int64_t now = NowMs();
    // The last wrong tries of the address within the minute, newest first: the oldest of the ten leaving
    // the minute lets the next try in.
    auto limited = [&](SqlTransaction& tx) -> std::optional<TooManyTries> {
        auto rows = tx.Run(
            "SELECT tried_ms FROM wrong_codes WHERE address = $1 AND tried_ms > $2 ORDER BY tried_ms DESC "
            "LIMIT $3",
            {address, now - kMinuteMs, std::int64_t{kWrongCodesPerMinute}});
        if (rows.size() < static_cast<size_t>(kWrongCodesPerMinute)) return std::nullopt;
        return TooManyTries{std::max<std::int64_t>(1, Number(rows.back()[0]) + kMinuteMs - now)};
    };
    // An address already over the limit costs no write.
    std::optional<TooManyTries> early;
    database_.Read([&](SqlTransaction& tx) { early = limited(tx); });
    if (early) return *early;

    std::variant<Session, WrongCode, TooManyTries> outcome = WrongCode{};
    std::string codeHash = SecretHash(canonicalCode);
    database_.Write([&](SqlTransaction& tx) {
        // Holds the address's guard row to the end: its tries from other service processes wait here.
        tx.Run(
            "INSERT INTO code_guards (address, touched_ms) VALUES ($1, $2) "
            "ON CONFLICT (address) DO UPDATE SET touched_ms = excluded.touched_ms",
            {address, now});
        if (auto over = limited(tx)) {
            outcome = *over;
            return;
        }
        tx.Run("DELETE FROM wrong_codes WHERE address = $1 AND tried_ms <= $2", {address, now - kMinuteMs});
        auto rows = tx.Run("SELECT id, code_hash FROM accounts WHERE code_hash = $1", {codeHash});
        if (rows.empty() || !SameHash(rows[0][1].value_or(""), codeHash)) {
            tx.Run("INSERT INTO wrong_codes (address, tried_ms) VALUES ($1, $2)", {address, now});
            outcome = WrongCode{};
            return;
        }
        Session found{rows[0][0].value_or(""), NewToken()};
        tx.Run("INSERT INTO tokens (token_hash, account_id, created_ms) VALUES ($1, $2, $3)",
               {SecretHash(found.token), found.accountId, now});
        outcome = std::move(found);
    });
    // Now and then the guards of addresses quiet for an hour go, in a transaction of their own so that it
    // never holds one address's guard while waiting for another's.
    if (randombytes_uniform(64) == 0) {
        database_.Write([&](SqlTransaction& tx) {
            tx.Run("DELETE FROM code_guards WHERE touched_ms < $1", {now - 60 * kMinuteMs});
            tx.Run("DELETE FROM wrong_codes WHERE tried_ms < $1", {now - kMinuteMs});
        });
    }
    return outcome;
}

std::optional<std::string> SaveStore::ReadAccount(const std::string& token) {
    std::optional<std::string> account;
    database_.Read([&](SqlTransaction& tx) { account = AccountOf(tx, token); });
    return account;
}

std::variant<Unauthorized, NotFound, StoredSave> SaveStore::ReadSave(const std::string& token,
                                                                     const std::string& name) {
    std::variant<Unauthorized, NotFound, StoredSave> outcome = Unauthorized{};
    database_.Read([&](SqlTransaction& tx) {
        auto account = AccountOf(tx, token);
        if (!account) {
            outcome = Unauthorized{};
            return;
        }
        auto save = SelectSave(tx, *account, name);
        if (save) {
            outcome = std::move(*save);
        } else {
            outcome = NotFound{};
        }
    });
    return outcome;
}

std::variant<Unauthorized, Written, Conflict> SaveStore::WriteSave(const std::string& token,
                                                                   const std::string& name,
                                                                   const SaveWrite& write) {
    std::variant<Unauthorized, Written, Conflict> outcome = Unauthorized{};
    database_.Write([&](SqlTransaction& tx) {
        auto account = AccountOf(tx, token);
        if (!account) {
            outcome = Unauthorized{};
            return;
        }
        // A returned revision means the write is stored; else a copy already there is the conflict.
        auto settled = [&](const std::vector<SqlRow>& stored) {
            if (!stored.empty()) {
                outcome = Written{Number(stored[0][0])};
                return true;
            }
            if (auto current = SelectSave(tx, *account, name)) {
                outcome = Conflict{std::move(*current)};
                return true;
            }
            return false;
        };
        std::int64_t now = NowMs();
        if (settled(tx.Run("UPDATE saves SET revision = revision + 1, played_time_ms = $4, description = $5, "
                           "record = $6, cover = $7, updated_ms = $8 "
                           "WHERE account_id = $1 AND name = $2 AND revision = $3 RETURNING revision",
                           {*account, name, write.baseRevision, write.playedTimeMs, write.description,
                            Blob{write.record}, CoverValue(write.cover), now})))
            return;
        // No copy yet: whatever revision the client saw, nothing can be overwritten, and this is the first
        // (unless another server stores the first copy in the meantime: then that one is the conflict).
        if (settled(
                tx.Run("INSERT INTO saves (account_id, name, revision, played_time_ms, description, record, "
                       "cover, updated_ms) VALUES ($1, $2, 1, $3, $4, $5, $6, $7) "
                       "ON CONFLICT (account_id, name) DO NOTHING RETURNING revision",
                       {*account, name, write.playedTimeMs, write.description, Blob{write.record},
                        CoverValue(write.cover), now})))
            return;
        throw std::runtime_error("a saved game neither stored nor found");
    });
    return outcome;
}

std::variant<Unauthorized, double> SaveStore::ReportAchievement(const std::string& token,
                                                                const std::string& id, double percent) {
    std::variant<Unauthorized, double> outcome = Unauthorized{};
    database_.Write([&](SqlTransaction& tx) {
        auto account = AccountOf(tx, token);
        if (!account) {
            outcome = Unauthorized{};
            return;
        }
        // DOUBLE PRECISION goes in as text: both databases read a decimal with 17 digits back exactly.
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", percent);
        auto rows = tx.Run(
            "INSERT INTO achievements (account_id, achievement_id, percent, updated_ms) "
            "VALUES ($1, $2, CAST($3 AS DOUBLE PRECISION), $4) ON CONFLICT (account_id, achievement_id) DO "
            "UPDATE SET "
            "percent = CASE WHEN excluded.percent > achievements.percent THEN excluded.percent "
            "ELSE achievements.percent END, updated_ms = excluded.updated_ms RETURNING percent",
            {*account, id, std::string(text), NowMs()});
        outcome = std::stod(rows.at(0).at(0).value_or("0"));
    });
    return outcome;
}

bool SaveStore::DeleteAccount(const std::string& token) {
    bool deleted = false;
    database_.Write([&](SqlTransaction& tx) {
        deleted = false;
        auto account = AccountOf(tx, token);
        if (!account) return;
        for (const char* sql :
             {"DELETE FROM saves WHERE account_id = $1", "DELETE FROM achievements WHERE account_id = $1",
              "DELETE FROM tokens WHERE account_id = $1", "DELETE FROM accounts WHERE id = $1"}) {
            tx.Run(sql, {*account});
        }
        deleted = true;
    });
    return deleted;
}

void SaveStore::Ping() {
    database_.Read([](SqlTransaction& tx) { tx.Run("SELECT 1"); });
}

}  // namespace dogbed::cloud
