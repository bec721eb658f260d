// The saves service's API over HTTP, on SQLite and on PostgreSQL: accounts, saved games with their
// revisions, the transfer code, the achievement, account deletion, and every refusal.
#include "CloudFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <regex>

namespace dogbed::cloud {
namespace {

// Bytes no text column could carry: a zero, high bytes, a lone byte after.
const std::string kRecord("\x00\x01\x00\x00\x00\xff\xfe\x80\x00\x05", 10);

TEST_P(CloudTest, AnAccountKeepsItsSavedGameAcrossRevisions) {
    json account;
    Device phone = NewDevice(&account);
    EXPECT_TRUE(std::regex_match(account.value("transferCode", ""),
                                 std::regex("[0-9A-HJKMNP-TV-Z]{4}(-[0-9A-HJKMNP-TV-Z]{4}){3}")))
        << account.dump();
    EXPECT_EQ(account.value("accountId", "").size(), 32u);

    auto missing = phone.Get("/v1/saves/SAVE_DATA");
    EXPECT_EQ(missing->status, 404);
    EXPECT_TRUE(Body(missing)["error"].is_string());

    auto first = phone.Put("/v1/saves/SAVE_DATA", SaveBody(0, 61234, kRecord));
    ASSERT_EQ(first->status, 200) << first->body;
    EXPECT_EQ(Body(first), json({{"revision", 1}}));

    auto read = phone.Get("/v1/saves/SAVE_DATA");
    ASSERT_EQ(read->status, 200);
    json save = Body(read);
    EXPECT_EQ(save["name"], "SAVE_DATA");
    EXPECT_EQ(save["revision"], 1);
    EXPECT_EQ(save["playedTimeMs"], 61234);
    EXPECT_EQ(save["description"], "Saved game at 2027-01-03 15:30");
    EXPECT_EQ(FromBase64(save["record"].get<std::string>()), kRecord);
    EXPECT_TRUE(save["cover"].is_null());

    std::string png("\x89PNG\r\n\x1a\n\x00\x00", 10);
    auto second = phone.Put("/v1/saves/SAVE_DATA", SaveBody(1, 70000, "v2", ToBase64(png)));
    EXPECT_EQ(Body(second), json({{"revision", 2}}));
    save = Body(phone.Get("/v1/saves/SAVE_DATA"));
    EXPECT_EQ(save["revision"], 2);
    EXPECT_EQ(FromBase64(save["record"].get<std::string>()), "v2");
    EXPECT_EQ(FromBase64(save["cover"].get<std::string>()), png);
}

TEST_P(CloudTest, AWriteOnAnOldRevisionGets409WithTheStoredCopy) {
    json account;
    Device phone = NewDevice(&account);
    Device laptop = SignedInDevice(account["transferCode"]);

    ASSERT_EQ(phone.Put("/v1/saves/SAVE_DATA", SaveBody(0, 5000, "phone"))->status, 200);
    // The laptop has not seen the phone's copy: its first write is based on none.
    auto stale = laptop.Put("/v1/saves/SAVE_DATA", SaveBody(0, 9000, "laptop"));
    ASSERT_EQ(stale->status, 409);
    json current = Body(stale);
    EXPECT_EQ(current["revision"], 1);
    EXPECT_EQ(current["playedTimeMs"], 5000);
    EXPECT_EQ(FromBase64(current["record"].get<std::string>()), "phone");
    EXPECT_TRUE(current["error"].is_string());

    // Settled (the longer played time wins), written again on the revision it got.
    ASSERT_EQ(Body(laptop.Put("/v1/saves/SAVE_DATA", SaveBody(1, 9000, "laptop"))), json({{"revision", 2}}));
    auto phoneStale = phone.Put("/v1/saves/SAVE_DATA", SaveBody(1, 5100, "phone again"));
    ASSERT_EQ(phoneStale->status, 409);
    EXPECT_EQ(FromBase64(Body(phoneStale)["record"].get<std::string>()), "laptop");
    EXPECT_EQ(Body(phone.Get("/v1/saves/SAVE_DATA"))["revision"], 2);
}

TEST_P(CloudTest, ManyDevicesWritingAtOnceLoseNoWriteUnseen) {
    json account;
    Device first = NewDevice(&account);
    constexpr int kDevices = 8;
    constexpr int kTries = 12;
    std::vector<Device> devices;
    for (int i = 0; i < kDevices; ++i) devices.push_back(SignedInDevice(account["transferCode"]));

    // Each device writes on the revision it last saw; a 409 tells it the latest, and it tries again on that.
    std::atomic<int> stored = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < kDevices; ++i) {
        threads.emplace_back([&, i] {
            std::int64_t base = 0;
            for (int t = 0; t < kTries; ++t) {
                auto result =
                    devices[i].Put("/v1/saves/SAVE_DATA", SaveBody(base, t, "d" + std::to_string(i)));
                if (!result) continue;
                json body = Body(result);
                if (result->status == 200) {
                    ++stored;
                    base = body["revision"];
                } else if (result->status == 409) {
                    base = body["revision"];
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Every stored write made exactly one revision: none overwrote another without a 409.
    EXPECT_GT(stored.load(), 0);
    EXPECT_EQ(Body(first.Get("/v1/saves/SAVE_DATA"))["revision"], stored.load());
}

TEST_P(CloudTest, TheTransferCodeSignsInTheSameAccountOnAnotherDevice) {
    json account;
    Device phone = NewDevice(&account);
    ASSERT_EQ(phone.Put("/v1/saves/SAVE_DATA", SaveBody(0, 1, kRecord))->status, 200);

    // Typed on a laptop: lower case, an O for a 0 and an I for a 1, spaces around.
    std::string typed = account["transferCode"];
    for (char& c : typed) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '0') c = 'o';
        if (c == '1') c = 'i';
    }
    Device laptop{service_->Client(), ""};
    auto result = laptop.client.Post("/v1/sessions", json{{"transferCode", "  " + typed + " "}}.dump(),
                                     "application/json");
    ASSERT_EQ(result->status, 200) << result->body;
    json session = Body(result);
    EXPECT_EQ(session["accountId"], account["accountId"]);
    laptop.token = session["token"];
    EXPECT_NE(laptop.token, phone.token);
    EXPECT_EQ(FromBase64(Body(laptop.Get("/v1/saves/SAVE_DATA"))["record"].get<std::string>()), kRecord);
    // The phone's token still works beside the laptop's.
    EXPECT_EQ(phone.Get("/v1/saves/SAVE_DATA")->status, 200);
}

TEST_P(CloudTest, OneAccountNeverSeesAnothersSavedGames) {
    Device mine = NewDevice();
    Device theirs = NewDevice();
    ASSERT_EQ(theirs.Put("/v1/saves/SAVE_DATA", SaveBody(0, 99, "theirs"))->status, 200);

    EXPECT_EQ(mine.Get("/v1/saves/SAVE_DATA")->status, 404);
    // A write of the same name is a saved game of this account's own, which leaves theirs alone.
    EXPECT_EQ(Body(mine.Put("/v1/saves/SAVE_DATA", SaveBody(0, 1, "mine"))), json({{"revision", 1}}));
    EXPECT_EQ(FromBase64(Body(theirs.Get("/v1/saves/SAVE_DATA"))["record"].get<std::string>()), "theirs");
    EXPECT_EQ(FromBase64(Body(mine.Get("/v1/saves/SAVE_DATA"))["record"].get<std::string>()), "mine");
}

struct Refusal {
    const char* what;
    const char* method;
    std::string path;
    std::string body;
    int status;
    bool withToken = true;
    std::string token = "";  // when set, sent instead of the device's
};

TEST_P(CloudTest, RefusesWhatIsMalformedOrNotItsOwn) {
    Device device = NewDevice();
    ASSERT_EQ(device.Put("/v1/saves/SAVE_DATA", SaveBody(0, 1, "kept"))->status, 200);
    const std::string good = SaveBody(1, 2, "x").dump();
    auto with = [&](const char* key, json value) {
        json body = SaveBody(1, 2, "x");
        body[key] = value;
        return body.dump();
    };
    auto without = [&](const char* key) {
        json body = SaveBody(1, 2, "x");
        body.erase(key);
        return body.dump();
    };
    const std::vector<Refusal> refusals = {
        {"no token", "GET", "/v1/saves/SAVE_DATA", "", 401, false},
        {"no token on a write", "PUT", "/v1/saves/SAVE_DATA", good, 401, false},
        {"a token of no account", "GET", "/v1/saves/SAVE_DATA", "", 401, true,
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {"a token of no account on a write", "PUT", "/v1/saves/SAVE_DATA", good, 401, true, "not-a-token"},
        {"no token to delete", "DELETE", "/v1/accounts/me", "", 401, false},
        {"a lower-case name", "GET", "/v1/saves/save_data", "", 400},
        {"a name of 33", "PUT", "/v1/saves/" + std::string(33, 'A'), good, 400},
        {"a dash in a name", "GET", "/v1/saves/SAVE-DATA", "", 400},
        {"an empty name", "GET", "/v1/saves/", "", 400},
        {"not JSON", "PUT", "/v1/saves/SAVE_DATA", "{\"baseRevision\": 1,", 400},
        {"not an object", "PUT", "/v1/saves/SAVE_DATA", "[1, 2]", 400},
        {"text that is not UTF-8", "PUT", "/v1/saves/SAVE_DATA",
         good.substr(0, good.find("Saved")) + "\xff\xfe" + good.substr(good.find("Saved")), 400},
        {"no baseRevision", "PUT", "/v1/saves/SAVE_DATA", without("baseRevision"), 400},
        {"a baseRevision as text", "PUT", "/v1/saves/SAVE_DATA", with("baseRevision", "1"), 400},
        {"a negative played time", "PUT", "/v1/saves/SAVE_DATA", with("playedTimeMs", -1), 400},
        {"a played time with a fraction", "PUT", "/v1/saves/SAVE_DATA", with("playedTimeMs", 1.5), 400},
        {"no description", "PUT", "/v1/saves/SAVE_DATA", without("description"), 400},
        {"a zero in the description", "PUT", "/v1/saves/SAVE_DATA",
         with("description", std::string("a\0b", 3)), 400},
        {"a record that is not base64", "PUT", "/v1/saves/SAVE_DATA", with("record", "AAE$"), 400},
        {"a record without its padding", "PUT", "/v1/saves/SAVE_DATA", with("record", "AAE"), 400},
        {"a cover that is a number", "PUT", "/v1/saves/SAVE_DATA", with("cover", 7), 400},
        {"a name that differs from the path", "PUT", "/v1/saves/SAVE_DATA", with("name", "OTHER"), 400},
        {"an achievement over 100", "PUT", "/v1/achievements/ACH_1", "{\"percent\": 101}", 400},
        {"an achievement as text", "PUT", "/v1/achievements/ACH_1", "{\"percent\": \"100\"}", 400},
        {"an achievement id with a slash", "PUT", "/v1/achievements/a%2Fb", "{\"percent\": 100}", 400},
        {"a transfer code of the wrong form", "POST", "/v1/sessions", "{\"transferCode\": \"ABCD-EFGH\"}",
         400},
        {"a transfer code that is a number", "POST", "/v1/sessions", "{\"transferCode\": 1234}", 400},
        {"an account body that is not an object", "POST", "/v1/accounts", "\"me\"", 400},
        {"no such path", "GET", "/v1/nothing", "", 404},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        httplib::Headers headers;
        if (refusal.withToken) {
            headers = {{"Authorization", "Bearer " + (refusal.token.empty() ? device.token : refusal.token)}};
        }
        httplib::Client& client = device.client;
        httplib::Result result(nullptr, httplib::Error::Unknown);
        std::string method = refusal.method;
        if (method == "GET") result = client.Get(refusal.path.c_str(), headers);
        if (method == "PUT")
            result = client.Put(refusal.path.c_str(), headers, refusal.body, "application/json");
        if (method == "POST")
            result = client.Post(refusal.path.c_str(), headers, refusal.body, "application/json");
        if (method == "DELETE") result = client.Delete(refusal.path.c_str(), headers);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, refusal.status) << result->body;
        EXPECT_TRUE(Body(result)["error"].is_string()) << result->body;
    }
    // None of them changed the stored copy.
    json save = Body(device.Get("/v1/saves/SAVE_DATA"));
    EXPECT_EQ(save["revision"], 1);
    EXPECT_EQ(FromBase64(save["record"].get<std::string>()), "kept");
}

TEST_P(CloudTest, ABodyOver1MiBIs413AndOneOfExactly1MiBIsTaken) {
    Device device = NewDevice();
    json body = SaveBody(0, 1, "");
    body["description"] = "";
    std::string text = body.dump();
    // Fill the record with base64 until the body is exactly 1 MiB (base64 grows in fours).
    size_t room = kMaxBodyBytes - text.size();
    std::string record = ToBase64(std::string(room / 4 * 3, 'r'));
    body["description"] = std::string(room % 4, 'd');
    body["record"] = record;
    text = body.dump();
    ASSERT_EQ(text.size(), kMaxBodyBytes);
    auto taken = device.client.Put("/v1/saves/SAVE_DATA", device.Auth(), text, "application/json");
    EXPECT_EQ(taken->status, 200) << taken->body.substr(0, 200);

    body["description"] = std::string(room % 4 + 1, 'd');
    text = body.dump();
    auto refused = device.client.Put("/v1/saves/SAVE_DATA", device.Auth(), text, "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413);
    EXPECT_TRUE(Body(refused)["error"].is_string()) << refused->body;
}

// The first line of the answer to a request written as it stands, on a connection of its own.
std::string RawStatusLine(int port, const std::string& request) {
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(sock, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
        timeval wait{10, 0};
        ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[512];
        ssize_t got = 0;
        while (answer.find("\r\n") == std::string::npos && (got = ::recv(sock, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<size_t>(got));
    }
    ::close(sock);
    return answer.substr(0, answer.find("\r\n"));
}

// The body's limit is the API's 1 MiB whatever type the client gives it (curl sends a form's type unless
// told), sent with a length or in chunks; and a new account needs no body at all.
TEST_P(CloudTest, TheBodyLimitHoldsForEveryContentTypeAndAnAccountNeedsNoBody) {
    Device device = NewDevice();
    const std::string record = ToBase64(std::string(220 * 1024, 'r'));  // a body of some 300 KB
    json body = SaveBody(0, 1, "");
    body["record"] = record;
    std::string oversized = body.dump() + std::string(kMaxBodyBytes, ' ');
    int64_t base = 0;
    for (const char* type : {"application/x-www-form-urlencoded", "text/plain", "application/json"}) {
        SCOPED_TRACE(type);
        body["baseRevision"] = base;
        auto taken = device.client.Put("/v1/saves/SAVE_DATA", device.Auth(), body.dump(), type);
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->status, 200) << taken->body;
        base = Body(taken).value("revision", base);
        auto refused = device.client.Put("/v1/saves/SAVE_DATA", device.Auth(), oversized, type);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 413) << refused->body;
    }
    auto chunked = device.client.Put(
        "/v1/saves/SAVE_DATA", device.Auth(),
        [&](size_t offset, httplib::DataSink& sink) {
            if (offset >= oversized.size()) {
                sink.done();
            } else {
                sink.write(oversized.data() + offset, std::min<size_t>(64 * 1024, oversized.size() - offset));
            }
            return true;
        },
        "application/json");
    // The service may answer 413 and close while the chunks are still coming: the client then sees its
    // write cut instead of the answer. Either way nothing of the body is stored (checked below).
    if (chunked) {
        EXPECT_EQ(chunked->status, 413) << chunked->body;
    } else {
        EXPECT_TRUE(chunked.error() == httplib::Error::Write || chunked.error() == httplib::Error::Read)
            << httplib::to_string(chunked.error());
    }
    EXPECT_EQ(FromBase64(Body(device.Get("/v1/saves/SAVE_DATA"))["record"].get<std::string>()),
              std::string(220 * 1024, 'r'));

    // No body, no Content-Length: the connection stays open as a keeping client's would.
    EXPECT_EQ(RawStatusLine(service_->port(), "POST /v1/accounts HTTP/1.1\r\nHost: localhost\r\n\r\n"),
              "HTTP/1.1 201 Created");
}

TEST_P(CloudTest, GuessingTransferCodesIsStoppedAfterTenWrongTriesAMinute) {
    json account;
    NewDevice(&account);
    httplib::Client guesser = service_->Client();
    auto tryCode = [&](const std::string& code) {
        return guesser.Post("/v1/sessions", json{{"transferCode", code}}.dump(), "application/json");
    };
    // A right code in between does not count as a wrong one.
    EXPECT_EQ(tryCode(account["transferCode"])->status, 200);
    for (int i = 0; i < 10; ++i) {
        auto wrong = tryCode("AAAA-AAAA-AAAA-AA" + std::to_string(10 + i));
        ASSERT_EQ(wrong->status, 401) << "wrong try " << i + 1 << ": " << wrong->body;
    }
    auto limited = tryCode("AAAA-AAAA-AAAA-AAAA");
    EXPECT_EQ(limited->status, 429);
    EXPECT_TRUE(Body(limited)["error"].is_string());
    int retryAfter = std::stoi(limited->get_header_value("Retry-After"));
    EXPECT_GT(retryAfter, 0);
    EXPECT_LE(retryAfter, 60);
    // Now even the right code waits: it cannot tell a guesser that it guessed right.
    EXPECT_EQ(tryCode(account["transferCode"])->status, 429);
}

TEST_P(CloudTest, ADeletedAccountIsGoneOnEveryDevice) {
    json account;
    Device phone = NewDevice(&account);
    Device laptop = SignedInDevice(account["transferCode"]);
    Device other = NewDevice();
    ASSERT_EQ(phone.Put("/v1/saves/SAVE_DATA", SaveBody(0, 1, "gone"))->status, 200);
    ASSERT_EQ(phone.Put("/v1/achievements/ACH_WIN", json{{"percent", 100}})->status, 200);
    ASSERT_EQ(other.Put("/v1/saves/SAVE_DATA", SaveBody(0, 1, "stays"))->status, 200);

    auto deleted = phone.client.Delete("/v1/accounts/me", phone.Auth());
    ASSERT_EQ(deleted->status, 204);
    EXPECT_EQ(phone.Get("/v1/saves/SAVE_DATA")->status, 401);
    EXPECT_EQ(laptop.Get("/v1/saves/SAVE_DATA")->status, 401);
    auto again = laptop.client.Post("/v1/sessions", json{{"transferCode", account["transferCode"]}}.dump(),
                                    "application/json");
    EXPECT_EQ(again->status, 401);
    EXPECT_EQ(other.Get("/v1/saves/SAVE_DATA")->status, 200);

    // Nothing of it is left in any table.
    std::string id = account["accountId"];
    service_->database().Read([&](SqlTransaction& tx) {
        for (const char* sql : {"SELECT COUNT(*) FROM saves WHERE account_id = $1",
                                "SELECT COUNT(*) FROM achievements WHERE account_id = $1",
                                "SELECT COUNT(*) FROM tokens WHERE account_id = $1",
                                "SELECT COUNT(*) FROM accounts WHERE id = $1"}) {
            EXPECT_EQ(tx.Run(sql, {id}).at(0).at(0), "0") << sql;
        }
    });
}

TEST_P(CloudTest, TokensAndTransferCodesAreStoredOnlyAsHashes) {
    json account;
    Device phone = NewDevice(&account);
    Device laptop = SignedInDevice(account["transferCode"]);
    std::vector<std::string> secrets = {phone.token, laptop.token, account["transferCode"]};
    service_->database().Read([&](SqlTransaction& tx) {
        std::vector<SqlRow> rows = tx.Run("SELECT id, code_hash FROM accounts");
        for (auto& row : tx.Run("SELECT token_hash, account_id FROM tokens")) rows.push_back(row);
        for (const SqlRow& row : rows) {
            for (const auto& cell : row) {
                for (const std::string& secret : secrets) {
                    EXPECT_EQ(cell.value_or("").find(secret), std::string::npos)
                        << "a secret stored as it is";
                }
            }
        }
    });
}

TEST_P(CloudTest, AnAchievementsProgressNeverGoesBack) {
    Device device = NewDevice();
    auto full = device.Put("/v1/achievements/CgkIxx_ACH.1", json{{"percent", 100}});
    ASSERT_EQ(full->status, 200) << full->body;
    EXPECT_EQ(Body(full)["percent"], 100.0);
    EXPECT_EQ(Body(device.Put("/v1/achievements/CgkIxx_ACH.1", json{{"percent", 40.5}}))["percent"], 100.0);
    EXPECT_EQ(Body(device.Put("/v1/achievements/OTHER", json{{"percent", 40.5}}))["percent"], 40.5);
    EXPECT_EQ(device.client.Get("/v1/health")->status, 200);
}

TEST_P(CloudTest, TwoServicesSharingADatabaseCountTheSameWrongCodes) {
    RunningService other(database_);
    httplib::Client first = service_->Client();
    httplib::Client second = other.Client();
    for (int i = 0; i < kWrongCodesPerMinute; ++i) {
        httplib::Client& client = i % 2 ? second : first;
        auto wrong = client.Post("/v1/sessions",
                                 json{{"transferCode", "2222-3333-4444-55" + std::to_string(10 + i)}}.dump(),
                                 "application/json");
        ASSERT_EQ(wrong->status, 401) << wrong->body;
    }
    for (httplib::Client* client : {&first, &second}) {
        auto limited = client->Post("/v1/sessions", json{{"transferCode", "2222-3333-4444-5555"}}.dump(),
                                    "application/json");
        EXPECT_EQ(limited->status, 429);
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, CloudTest, testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace dogbed::cloud
