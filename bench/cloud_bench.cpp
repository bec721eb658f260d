// The saves service's request path: reading a write's body, the store's read and write on SQLite (one
// writer, and many at once, whose commits the writer thread batches), and a whole GET over loopback HTTP.
#include <benchmark/benchmark.h>

#include <httplib.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <thread>

#include "cloud/CloudServer.h"
#include "cloud/Database.h"
#include "cloud/Migrations.h"
#include "cloud/Requests.h"
#include "cloud/SaveStore.h"
#include "cloud/Secrets.h"

namespace dogbed::cloud {
namespace {

// Times the saves path in separate layers: parsing a JSON body made by WriteBody, whose cover is
// null for a size of 0, then the store alone, then a GET through a running server. The store
// benchmarks share one Bed, made before and dropped after each run by the hooks, while the HTTP
// one owns its own. Store and HTTP runs first create an account and use its token for their calls.
std::string WriteBody(size_t coverBytes) {
    nlohmann::json body = {
        {"baseRevision", 7},
        {"playedTimeMs", 3600000},
        {"description", "Saved game at 03/01/2027 15:30:00"},
        {"record", ToBase64(std::string(120, '\x01'))},
        {"cover", coverBytes ? nlohmann::json(ToBase64(std::string(coverBytes, 'p'))) : nullptr}};
    return body.dump();
}

void BM_CloudParseSaveWrite(benchmark::State& state) {
    InitSecrets();
    std::string body = WriteBody(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ParseSaveWrite(body, "SAVE_DATA"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_CloudParseSaveWrite)->Arg(0)->Arg(200 * 1024);

// One service's data in a fresh SQLite file, shared by a benchmark's threads.
struct Bed {
    std::filesystem::path folder;
    std::unique_ptr<Database> db;
    std::unique_ptr<SaveStore> store;

    Bed() {
        InitSecrets();
        // The process id keeps two benchmark processes apart, but two Beds alive in one process
        // would share this folder and the second would wipe it.
        folder = std::filesystem::temp_directory_path() / ("dogbed-cloud-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        db = OpenDatabase((folder / "cloud.sqlite").string());
        MigrateSchema(*db);
        store = std::make_unique<SaveStore>(*db);
    }
    ~Bed() {
        // The store was built on the database, so it goes first, and the database is closed before
        // its files are removed.
        store.reset();
        db.reset();
        std::filesystem::remove_all(folder);
    }
};

std::unique_ptr<Bed> bed;

void SetUpBed(const benchmark::State& state) {
    // Just thread 0 makes it, so 16 threads write to one database.
    if (state.thread_index() == 0) bed = std::make_unique<Bed>();
}
void TearDownBed(const benchmark::State& state) {
    if (state.thread_index() == 0) bed.reset();
}

void BM_CloudStoreRead(benchmark::State& state) {
    NewAccount account = bed->store->CreateAccount();
    SaveWrite write;
    write.record = std::string(120, '\x01');
    (void)bed->store->WriteSave(account.token, "SAVE_DATA", write);
    for (auto _ : state) benchmark::DoNotOptimize(bed->store->ReadSave(account.token, "SAVE_DATA"));
}
BENCHMARK(BM_CloudStoreRead)->Setup(SetUpBed)->Teardown(TearDownBed)->UseRealTime();

// Each write is answered only once it is synced to disk: alone, one sync each; many at once share them.
void BM_CloudStoreWrite(benchmark::State& state) {
    // Each thread has its own account, so threads do not compete over one save's revision.
    NewAccount account = bed->store->CreateAccount();
    SaveWrite write;
    write.record = std::string(120, '\x01');
    for (auto _ : state) {
        auto outcome = bed->store->WriteSave(account.token, "SAVE_DATA", write);
        // Carries the revision just given into the next write; std::get throws if the outcome is
        // not Written.
        write.baseRevision = std::get<Written>(outcome).revision;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CloudStoreWrite)->Setup(SetUpBed)->Teardown(TearDownBed)->Threads(1)->Threads(16)->UseRealTime();

void BM_CloudHttpGet(benchmark::State& state) {
    Bed here;
    ServerOptions options;
    // Port 0 lets the system pick a free one, which Bind returns.
    options.port = 0;
    options.threads = 4;
    CloudServer server(*here.store, options);
    int port = server.Bind();
    std::thread serving([&] { server.Run(); });
    NewAccount account = here.store->CreateAccount();
    SaveWrite write;
    write.record = std::string(120, '\x01');
    (void)here.store->WriteSave(account.token, "SAVE_DATA", write);
    httplib::Client client("127.0.0.1", port);
    // Keeps one connection open across the loop, so connecting is not timed on each GET.
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    httplib::Headers auth = {{"Authorization", "Bearer " + account.token}};
    for (auto _ : state) {
        auto result = client.Get("/v1/saves/SAVE_DATA", auth);
        if (!result || result->status != 200) state.SkipWithError("the GET failed");
    }
    client.stop();
    // Run has to return before the join can, and the join must come before `server` and `here` are
    // destroyed.
    server.Stop();
    serving.join();
}
BENCHMARK(BM_CloudHttpGet)->UseRealTime();

}  // namespace
}  // namespace dogbed::cloud
