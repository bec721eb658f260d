// PostgreSQL through libpqxx. Parameters go as text (a BYTEA as its \x hex form), which keeps every value
// out of the statement's text.
#include "cloud/PostgresDatabase.h"

#include <pqxx/pqxx>

namespace dogbed::cloud {

namespace {

// Runs the service's transactions on a bounded pool of PostgreSQL connections. Read, Write and
// Migrate all go through Transact, which takes a connection, hands the work a PgTransaction,
// commits, and gives the connection or its slot back. Its catch blocks decide whether the work
// runs again, the caller gets DatabaseUnavailable, or the error passes through. The pool's state,
// idle_ and open_, is shared between threads under mutex_, and every Take must be matched by one
// Return.
constexpr unsigned kByteaType = 17;  // pg_type's oid of bytea

// How often a transaction that PostgreSQL gave up on (a serialization failure or deadlock) is tried again.
constexpr int kConflictRetries = 5;

// The byte 0x4f becomes "4f", high half first; no bytes at all give just "\x", an empty BYTEA and
// not NULL. The loop reads unsigned chars because a negative char would index outside kDigits.
std::string HexBytea(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "\\x";
    text.reserve(2 + bytes.size() * 2);
    for (unsigned char c : bytes) {
        text += kDigits[c >> 4];
        text += kDigits[c & 15];
    }
    return text;
}

class PgTransaction : public SqlTransaction {
  public:
    explicit PgTransaction(pqxx::transaction_base& tx) : tx_(tx) {}

    std::vector<SqlRow> Run(std::string_view sql, const std::vector<SqlValue>& parameters) override {
        // Sized once and never grown, because values keeps pointers into these strings until the
        // statement has run. A null parameter keeps its nullptr, which is sent as NULL.
        std::vector<std::string> texts(parameters.size());
        std::vector<const char*> values(parameters.size(), nullptr);
        for (size_t i = 0; i < parameters.size(); ++i) {
            const SqlValue& value = parameters[i];
            if (std::holds_alternative<std::nullptr_t>(value)) continue;
            if (auto* number = std::get_if<std::int64_t>(&value)) {
                texts[i] = std::to_string(*number);
            } else if (auto* text = std::get_if<std::string>(&value)) {
                texts[i] = *text;
            } else {
                texts[i] = HexBytea(std::get<Blob>(value).bytes);
            }
            values[i] = texts[i].c_str();
        }
        pqxx::result result = tx_.exec_params(std::string(sql), pqxx::prepare::make_dynamic_params(values));
        std::vector<SqlRow> rows;
        rows.reserve(result.size());
        for (const auto& resultRow : result) {
            SqlRow row;
            for (const auto& field : resultRow) {
                if (field.is_null()) {
                    row.emplace_back();
                } else if (field.type() == kByteaType) {
                    // The result carries a BYTEA in text form too; binarystring turns it back into
                    // the raw bytes.
                    row.emplace_back(pqxx::binarystring(field).str());
                } else {
                    row.emplace_back(std::string(field.c_str(), field.size()));
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

  private:
    pqxx::transaction_base& tx_;
};

// The server went away or refuses connections for now (shutting down, starting up).
bool ServerGone(const pqxx::sql_error& error) {
    const std::string& state = error.sqlstate();
    return state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03";
}

}  // namespace

struct PostgresDatabase::Connection {
    explicit Connection(const std::string& url) : pq(url) {}
    pqxx::connection pq;
};

PostgresDatabase::PostgresDatabase(std::string url, size_t poolSize)
    : url_(std::move(url)), poolSize_(poolSize) {
    // Connects once at the start so that a wrong URL is said at once.
    Return(Take());
}

// Defined here, where Connection is complete: the header only declares it, and destroying idle_
// needs the full type.
PostgresDatabase::~PostgresDatabase() = default;

// Waits until a connection is idle or there is room to open another. open_ counts connections lent
// out as well as idle ones, so it is the number held against poolSize_.
std::unique_ptr<PostgresDatabase::Connection> PostgresDatabase::Take() {
    {
        std::unique_lock lock(mutex_);
        returned_.wait(lock, [this] { return !idle_.empty() || open_ < poolSize_; });
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
        // The slot is claimed under the lock but the connecting happens outside it, so a slow
        // connect does not hold up other threads and they still cannot exceed the limit together.
        ++open_;
    }
    try {
        return std::make_unique<Connection>(url_);
    } catch (const std::exception& error) {
        {
            std::lock_guard lock(mutex_);
            --open_;
        }
        // The freed slot may be what another thread in Take is waiting for.
        returned_.notify_one();
        throw DatabaseUnavailable(std::string("cannot connect to PostgreSQL: ") + error.what());
    }
}

// Null or a closed connection frees its slot instead of joining idle_; either way one waiter can
// go on.
void PostgresDatabase::Return(std::unique_ptr<Connection> connection) {
    {
        std::lock_guard lock(mutex_);
        if (connection && connection->pq.is_open()) {
            idle_.push_back(std::move(connection));
        } else {
            --open_;
        }
    }
    returned_.notify_one();
}

// The work may run more than once, so it must set its captured results afresh each time. A
// connection taken here goes back on every path out of an attempt, whether by return, retry or
// exception.
void PostgresDatabase::Transact(const std::function<void(SqlTransaction&)>& work, bool mayRepeat,
                                bool alone) {
    for (int attempt = 0;; ++attempt) {
        auto connection = Take();
        bool begun = false;
        try {
            pqxx::work tx(connection->pq);
            begun = true;
            // Held until this transaction ends, by commit or rollback, so a second migrating
            // process waits here and then sees the first one's finished steps.
            if (alone) tx.exec("SELECT pg_advisory_xact_lock(7355608)");
            PgTransaction transaction(tx);
            work(transaction);
            tx.commit();
            Return(std::move(connection));
            return;
        } catch (const pqxx::in_doubt_error& error) {
            // Not repeated, even for a read: the commit may have taken effect, and a second run
            // could apply the change twice. The connection is closed before its slot is offered to
            // others.
            connection.reset();
            Return(nullptr);
            throw DatabaseUnavailable(std::string("the commit's outcome is unknown: ") + error.what());
        } catch (const pqxx::broken_connection& error) {
            connection.reset();
            Return(nullptr);
            // A connection that died while idle (the server restarted) fails at its first word: nothing of
            // the request reached the server, so it can go on a new connection.
            if ((!begun || mayRepeat) && attempt < 2) continue;
            throw DatabaseUnavailable(std::string("the connection to PostgreSQL broke: ") + error.what());
        } catch (const pqxx::sql_error& error) {
            bool gone = ServerGone(error);
            bool conflict = error.sqlstate() == "40001" || error.sqlstate() == "40P01";
            if (gone) {
                connection.reset();
                Return(nullptr);
            } else {
                // The transaction object went out of scope on leaving the try block, which rolled
                // it back, so the connection can serve the next request.
                Return(std::move(connection));
            }
            // PostgreSQL has undone the whole transaction, so even a write can run again. Attempts
            // 0 to 4 go round once more and a conflict on attempt 5 is thrown, six runs at most.
            if (conflict && attempt < kConflictRetries) continue;
            if (gone) throw DatabaseUnavailable(std::string("PostgreSQL is unavailable: ") + error.what());
            throw;
        } catch (...) {
            // Exceptions thrown by the work itself end here: they undo the transaction and reach
            // the caller unchanged.
            Return(std::move(connection));
            throw;
        }
    }
}

void PostgresDatabase::Read(const std::function<void(SqlTransaction&)>& work) {
    // A read changes nothing, so it may run again even when the connection broke halfway; a write
    // may do so only if its transaction had not begun.
    Transact(work, /*mayRepeat=*/true, /*alone=*/false);
}

void PostgresDatabase::Write(const std::function<void(SqlTransaction&)>& work) {
    Transact(work, /*mayRepeat=*/false, /*alone=*/false);
}

void PostgresDatabase::Migrate(const std::function<void(SqlTransaction&)>& work) {
    Transact(work, /*mayRepeat=*/false, /*alone=*/true);
}

}  // namespace dogbed::cloud
