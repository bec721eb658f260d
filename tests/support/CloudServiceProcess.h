// The saves service, dogbed-cloud, as the real program on a free loopback port with its SQLite database in a
// temporary folder: started, stopped and started again on the same port and database by a test. Where the
// build has no such program (the browser and arm64 builds) or cannot start one, tests skip.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "services/CloudTransport.h"
#include "storage/TempFolder.h"

namespace dogbed::testing {

// A loopback port nobody listens on right now (the system's choice).
inline int FreeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

class CloudServiceProcess {
  public:
    // The build's own program; DOGBED_CLOUD_PROGRAM in the environment names another.
    static const char* Program() {
        if (const char* named = std::getenv("DOGBED_CLOUD_PROGRAM"); named && *named) return named;
#ifdef DOGBED_CLOUD_PROGRAM
        return DOGBED_CLOUD_PROGRAM;
#else
        return nullptr;
#endif
    }
    // Why this build cannot run the service, or empty.
    static std::string Unavailable() {
#if defined(__EMSCRIPTEN__) || defined(DOGBED_TEST_EMULATOR)
        return "the service is not run under the browser's engine or an emulator";
#else
        if (!Program()) return "this build has no dogbed-cloud";
#ifndef DOGBED_NETWORK_CLIENT_BUILT
        CloudAddress address = CloudAddress::Parse("http://127.0.0.1:1", nullptr);
        if (!MakeCloudTransport(address)) return "this build has no network client";
#endif
        return {};
#endif
    }

    CloudServiceProcess() : port_(FreeLoopbackPort()) {}
    ~CloudServiceProcess() {
        Stop();
    }
    CloudServiceProcess(const CloudServiceProcess&) = delete;
    CloudServiceProcess& operator=(const CloudServiceProcess&) = delete;

    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_);
    }

    // Starts the program and waits until it answers its health check; false when it does not within 20 s.
    bool Start() {
        const char* program = Program();
        if (pid_ > 0 || !program) return pid_ > 0;
        const std::string listen = "127.0.0.1:" + std::to_string(port_);
        const std::string database = (folder_.path() / "cloud.sqlite").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl(program, program, "--listen", listen.c_str(), "--database", database.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid_ < 0) return false;
        return Healthy(std::chrono::seconds(20));
    }

    // Gone at once, as a crash or a pulled plug takes it (a polite stop waits for open connections).
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    // One request and its answer, straight to the service (as another program would make it).
    CloudAnswer Ask(CloudRequest request) const {
        auto transport = MakeCloudTransport(CloudAddress::Parse(url(), nullptr));
        transport->Send(std::move(request));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            std::vector<CloudAnswer> answers = transport->TakeAnswers();
            if (!answers.empty()) return answers.front();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return {};
    }

  private:
    bool Healthy(std::chrono::seconds within) const {
        const auto until = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < until) {
            if (Ask({"GET", "/v1/health", {}, {}}).status == 200) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    TempFolder folder_{"dogbed-cloud-test"};
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace dogbed::testing
