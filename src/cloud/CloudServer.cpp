// The routes of the API on cpp-httplib. The library reads the requests (and refuses a body over the limit
// with 413 before it is read); the handlers check names, tokens and bodies before the store sees them.
// Bodies are read through a content reader: left to itself the library parses a body sent as a form
// (curl's default type) with a limit of its own far below the API's, and waits for the end of the
// connection when a POST carries no Content-Length.
#include "cloud/CloudServer.h"

#include "cloud/Requests.h"
#include "cloud/Secrets.h"

#include <httplib.h>
#include <sys/socket.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <optional>

namespace dogbed::cloud {

namespace {

using nlohmann::json;

// Answers the account, save and achievement requests from a SaveStore, and serves a site's files
// beside them when the options name one. CloudServer passes its calls on to Http, which registers
// the routes when it is built; Bind must come before Run, and Run serves until Stop. A request
// with a body is read in full first, then its token, name and content are checked, and only then
// is the store asked. The store's outcome is a variant or optional that the handler turns into a
// status. Handlers may run on several pool threads at once and share the store.
void Answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Gives errors one shape, {"error": reason}. The body it sets also keeps the error handler in
// Routes from putting a general reason in place of this one.
void Refuse(httplib::Response& res, int status, const std::string& reason) {
    Answer(res, status, json{{"error", reason}});
}

// Shared by a read and by the 409 of a write, so a client parses both alike. The binary fields go
// as Base64 because JSON strings hold text, and a save without a cover has a null there, not a
// missing key.
json SaveJson(const StoredSave& save) {
    return json{{"name", save.name},
                {"revision", save.revision},
                {"playedTimeMs", save.playedTimeMs},
                {"description", save.description},
                {"record", ToBase64(save.record)},
                {"cover", save.cover ? json(ToBase64(*save.cover)) : json(nullptr)}};
}

// What an error status says when a handler or the library gave it no words of its own.
std::string StatusReason(int status) {
    switch (status) {
        case 400:
            return "the request is malformed";
        case 401:
            return "no valid token";
        case 404:
            return "not found";
        case 405:
            return "method not allowed";
        case 413:
            // The size is written out here and does not follow kMaxBodyBytes; change the two
            // together.
            return "the body is larger than 1 MiB";
        case 414:
            return "the path is too long";
        case 429:
            return "too many tries";
        case 503:
            return "the service is unavailable for now; try again";
        // A 502 would read "internal error" and a 409 without words of its own "refused".
        default:
            return status >= 500 ? "internal error" : "refused";
    }
}

}  // namespace

// Derives from the library's server to reach its listening socket, svr_sock_, which BindPort
// needs.
class CloudServer::Http : public httplib::Server {
  public:
    Http(SaveStore& store, ServerOptions options) : store_(store), options_(std::move(options)) {
        // Must be done before Routes, which registers the site's route only when this is set.
        if (options_.site) site_.emplace(*options_.site);
        size_t threads = options_.threads;
        // The library calls this when it starts to listen and deletes the pool itself. A worker
        // stays with its connection while that is kept alive, so the thread count bounds how many
        // connections are served at once.
        new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        set_payload_max_length(kMaxBodyBytes);
        // Small answers go out at once instead of waiting to be joined with later data.
        set_tcp_nodelay(true);
        // A client that keeps its connection need not make a new one every few requests.
        set_keep_alive_max_count(100000);
        Routes();
    }

    // Port 0 lets the system choose a free one, and the return value is the port really bound.
    // Both ways of failing end as -1 and throw. The second listen call on the bound socket only
    // replaces the length of its queue.
    int BindPort() {
        int port = options_.port;
        if (port == 0) {
            port = bind_to_any_port(options_.host);
        } else if (!bind_to_port(options_.host, port)) {
            port = -1;
        }
        if (port < 0)
            throw std::runtime_error("cannot listen on " + options_.host + ":" +
                                     std::to_string(options_.port));
        // The library listens with a queue of 5 connections; a crowd of clients connecting at once would
        // have most of their first tries dropped and repeated a second later.
        ::listen(svr_sock_, SOMAXCONN);
        return port;
    }

  private:
    void Routes() {
        Post("/v1/accounts", WithBody(&Http::CreateAccount));
        Post("/v1/sessions", WithBody(&Http::SignIn));
        Get("/v1/accounts/me", [this](const auto& req, auto& res) { ShowAccount(req, res); });
        Delete("/v1/accounts/me", [this](const auto& req, auto& res) { DeleteAccount(req, res); });
        // The group takes whatever follows the prefix, slashes and nothing at all included, so an
        // odd name reaches the handler and gets its 400 with a reason.
        Get("/v1/saves/(.*)", [this](const auto& req, auto& res) { ReadSave(req, res); });
        Put("/v1/saves/(.*)", WithBody(&Http::WriteSave));
        Put("/v1/achievements/(.*)", WithBody(&Http::ReportAchievement));
        Get("/v1/health", [this](const auto&, auto& res) {
            // If this throws, the exception handler answers, so "ok" is sent only after the store
            // has replied.
            store_.Ping();
            Answer(res, 200, json{{"status", "ok"}});
        });
        // Routes are tried in the order they were added. This pattern matches any path, so placed
        // earlier it would take the GET requests of the API.
        if (site_) Get("/(.*)", [this](const auto& req, auto& res) { ServeSiteFile(req, res); });

        // The library calls this for error statuses of the handlers too, hence the test for an
        // empty body.
        set_error_handler([](const httplib::Request&, httplib::Response& res) {
            if (res.body.empty()) Refuse(res, res.status, StatusReason(res.status));
        });
        set_exception_handler(
            [](const httplib::Request& req, httplib::Response& res, std::exception_ptr failure) {
                // An exception_ptr can only be looked into by throwing it again. The details go to
                // the log, while the client gets the fixed words of StatusReason.
                try {
                    std::rethrow_exception(failure);
                } catch (const DatabaseUnavailable& error) {
                    std::cerr << "dogbed-cloud: " << req.method << " " << req.path << ": " << error.what()
                              << "\n";
                    // Tells the client that the failure may pass and that it can try again after a
                    // second.
                    res.set_header("Retry-After", "1");
                    Refuse(res, 503, StatusReason(503));
                } catch (const std::exception& error) {
                    std::cerr << "dogbed-cloud: " << req.method << " " << req.path << ": " << error.what()
                              << "\n";
                    Refuse(res, 500, StatusReason(500));
                } catch (...) {
                    Refuse(res, 500, StatusReason(500));
                }
            });
    }

    using BodyHandler = void (Http::*)(const httplib::Request&, const std::string& body, httplib::Response&);

    // Adapts a handler that wants the whole body to the library's reader form. When ReadBody gives
    // nothing it has already answered, so the handler must not run.
    httplib::Server::HandlerWithContentReader WithBody(BodyHandler handle) {
        return [this, handle](const httplib::Request& req, httplib::Response& res,
                              const httplib::ContentReader& reader) {
            auto body = ReadBody(req, res, reader);
            if (body) (this->*handle)(req, *body, res);
        };
    }

    // The whole body whatever its declared type, up to the API's limit; or a 400/413 answer already given.
    static std::optional<std::string> ReadBody(const httplib::Request& req, httplib::Response& res,
                                               const httplib::ContentReader& reader) {
        // A request with neither a length nor chunks has no body.
        if (!req.has_header("Content-Length") && !req.has_header("Transfer-Encoding")) return std::string();
        bool tooLarge = false;
        std::string body;
        bool read = false;
        if (req.is_multipart_form_data()) {
            // Never JSON; read it only so that the library answers an oversized one with its 413.
            read = reader([](const httplib::MultipartFormData&) { return false; },
                          [](const char*, size_t) { return false; });
        } else {
            // A body of exactly kMaxBodyBytes passes and one byte more stops the reading. The test
            // comes before the append, so the string never grows past the limit.
            read = reader([&](const char* data, size_t length) {
                // Chunks carry no length up front; count them here.
                if (body.size() + length > kMaxBodyBytes) {
                    tooLarge = true;
                    return false;
                }
                body.append(data, length);
                return true;
            });
        }
        // Comes before the test of `read`, because stopping the reader also makes it report
        // failure and the answer would be a 400. The library sets 413 itself when the declared
        // length is over the limit.
        if (tooLarge || res.status == 413) {
            Refuse(res, 413, StatusReason(413));
            return std::nullopt;
        }
        // A multipart body ends here as well, since its callbacks refuse the content.
        if (!read) {
            Refuse(res, 400,
                   req.is_multipart_form_data() ? "the body is not a JSON object"
                                                : "the body could not be read");
            return std::nullopt;
        }
        return body;
    }

    // The token of the request, or a 401 answer already given.
    std::optional<std::string> Token(const httplib::Request& req, httplib::Response& res) {
        // Checks only the form of the header. Whether the token belongs to an account is the
        // store's to say, and the handlers answer that with a 401 of other words.
        auto token = BearerToken(req.get_header_value("Authorization"));
        if (!token) Refuse(res, 401, "no \"Authorization: Bearer TOKEN\" header");
        return token;
    }

    void CreateAccount(const httplib::Request&, const std::string& body, httplib::Response& res) {
        if (!body.empty()) {
            // The last argument turns exceptions off: bad JSON comes back as a discarded value and
            // gets a 400 instead of ending in the exception handler as a 500. An object's content
            // is not used.
            json parsed = json::parse(body, nullptr, false);
            if (parsed.is_discarded() || !parsed.is_object())
                return Refuse(res, 400, "the body is not a JSON object");
        }
        // Of these handlers only this one sends the transfer code; SignIn answers with the account
        // and token alone.
        NewAccount account = store_.CreateAccount();
        Answer(res, 201,
               json{{"accountId", account.accountId},
                    {"token", account.token},
                    {"transferCode", account.transferCode}});
    }

    void SignIn(const httplib::Request& req, const std::string& body, httplib::Response& res) {
        auto parsed = ParseSessionRequest(body);
        if (auto* bad = std::get_if<BadRequest>(&parsed)) return Refuse(res, 400, bad->reason);
        // The address is passed along because wrong codes are limited by where they come from.
        auto outcome = store_.SignIn(std::get<std::string>(parsed), req.remote_addr);
        if (auto* limited = std::get_if<TooManyTries>(&outcome)) {
            // Rounded up to whole seconds: 1500 ms gives 2499 / 1000 = 2, and 1 ms gives 1.
            // Rounding down would call the client back too early.
            res.set_header("Retry-After", std::to_string((limited->waitMs + 999) / 1000));
            return Refuse(res, 429, "too many wrong transfer codes from this address; try again in a minute");
        }
        if (std::holds_alternative<WrongCode>(outcome))
            return Refuse(res, 401, "no account has this transfer code");
        // Session is the outcome left after the two above. Should another be added to the variant,
        // std::get throws and the client gets a 500.
        const Session& session = std::get<Session>(outcome);
        Answer(res, 200, json{{"accountId", session.accountId}, {"token", session.token}});
    }

    void ShowAccount(const httplib::Request& req, httplib::Response& res) {
        auto token = Token(req, res);
        if (!token) return;
        auto outcome = store_.ReadAccount(*token);
        if (!outcome) return Refuse(res, 401, "the token belongs to no account");
        Answer(res, 200, json{{"accountId", *outcome}});
    }

    void DeleteAccount(const httplib::Request& req, httplib::Response& res) {
        auto token = Token(req, res);
        if (!token) return;
        if (!store_.DeleteAccount(*token)) return Refuse(res, 401, "the token belongs to no account");
        // A 204 carries no body, so Answer is not used.
        res.status = 204;
    }

    void ReadSave(const httplib::Request& req, httplib::Response& res) {
        auto token = Token(req, res);
        if (!token) return;
        std::string name = req.matches[1];
        // Checked before the store is asked, so a malformed name is a 400, and 404 is kept for a
        // proper name with no save.
        if (!IsSaveName(name)) return Refuse(res, 400, "a saved game's name is 1 to 32 of A-Z, 0-9 and _");
        auto outcome = store_.ReadSave(*token, name);
        if (std::holds_alternative<Unauthorized>(outcome))
            return Refuse(res, 401, "the token belongs to no account");
        if (std::holds_alternative<NotFound>(outcome)) return Refuse(res, 404, "no saved game of that name");
        Answer(res, 200, SaveJson(std::get<StoredSave>(outcome)));
    }

    void WriteSave(const httplib::Request& req, const std::string& body, httplib::Response& res) {
        auto token = Token(req, res);
        if (!token) return;
        std::string name = req.matches[1];
        if (!IsSaveName(name)) return Refuse(res, 400, "a saved game's name is 1 to 32 of A-Z, 0-9 and _");
        auto parsed = ParseSaveWrite(body, name);
        if (auto* bad = std::get_if<BadRequest>(&parsed)) return Refuse(res, 400, bad->reason);
        auto outcome = store_.WriteSave(*token, name, std::get<SaveWrite>(parsed));
        if (std::holds_alternative<Unauthorized>(outcome))
            return Refuse(res, 401, "the token belongs to no account");
        // The answer carries the current save with its revision, so the client can settle the
        // conflict without another read.
        if (auto* conflict = std::get_if<Conflict>(&outcome)) {
            json answer = SaveJson(conflict->current);
            answer["error"] = "the saved game has a newer revision than baseRevision";
            return Answer(res, 409, answer);
        }
        Answer(res, 200, json{{"revision", std::get<Written>(outcome).revision}});
    }

    void ReportAchievement(const httplib::Request& req, const std::string& body, httplib::Response& res) {
        auto token = Token(req, res);
        if (!token) return;
        std::string id = req.matches[1];
        if (!IsAchievementId(id))
            return Refuse(res, 400, "an achievement's id is 1 to 64 of A-Z, a-z, 0-9, _, - and .");
        auto parsed = ParseAchievementProgress(body);
        if (auto* bad = std::get_if<BadRequest>(&parsed)) return Refuse(res, 400, bad->reason);
        auto outcome = store_.ReportAchievement(*token, id, std::get<double>(parsed));
        if (std::holds_alternative<Unauthorized>(outcome))
            return Refuse(res, 401, "the token belongs to no account");
        // The percentage is the one the store gave back, not the one in the request.
        Answer(res, 200, json{{"id", id}, {"percent", std::get<double>(outcome)}});
    }

    void ServeSiteFile(const httplib::Request& req, httplib::Response& res) {
        // GET requests under /v1/ that match no API route fall through to here; they get an API
        // error and are not looked up among the site's files.
        if (req.path.rfind("/v1/", 0) == 0) return Refuse(res, 404, "no such API path");
        auto file = site_->Find(req.path, req.get_header_value("Accept-Encoding"));
        if (!file) return Refuse(res, 404, "no such file");
        // The provider below runs after this function has returned, so it shares ownership of the
        // stream. A shared pointer is also needed because the library keeps the provider in a
        // std::function, which must be copyable, and a stream is not.
        auto in = std::make_shared<std::ifstream>(file->path, std::ios::binary);
        std::error_code error;
        auto size = std::filesystem::file_size(file->path, error);
        auto modified = std::filesystem::last_write_time(file->path, error);
        if (!*in || error) return Refuse(res, 500, "the file cannot be read");
        if (!file->contentEncoding.empty()) res.set_header("Content-Encoding", file->contentEncoding);
        // Sent with the plain file too: a cache must know that the answer depends on this header
        // before it reuses either form.
        if (file->hasCompressedCopy) res.set_header("Vary", "Accept-Encoding");
        // The browser asks again each time (a new build must show at once) and gets 304 while the file
        // is the same one.
        res.set_header("Cache-Control", "no-cache");
        // Size, time of change and encoding together: 1200 bytes changed at 5 and sent as gzip
        // give "1200-5-gzip", the plain file "1200-5-". The encoding belongs in it because the two
        // forms differ in their bytes.
        std::string tag =
            "\"" + std::to_string(size) + "-" +
            std::to_string(static_cast<unsigned long long>(modified.time_since_epoch().count())) + "-" +
            file->contentEncoding + "\"";
        res.set_header("ETag", tag);
        // The headers set so far go out with the 304 as well. A header that is not exactly this
        // tag gets the whole file.
        if (req.get_header_value("If-None-Match") == tag) {
            res.status = 304;
            return;
        }
        // Read as it is sent, a piece at a time; through a content provider the library sends the bytes as
        // they are, where a body of text it would compress once more on its own.
        res.set_content_provider(static_cast<size_t>(size), file->contentType,
                                 [in](size_t offset, size_t length, httplib::DataSink& sink) {
                                     // The library calls again with the next offset until the size
                                     // is reached: 150000 bytes go as 65536, 65536 and 18928.
                                     char buffer[64 * 1024];
                                     // Each call gives its own offset, and a range request need
                                     // not start at 0.
                                     in->seekg(static_cast<std::streamoff>(offset));
                                     in->read(buffer,
                                              static_cast<std::streamsize>(std::min(length, sizeof buffer)));
                                     // The file has become shorter than the length already
                                     // announced, so the transfer is broken off.
                                     if (in->gcount() <= 0) return false;
                                     sink.write(buffer, static_cast<size_t>(in->gcount()));
                                     return true;
                                 });
    }

    // Held by reference: the store must outlive the server.
    SaveStore& store_;
    ServerOptions options_;
    std::optional<SiteFiles> site_;
};

// Registers the routes but opens no socket yet; that waits for Bind.
CloudServer::CloudServer(SaveStore& store, ServerOptions options)
    : http_(std::make_unique<Http>(store, std::move(options))) {}

// Defined here because destroying the unique_ptr needs the complete Http type.
CloudServer::~CloudServer() = default;

int CloudServer::Bind() {
    return http_->BindPort();
}

void CloudServer::Run() {
    // Blocks the calling thread until the server is stopped.
    http_->listen_after_bind();
}

// Makes Run return; as Run blocks, the call has to come from another thread.
void CloudServer::Stop() {
    http_->stop();
}

}  // namespace dogbed::cloud
