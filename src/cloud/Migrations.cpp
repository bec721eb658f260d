// The schema's steps. A step once released is never changed: a change of the schema is a new step.
#include "cloud/Migrations.h"

#include <chrono>
#include <sstream>

namespace dogbed::cloud {

// Brings a database to the current schema by running the numbered steps it has not had yet.
// MigrateSchema reads the highest version recorded in schema_migrations, has Statements cut each
// later step into single statements, runs them and records the step's number, all inside one
// Migrate call. The list must stay in ascending order, because a step numbered at or below the
// version reached so far is skipped.
const std::vector<Migration>& SchemaMigrations() {
    static const std::vector<Migration> migrations = {
        {1, R"sql(
CREATE TABLE accounts (
    id TEXT PRIMARY KEY,
    code_hash TEXT NOT NULL UNIQUE,
    created_ms BIGINT NOT NULL
);
CREATE TABLE tokens (
    token_hash TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    created_ms BIGINT NOT NULL
);
CREATE INDEX tokens_by_account ON tokens (account_id);
CREATE TABLE saves (
    account_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    revision BIGINT NOT NULL,
    played_time_ms BIGINT NOT NULL,
    description TEXT NOT NULL,
    record BYTEA NOT NULL,
    cover BYTEA,
    updated_ms BIGINT NOT NULL,
    PRIMARY KEY (account_id, name)
);
CREATE TABLE achievements (
    account_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    achievement_id TEXT NOT NULL,
    percent DOUBLE PRECISION NOT NULL,
    updated_ms BIGINT NOT NULL,
    PRIMARY KEY (account_id, achievement_id)
);
)sql"},
        // Wrong transfer codes per client address, in the database so that every service process sharing
        // it counts the same tries; a guard row per address makes one address's tries wait for each other.
        {2, R"sql(
CREATE TABLE code_guards (
    address TEXT PRIMARY KEY,
    touched_ms BIGINT NOT NULL
);
CREATE TABLE wrong_codes (
    address TEXT NOT NULL,
    tried_ms BIGINT NOT NULL
);
CREATE INDEX wrong_codes_by_address ON wrong_codes (address, tried_ms);
)sql"},
    };
    return migrations;
}

namespace {

// Cuts only at a semicolon that is the last character of a line, so anything after it on that
// line, even a space, keeps the statement open. Step 2's text gives three statements. Text after
// the last such semicolon is dropped.
std::vector<std::string> Statements(const char* text) {
    std::vector<std::string> statements;
    std::istringstream lines(text);
    std::string line, statement;
    while (std::getline(lines, line)) {
        statement += line + "\n";
        if (!line.empty() && line.back() == ';') {
            statement.erase(statement.find_last_of(';'));
            statements.push_back(statement);
            statement.clear();
        }
    }
    return statements;
}

}  // namespace

int MigrateSchema(Database& database) {
    int version = 0;
    database.Migrate([&](SqlTransaction& tx) {
        tx.Run(
            "CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY, applied_ms BIGINT NOT "
            "NULL)");
        auto rows = tx.Run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        // Set afresh on each run of this work: PostgresDatabase may run it again after a rollback,
        // and a version left by the undone run would make the loop skip steps.
        version = std::stoi(rows.at(0).at(0).value_or("0"));
        for (const Migration& migration : SchemaMigrations()) {
            // With 1 recorded, step 1 is skipped, step 2 runs and 2 is returned; with nothing
            // recorded, COALESCE gives 0 and both run.
            if (migration.version <= version) continue;
            for (const std::string& statement : Statements(migration.statements)) tx.Run(statement);
            tx.Run("INSERT INTO schema_migrations (version, applied_ms) VALUES ($1, $2)",
                   {std::int64_t{migration.version},
                    std::int64_t{std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count()}});
            version = migration.version;
        }
    });
    return version;
}

}  // namespace dogbed::cloud
