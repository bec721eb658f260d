// What the saves service asks of a database, met by SQLite and by PostgreSQL alike: statements with
// numbered parameters ($1, $2, ...; both databases read them), run inside a transaction the database
// opens, commits durably and rolls back on any exception.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dogbed::cloud {

// Bytes for a BYTEA column, told apart from text.
struct Blob {
    std::string bytes;
};

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string, Blob>;

// A result row: each column's value as text (a number in decimal) or as the bytes of a BYTEA column;
// nothing for NULL.
using SqlRow = std::vector<std::optional<std::string>>;

class SqlTransaction {
  public:
    virtual ~SqlTransaction() = default;
    virtual std::vector<SqlRow> Run(std::string_view sql, const std::vector<SqlValue>& parameters = {}) = 0;
};

// The database cannot be reached now (a server restarting, a broken connection): the request may be tried
// again later. Any other exception from a database is a fault.
class DatabaseUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Database {
  public:
    virtual ~Database() = default;
    // Runs `work` in a transaction that sees one consistent state and changes nothing.
    virtual void Read(const std::function<void(SqlTransaction&)>& work) = 0;
    // Runs `work` as one change: when Write returns, the change is committed and on disk; when it throws,
    // nothing of it is kept.
    virtual void Write(const std::function<void(SqlTransaction&)>& work) = 0;
    // Runs `work` alone: no other process migrating the same database at the same time.
    virtual void Migrate(const std::function<void(SqlTransaction&)>& work) = 0;
};

// postgresql://... (or postgres://...) opens PostgreSQL, where it is built in; anything else is the path
// of a SQLite file, made when missing.
std::unique_ptr<Database> OpenDatabase(const std::string& where);
bool PostgresBuiltIn();

}  // namespace dogbed::cloud
