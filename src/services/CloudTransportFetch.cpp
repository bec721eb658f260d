// The browser's transport: the page's own fetch (emscripten's fetch API), asynchronous, answering on the
// main thread between frames.
#include "services/CloudTransport.h"

#ifdef __EMSCRIPTEN__

#include <emscripten/fetch.h>

#include <cstring>
#include <map>

namespace dogbed {
namespace {

// In milliseconds, so 15 seconds; a request that takes longer ends in Finished through onerror.
constexpr unsigned long kAnswerMs = 15000;

class FetchTransport;
// The transports alive, so that an answer arriving after its transport went is dropped.
std::map<uint64_t, FetchTransport*> g_waitingFor;

// Send files each request under its id in g_waitingFor, Finished turns the result into an entry of
// answers_, and TakeAnswers empties that list.
class FetchTransport : public CloudTransport {
  public:
    explicit FetchTransport(const CloudAddress& address) : address_(address) {}
    ~FetchTransport() override {
        for (auto it = g_waitingFor.begin(); it != g_waitingFor.end();) {
            if (it->second == this)
                it = g_waitingFor.erase(it);
            else
                ++it;
        }
    }

    uint64_t Send(CloudRequest request) override {
        const uint64_t id = NextId();
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strncpy(attr.requestMethod, request.method.c_str(), sizeof attr.requestMethod - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = kAnswerMs;
        // Both outcomes share one handler because fetch reports statuses such as 404 through
        // onerror, and those are answers too.
        attr.onsuccess = Finished;
        attr.onerror = Finished;
        // The id travels, not a pointer to this transport, so Finished can look up whether the
        // transport still exists.
        attr.userData = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
        const std::string authorization = "Bearer " + request.token;
        const char* headers[] = {"Content-Type", "application/json", "Authorization", authorization.c_str(),
                                 nullptr};
        // The list is name and value pairs ended by a null. Ending it at index 2 sends
        // Content-Type alone.
        if (request.token.empty()) headers[2] = nullptr;
        attr.requestHeaders = headers;
        // The body is kept until the answer, whenever the page reads it.
        std::string& body = bodies_[id] = std::move(request.body);
        if (!body.empty()) {
            // Points into the map's own string, which stays in place when other requests are added
            // to bodies_.
            attr.requestData = body.data();
            attr.requestDataSize = body.size();
        }
        g_waitingFor[id] = this;
        ++inFlight_;
        const std::string url = address_.url() + request.path;
        emscripten_fetch(&attr, url.c_str());
        return id;
    }

    std::vector<CloudAnswer> TakeAnswers() override {
        std::vector<CloudAnswer> taken = std::move(answers_);
        // A moved-from vector has no promised contents, so it is emptied explicitly.
        answers_.clear();
        // Counted down here and not in Finished, so an answer that has arrived still counts until
        // it is collected.
        inFlight_ -= taken.size();
        return taken;
    }

    size_t inFlight() const override { return inFlight_; }

  private:
    static uint64_t NextId() {
        // Shared by all transports, since g_waitingFor is keyed by the id alone.
        static uint64_t next = 1;
        return next++;
    }

    static void Finished(emscripten_fetch_t* fetch) {
        const uint64_t id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(fetch->userData));
        auto it = g_waitingFor.find(id);
        if (it != g_waitingFor.end()) {
            CloudAnswer answer;
            answer.id = id;
            answer.status = fetch->status;
            if (fetch->data && fetch->numBytes > 0)
                answer.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
            // Status 0 always carries a reason, "no answer" when the browser gives no text.
            if (answer.status == 0) answer.error = fetch->statusText[0] ? fetch->statusText : "no answer";
            it->second->answers_.push_back(std::move(answer));
            it->second->bodies_.erase(id);
            g_waitingFor.erase(it);
        }
        // Closed even when the transport is gone. This releases the fetch's data, so the body has
        // to be copied before it.
        emscripten_fetch_close(fetch);
    }

    const CloudAddress address_;
    std::vector<CloudAnswer> answers_;
    std::map<uint64_t, std::string> bodies_;
    size_t inFlight_ = 0;
};

}  // namespace

std::unique_ptr<CloudTransport> MakeCloudTransport(const CloudAddress& address) {
    return std::make_unique<FetchTransport>(address);
}

}  // namespace dogbed

#endif
