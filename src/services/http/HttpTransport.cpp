// The desktop's transport: one worker thread that sends the requests in turn with cpp-httplib, keeping the
// connection open between them. A module of its own (libdogbed_cloud_http.so), loaded only when the game is
// given a saves service: cpp-httplib brings OpenSSL, whose libraries cost some 3 MiB resident from the
// moment they are loaded, cloud or not.
#include "services/CloudTransport.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace dogbed {
namespace {

// A service that does not take the connection at once is as good as gone for a game that goes on
// without it; an answer may take longer (a large saved game on a slow line).
constexpr int kConnectSeconds = 3;
constexpr int kAnswerSeconds = 10;

class HttpTransport : public CloudTransport {
  public:
    explicit HttpTransport(const CloudAddress& address) : address_(address), worker_([this] { Work(); }) {}
    ~HttpTransport() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            // A request under way is cut short rather than waited for to its time-out.
            if (client_) client_->stop();
        }
        wake_.notify_all();
        worker_.join();
    }

    uint64_t Send(CloudRequest request) override {
        std::lock_guard lock(mutex_);
        const uint64_t id = nextId_++;
        waiting_.push_back({id, std::move(request)});
        ++inFlight_;
        wake_.notify_all();
        return id;
    }

    std::vector<CloudAnswer> TakeAnswers() override {
        std::lock_guard lock(mutex_);
        std::vector<CloudAnswer> taken = std::move(answers_);
        answers_.clear();
        inFlight_ -= taken.size();
        return taken;
    }

    size_t inFlight() const override {
        std::lock_guard lock(mutex_);
        return inFlight_;
    }

  private:
    struct Waiting {
        uint64_t id;
        CloudRequest request;
    };

    void Work() {
        httplib::Client client(address_.origin);
        client.set_connection_timeout(kConnectSeconds, 0);
        client.set_read_timeout(kAnswerSeconds, 0);
        client.set_write_timeout(kAnswerSeconds, 0);
        client.set_keep_alive(true);
        {
            std::lock_guard lock(mutex_);
            client_ = &client;
        }
        for (;;) {
            Waiting next;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
                if (stopping_) {
                    client_ = nullptr;
                    return;
                }
                next = std::move(waiting_.front());
                waiting_.pop_front();
            }
            CloudAnswer answer = Exchange(client, next.request);
            answer.id = next.id;
            std::lock_guard lock(mutex_);
            answers_.push_back(std::move(answer));
        }
    }

    CloudAnswer Exchange(httplib::Client& client, const CloudRequest& request) const {
        httplib::Headers headers;
        if (!request.token.empty()) headers.emplace("Authorization", "Bearer " + request.token);
        const std::string path = address_.prefix + request.path;
        const char* type = "application/json";
        httplib::Result result = [&] {
            if (request.method == "GET") return client.Get(path.c_str(), headers);
            if (request.method == "POST") return client.Post(path.c_str(), headers, request.body, type);
            if (request.method == "PUT") return client.Put(path.c_str(), headers, request.body, type);
            return client.Delete(path.c_str(), headers, request.body, type);
        }();
        CloudAnswer answer;
        if (!result) {
            answer.error = httplib::to_string(result.error());
            return answer;
        }
        answer.status = result->status;
        answer.body = result->body;
        return answer;
    }

    const CloudAddress address_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Waiting> waiting_;
    std::vector<CloudAnswer> answers_;
    size_t inFlight_ = 0;
    uint64_t nextId_ = 1;
    bool stopping_ = false;
    httplib::Client* client_ = nullptr;  // the worker's, while it runs
    std::thread worker_;                 // last: it starts once everything it uses is made
};

}  // namespace
}  // namespace dogbed

// The module's one entry, found by name (services/CloudTransportHttp.cpp); the caller owns the transport.
extern "C" __attribute__((visibility("default"))) dogbed::CloudTransport* DogbedMakeHttpTransport(
    const dogbed::CloudAddress* address) {
    return new dogbed::HttpTransport(*address);
}
