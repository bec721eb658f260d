// The saves service's HTTP side: the /v1 API over a SaveStore, and with a site folder the browser build
// beside it on the same origin. JSON in and out; every refusal is a status with {"error": "..."}.
#pragma once

#include "cloud/SaveStore.h"
#include "cloud/SiteFiles.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace dogbed::cloud {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8787;  // 0: any free port (Bind says which)
    std::optional<std::filesystem::path> site;
    // One thread serves one open connection at a time (the HTTP library's model), so this is how many
    // clients keep their connection at once; more wait for a free thread.
    size_t threads = 1024;
};

class CloudServer {
  public:
    CloudServer(SaveStore& store, ServerOptions options);
    ~CloudServer();

    // Starts listening; returns the port. Throws when the address cannot be had.
    int Bind();
    // Serves until Stop (from another thread or a signal's watcher).
    void Run();
    void Stop();

    class Http;

  private:
    std::unique_ptr<Http> http_;
};

}  // namespace dogbed::cloud
