// SQLite through its C interface: prepared statements cached per connection, parameters bound by their
// names ($1, $2, ...), and the writer thread's batched commits.
#include "cloud/SqliteDatabase.h"

#include <sqlite3.h>

#include <unordered_map>

namespace dogbed::cloud {

namespace {

// More requests than this in one commit would only make the first of them wait longer.
constexpr size_t kMaxBatch = 256;

// Turns the connection's last error into an exception, so it must run before another call on the
// same connection replaces that error. The low byte of an extended code is its primary code:
// SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff gives 5, SQLITE_BUSY. Busy and locked get a type of
// their own so that callers can tell them from other failures.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    int code = sqlite3_extended_errcode(db);
    std::string message = what + ": " + sqlite3_errmsg(db);
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) throw DatabaseUnavailable(message);
    throw std::runtime_error(message);
}

}  // namespace

class SqliteDatabase::Connection : public SqlTransaction {
  public:
    explicit Connection(const std::string& path) {
        // NOMUTEX drops SQLite's own lock around the connection, so only one thread at a time may
        // use it: the writer's is used by the writer thread once that runs, a reader's by the one
        // Read that took it.
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            // A failed open can still leave a handle, which holds the message and has to be
            // closed. The message is copied first because closing frees it.
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open the database " + path + ": " + message);
        }
        // Waits up to ten seconds for another connection's lock before a statement fails as busy.
        sqlite3_busy_timeout(db_, 10000);
        Execute("PRAGMA journal_mode = WAL");
        Execute("PRAGMA synchronous = FULL");
        // SQLite keeps this setting per connection and ignores a change inside a transaction, so
        // it is made here, before the first BEGIN.
        Execute("PRAGMA foreign_keys = ON");
    }

    ~Connection() override {
        // Statements go first: sqlite3_close refuses to close a connection that still has
        // unfinalized ones.
        for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    void Execute(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db_, sql);
    }

    std::vector<SqlRow> Run(std::string_view sql, const std::vector<SqlValue>& parameters) override {
        sqlite3_stmt* statement = Prepared(sql);
        // The cached statement may carry state from its last run. Clearing the bindings matters as
        // well: a parameter given no value this time is then NULL, not the value of the previous
        // call.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (size_t i = 0; i < parameters.size(); ++i) Bind(statement, i + 1, parameters[i]);
        std::vector<SqlRow> rows;
        for (;;) {
            int step = sqlite3_step(statement);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) {
                sqlite3_reset(statement);
                Fail(db_, std::string(sql));
            }
            rows.push_back(Row(statement));
        }
        sqlite3_reset(statement);
        return rows;
    }

  private:
    // The exact text is the key, so values belong in parameters: each distinct text adds a
    // statement that stays until the connection closes. Only the first statement in a text is
    // compiled, as the rest is not asked for.
    sqlite3_stmt* Prepared(std::string_view sql) {
        std::string key(sql);
        if (auto it = statements_.find(key); it != statements_.end()) return it->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr) != SQLITE_OK) {
            Fail(db_, key);
        }
        statements_.emplace(std::move(key), statement);
        return statement;
    }

    void Bind(sqlite3_stmt* statement, size_t number, const SqlValue& value) {
        // SQLite numbers named parameters by first appearance, not by the digits in the name: in
        // "a = $2 AND b = $1", $2 has index 1 and $1 has index 2. Looking the name up puts
        // parameters[0] into $1 wherever it stands.
        int index = sqlite3_bind_parameter_index(statement, ("$" + std::to_string(number)).c_str());
        if (index == 0) return;  // the statement does not use this one
        int result = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(value)) {
            result = sqlite3_bind_null(statement, index);
        } else if (auto* number = std::get_if<std::int64_t>(&value)) {
            result = sqlite3_bind_int64(statement, index, *number);
        } else if (auto* text = std::get_if<std::string>(&value)) {
            // TRANSIENT makes SQLite copy the bytes during the call, so the statement keeps no
            // pointer into the caller's values.
            result = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
        } else {
            const std::string& bytes = std::get<Blob>(value).bytes;
            result = sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
        }
        if (result != SQLITE_OK) Fail(db_, "binding a parameter");
    }

    static SqlRow Row(sqlite3_stmt* statement) {
        SqlRow row;
        int columns = sqlite3_column_count(statement);
        for (int i = 0; i < columns; ++i) {
            int type = sqlite3_column_type(statement, i);
            if (type == SQLITE_NULL) {
                row.emplace_back();
            } else if (type == SQLITE_BLOB) {
                // A blob of no bytes comes back as a null pointer; it becomes an empty string and
                // so stays distinct from NULL above.
                auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, i));
                row.emplace_back(std::string(bytes ? bytes : "", sqlite3_column_bytes(statement, i)));
            } else {
                // Numbers take this path too, converted by SQLite to text: 42 arrives as "42". The
                // length is asked for after the conversion, so it is the length of the text.
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                row.emplace_back(std::string(text ? text : "", sqlite3_column_bytes(statement, i)));
            }
        }
        return row;
    }

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

SqliteDatabase::SqliteDatabase(const std::string& path) : path_(path) {
    // The writer's connection opens on the constructing thread, so a failure is thrown from here
    // before any thread exists.
    writer_ = std::make_unique<Connection>(path_);
    writerThread_ = std::thread([this] { WriterLoop(); });
}

SqliteDatabase::~SqliteDatabase() {
    {
        // The flag changes under the mutex so that the writer cannot miss it between testing its
        // condition and going to sleep. Requests already queued are still carried out before the
        // join returns.
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueReady_.notify_all();
    writerThread_.join();
}

// Hands over an idle connection, or opens one outside the lock so that a slow open holds up no
// other reader. The pool therefore grows to the largest number of reads that ran at once.
std::unique_ptr<SqliteDatabase::Connection> SqliteDatabase::TakeReader() {
    {
        std::lock_guard lock(readersMutex_);
        if (!idleReaders_.empty()) {
            auto connection = std::move(idleReaders_.back());
            idleReaders_.pop_back();
            return connection;
        }
    }
    return std::make_unique<Connection>(path_);
}

void SqliteDatabase::ReturnReader(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(readersMutex_);
    idleReaders_.push_back(std::move(connection));
}

void SqliteDatabase::Read(const std::function<void(SqlTransaction&)>& work) {
    auto connection = TakeReader();
    // Outside the try: when BEGIN fails there is nothing to roll back, and the connection is
    // closed instead of returned to the pool.
    connection->Execute("BEGIN");
    try {
        work(*connection);
        connection->Execute("COMMIT");
    } catch (...) {
        connection->Execute("ROLLBACK");
        ReturnReader(std::move(connection));
        throw;
    }
    ReturnReader(std::move(connection));
}

// Hands the work to the writer thread and blocks until its batch is answered. The work runs on
// that thread, so it must not call Write itself: the writer would wait for its own answer.
void SqliteDatabase::Write(const std::function<void(SqlTransaction&)>& work) {
    // The job lives on this stack and the queue holds a bare pointer to it, so this call may not
    // return before the writer has answered.
    Job job;
    job.work = &work;
    auto done = job.done.get_future();
    {
        std::lock_guard lock(queueMutex_);
        if (stopping_) throw DatabaseUnavailable("the database is closing");
        queue_.push_back(&job);
    }
    queueReady_.notify_one();
    // Rethrows here whatever exception the writer stored for this job.
    done.get();
}

void SqliteDatabase::Migrate(const std::function<void(SqlTransaction&)>& work) {
    // The writer takes the file's write lock for its whole transaction (BEGIN IMMEDIATE): another process
    // migrating the same file waits for it.
    Write(work);
}

void SqliteDatabase::WriterLoop() {
    for (;;) {
        std::vector<Job*> batch;
        {
            std::unique_lock lock(queueMutex_);
            queueReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // An empty queue after the wait means stopping_ is set, so the thread ends only once
            // the queue is drained.
            if (queue_.empty()) return;
            // With 300 jobs waiting, this round takes 256 and the next 44. The lock is released
            // before the commit, so new requests can queue up meanwhile and form the next batch.
            while (!queue_.empty() && batch.size() < kMaxBatch) {
                batch.push_back(queue_.front());
                queue_.pop_front();
            }
        }
        CommitBatch(batch);
    }
}

void SqliteDatabase::CommitBatch(std::vector<Job*>& batch) {
    std::vector<std::exception_ptr> errors(batch.size());
    try {
        writer_->Execute("BEGIN IMMEDIATE");
    } catch (...) {
        // None of the work has run yet, so the whole batch gets the same failure.
        for (Job* job : batch) job->done.set_exception(std::current_exception());
        return;
    }
    for (size_t i = 0; i < batch.size(); ++i) {
        try {
            writer_->Execute("SAVEPOINT request");
            (*batch[i]->work)(*writer_);
            writer_->Execute("RELEASE request");
        } catch (...) {
            // Kept rather than delivered at once: no job is answered until the outcome of the
            // shared commit is known.
            errors[i] = std::current_exception();
            try {
                writer_->Execute("ROLLBACK TO request");
                // ROLLBACK TO undoes the changes but leaves the savepoint open; the release
                // removes it, so the next job's savepoint does not nest inside it.
                writer_->Execute("RELEASE request");
            } catch (...) {
                // The savepoint is gone only when the whole transaction went with it; the commit below fails
                // then.
            }
        }
    }
    try {
        writer_->Execute("COMMIT");
    } catch (...) {
        auto failure = std::current_exception();
        try {
            // A commit that fails as busy leaves the transaction open, and the next batch's BEGIN
            // would then fail.
            writer_->Execute("ROLLBACK");
        } catch (...) {
            // Nothing is open any more.
        }
        // Every job gets the commit's failure, even one whose own work had already failed.
        for (Job* job : batch) job->done.set_exception(failure);
        return;
    }
    // Once answered, a job may vanish with its caller's stack frame, so each is touched for the
    // last time here.
    for (size_t i = 0; i < batch.size(); ++i) {
        if (errors[i]) {
            batch[i]->done.set_exception(errors[i]);
        } else {
            batch[i]->done.set_value();
        }
    }
}

}  // namespace dogbed::cloud
