// The service's parts on their own: transfer codes and base64, the site files with their pre-compressed
// copies, the SQLite writer's batched commits, and what survives a restart.
#include "CloudFixture.h"

#include "cloud/SqliteDatabase.h"

#include <fstream>

namespace dogbed::cloud {
namespace {

TEST(CloudSecrets, TransferCodesAreReadAsAPlayerMightTypeThem) {
    InitSecrets();
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"ABCD-EFGH-JKMN-PQRS", "ABCD-EFGH-JKMN-PQRS"},
        {"  abcd-efgh-jkmn-pqrs\n", "ABCD-EFGH-JKMN-PQRS"},
        {"O0OO-IiLl-2345-6789", "0000-1111-2345-6789"},
        {"ABCD-EFGH-JKMN-PQRU", std::nullopt},  // U is not among the letters
        {"ABCD EFGH JKMN PQRS", std::nullopt},
        {"ABCDEFGHJKMNPQRS", std::nullopt},
        {"ABCD-EFGH-JKMN-PQR", std::nullopt},
        {"ABCD-EFGH-JKMN-PQRS-", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [typed, canonical] : cases) EXPECT_EQ(CanonicalTransferCode(typed), canonical) << typed;
    for (int i = 0; i < 50; ++i) {
        std::string code = NewTransferCode();
        EXPECT_EQ(CanonicalTransferCode(code), code);
    }
    EXPECT_NE(NewTransferCode(), NewTransferCode());
    EXPECT_NE(SecretHash("a"), SecretHash("b"));
}

TEST(CloudSecrets, Base64TakesOnlyWhatItWrote) {
    InitSecrets();
    for (const std::string& bytes :
         {std::string(), std::string("\0", 1), std::string("ab"), std::string("\xff\xfe\xfd")}) {
        EXPECT_EQ(FromBase64(ToBase64(bytes)), bytes);
    }
    for (const char* bad : {"A", "AA", "AAA", "AA==A", "A===", "AA AA", "AA\nAA", "-_-_",
                            "\xca"
                            "AECAw=="}) {
        EXPECT_EQ(FromBase64(bad), std::nullopt) << bad;
    }
}

class SiteFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        root_ = scratch_.path() / "site";
        std::filesystem::create_directories(root_ / "assets");
        Write("index.html", "<html>");
        Write("dogbed.wasm", "wasm");
        Write("dogbed.wasm.br", "brotli");
        Write("dogbed.wasm.gz", "gzip");
        Write("dogbed.js", "js");
        Write("dogbed.js.gz", "gzip js");
        Write("assets/a.png", "png");
        Write(".secret", "hidden");
        std::ofstream(scratch_.path() / "outside.txt") << "outside";
        std::filesystem::create_symlink(scratch_.path() / "outside.txt", root_ / "link.txt");
        std::filesystem::create_directory_symlink(scratch_.path(), root_ / "up");
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / name) << text; }

    ScratchFolder scratch_;
    std::filesystem::path root_;
};

TEST_F(SiteFilesTest, ServesThePreCompressedCopyTheBrowserAccepts) {
    SiteFiles site(root_);
    struct Case {
        const char* path;
        const char* accept;
        const char* file;
        const char* encoding;
        const char* type;
    };
    const std::vector<Case> cases = {
        {"/dogbed.wasm", "gzip, deflate, br", "dogbed.wasm.br", "br", "application/wasm"},
        {"/dogbed.wasm", "gzip", "dogbed.wasm.gz", "gzip", "application/wasm"},
        {"/dogbed.wasm", "br;q=0, gzip;q=0.5", "dogbed.wasm.gz", "gzip", "application/wasm"},
        {"/dogbed.wasm", "", "dogbed.wasm", "", "application/wasm"},
        {"/dogbed.js", "br, gzip", "dogbed.js.gz", "gzip", "text/javascript; charset=utf-8"},
        {"/", "br", "index.html", "", "text/html; charset=utf-8"},
        {"/assets/a.png", "br", "assets/a.png", "", "image/png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " with " + c.accept);
        auto file = site.Find(c.path, c.accept);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->path, root_ / c.file);
        EXPECT_EQ(file->contentEncoding, c.encoding);
        EXPECT_EQ(file->contentType, c.type);
    }
}

TEST_F(SiteFilesTest, NeverLeadsOutOfTheFolder) {
    SiteFiles site(root_);
    for (const char* path :
         {"/../outside.txt", "/assets/../../outside.txt", "/.secret", "/link.txt", "/up/outside.txt",
          "/missing.js", "/assets", "//etc/passwd", "relative", "/assets/"}) {
        EXPECT_FALSE(site.Find(path, "")) << path;
    }
}

TEST_F(SiteFilesTest, TheServiceServesTheSiteBesideTheApi) {
    ServerOptions options;
    options.site = root_;
    RunningService service((scratch_.path() / "cloud.sqlite").string(), options);
    httplib::Client client = service.Client();
    client.set_decompress(false);
    auto wasm = client.Get("/dogbed.wasm", {{"Accept-Encoding", "br"}});
    ASSERT_TRUE(wasm);
    EXPECT_EQ(wasm->status, 200);
    EXPECT_EQ(wasm->body, "brotli");
    EXPECT_EQ(wasm->get_header_value("Content-Encoding"), "br");
    EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
    EXPECT_EQ(wasm->get_header_value("Vary"), "Accept-Encoding");
    // Asked again with its tag: not sent again while it is the same file.
    std::string tag = wasm->get_header_value("ETag");
    ASSERT_FALSE(tag.empty());
    auto again = client.Get("/dogbed.wasm", {{"Accept-Encoding", "br"}, {"If-None-Match", tag}});
    EXPECT_EQ(again->status, 304);
    EXPECT_EQ(again->body, "");
    EXPECT_EQ(client.Get("/dogbed.wasm", {{"If-None-Match", tag}})->status, 200);  // the plain one differs
    // A text file is sent as it is, not compressed once more by the HTTP library.
    auto page = client.Get("/", {{"Accept-Encoding", "gzip"}});
    EXPECT_EQ(page->body, "<html>");
    EXPECT_EQ(page->get_header_value("Content-Encoding"), "");
    EXPECT_EQ(client.Get("/v1/nothing")->status, 404);
    EXPECT_EQ(client.Get("/link.txt")->status, 404);
    EXPECT_EQ(client.Get("/v1/health")->status, 200);
}

TEST(CloudSqlite, OneRequestFailingInABatchUndoesOnlyItself) {
    ScratchFolder scratch;
    SqliteDatabase db((scratch.path() / "batch.sqlite").string());
    db.Write([](SqlTransaction& tx) { tx.Run("CREATE TABLE t (n BIGINT PRIMARY KEY)"); });
    constexpr int kWriters = 40;
    std::vector<std::thread> writers;
    std::atomic<int> failed = 0;
    for (int i = 0; i < kWriters; ++i) {
        writers.emplace_back([&, i] {
            try {
                db.Write([i](SqlTransaction& tx) {
                    tx.Run("INSERT INTO t (n) VALUES ($1)", {std::int64_t{i}});
                    // Every seventh fails after its insert: that insert must not stay.
                    if (i % 7 == 3) tx.Run("INSERT INTO t (n) VALUES ($1)", {std::int64_t{i}});
                });
            } catch (const std::exception&) {
                ++failed;
            }
        });
    }
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(failed.load(), 6);
    db.Read([&](SqlTransaction& tx) {
        EXPECT_EQ(tx.Run("SELECT COUNT(*) FROM t").at(0).at(0), std::to_string(kWriters - 6));
        EXPECT_EQ(tx.Run("SELECT COUNT(*) FROM t WHERE n % 7 = 3").at(0).at(0), "0");
    });
}

TEST(CloudSqlite, WhatWasAnsweredIsThereAfterARestart) {
    ScratchFolder scratch;
    std::string file = (scratch.path() / "cloud.sqlite").string();
    std::string token;
    {
        RunningService service(file);
        Device device{service.Client(), ""};
        auto account = device.client.Post("/v1/accounts", "{}", "application/json");
        token = Body(account)["token"];
        device.token = token;
        ASSERT_EQ(device.Put("/v1/saves/SAVE_DATA", SaveBody(0, 42, "kept"))->status, 200);
    }
    RunningService again(file);
    Device device{again.Client(), token};
    json save = Body(device.Get("/v1/saves/SAVE_DATA"));
    EXPECT_EQ(save["playedTimeMs"], 42);
    EXPECT_EQ(FromBase64(save["record"].get<std::string>()), "kept");
}

}  // namespace
}  // namespace dogbed::cloud
