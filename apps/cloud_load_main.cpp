// dogbed-cloud-load: many devices at once against the saves service, for its load and fault runs.
//
//   run:   each client makes an account (the game's "Sign in"), then does rounds of reading its saved game
//   and
//          writing the next copy on the revision it read; prints the requests, errors, rate and latencies.
//          With --retry a request that finds the service gone (refused, cut, 503) is sent again until it is
//          answered, and a write whose answer was lost comes back as a 409 holding that very copy.
//          With --journal every write answered 200 is appended to FILE.
//   check: reads a journal and checks every account's saved game on the service: each acknowledged write
//          is there (or a later one), and every stored copy is whole (its fields agree with each other).
#include "CommandLine.h"

#include "cloud/Secrets.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

std::atomic<bool> stopRequested = false;

struct Target {
    std::string host;
    int port = 0;
};

std::optional<Target> ParseUrl(const std::string& url) {
    constexpr std::string_view scheme = "http://";
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    size_t colon = rest.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    try {
        return Target{rest.substr(0, colon), std::stoi(rest.substr(colon + 1))};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A copy whose parts all tell the same round, so a copy stored half (one field of one write, another of
// the next) shows: the record carries the round and a hash of itself, the played time and description
// the same round.
std::string RecordFor(int client, int round, size_t bytes) {
    std::string body = "client " + std::to_string(client) + " round " + std::to_string(round) + " ";
    while (body.size() < bytes) body += static_cast<char>('a' + body.size() % 26);
    return body + "|" + dogbed::cloud::SecretHash(body);
}

json SaveFor(int client, int round, std::int64_t base, size_t bytes) {
    return json{{"baseRevision", base},
                {"playedTimeMs", round},
                {"description", "round " + std::to_string(round)},
                {"record", dogbed::cloud::ToBase64(RecordFor(client, round, bytes))},
                {"cover", nullptr}};
}

// Whether a stored copy is whole; its round when it is.
std::optional<int> WholeCopy(const json& save) {
    auto record = dogbed::cloud::FromBase64(save.value("record", ""));
    if (!record) return std::nullopt;
    size_t bar = record->rfind('|');
    if (bar == std::string::npos ||
        dogbed::cloud::SecretHash(record->substr(0, bar)) != record->substr(bar + 1)) {
        return std::nullopt;
    }
    int round = -1;
    if (std::sscanf(record->c_str(), "client %*d round %d ", &round) != 1) return std::nullopt;
    if (save.value("playedTimeMs", -1) != round ||
        save.value("description", "") != "round " + std::to_string(round)) {
        return std::nullopt;
    }
    return round;
}

struct Options {
    std::vector<Target> targets;
    int clients = 200;
    int rounds = 50;
    size_t recordBytes = 200;
    bool retry = false;
    std::string journal;
};

struct Totals {
    std::mutex mutex;
    std::vector<double> latenciesMs;
    long errors = 0;
    long retries = 0;
    long answersLostButStored = 0;  // writes sent again that had been stored before the service went away
    std::map<std::string, long> errorKinds;
};

class Journal {
  public:
    explicit Journal(const std::string& path) {
        if (!path.empty()) file_ = std::fopen(path.c_str(), "a");
    }
    ~Journal() {
        if (file_) std::fclose(file_);
    }
    void Acknowledged(const std::string& token, int client, int round, std::int64_t revision) {
        if (!file_) return;
        std::lock_guard lock(mutex_);
        std::fprintf(file_, "%s %d %d %lld\n", token.c_str(), client, round,
                     static_cast<long long>(revision));
        std::fflush(file_);
    }

  private:
    std::FILE* file_ = nullptr;
    std::mutex mutex_;
};

// One device: its own connection, its own account.
class LoadClient {
  public:
    LoadClient(int index, const Options& options, Totals& totals, Journal& journal)
        : index_(index),
          options_(options),
          totals_(totals),
          journal_(journal),
          client_(options.targets[index % options.targets.size()].host,
                  options.targets[index % options.targets.size()].port) {
        client_.set_keep_alive(true);
        client_.set_tcp_nodelay(true);
        client_.set_connection_timeout(5, 0);
        client_.set_read_timeout(30, 0);
    }

    void Run() {
        auto account = Send("POST", "/v1/accounts", "{}", {201});
        if (!account) return;
        token_ = json::parse(account->body).value("token", "");
        std::int64_t revision = 0;
        for (int round = 1; round <= options_.rounds && !stopRequested; ++round) {
            auto read = Send("GET", "/v1/saves/SAVE_DATA", "", {200, 404});
            if (!read) continue;
            if (read->status == 200) revision = json::parse(read->body).value("revision", 0);
            json save = SaveFor(index_, round, revision, options_.recordBytes);
            auto written = Send("PUT", "/v1/saves/SAVE_DATA", save.dump(), {200, 409});
            if (!written) continue;
            json body = json::parse(written->body, nullptr, false);
            if (written->status == 409) {
                // Under --retry a write whose answer was lost comes back so: it counts only if it holds our
                // copy.
                if (!options_.retry || body.value("record", "") != save["record"]) {
                    Count("409 with another copy");
                    continue;
                }
                ++answersLostButStored_;
            }
            revision = body.value("revision", 0);
            journal_.Acknowledged(token_, index_, round, revision);
        }
        std::lock_guard lock(totals_.mutex);
        totals_.latenciesMs.insert(totals_.latenciesMs.end(), latencies_.begin(), latencies_.end());
        totals_.retries += retries_;
        totals_.answersLostButStored += answersLostButStored_;
    }

  private:
    struct Answer {
        int status;
        std::string body;
    };

    std::optional<Answer> Send(const std::string& method, const std::string& path, const std::string& body,
                               std::initializer_list<int> expected) {
        for (;;) {
            httplib::Headers headers;
            if (!token_.empty()) headers.emplace("Authorization", "Bearer " + token_);
            auto start = Clock::now();
            httplib::Result result(nullptr, httplib::Error::Unknown);
            if (method == "GET") result = client_.Get(path.c_str(), headers);
            if (method == "PUT") result = client_.Put(path.c_str(), headers, body, "application/json");
            if (method == "POST") result = client_.Post(path.c_str(), headers, body, "application/json");
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            bool gone = !result || result->status == 503;
            if (gone && options_.retry && !stopRequested) {
                ++retries_;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            if (!result) {
                Count("no answer: " + httplib::to_string(result.error()));
                return std::nullopt;
            }
            latencies_.push_back(ms);
            if (std::find(expected.begin(), expected.end(), result->status) == expected.end()) {
                Count(method + " " + std::to_string(result->status));
                return std::nullopt;
            }
            return Answer{result->status, result->body};
        }
    }

    void Count(const std::string& kind) {
        std::lock_guard lock(totals_.mutex);
        ++totals_.errors;
        ++totals_.errorKinds[kind];
    }

    int index_;
    const Options& options_;
    Totals& totals_;
    Journal& journal_;
    httplib::Client client_;
    std::string token_;
    std::vector<double> latencies_;
    long retries_ = 0;
    long answersLostButStored_ = 0;
};

double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    size_t index = static_cast<size_t>(p / 100.0 * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

int RunLoad(const Options& options) {
    Totals totals;
    Journal journal(options.journal);
    std::vector<std::unique_ptr<LoadClient>> clients;
    for (int i = 0; i < options.clients; ++i) {
        clients.push_back(std::make_unique<LoadClient>(i, options, totals, journal));
    }
    auto start = Clock::now();
    std::vector<std::thread> threads;
    for (auto& client : clients) threads.emplace_back([&client] { client->Run(); });
    for (auto& thread : threads) thread.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    std::sort(totals.latenciesMs.begin(), totals.latenciesMs.end());
    size_t requests = totals.latenciesMs.size();
    std::printf("clients %d, rounds %d: %zu requests in %.2f s = %.0f requests/s; errors %ld; retries %ld\n",
                options.clients, options.rounds, requests, seconds, static_cast<double>(requests) / seconds,
                totals.errors, totals.retries);
    std::printf("latency ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", Percentile(totals.latenciesMs, 50),
                Percentile(totals.latenciesMs, 90), Percentile(totals.latenciesMs, 99),
                totals.latenciesMs.empty() ? 0.0 : totals.latenciesMs.back());
    if (options.retry) {
        std::printf(
            "writes whose answer was lost but which were stored (sent again, came back as 409 with them): "
            "%ld\n",
            totals.answersLostButStored);
    }
    for (const auto& [kind, count] : totals.errorKinds) std::printf("  error %s: %ld\n", kind.c_str(), count);
    return totals.errors == 0 ? 0 : 1;
}

int CheckJournal(const Target& target, const std::string& path) {
    struct Acked {
        int client = 0;
        int round = 0;
    };
    std::map<std::string, Acked> latest;
    std::ifstream in(path);
    std::string token;
    int client = 0, round = 0;
    long long revision = 0;
    long lines = 0;
    while (in >> token >> client >> round >> revision) {
        ++lines;
        Acked& acked = latest[token];
        acked.client = client;
        acked.round = std::max(acked.round, round);
    }
    httplib::Client http(target.host, target.port);
    http.set_read_timeout(30, 0);
    long missing = 0, broken = 0;
    for (const auto& [accountToken, acked] : latest) {
        auto result = http.Get("/v1/saves/SAVE_DATA", {{"Authorization", "Bearer " + accountToken}});
        if (!result || result->status != 200) {
            ++missing;
            std::printf("client %d: no saved game (%s)\n", acked.client,
                        result ? std::to_string(result->status).c_str() : "no answer");
            continue;
        }
        auto whole = WholeCopy(json::parse(result->body, nullptr, false));
        if (!whole) {
            ++broken;
            std::printf("client %d: the stored copy is not whole\n", acked.client);
        } else if (*whole < acked.round) {
            ++missing;
            std::printf("client %d: round %d was acknowledged, the service has round %d\n", acked.client,
                        acked.round, *whole);
        }
    }
    std::printf("checked %zu accounts (%ld acknowledged writes): %ld lost, %ld not whole\n", latest.size(),
                lines, missing, broken);
    return missing == 0 && broken == 0 && !latest.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli("dogbed-cloud-load: many devices at once against dogbed-cloud", "dogbed-cloud-load");
    cli.require_subcommand(1);
    Options options;
    std::vector<std::string> urls;
    CLI::App* run = cli.add_subcommand("run", "sign in and do read/write rounds from many clients at once");
    run->add_option("--url", urls, "the service, http://HOST:PORT; several spread the clients over them")
        ->required();
    run->add_option("--clients", options.clients, "clients at once (default 200)")
        ->check(CLI::Range(1, 4000));
    run->add_option("--rounds", options.rounds, "read/write rounds of each client (default 50)")
        ->check(CLI::Range(1, 100000000));
    run->add_option("--record-bytes", options.recordBytes, "the size of each written record (default 200)")
        ->check(CLI::Range(1, 700000));
    run->add_flag("--retry", options.retry, "send a request again while the service is gone");
    run->add_option("--journal", options.journal, "append each acknowledged write to this file");
    std::string checkUrl, checkJournal;
    CLI::App* check = cli.add_subcommand("check", "check a journal's acknowledged writes on the service");
    check->add_option("--url", checkUrl, "the service, http://HOST:PORT")->required();
    check->add_option("--journal", checkJournal, "the journal of a run")->required();
    if (std::optional<int> exit = dogbed::ParseCommandLine(cli, argc, argv)) return *exit;

    dogbed::cloud::InitSecrets();
    std::signal(SIGPIPE, SIG_IGN);
    // SIGTERM or SIGINT ends the rounds at the next request (a fault run's way to stop the clients).
    std::signal(SIGTERM, [](int) { stopRequested = true; });
    std::signal(SIGINT, [](int) { stopRequested = true; });
    if (*check) {
        auto target = ParseUrl(checkUrl);
        if (!target)
            return std::cerr << "not an http://HOST:PORT URL: " << checkUrl << "\n", dogbed::kUsageExit;
        return CheckJournal(*target, checkJournal);
    }
    for (const std::string& url : urls) {
        auto target = ParseUrl(url);
        if (!target) return std::cerr << "not an http://HOST:PORT URL: " << url << "\n", dogbed::kUsageExit;
        options.targets.push_back(*target);
    }
    return RunLoad(options);
}
