// The embedded database: one SQLite file in WAL mode, every commit synced to disk (synchronous FULL).
// Readers work in parallel on connections of their own; writes go to one writer thread, which commits
// the changes of the requests waiting at the same moment together (each in its own savepoint, so one
// request's failure undoes only its own change): one disk sync then serves many requests, and none is
// answered before its change is on disk.
#pragma once

#include "cloud/Database.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace dogbed::cloud {

class SqliteDatabase : public Database {
  public:
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;

    void Read(const std::function<void(SqlTransaction&)>& work) override;
    void Write(const std::function<void(SqlTransaction&)>& work) override;
    void Migrate(const std::function<void(SqlTransaction&)>& work) override;

    class Connection;

  private:
    struct Job {
        const std::function<void(SqlTransaction&)>* work = nullptr;
        std::promise<void> done;
    };

    std::unique_ptr<Connection> TakeReader();
    void ReturnReader(std::unique_ptr<Connection> connection);
    void WriterLoop();
    void CommitBatch(std::vector<Job*>& batch);

    std::string path_;
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Connection>> idleReaders_;

    std::unique_ptr<Connection> writer_;
    std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<Job*> queue_;
    bool stopping_ = false;
    std::thread writerThread_;
};

}  // namespace dogbed::cloud
