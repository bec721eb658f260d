// The dogbed-cloud program itself: its command line, a clean stop on SIGTERM, and its data after being
// killed with SIGKILL in the middle of writes, again and again.
#include "CloudFixture.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <random>

extern char** environ;

namespace dogbed::cloud {
namespace {

// The program run as a child process, its output read until it says where it listens.
class ServiceProcess {
  public:
    explicit ServiceProcess(std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        args.insert(args.begin(), DOGBED_CLOUD_PROGRAM);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int spawned = posix_spawn(&pid_, DOGBED_CLOUD_PROGRAM, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) throw std::runtime_error("cannot start " DOGBED_CLOUD_PROGRAM);
        output_ = out[0];
    }
    ~ServiceProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        close(output_);
    }

    // The port from the line "... listening on http://127.0.0.1:PORT/ ...", or 0 when the program ended
    // or said nothing of it within ten seconds.
    int ListeningPort() {
        std::string text;
        char buffer[256];
        pollfd readable{output_, POLLIN, 0};
        while (text.find('\n') == std::string::npos && poll(&readable, 1, 10000) > 0) {
            ssize_t got = read(output_, buffer, sizeof buffer);
            if (got <= 0) break;
            text.append(buffer, static_cast<size_t>(got));
        }
        size_t at = text.find("http://127.0.0.1:");
        return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 17);
    }
    void Signal(int signal) { kill(pid_, signal); }
    // The exit status, or -signal when a signal ended it.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

  private:
    pid_t pid_ = -1;
    int output_ = -1;
};

TEST(CloudProgram, AnswersItsCommandLineAndStopsCleanlyOnSigterm) {
    ScratchFolder scratch;
    const std::string db = (scratch.path() / "cloud.sqlite").string();
    const std::vector<std::pair<std::vector<std::string>, int>> lines = {
        {{"--help"}, 0},
        {{"--listen", "127.0.0.1:0"}, 2},  // no database
        {{"--listen", "127.0.0.1", "--database", db}, 2},
        {{"--listen", "127.0.0.1:70000", "--database", db}, 2},
        {{"--database", db, "--site", (scratch.path() / "none").string()}, 2},
        {{"--database", db, "--unknown"}, 2},
    };
    for (const auto& [args, exit] : lines) {
        ServiceProcess process(args);
        EXPECT_EQ(process.Wait(), exit) << args.back();
    }
    ServiceProcess service({"--listen", "127.0.0.1:0", "--database", db});
    int port = service.ListeningPort();
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    EXPECT_EQ(client.Get("/v1/health")->status, 200);
    service.Signal(SIGTERM);
    EXPECT_EQ(service.Wait(), 0);
}

TEST(CloudProgram, KilledDuringWritesItKeepsEveryWriteItAnswered) {
    ScratchFolder scratch;
    const std::string db = (scratch.path() / "cloud.sqlite").string();
    auto service = std::make_unique<ServiceProcess>(
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--database", db});
    const int port = service->ListeningPort();
    ASSERT_GT(port, 0);
    httplib::Client setup("127.0.0.1", port);
    std::string token = Body(setup.Post("/v1/accounts", "{}", "application/json"))["token"];

    // One device writes round after round, sending again what found the service gone; a write whose answer
    // was lost after it was stored comes back as a 409 holding it.
    std::atomic<bool> stop = false;
    std::atomic<int> acknowledged = 0;
    std::atomic<int> unexpected = 0;
    std::thread writer([&] {
        Device device{httplib::Client("127.0.0.1", port), token};
        device.client.set_connection_timeout(1, 0);
        std::int64_t revision = 0;
        for (int round = 1; !stop; ++round) {
            json body = SaveBody(revision, round, "round " + std::to_string(round));
            body["description"] = "round " + std::to_string(round);
            for (;;) {
                auto result = device.Put("/v1/saves/SAVE_DATA", body);
                if (!result || result->status == 503) {
                    if (stop) return;
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    continue;
                }
                json answer = Body(result);
                if (result->status == 200 || (result->status == 409 && answer["record"] == body["record"])) {
                    revision = answer["revision"];
                    acknowledged = round;
                } else {
                    ++unexpected;
                }
                break;
            }
        }
    });
    // Each kill waits for a write answered since the one before, so a slow machine still kills mid-stream
    // instead of killing a service that has not answered anything yet.
    std::mt19937 random(7);
    for (int kill = 0; kill < 8; ++kill) {
        const int before = acknowledged;
        for (int waited = 0; acknowledged == before && unexpected == 0 && waited < 30000; waited += 5) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 40));
        service->Signal(SIGKILL);
        EXPECT_EQ(service->Wait(), -SIGKILL);
        service = std::make_unique<ServiceProcess>(
            std::vector<std::string>{"--listen", "127.0.0.1:" + std::to_string(port), "--database", db});
        ASSERT_EQ(service->ListeningPort(), port);
    }
    const int before = acknowledged;
    for (int waited = 0; acknowledged == before && unexpected == 0 && waited < 30000; waited += 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop = true;
    writer.join();

    EXPECT_EQ(unexpected.load(), 0) << "a write met a copy that was not the one before it: one was lost";
    ASSERT_GT(acknowledged.load(), 8);
    Device reader{httplib::Client("127.0.0.1", port), token};
    json save = Body(reader.Get("/v1/saves/SAVE_DATA"));
    int round = save["playedTimeMs"];
    EXPECT_GE(round, acknowledged.load());
    // Whole: every field is of the same write.
    EXPECT_EQ(save["description"], "round " + std::to_string(round));
    EXPECT_EQ(FromBase64(save["record"].get<std::string>()), "round " + std::to_string(round));
}

}  // namespace
}  // namespace dogbed::cloud
