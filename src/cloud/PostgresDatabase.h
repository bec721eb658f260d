// PostgreSQL, for several service processes sharing one database: a pool of connections, each request's
// change one transaction. A connection that broke (the server restarted) is dropped and a new one made;
// the request it served is answered "unavailable" unless nothing of it had been sent yet.
#pragma once

#include "cloud/Database.h"

#include <condition_variable>
#include <mutex>

namespace dogbed::cloud {

class PostgresDatabase : public Database {
  public:
    PostgresDatabase(std::string url, size_t poolSize);
    ~PostgresDatabase() override;

    void Read(const std::function<void(SqlTransaction&)>& work) override;
    void Write(const std::function<void(SqlTransaction&)>& work) override;
    void Migrate(const std::function<void(SqlTransaction&)>& work) override;

  private:
    struct Connection;
    std::unique_ptr<Connection> Take();
    void Return(std::unique_ptr<Connection> connection);
    void Transact(const std::function<void(SqlTransaction&)>& work, bool mayRepeat, bool alone);

    std::string url_;
    size_t poolSize_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> idle_;
    size_t open_ = 0;
};

}  // namespace dogbed::cloud
