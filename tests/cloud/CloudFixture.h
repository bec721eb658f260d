// A saves service running inside the test on a free loopback port, on a fresh SQLite file or on the
// PostgreSQL that DOGBED_TEST_POSTGRES_URL names, and an HTTP client that talks to it.
#pragma once

#include "cloud/CloudServer.h"
#include "cloud/Database.h"
#include "cloud/Migrations.h"
#include "cloud/SaveStore.h"
#include "cloud/Secrets.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace dogbed::cloud {

using nlohmann::json;

inline std::string PostgresTestUrl() {
    const char* url = std::getenv("DOGBED_TEST_POSTGRES_URL");
    return url ? url : "";
}

// A folder of its own below the system's temporary folder, removed with the object.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dogbed-cloud-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The service and its database, started and stopped by the test.
class RunningService {
  public:
    RunningService(const std::string& database, ServerOptions options = {}) {
        InitSecrets();
        db_ = OpenDatabase(database);
        MigrateSchema(*db_);
        store_ = std::make_unique<SaveStore>(*db_);
        options.host = "127.0.0.1";
        options.port = 0;
        options.threads = 16;
        server_ = std::make_unique<CloudServer>(*store_, options);
        port_ = server_->Bind();
        thread_ = std::thread([this] { server_->Run(); });
    }
    ~RunningService() {
        server_->Stop();
        thread_.join();
    }

    int port() const { return port_; }
    Database& database() { return *db_; }
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(30, 0);
        return client;
    }

  private:
    std::unique_ptr<Database> db_;
    std::unique_ptr<SaveStore> store_;
    std::unique_ptr<CloudServer> server_;
    std::thread thread_;
    int port_ = 0;
};

// One device's side of the API, as plain calls.
struct Device {
    httplib::Client client;
    std::string token;

    httplib::Headers Auth() const { return {{"Authorization", "Bearer " + token}}; }

    httplib::Result Put(const std::string& path, const json& body) {
        return client.Put(path.c_str(), Auth(), body.dump(), "application/json");
    }
    httplib::Result Get(const std::string& path) { return client.Get(path.c_str(), Auth()); }
};

inline json Body(const httplib::Result& result) {
    return json::parse(result->body, nullptr, false);
}

inline json SaveBody(std::int64_t base, std::int64_t playedTimeMs, const std::string& record,
                     const json& cover = nullptr) {
    return json{{"baseRevision", base},
                {"playedTimeMs", playedTimeMs},
                {"description", "Saved game at 2027-01-03 15:30"},
                {"record", ToBase64(record)},
                {"cover", cover}};
}

// The service on one database or the other: each test runs on both. On PostgreSQL each test has a
// schema of its own (dropped after it), so that no test sees another's data, nor the wrong transfer
// codes an earlier test tried from the same loopback address.
class CloudTest : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "postgres") {
            std::string url = PostgresTestUrl();
            if (url.empty()) {
                GTEST_SKIP() << "DOGBED_TEST_POSTGRES_URL is not set (scripts/test.sh starts a PostgreSQL "
                                "and sets it)";
            }
            if (!PostgresBuiltIn()) GTEST_SKIP() << "this build has no PostgreSQL (libpqxx was not found)";
            InitSecrets();
            schema_ = "test_" + NewAccountId().substr(0, 16);
            admin_ = OpenDatabase(url);
            admin_->Write([&](SqlTransaction& tx) { tx.Run("CREATE SCHEMA " + schema_); });
            database_ =
                url + (url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_;
        } else {
            database_ = (scratch_.path() / "cloud.sqlite").string();
        }
        service_ = std::make_unique<RunningService>(database_, Options());
    }

    void TearDown() override {
        service_.reset();
        if (admin_) admin_->Write([&](SqlTransaction& tx) { tx.Run("DROP SCHEMA " + schema_ + " CASCADE"); });
    }

    virtual ServerOptions Options() { return {}; }

    // A new account, as a device's first sign-in makes it.
    Device NewDevice(json* account = nullptr) {
        Device device{service_->Client(), ""};
        auto result = device.client.Post("/v1/accounts", "{}", "application/json");
        EXPECT_TRUE(result);
        EXPECT_EQ(result->status, 201) << result->body;
        json body = Body(result);
        device.token = body.value("token", "");
        if (account) *account = body;
        return device;
    }

    // Another device signing in to an account with its transfer code.
    Device SignedInDevice(const std::string& code) {
        Device device{service_->Client(), ""};
        auto result =
            device.client.Post("/v1/sessions", json{{"transferCode", code}}.dump(), "application/json");
        EXPECT_TRUE(result);
        EXPECT_EQ(result->status, 200) << result->body;
        device.token = Body(result).value("token", "");
        return device;
    }

    ScratchFolder scratch_;
    std::string database_;  // what --database would say
    std::string schema_;
    std::unique_ptr<Database> admin_;
    std::unique_ptr<RunningService> service_;
};

}  // namespace dogbed::cloud
