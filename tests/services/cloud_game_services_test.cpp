// The cloud client against the real saves service (the dogbed-cloud program on a free loopback port, its
// SQLite database in a temporary folder): progress carried from one phone to another by a transfer code,
// a write another device got in first, the writes kept while the service is away, the account's deletion
// from the options panel, and frames that go on while the network is slow.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>

#include "game/screens/ScreensFixture.h"
#include "game/state/KorvelSocial.h"
#include "services/Base64.h"
#include "services/CloudGameServices.h"
#include "services/CloudSessionFile.h"
#include "storage/Log.h"
#include "support/CloudServiceProcess.h"

namespace dogbed {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using testing::CloudServiceProcess;

json ReadJson(const fs::path& file) {
    std::optional<Bytes> bytes = ReadFile(file);
    return bytes ? json::parse(bytes->begin(), bytes->end(), nullptr, false) : json();
}

// Steps the engine, and the clients that are not the engine's own, until the condition holds or `seconds`
// of real time have passed (the network keeps real time, not the game's).
bool StepUntil(HeadlessBackend& backend, const std::vector<CloudGameServices*>& others,
               const std::function<bool()>& done, double seconds = 20.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        backend.Step();
        for (CloudGameServices* other : others) other->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class CloudClientTest : public testing::ScreensFixture {
  protected:
    void SetUp() override {
        if (std::string why = CloudServiceProcess::Unavailable(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(service.Start()) << "dogbed-cloud did not start";
    }

    // The game on this phone's data folder, with the cloud client as its services (signing in with the
    // transfer code when one is given), up to its start screen.
    void StartPhone(const fs::path& folder, const std::string& code = {}) {
        HeadlessOptions options = testing::OptionsWithAssets(testing::ShippedAssets(), screenSize);
        options.dataFolder = folder;
        backend.reset();
        backend = std::make_unique<HeadlessBackend>(options);
        auto client = std::make_unique<CloudGameServices>(engine(), service.url(), engine().servicesFolder());
        client->waitForAnswers = true;
        client->longestRetry = std::chrono::milliseconds(200);  // the test need not wait like a player
        if (!code.empty()) client->UseTransferCode(code);
        engine().SetGameServices(std::move(client));
        engine().Build([&] {
            scene = BuildGameplayScene(engine());
            screens = BuildScreens(engine(), scene);
        });
        Settle();
        Quiet();
    }
    CloudGameServices& cloud() { return dynamic_cast<CloudGameServices&>(engine().gameServices()); }
    KorvelSocial& social() { return *screens.social; }
    // Until nothing is under way between the game and the service.
    void Quiet(double seconds = 20.0) {
        ASSERT_TRUE(StepUntil(
            *backend, {},
            [&] {
                return cloud().requestsUnderway() == 0 && cloud().pendingAnswers() == 0 &&
                       !social().isLoading && !social().isSaving && !social().cloudSaveWaiting();
            },
            seconds));
        backend->RunFor(0.1f);
    }

    static void WriteProgressIn(const fs::path& folder, std::vector<int32_t> values) {
        fs::create_directories(folder);
        ASSERT_TRUE(Files::WriteAtomic(folder / "qmsaveP.dat", ObjectStream::WriteInt32Array(values)));
    }
    static std::optional<std::vector<int32_t>> ProgressIn(const fs::path& folder) {
        auto bytes = ReadFile(folder / "qmsaveP.dat");
        if (!bytes) return std::nullopt;
        return ObjectStream::ReadInt32Array(*bytes).get();
    }
    // The token the services folder keeps for its account, and that of a phone's data folder.
    static std::string TokenOf(const fs::path& servicesFolder) {
        json session = ReadJson(servicesFolder / "session.json");
        return session.is_object() ? session.value("/cloud/token"_json_pointer, "") : "";
    }
    static std::string TokenIn(const fs::path& dataFolder) { return TokenOf(dataFolder / "services"); }
    // The five values the service holds for the account of this token.
    std::optional<std::vector<int32_t>> ServiceRecord(const std::string& token) const {
        CloudAnswer answer = service.Ask({"GET", "/v1/saves/SAVE_DATA", token, {}});
        if (answer.status != 200) return std::nullopt;
        std::string record = json::parse(answer.body).value("record", "");
        std::optional<Bytes> bytes = DecodeBase64(record);
        if (!bytes) return std::nullopt;
        return ObjectStream::ReadInt32Array(*bytes).get();
    }

    // The per cent the service holds for the account's achievement (asked with 0, which never lowers it).
    double ServiceAchievement(const std::string& token, const std::string& id) const {
        CloudAnswer answer = service.Ask({"PUT", "/v1/achievements/" + id, token, R"({"percent": 0})"});
        return answer.status == 200 ? json::parse(answer.body).value("percent", -1.0) : -1.0;
    }
    // The achievement progress the phone keeps for the service.
    json KeptAchievements() const {
        return ReadJson(data.path() / "services/cloud-saves.json").value("achievements", json());
    }

    CloudServiceProcess service;
    TempFolder secondPhone;
};

// The first phone makes the account and saves a win; the second signs in with the transfer code (the
// program's own --cloud and --cloud-code, headless) and merges, keeping the larger of each value; its
// merge reaches the first phone at that one's next start.
TEST_F(CloudClientTest, TwoPhonesCarryTheProgressThroughTheService) {
    WriteProgressIn(data.path(), {0, 10, 12, 5, 7});
    StartPhone(data.path());
    ASSERT_TRUE(social().signedIn);
    const std::string code = cloud().cloudAccount()->transferCode;
    ASSERT_TRUE(CloudGameServices::NormalTransferCode(code)) << code;
    scene.game->SetLevelData(2, 13);
    scene.game->SaveData();
    Quiet();
    const std::string token = TokenIn(data.path());
    EXPECT_EQ(ServiceRecord(token), (std::vector<int32_t>{0, 10, 13, 5, 7}));
    backend.reset();

    WriteProgressIn(secondPhone.path(), {0, 4, 0, 20, 0});
#ifdef DOGBED_GAME_PROGRAM
    const fs::path script = secondPhone.path() / "sign-in.txt", state = secondPhone.path() / "state.json";
    ASSERT_TRUE(Files::WriteAtomic(script, "wait 3\nstate " + state.string() + "\n"));
    const std::string command = std::string(DOGBED_GAME_PROGRAM) + " --headless --data-dir " +
                                secondPhone.path().string() + " --cloud " + service.url() + " --cloud-code " +
                                code + " --script " + script.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    json dumped = ReadJson(state);
    EXPECT_EQ(dumped["cloud"],
              (json{{"url", service.url()}, {"signedIn", true}, {"transferCode", code}, {"pending", 0}}));
    EXPECT_EQ(dumped["levelData"], json::parse("[0, 10, 13, 20, 7]"));
#else
    StartPhone(secondPhone.path(), code);
    backend.reset();
#endif
    EXPECT_EQ(ProgressIn(secondPhone.path()), (std::vector<int32_t>{0, 10, 13, 20, 7}));
    EXPECT_EQ(ServiceRecord(token), (std::vector<int32_t>{0, 10, 13, 20, 7}));
    EXPECT_EQ(TokenIn(secondPhone.path()).empty(), false);

    StartPhone(data.path());
    EXPECT_EQ(scene.game->levelData, (ProgressValues{0, 10, 13, 20, 7}));
    EXPECT_EQ(ProgressIn(data.path()), (std::vector<int32_t>{0, 10, 13, 20, 7}));
}

// Two clients of one account open the same saved game; the second writes first, so the first one's write
// is refused as out of date (409). A write that can join its bytes with the stored ones sends the two
// joined; otherwise the copy played longer wins, on the service and on the first phone.
TEST_F(CloudClientTest, AWriteAnotherPhoneGotInFirstIsSettledByTheLongerPlayedTime) {
    const std::vector<int32_t> ours{0, 10, 40, 0, 0}, other{0, 10, 3, 9, 0}, joined{0, 10, 40, 9, 0};
    struct Case {
        const char* what;
        int64_t otherPlayedMs;
        bool joins;  // the commit joins its bytes with the stored ones, as the game's do
        std::vector<int32_t> kept;
    };
    for (const Case& c : {Case{"this phone played longer", 1000, false, ours},
                          Case{"the other phone played longer", 900000, false, other},
                          Case{"the two are joined", 900000, true, joined}}) {
        SCOPED_TRACE(c.what);
        TempFolder mine, theirs;
        backend = std::make_unique<HeadlessBackend>();
        CloudGameServices a(engine(), service.url(), mine.path()), b(engine(), service.url(), theirs.path());
        a.waitForAnswers = b.waitForAnswers = true;
        auto step = [&](const std::function<bool()>& done) { return StepUntil(*backend, {&a, &b}, done); };
        std::optional<SignInStatus> signedA, signedB;
        a.SignIn(this, [&](SignInStatus s) { signedA = s; });
        ASSERT_TRUE(step([&] { return signedA.has_value(); }));
        ASSERT_EQ(*signedA, SignInStatus::Success);
        ASSERT_TRUE(b.UseTransferCode(a.cloudAccount()->transferCode));
        b.SignIn(this, [&](SignInStatus s) { signedB = s; });
        ASSERT_TRUE(step([&] { return signedB.has_value(); }));
        ASSERT_EQ(*signedB, SignInStatus::Success);

        auto open = [&](CloudGameServices& client) {
            std::optional<SavedGame> opened;
            client.OpenSavedGame(this, "SAVE_DATA", SavedGameSource::CacheOrNetwork,
                                 SavedGameConflict::LongestPlayedTime,
                                 [&](SavedGameStatus status, const SavedGame& game) {
                                     EXPECT_EQ(status, SavedGameStatus::Success);
                                     opened = game;
                                 });
            EXPECT_TRUE(step([&] { return opened.has_value(); }));
            return opened.value_or(SavedGame{});
        };
        auto commit = [&](CloudGameServices& client, const SavedGame& game,
                          const std::vector<int32_t>& values, int64_t played, bool joins) {
            std::optional<SavedGameStatus> written;
            SavedGameUpdate update;
            update.playedTimeMs = played;
            update.description = "Saved game at noon";
            const Bytes record = ObjectStream::WriteInt32Array(values);
            if (joins)
                update.mergeWithStored = [values](const Bytes& stored) -> std::optional<Bytes> {
                    auto theirs = ObjectStream::ReadInt32Array(stored);
                    if (!theirs || theirs->size() != values.size()) return std::nullopt;
                    std::vector<int32_t> larger = values;
                    for (size_t i = 0; i < larger.size(); ++i) larger[i] = std::max(larger[i], (*theirs)[i]);
                    return ObjectStream::WriteInt32Array(larger);
                };
            client.CommitUpdate(this, game, update, record,
                                [&](SavedGameStatus status, const SavedGame&) { written = status; });
            EXPECT_TRUE(step([&] { return written.has_value(); }));
            return written.value_or(SavedGameStatus::InternalError);
        };
        SavedGame mineOpened = open(a), theirsOpened = open(b);
        EXPECT_EQ(commit(b, theirsOpened, other, c.otherPlayedMs, false), SavedGameStatus::Success);
        EXPECT_EQ(commit(a, mineOpened, ours, 60000, c.joins),
                  c.kept == other ? SavedGameStatus::InternalError : SavedGameStatus::Success);
        EXPECT_EQ(a.pendingWrites(), 0);
        EXPECT_EQ(ServiceRecord(TokenOf(mine.path())), c.kept);
        // The phone's own copy is the one kept too, so its next opening reads what the service holds.
        EXPECT_EQ(ReadFile(mine.path() / "device/SAVE_DATA.dat"), ObjectStream::WriteInt32Array(c.kept));
        backend.reset();
    }
}

// With the service stopped, a save's write fails ("Cloud save failed") and is kept; once the service
// answers again the client sends it and the player hears "Saved to the cloud". A write still kept when the
// game ends goes at the next start.
TEST_F(CloudClientTest, AWriteTheServiceCouldNotTakeIsKeptAndSentWhenItAnswers) {
    StartPhone(data.path());
    const std::string token = TokenIn(data.path());
    service.Stop();
    LogCapture log;
    scene.game->AddCoins(1);
    Quiet();
    EXPECT_EQ(log.Count(std::string("notice: ") + GameNotices::kCloudSaveFailed), 1u);
    EXPECT_EQ(log.Count("SAVE_DATA did not reach the service; the write is kept on this device and will be "
                        "sent again"),
              1u);
    EXPECT_FALSE(log.Contains("cannot write saved game"));
    EXPECT_EQ(cloud().pendingWrites(), 1);
    EXPECT_EQ(ReadJson(data.path() / "services/cloud-saves.json")["saves"]["SAVE_DATA"]["pending"], true);

    ASSERT_TRUE(service.Start());
    ASSERT_TRUE(StepUntil(*backend, {}, [&] { return cloud().pendingWrites() == 0; }));
    EXPECT_EQ(ServiceRecord(token), (std::vector<int32_t>{0, 11, 0, 0, 0}));
    Quiet();
    EXPECT_EQ(log.Count(std::string("notice: ") + GameNotices::kCloudSaved), 1u);
    EXPECT_TRUE(social().lastCloudSave().has_value());

    service.Stop();
    scene.game->AddCoins(1);
    Quiet();
    EXPECT_EQ(cloud().pendingWrites(), 1);
    backend.reset();
    ASSERT_TRUE(service.Start());
    StartPhone(data.path());
    ASSERT_TRUE(StepUntil(*backend, {}, [&] { return cloud().pendingWrites() == 0; }));
    EXPECT_EQ(ServiceRecord(token), (std::vector<int32_t>{0, 12, 0, 0, 0}));
}

// Achievement progress reported while the service is away is kept on the phone, the most reported of each
// (progress never goes back), and reaches the service when it answers: at the next start, and in the same
// run.
TEST_F(CloudClientTest, AchievementProgressTheServiceCouldNotTakeIsKeptAndSentWhenItAnswers) {
    StartPhone(data.path());
    const std::string token = TokenIn(data.path());
    const std::string unlocked = social().achievementId;
    ASSERT_FALSE(unlocked.empty());
    service.Stop();
    LogCapture log;
    std::vector<bool> told;
    auto report = [&](const std::string& id, double percent) {
        cloud().ReportProgress(this, id, percent, [&](bool reported) { told.push_back(reported); });
    };
    social().UnlockAchievement();
    report("HALF_WAY", 60.0);
    report("HALF_WAY", 30.0);
    Quiet();
    EXPECT_EQ(told, (std::vector<bool>{false, false}));
    EXPECT_TRUE(log.Contains("achievement " + unlocked + " did not reach the service"));
    EXPECT_EQ(KeptAchievements(), (json{{unlocked, 100.0}, {"HALF_WAY", 60.0}}));

    backend.reset();
    ASSERT_TRUE(service.Start());
    StartPhone(data.path());
    ASSERT_TRUE(StepUntil(*backend, {}, [&] { return KeptAchievements() == json::object(); }));
    EXPECT_EQ(ServiceAchievement(token, unlocked), 100.0);
    EXPECT_EQ(ServiceAchievement(token, "HALF_WAY"), 60.0);

    service.Stop();
    told.clear();
    report("LATER", 20.0);
    Quiet();
    EXPECT_EQ(KeptAchievements(), (json{{"LATER", 20.0}}));
    ASSERT_TRUE(service.Start());
    ASSERT_TRUE(StepUntil(*backend, {}, [&] { return KeptAchievements() == json::object(); }));
    EXPECT_EQ(ServiceAchievement(token, "LATER"), 20.0);
    report("LATER", 50.0);
    Quiet();
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    EXPECT_EQ(ServiceAchievement(token, "LATER"), 50.0);
}

// Two games on one data folder (the window and a headless run) keep one cloud-saves.json: a write or report
// either kept while the service was away survives the other's later writes of the file, and goes at the
// next start.
TEST_F(CloudClientTest, TwoGamesOnOneFolderKeepWhatTheOtherKeptForTheService) {
    backend = std::make_unique<HeadlessBackend>();
    TempFolder folder;
    std::vector<std::unique_ptr<CloudGameServices>> games;
    auto start = [&] {
        games.push_back(std::make_unique<CloudGameServices>(engine(), service.url(), folder.path()));
        CloudGameServices& game = *games.back();
        game.waitForAnswers = true;
        game.longestRetry = std::chrono::milliseconds(200);
        std::optional<SignInStatus> signedIn;
        game.SignIn(this, [&](SignInStatus s) { signedIn = s; });
        EXPECT_TRUE(StepUntil(*backend, {&game}, [&] { return signedIn.has_value(); }));
        EXPECT_EQ(signedIn, SignInStatus::Success);
        return &game;
    };
    auto step = [&](const std::function<bool()>& done) {
        std::vector<CloudGameServices*> all;
        for (auto& game : games) all.push_back(game.get());
        return StepUntil(*backend, all, done);
    };
    auto save = [&](CloudGameServices& game, const std::vector<int32_t>& values) {
        std::optional<SavedGame> opened;
        game.OpenSavedGame(this, "SAVE_DATA", SavedGameSource::CacheOrNetwork,
                           SavedGameConflict::LongestPlayedTime,
                           [&](SavedGameStatus, const SavedGame& g) { opened = g; });
        EXPECT_TRUE(step([&] { return opened.has_value(); }));
        std::optional<SavedGameStatus> written;
        game.CommitUpdate(this, *opened, SavedGameUpdate{1000, "Saved game at noon", std::nullopt, {}},
                          ObjectStream::WriteInt32Array(values),
                          [&](SavedGameStatus status, const SavedGame&) { written = status; });
        EXPECT_TRUE(step([&] { return written.has_value(); }));
        EXPECT_EQ(written, SavedGameStatus::InternalError) << "kept, not taken";
    };
    auto kept = [&] { return ReadJson(folder.path() / "cloud-saves.json"); };
    CloudGameServices* window = start();
    CloudGameServices* headless = start();  // the account the window made, kept in the folder
    const std::string token = TokenOf(folder.path());
    service.Stop();

    save(*window, {0, 10, 21, 0, 0});
    std::optional<bool> reported;
    headless->ReportProgress(this, "ACH", 100.0, [&](bool r) { reported = r; });
    ASSERT_TRUE(step([&] { return reported.has_value(); }));
    EXPECT_EQ(kept()["saves"]["SAVE_DATA"]["pending"], true) << "the window's write, after the report";
    save(*window, {0, 10, 22, 0, 0});
    EXPECT_EQ(kept()["achievements"], (json{{"ACH", 100.0}})) << "the report, after the window's write";

    games.clear();
    ASSERT_TRUE(service.Start());
    CloudGameServices* next = start();
    ASSERT_TRUE(step([&] { return next->pendingWrites() == 0 && kept()["achievements"] == json::object(); }));
    EXPECT_EQ(ServiceRecord(token), (std::vector<int32_t>{0, 10, 22, 0, 0}));
    EXPECT_EQ(ServiceAchievement(token, "ACH"), 100.0);
}

// Games on one data folder at the same moment, each in its own process, each keeping reports for a service
// that does not answer: every report of every game is in the file once they are done.
TEST(CloudClientProcesses, GamesWritingOneFolderAtOnceKeepEveryReport) {
    if (std::string why = CloudServiceProcess::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    TempFolder folder;
    const std::string url = "http://127.0.0.1:" + std::to_string(testing::FreeLoopbackPort());
    ASSERT_TRUE(
        CloudSessionFile(folder.path()).KeepAccount({url, "account", "token", "ABCD-EFGH-JKLM-NPQR"}));
    constexpr int kGames = 4, kReports = 25;
    std::vector<pid_t> games;
    for (int game = 0; game < kGames; ++game) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid > 0) {
            games.push_back(pid);
            continue;
        }
        HeadlessBackend backend;
        CloudGameServices client(backend.engine(), url, folder.path());
        client.SignIn(nullptr, {});
        for (int i = 0; i < kReports; ++i) {
            client.ReportProgress(nullptr, "G" + std::to_string(game) + "_" + std::to_string(i), 50.0, {});
            backend.Step();
            client.Poll();
        }
        ::_exit(client.IsSignedIn() ? 0 : 1);
    }
    for (pid_t pid : games) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(ReadJson(folder.path() / "cloud-saves.json")["achievements"].size(), size_t{kGames * kReports});
}

// A sign-in link opened while the service is away fails once, and is not tried again every frame; the
// player's own press of the cloud button tries it again once the service is back.
TEST_F(CloudClientTest, ATransferCodeTheServiceNeverSawIsTriedAgainWhenThePlayerAsks) {
    CloudAnswer made = service.Ask({"POST", "/v1/accounts", {}, "{}"});
    ASSERT_EQ(made.status, 201) << made.body;
    const std::string code = json::parse(made.body).value("transferCode", "");
    service.Stop();
    LogCapture log;
    StartPhone(data.path(), code);
    backend->RunFor(2.0f);
    EXPECT_FALSE(social().signedIn);
    EXPECT_EQ(log.Count("cannot sign in with the transfer code"), 1u);

    ASSERT_TRUE(service.Start());
    ui().ButtonCloud();
    Quiet();
    EXPECT_TRUE(social().signedIn);
    EXPECT_EQ(cloud().cloudAccount()->transferCode, code);
}

// The options panel shows the transfer code and its QR code; "Delete account", pressed twice, deletes the
// account on the service for good and the phone forgets it.
TEST_F(CloudClientTest, TheOptionsPanelShowsTheTransferCodeAndDeletesTheAccount) {
    StartPhone(data.path());
    const std::string token = TokenIn(data.path());
    const std::string code = cloud().cloudAccount()->transferCode;
    EnterLevel(2, 0);
    ui().ButtonOpenOptions();
    backend->Step();
    EXPECT_EQ(TextOf("txtTransferCode"), "Transfer code " + code);
    GameObject* qr = Find("cloudQr");
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->GetComponent<Image>()->sprite, CloudGameServices::kQrArt);
    EXPECT_TRUE(engine().art().Has(CloudGameServices::kQrArt));
    EXPECT_FALSE(Shown("ButtonDeleteAccount"));

    ASSERT_TRUE(Tap("ButtonCloud"));
    EXPECT_EQ(CloudLabel(), "Sign out");
    ASSERT_TRUE(Tap("ButtonDeleteAccount"));
    EXPECT_TRUE(social().signedIn);
    EXPECT_EQ(TextOf("txtTransferCode"), "Press again: the cloud saves go for good");
    ASSERT_TRUE(Tap("ButtonDeleteAccount"));
    Quiet();
    EXPECT_FALSE(social().signedIn);
    EXPECT_FALSE(Shown("cloudAccount"));
    EXPECT_EQ(CloudLabel(), "Cloud save");
    EXPECT_EQ(ReadJson(data.path() / "services/session.json"), (json{{"signedIn", false}}));
    EXPECT_EQ(service.Ask({"GET", "/v1/saves/SAVE_DATA", token, {}}).status, 401);
    EXPECT_EQ(service.Ask({"POST", "/v1/sessions", {}, json{{"transferCode", code}}.dump()}).status, 401);
}

// A service that takes the connection and never answers holds up no frame: the game steps on with the
// sign-in under way, and hears it failed once the connection goes.
TEST(CloudClientFrames, FramesGoOnWhileTheServiceIsSlowToAnswer) {
    if (std::string why = CloudServiceProcess::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    HeadlessBackend backend;
    TempFolder folder;
    CloudGameServices client(backend.engine(), url, folder.path());
    std::optional<SignInStatus> signedIn;
    client.SignIn(&backend, [&](SignInStatus s) { signedIn = s; });
    for (int frame = 0; frame < 30; ++frame) {
        backend.Step();
        client.Poll();
    }
    EXPECT_FALSE(signedIn.has_value());
    EXPECT_EQ(client.requestsUnderway(), 1u);
    ::close(listener);
    ASSERT_TRUE(StepUntil(backend, {&client}, [&] { return signedIn.has_value(); }));
    EXPECT_EQ(*signedIn, SignInStatus::Failed);
    EXPECT_FALSE(client.IsSignedIn());
}

}  // namespace
}  // namespace dogbed
