// dogbed-cloud: the saves service. Serves the /v1 API (and with --site the browser build) until SIGINT or
// SIGTERM; its data is a SQLite file or a PostgreSQL database.
#include "CommandLine.h"

#include "cloud/CloudServer.h"
#include "cloud/Database.h"
#include "cloud/Migrations.h"
#include "cloud/SaveStore.h"
#include "cloud/Secrets.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

namespace {

constexpr const char* kApiSummary = R"(
The API (JSON over HTTP; bodies at most 1 MiB, else 413; a malformed request 400 {"error": "..."}):
  POST   /v1/accounts                  -> 201 {"accountId", "token", "transferCode": "XXXX-XXXX-XXXX-XXXX"}
  POST   /v1/sessions {"transferCode"} -> 200 {"accountId", "token"}; 401 for a wrong code, 429 after
                                          10 wrong codes in a minute from one address
  GET    /v1/saves/NAME                -> 200 {"name", "revision", "playedTimeMs", "description",
                                          "record": BASE64, "cover": BASE64 or null}, or 404
  PUT    /v1/saves/NAME {... "baseRevision"} -> 200 {"revision"}, or 409 with the stored copy
  PUT    /v1/achievements/ID {"percent"}     -> 200 {"id", "percent"}
  GET    /v1/accounts/me               -> 200 {"accountId"}
  DELETE /v1/accounts/me               -> 204: the account and all its saves are gone
  GET    /v1/health                    -> 200 {"status": "ok"}, 503 when the database does not answer
Every call but these two POSTs and health takes "Authorization: Bearer TOKEN" (else 401). NAME is
[A-Z0-9_]{1,32}. docs/cloud.md tells it all.)";

// "HOST:PORT" (an IPv6 host in brackets) into its parts.
std::optional<std::string> SplitListen(const std::string& value, std::string* host, int* port) {
    size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0) return "not HOST:PORT";
    std::string hostPart = value.substr(0, colon);
    if (hostPart.size() > 2 && hostPart.front() == '[' && hostPart.back() == ']') {
        hostPart = hostPart.substr(1, hostPart.size() - 2);
    }
    try {
        size_t used = 0;
        int number = std::stoi(value.substr(colon + 1), &used);
        if (used != value.size() - colon - 1 || number < 0 || number > 65535)
            return "the port is not 0 to 65535";
        *port = number;
    } catch (const std::exception&) {
        return "the port is not a number";
    }
    *host = hostPart;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli(
        "dogbed-cloud: the saves service of Dog Bed (accounts by transfer code, saved games, achievements)",
        "dogbed-cloud");
    cli.footer(kApiSummary);
    dogbed::cloud::ServerOptions options;
    std::string database;
    dogbed::AddCheckedOption(
        cli, "--listen", "HOST:PORT", "where to listen (default 127.0.0.1:8787; port 0: any free)",
        [&](const std::string& value) { return SplitListen(value, &options.host, &options.port); });
    cli.add_option("--database", database,
                   "a SQLite file (made when missing) or a postgresql://... URL" +
                       std::string(dogbed::cloud::PostgresBuiltIn() ? "" : " (not in this build)"))
        ->type_name("FILE.sqlite|URL")
        ->required();
    dogbed::AddCheckedOption(cli, "--site", "DIR",
                             "also serve the browser build from this folder (e.g. build/web)",
                             [&](const std::string& value) -> std::optional<std::string> {
                                 if (!std::filesystem::is_directory(value)) return "not a folder";
                                 options.site = value;
                                 return std::nullopt;
                             });
    dogbed::AddCheckedOption(cli, "--threads", "N", "connections served at once (default 1024)",
                             [&](const std::string& value) -> std::optional<std::string> {
                                 try {
                                     long n = std::stol(value);
                                     if (n < 1 || n > 4096) return "not 1 to 4096";
                                     options.threads = static_cast<size_t>(n);
                                 } catch (const std::exception&) {
                                     return "not a number";
                                 }
                                 return std::nullopt;
                             });
    if (std::optional<int> exit = dogbed::ParseCommandLine(cli, argc, argv)) return *exit;

    // The signals are taken by one thread that stops the server; every other thread has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        dogbed::cloud::InitSecrets();
        auto db = dogbed::cloud::OpenDatabase(database);
        int version = dogbed::cloud::MigrateSchema(*db);
        dogbed::cloud::SaveStore store(*db);
        dogbed::cloud::CloudServer server(store, options);
        int port = server.Bind();
        std::thread watcher([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.Stop();
        });
        std::cout << "dogbed-cloud: schema " << version << ", listening on http://" << options.host << ":"
                  << port << "/" << (options.site ? " with the site " + options.site->string() : "")
                  << std::endl;
        server.Run();
        // Run also ends when listening fails; the watcher then still waits for its signal.
        pthread_kill(watcher.native_handle(), SIGTERM);
        watcher.join();
    } catch (const std::exception& error) {
        std::cerr << "dogbed-cloud: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
