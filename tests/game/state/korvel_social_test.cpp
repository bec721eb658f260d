// KorvelSocial in the whole game scene, headless, through the simulated services and their folder: the
// sign-in at start-up and its refusal, the merge of the cloud record, the writes that follow the local
// saves, the achievement, the cover picture, the breadcrumbs and the state dump.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <sstream>

#include "backends/headless/ScriptRunner.h"
#include "engine/UISystem.h"
#include "game/screens/ScreensFixture.h"
#include "game/state/KorvelSocial.h"
#include "game/state/StreakFile.h"
#include "scenes/SceneValues.h"
#include "services/SimulatedGameServices.h"
#include "storage/Log.h"
#include "support/TestFiles.h"

namespace dogbed {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class KorvelSocialTest : public testing::ScreensFixture {
  protected:
    fs::path Services() const { return data.path() / "services"; }
    void WriteAccount(const std::string& signIn, float delay = 0.0f) {
        fs::create_directories(Services());
        ASSERT_TRUE(Files::WriteAtomic(Services() / "account.json",
                                       json{{"signIn", signIn}, {"delaySeconds", delay}}.dump()));
    }
    void WriteCloud(const Bytes& record, int64_t playedMs = 1000) {
        fs::create_directories(Services() / "cloud");
        ASSERT_TRUE(Files::WriteAtomic(Services() / "cloud/SAVE_DATA.dat", record));
        ASSERT_TRUE(Files::WriteAtomic(
            Services() / "cloud/SAVE_DATA.json",
            json{{"playedTimeMs", playedMs}, {"description", "x"}, {"cover", nullptr}}.dump()));
    }
    std::optional<std::vector<int32_t>> CloudRecord() const {
        auto bytes = ReadFile(Services() / "cloud/SAVE_DATA.dat");
        if (!bytes) return std::nullopt;
        return ObjectStream::ReadInt32Array(*bytes).get();
    }
    json CloudMetadata() const {
        auto bytes = ReadFile(Services() / "cloud/SAVE_DATA.json");
        return bytes ? json::parse(bytes->begin(), bytes->end()) : json();
    }
    KorvelSocial& social() { return *screens.social; }
    // The breadcrumbs so far, in order.
    std::vector<std::string> Breadcrumbs() const {
        std::vector<std::string> crumbs;
        std::istringstream in(screens.ui->debugTextContent());
        std::string crumb;
        while (std::getline(in, crumb, '-'))
            if (!crumb.empty()) crumbs.push_back(crumb);
        return crumbs;
    }
    // Runs until no read or write is under way or waiting.
    void Quiet(float seconds = 10.0f) {
        ASSERT_TRUE(backend->RunUntil(
            [&] {
                auto& services = dynamic_cast<SimulatedGameServices&>(engine().gameServices());
                return services.pendingAnswers() == 0 && !social().isLoading && !social().isSaving &&
                       !social().cloudSaveWaiting();
            },
            seconds));
        backend->RunFor(0.1f);
    }
    // The start-up: the scene, its sign-in and the cloud read, until all is quiet.
    void StartAndSync() {
        Start();
        Quiet();
    }
    // A player whose cloud record has won more hard levels (20) than the phone's (12) goes to the hard
    // levels before the cloud read, a second behind, arrives.
    void GoToTheHardLevelsBeforeASlowCloudRead() {
        WriteProgress({0, 10, 12, 5, 7});
        WriteAccount("success", 1.0f);
        WriteCloud(ObjectStream::WriteInt32Array(std::vector<int32_t>{0, 10, 20, 5, 7}));
        Start();
        ui().ButtonStart();
        Settle();
        ui().ButtonModeSelect(2);
        Settle();
    }
};

std::vector<std::string> ReadCrumbs() {
    return {"SS5",
            "OpenSaveGame",
            "SS6",
            "SS7",
            "SS8",
            "SaveGameOpenSuccess",
            "StartLoadGameData",
            "LoadGameData",
            "OnSavedDataReadStart"};
}

TEST_F(KorvelSocialTest, FirstSignInMergesTheCloudRecordAndWritesTheMergeBack) {
    WriteProgress({0, 10, 12, 5, 7});
    WriteAccount("success");
    WriteCloud(ObjectStream::WriteInt32Array(std::vector<int32_t>{0, 4, 20, 3, 0}));
    StartAndSync();
    EXPECT_EQ(scene.game->levelData, (ProgressValues{0, 10, 20, 5, 7}));
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 10, 20, 5, 7}));
    EXPECT_EQ(prefs().GetInt("ALLOWGPS"), 1);
    std::vector<std::string> expected = {"Allow GPS 1b", "Sign In True", "Signed In"};
    for (const std::string& crumb : ReadCrumbs()) expected.push_back(crumb);
    for (const char* crumb :
         {"OnSavedDataReadStart2", "OnSavedDataReadStart3", "OnSavedDataReadStart4", "OnSavedDataReadStart5",
          "OnSavedDataReadStart5", "OnSavedDataReadStart5", "OnSavedDataReadStart5", "OnSavedDataReadStart6"})
        expected.push_back(crumb);
    // Then the merged progress, saved locally, goes to the cloud.
    for (const char* crumb :
         {"SS1", "SS2", "SS3", "SS4", "SS5", "OpenSaveGame", "SS6", "SS7", "SS8", "SaveGameOpenSuccess",
          "SS9", "StartSaveGameData", "SvaeGame1", "SvaeGame3", "SvaeGame4", "SvaeGame5"})
        expected.push_back(crumb);
    EXPECT_EQ(Breadcrumbs(), expected);
    EXPECT_EQ(CloudRecord(), (std::vector<int32_t>{0, 10, 20, 5, 7}));
    EXPECT_TRUE(Shown("panelStart"));
}

TEST_F(KorvelSocialTest, ACancelledSignInIsNeverAskedAgainUntilThePlayerPressesTheCloudButton) {
    WriteProgress({0, 3, 12, 0, 7});
    WriteAccount("cancel");
    StartAndSync();
    EXPECT_EQ(prefs().GetInt("ALLOWGPS"), 0);
    EXPECT_EQ(Breadcrumbs(), (std::vector<std::string>{"Allow GPS 1b", "Sign In Cancel", "StartedLocal4"}));
    EXPECT_EQ(scene.game->levelData, (ProgressValues{0, 3, 12, 0, 7}));
    EXPECT_TRUE(Shown("panelStart"));

    // The next start does not ask; the account would let it succeed.
    WriteAccount("success");
    StartAndSync();
    EXPECT_EQ(Breadcrumbs(), (std::vector<std::string>{"Allow GPS ", "StartedLocal9"}));
    EXPECT_FALSE(social().signedIn);
    EXPECT_FALSE(engine().gameServices().IsSignedIn());

    // The options panel's cloud button asks on the player's behalf.
    EnterLevel(2, 0);
    ui().ButtonOpenOptions();
    backend->Step();
    EXPECT_EQ(CloudLabel(), "Cloud save");
    ASSERT_TRUE(Tap("ButtonCloud"));
    Quiet();
    EXPECT_TRUE(social().signedIn);
    EXPECT_EQ(prefs().GetInt("ALLOWGPS"), 1);
    EXPECT_EQ(CloudLabel(), "Signed in");
    EXPECT_TRUE(Shown("panelOptions")) << "the player stays where they were";
    EXPECT_TRUE(Shown("panelGame"));
}

// Signed in, the cloud button says when progress last reached the cloud; pressed, it offers to sign out, and
// a second press signs out: no sign-in is tried again, the device forgets the account, and the button signs
// in as before. A write that works is "just now".
TEST_F(KorvelSocialTest, TheCloudButtonTellsWhenProgressLastReachedTheCloudAndASecondPressSignsOut) {
    WriteProgress({0, 10, 3, 0, 0});
    WriteAccount("success");
    StartAndSync();
    ASSERT_TRUE(social().signedIn);
    using namespace std::chrono;
    const auto then = system_clock::now() - seconds(125);
    prefs().SetString(KorvelSocial::kCloudSavedKey,
                      std::to_string(duration_cast<milliseconds>(then.time_since_epoch()).count()));
    EnterLevel(2, 0);
    ui().ButtonOpenOptions();
    backend->Step();
    EXPECT_EQ(CloudLabel(), "Signed in");
    EXPECT_EQ(TextOf("txtCloudStatus"), "Saved to the cloud 2 min ago");

    ASSERT_TRUE(Tap("ButtonCloud"));
    EXPECT_EQ(CloudLabel(), "Sign out");
    EXPECT_TRUE(social().signedIn) << "the first press only offers it";
    ASSERT_TRUE(Tap("ButtonCloud"));
    EXPECT_FALSE(social().signedIn);
    EXPECT_FALSE(engine().gameServices().IsSignedIn());
    EXPECT_EQ(prefs().GetInt("ALLOWGPS"), 0);
    const auto session = ReadFile(Services() / "session.json");
    ASSERT_TRUE(session);
    EXPECT_EQ(json::parse(session->begin(), session->end()), (json{{"signedIn", false}}));
    EXPECT_EQ(CloudLabel(), "Cloud save");
    EXPECT_EQ(TextOf("txtCloudStatus"), "Not signed in");
    scene.game->AddCoins(1);  // signed out, a save reaches nothing
    Quiet();
    EXPECT_FALSE(social().isSaving);

    ASSERT_TRUE(Tap("ButtonCloud"));  // signs in as before
    Quiet();
    EXPECT_TRUE(social().signedIn);
    EXPECT_EQ(CloudLabel(), "Signed in");
    EXPECT_EQ(TextOf("txtCloudStatus"), "Not saved to the cloud yet");
    scene.game->AddCoins(1);
    Quiet();
    EXPECT_EQ(CloudRecord(), (std::vector<int32_t>{0, 12, 3, 0, 0}));
    EXPECT_EQ(TextOf("txtCloudStatus"), "Saved to the cloud just now");
}

// A win that could not be saved is only in memory; a sign-in that ends in the local chain (here the cloud
// button, cancelled) keeps it, and saves it once the folder takes saves again.
TEST_F(KorvelSocialTest, ALateSignInAnswerKeepsAWinThatIsOnlyInMemory) {
    WriteProgress({0, 10, 0, 0, 0});
    WriteAccount("cancel");
    StartAndSync();
    auto full = std::make_optional<FullDisk>(std::vector<std::string>{"qmsaveP.dat"});
    scene.game->SetLevel(0, 2);
    scene.game->WinLevel();
    ASSERT_EQ(StoredProgress(), (std::vector<int32_t>{0, 10, 0, 0, 0}));
    social().SignInAsked();
    Quiet();
    EXPECT_EQ(Breadcrumbs().back(), "StartedLocal4");
    EXPECT_EQ(scene.game->levelData, (ProgressValues{0, 10, 1, 0, 0}));
    full.reset();
    social().SignInAsked();
    Quiet();
    EXPECT_EQ(scene.game->levelData, (ProgressValues{0, 10, 1, 0, 0}));
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 10, 1, 0, 0}));
}

TEST_F(KorvelSocialTest, TheKeyboardFocusShowsOverTheSignInPanelAndAnswersIt) {
    WriteAccount("success");
    Build();
    dynamic_cast<SimulatedGameServices&>(engine().gameServices()).settings.promptOnScreen = true;
    backend->RunFor(1.0f);
    ASSERT_TRUE(Shown("SignInPanel"));
    input().KeyDown("Tab");
    backend->RunFor(0.1f);
    const std::vector<UIElement> drawn = UISystem::DrawList(engine());
    auto drawnAt = [&](const std::string& name) {
        auto at = std::find_if(drawn.begin(), drawn.end(),
                               [&](const UIElement& e) { return e.object->name == name; });
        return at == drawn.end() ? -1 : static_cast<int>(at - drawn.begin());
    };
    ASSERT_GE(drawnAt("signInCard"), 0);
    EXPECT_GT(drawnAt("focusRingOuter"), drawnAt("ButtonSignInCancel")) << "the ring lies under the panel";
    input().KeyDown("Return");  // the focus is on Cancel, first in reading order
    Quiet();
    EXPECT_FALSE(Shown("SignInPanel"));
    EXPECT_FALSE(social().signedIn);
}

TEST_F(KorvelSocialTest, InTheWindowThePlayerAnswersThePanelAndTheBackKeyCancelsIt) {
    WriteAccount("success");
    for (const char* answer : {"ButtonSignIn", "Escape"}) {
        Build();
        dynamic_cast<SimulatedGameServices&>(engine().gameServices()).settings.promptOnScreen = true;
        backend->RunFor(1.0f);
        ASSERT_TRUE(Shown("SignInPanel")) << answer;
        EXPECT_TRUE(Shown("panelStart"));
        if (std::string(answer) == "Escape")
            input().KeyDown("Escape");
        else
            ASSERT_TRUE(Tap(answer));
        Quiet();
        EXPECT_FALSE(Shown("SignInPanel")) << answer;
        EXPECT_FALSE(engine().quitRequested()) << "the back key was the dialog's, not the start screen's";
        EXPECT_EQ(social().signedIn, std::string(answer) == "ButtonSignIn");
        // The device keeps the account the player signed in with; without it the next run asks again.
        const std::filesystem::path session =
            dynamic_cast<SimulatedGameServices&>(engine().gameServices()).folder() / "session.json";
        EXPECT_EQ(std::filesystem::exists(session), std::string(answer) == "ButtonSignIn");
        std::filesystem::remove(session);
    }
    EXPECT_EQ(prefs().GetInt("ALLOWGPS"), 0);
    EXPECT_EQ(Breadcrumbs(), (std::vector<std::string>{"Allow GPS ", "Sign In Cancel", "StartedLocal4"}));
}

TEST_F(KorvelSocialTest, RecordsOfAnyLengthMergeFromElementOneAndNeverPastTheLevels) {
    struct Case {
        const char* what;
        Bytes record;
        ProgressValues after;
        size_t merged;
        const char* last;
    };
    const ProgressValues local{0, 10, 12, 5, 7};
    for (const Case& c : {
             Case{"three elements",
                  ObjectStream::WriteInt32Array(std::vector<int32_t>{9, 30, 20}),
                  {0, 30, 20, 5, 7},
                  2,
                  "OnSavedDataReadStart6"},
             Case{"seven elements",
                  ObjectStream::WriteInt32Array(std::vector<int32_t>{9, 11, 13, 6, 8, 99, 99}),
                  {0, 11, 13, 6, 8},
                  6,
                  "OnSavedDataReadStart6"},
             Case{"beyond the levels",
                  ObjectStream::WriteInt32Array(std::vector<int32_t>{0, 10, 500, -3, 300}),
                  {0, 10, 300, 5, 300},
                  4,
                  "OnSavedDataReadStart6"},
             Case{"not an integer array", ObjectStream::WriteGridList({std::string("4,4")}), local, 0,
                  "StartedLocal5"},
             Case{"garbage", Bytes{1, 2, 3}, local, 0, "StartedLocal5"},
         }) {
        fs::remove_all(data.path());
        fs::create_directories(data.path());
        WriteProgress({local.begin(), local.end()});
        WriteAccount("success");
        WriteCloud(c.record);
        StartAndSync();
        EXPECT_EQ(scene.game->levelData, c.after) << c.what;
        EXPECT_EQ(StoredProgress(), std::vector<int32_t>(c.after.begin(), c.after.end())) << c.what;
        auto crumbs = Breadcrumbs();
        EXPECT_EQ(std::count(crumbs.begin(), crumbs.end(), "OnSavedDataReadStart5"), c.merged) << c.what;
        EXPECT_NE(std::find(crumbs.begin(), crumbs.end(), c.last), crumbs.end()) << c.what;
        // The start screen is uncovered either way, and nothing waits for ever.
        EXPECT_TRUE(Shown("panelStart")) << c.what;
        EXPECT_FALSE(Shown("panelFade")) << c.what;
        EXPECT_FALSE(social().isLoading) << c.what;
    }
}

TEST_F(KorvelSocialTest, AnEmptySavedGameRunsTheLocalChain) {
    WriteProgress({0, 3, 1, 0, 0});
    WriteAccount("success");
    Start();
    ASSERT_TRUE(backend->RunUntil(
        [&] { return !Breadcrumbs().empty() && Breadcrumbs().back() == "StartedLocal1"; }, 5.0f));
    auto crumbs = Breadcrumbs();
    std::vector<std::string> tail(crumbs.end() - 3, crumbs.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"OnSavedDataReadStart", "OnSavedDataReadStart2", "StartedLocal1"}));
    EXPECT_EQ(scene.game->levelData, (ProgressValues{0, 3, 1, 0, 0}));
    EXPECT_FALSE(CloudRecord()) << "nothing changed, so nothing is written";
}

TEST_F(KorvelSocialTest, SignedOutSavesAndAchievementsReachNothing) {
    WriteAccount("fail");
    StartAndSync();
    EXPECT_EQ(Breadcrumbs(), (std::vector<std::string>{"Allow GPS 1b", "StartedLocal4"}));
    EXPECT_EQ(prefs().GetInt("ALLOWGPS"), 1) << "only a refusal stops later attempts";
    LogCapture log;
    social().UnlockAchievement();
    social().StartSave(0, 1, 2, 3, 4);
    scene.game->AddCoins(1);
    backend->RunFor(1.0f);
    EXPECT_TRUE(log.Contains("Achieve"));
    auto crumbs = Breadcrumbs();
    EXPECT_EQ(crumbs.back(), "SS1");
    EXPECT_EQ(std::count(crumbs.begin(), crumbs.end(), std::string("SS1")), 1);
    EXPECT_FALSE(fs::exists(Services() / "achievements.json"));
    EXPECT_FALSE(fs::exists(Services() / "cloud"));
}

TEST_F(KorvelSocialTest, AWinReachesTheCloudWithItsMetadataAndCover) {
    WriteProgress({0, 10, 4, 0, 0});
    WriteAccount("success");
    StartAndSync();
    // A screen whose bottom 700 rows are red: the cover is that strip.
    engine().SetScreenCapture([] {
        Picture screen = Picture::Blank(1080, 1920);
        for (size_t i = 0; i < screen.rgba.size(); i += 4) {
            bool bottom = i / 4 / 1080 >= 1920 - 700;
            screen.rgba[i] = bottom ? 255 : 0;
            screen.rgba[i + 2] = bottom ? 0 : 255;
            screen.rgba[i + 3] = 255;
        }
        return screen;
    });
    scene.game->SetLevel(4, 2);
    scene.game->WinLevel();
    Quiet();
    EXPECT_EQ(CloudRecord(), (std::vector<int32_t>{0, 10, 5, 0, 0}));
    json metadata = CloudMetadata();
    EXPECT_GE(metadata["playedTimeMs"].get<int64_t>(), 0);
    EXPECT_TRUE(metadata["description"].get<std::string>().starts_with("Saved game at "));
    EXPECT_EQ(metadata["cover"], "SAVE_DATA.png");
    auto cover = ReadFile(Services() / "cloud/SAVE_DATA.png");
    ASSERT_TRUE(cover);
    EXPECT_EQ(Bytes(cover->begin(), cover->begin() + 4), (Bytes{0x89, 'P', 'N', 'G'}));
    const Picture& image = social().savedImage;
    ASSERT_EQ(image.width, 1024);
    ASSERT_EQ(image.height, 700);
    EXPECT_EQ(image.rgba[0], 255);
    EXPECT_EQ(image.rgba[image.rgba.size() - 4], 255);
    EXPECT_EQ(ReadFile(Services() / "device/SAVE_DATA.dat"), ReadFile(Services() / "cloud/SAVE_DATA.dat"));
    auto crumbs = Breadcrumbs();
    EXPECT_NE(std::find(crumbs.begin(), crumbs.end(), "SvaeGame2"), crumbs.end());
}

TEST_F(KorvelSocialTest, OneWriteRunsAtATimeAndTheNewestWaitingRecordWins) {
    WriteProgress({0, 10, 0, 0, 0});
    WriteAccount("success", 0.5f);
    StartAndSync();
    auto before = Breadcrumbs();
    auto commitsBefore = std::count(before.begin(), before.end(), std::string("SvaeGame1"));
    scene.game->AddCoins(1);
    backend->Step();
    EXPECT_TRUE(social().isSaving);
    scene.game->AddCoins(1);
    scene.game->AddCoins(1);
    Quiet();
    auto crumbs = Breadcrumbs();
    EXPECT_EQ(std::count(crumbs.begin(), crumbs.end(), std::string("SvaeGame1")), commitsBefore + 2);
    EXPECT_EQ(CloudRecord(), (std::vector<int32_t>{0, 13, 0, 0, 0}));
}

// A journal in the cloud copy's place that cannot be carried out, and a played time at the end of its range,
// are set aside or taken as damage: the very next write reaches the cloud.
TEST_F(KorvelSocialTest, AnUnfinishableJournalOrAHugePlayedTimeNeverTurnsTheCloudSaveOff) {
    const fs::path cloud = Services() / "cloud";
    const std::string temp = "SAVE_DATA.dat.tmp." + std::to_string(getpid()) + ".1";
    auto journal = [&](const std::string& lines) {
        ASSERT_TRUE(Files::WriteAtomic(cloud / "SAVE_DATA.journal", "dogbed unit write 1\n" + lines));
    };
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool beforeSignIn = false;
    } cases[] = {
        {"a removal of a 300-letter name", [&] { journal("remove " + std::string(300, 'x') + "\n"); }},
        {"a journal over 64 KiB", [&] { journal(std::string(70 << 10, '#')); }},
        {"a removal of a folder",
         [&] {
             fs::create_directories(cloud / "SAVE_DATA.png/in-use");
             journal("remove SAVE_DATA.png\n");
         }},
        {"a put onto a folder",
         [&] {
             fs::create_directories(cloud / "SAVE_DATA.dat/in-use");
             ASSERT_TRUE(Files::WriteAtomic(cloud / temp, std::string("x")));
             journal("put SAVE_DATA.dat " + temp + "\n");
         }},
        {"the longest played time there is",
         [&] {
             WriteCloud(ObjectStream::WriteInt32Array(std::vector<int32_t>{0, 10, 0, 0, 0}), INT64_MAX);
         },
         true},
    };
    for (const Case& c : cases) {
        backend.reset();
        for (const auto& entry : fs::directory_iterator(data.path())) fs::remove_all(entry.path());
        WriteProgress({0, 10, 0, 0, 0});
        WriteAccount("success");
        fs::create_directories(cloud);
        if (c.beforeSignIn) c.plant();
        StartAndSync();
        if (!c.beforeSignIn) c.plant();
        backend->RunFor(1.0f);  // played on for a while since the read
        scene.game->AddCoins(1);
        Quiet();
        EXPECT_EQ(CloudRecord(), (std::vector<int32_t>{0, 11, 0, 0, 0})) << c.what;
        EXPECT_EQ(Breadcrumbs().back(), "SvaeGame5") << c.what;
        const int64_t played = CloudMetadata().value("playedTimeMs", int64_t{-1});
        EXPECT_TRUE(played >= 0 && played <= kMostPlayedTimeMs) << c.what << ": " << played;
    }
}

// A SAVE_EXTRA nested 70,000 deep is damage like any other, read and never written back out.
TEST_F(KorvelSocialTest, AVeryDeepExtraSavedGameIsTakenAsDamage) {
    WriteProgress({0, 10, 3, 0, 0});
    WriteAccount("success");
    const std::string deep = R"({"format":1,"zz":)" + std::string(70000, '[') + std::string(70000, ']') + "}";
    fs::create_directories(Services() / "cloud");
    ASSERT_TRUE(Files::WriteAtomic(Services() / "cloud/SAVE_EXTRA.dat", deep));
    LogCapture log;
    Build();
    prefs().SetString("Hearts0", "3");
    Settle();
    Quiet();
    EXPECT_EQ(ReadFile(Services() / "cloud/SAVE_EXTRA.dat"), Bytes(deep.begin(), deep.end()));
    EXPECT_GE(log.Count("nests deeper"), 1u);
}

TEST_F(KorvelSocialTest, AReadArrivingOnAnotherScreenRefreshesItInPlace) {
    GoToTheHardLevelsBeforeASlowCloudRead();
    ASSERT_TRUE(social().isLoading || !social().signedIn) << "the read came too soon for this test";
    EXPECT_FALSE(Find("LevelButton8")->GetComponent<Button>()->interactable);  // level 21
    Quiet();
    EXPECT_EQ(scene.game->levelData[2], 20);
    EXPECT_TRUE(Shown("panelLevelSelect"));
    EXPECT_FALSE(Shown("panelStart"));
    EXPECT_FALSE(Shown("panelFade"));
    EXPECT_TRUE(Find("LevelButton8")->GetComponent<Button>()->interactable);
}

TEST_F(KorvelSocialTest, AReadArrivingDuringAFadeLetsTheFadeFinish) {
    GoToTheHardLevelsBeforeASlowCloudRead();
    auto asked = [&] {
        auto crumbs = Breadcrumbs();
        return std::find(crumbs.begin(), crumbs.end(), "LoadGameData") != crumbs.end();
    };
    ASSERT_TRUE(backend->RunUntil(asked, 5.0f));
    // The read answers a second after it was asked: the way back starts just before, its fade takes 0.3 s.
    backend->RunFor(0.85f);
    ui().ButtonBack();
    Quiet();
    Settle();
    EXPECT_EQ(scene.game->levelData[2], 20);
    EXPECT_TRUE(Shown("panelModeSelect"));
    EXPECT_FALSE(Shown("panelLevelSelect"));
    EXPECT_EQ(TextOf("scoreEasy"), "20/300");
}

TEST_F(KorvelSocialTest, TheLastLevelOfASetUnlocksTheAchievement) {
    WriteProgress({0, 10, 299, 0, 0});
    WriteAccount("success");
    StartAndSync();
    scene.game->SetLevel(298, 2);
    scene.game->WinLevel();
    Quiet();
    EXPECT_FALSE(fs::exists(Services() / "achievements.json"));
    scene.game->SetLevel(299, 2);
    scene.game->WinLevel();
    Quiet();
    auto achievements = ReadFile(Services() / "achievements.json");
    ASSERT_TRUE(achievements);
    EXPECT_EQ(json::parse(achievements->begin(), achievements->end()),
              (json{{scene::kAchievementId, 100.0}}));
}

TEST_F(KorvelSocialTest, TheDebugTextIsHiddenUntilF3AndTheStateDumpCarriesIt) {
    WriteAccount("cancel");
    StartAndSync();
    EXPECT_FALSE(Shown("debugText"));
    input().KeyDown("F3");
    backend->Step();
    EXPECT_TRUE(Shown("debugText"));
    EXPECT_EQ(TextOf("debugText"), "-Allow GPS 1b-Sign In Cancel-StartedLocal4");
    ScriptRunner runner(engine());
    const fs::path dump = data.path() / "state.json";
    Status ran = runner.RunLine("state " + dump.string());
    ASSERT_TRUE(ran) << ran.error().message;
    auto bytes = ReadFile(dump);
    ASSERT_TRUE(bytes);
    json state = json::parse(bytes->begin(), bytes->end());
    EXPECT_EQ(state["debugText"], "-Allow GPS 1b-Sign In Cancel-StartedLocal4");
    EXPECT_EQ(state["services"], (json{{"signedIn", false}, {"isLoading", false}, {"isSaving", false}}));
}

// The first start is read back from the preferences, which may hold anything: what cannot be a time on
// this clock (negative, not a number, or past the last millisecond it can count) starts the count anew.
TEST_F(KorvelSocialTest, AStoredFirstStartThatCannotBeATimeCountsFromNow) {
    using std::chrono::milliseconds;
    auto nowMs = [] {
        return std::chrono::duration_cast<milliseconds>(KorvelSocial::Clock::now().time_since_epoch())
            .count();
    };
    struct Case {
        std::string stored;
        bool kept;
    };
    // The last millisecond the clock can count: its ticks are nanoseconds with libstdc++, microseconds with
    // libc++ (the browser build).
    const int64_t latest =
        std::chrono::duration_cast<milliseconds>(KorvelSocial::Clock::duration::max()).count();
    for (const Case& c :
         {Case{"1000", true}, Case{std::to_string(latest), true}, Case{std::to_string(latest + 1), false},
          Case{"9223372036854775807", false}, Case{"-5", false}, Case{"soon", false}}) {
        SCOPED_TRACE(c.stored);
        WriteAccount("cancel");
        Build();
        prefs().SetString(KorvelSocial::kStartDateKey, c.stored);
        const int64_t before = nowMs();
        Settle();
        const std::string now = prefs().GetString(KorvelSocial::kStartDateKey);
        if (c.kept) {
            EXPECT_EQ(now, c.stored);
            EXPECT_EQ(social().startDate.time_since_epoch(), milliseconds(std::stoll(c.stored)));
        } else {
            EXPECT_GE(std::stoll(now), before);
            EXPECT_LE(std::stoll(now), nowMs());
        }
    }
}

// The played time written goes on from the copy read: a phone that reads a cloud copy played for five hours
// writes back five hours and the time played since, and so does a new phone with a fresh installation.
TEST_F(KorvelSocialTest, ThePlayedTimeGoesOnFromTheCopyReadOnEveryDevice) {
    constexpr int64_t kFiveHours = 5 * 3600 * 1000;
    WriteAccount("success");
    WriteCloud(ObjectStream::WriteInt32Array(std::vector<int32_t>{0, 10, 4, 0, 0}), kFiveHours);
    StartAndSync();
    backend->RunFor(20.0f);
    scene.game->SetLevel(4, 2);
    scene.game->WinLevel();
    Quiet();
    const int64_t first = CloudMetadata()["playedTimeMs"].get<int64_t>();
    EXPECT_GE(first, kFiveHours + 20000);
    EXPECT_LT(first, kFiveHours + 60000);

    // A new phone: nothing of the first one but the cloud's copy.
    for (const fs::path& gone : {data.path() / "qmsaveP.dat", data.path() / "prefs.json",
                                 Services() / "device", Services() / "session.json"})
        fs::remove_all(gone);
    StartAndSync();
    backend->RunFor(5.0f);
    scene.game->SetLevel(5, 2);
    scene.game->WinLevel();
    Quiet();
    EXPECT_EQ(CloudRecord(), (std::vector<int32_t>{0, 10, 6, 0, 0}));
    EXPECT_GE(CloudMetadata()["playedTimeMs"].get<int64_t>(), first + 5000);
}

// A write to the cloud that fails is told once however many fail in a row, and once when one works again.
TEST_F(KorvelSocialTest, AFailingCloudSaveIsToldOnceAndSoIsTheNextThatWorks) {
    WriteAccount("success");
    StartAndSync();
    EXPECT_EQ(social().lastCloudSave(), std::nullopt);
    // A cover the services refuse: noise does not compress below their limit.
    engine().SetScreenCapture([] {
        Picture screen = Picture::Blank(1080, 1920);
        uint32_t x = 12345;
        for (uint8_t& byte : screen.rgba) byte = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
        return screen;
    });
    LogCapture log;
    scene.game->AddCoins(1);
    Quiet();
    scene.game->AddCoins(1);
    Quiet();
    EXPECT_EQ(log.Count(std::string("notice: ") + GameNotices::kCloudSaveFailed), 1u);
    EXPECT_EQ(log.Count(std::string("notice: ") + GameNotices::kCloudSaved), 0u);
    EXPECT_EQ(social().lastCloudSave(), std::nullopt);
    engine().SetScreenCapture([] { return Picture::Blank(1080, 1920); });
    const auto before = KorvelSocial::Clock::now();
    scene.game->AddCoins(1);
    Quiet();
    scene.game->AddCoins(1);
    Quiet();
    EXPECT_EQ(log.Count(std::string("notice: ") + GameNotices::kCloudSaved), 1u);
    EXPECT_EQ(log.Count(std::string("notice: ") + GameNotices::kCloudSaveFailed), 1u);
    EXPECT_EQ(CloudRecord(), (std::vector<int32_t>{0, 14, 0, 0, 0}));
    ASSERT_TRUE(social().lastCloudSave());
    EXPECT_GE(*social().lastCloudSave(), before);
}

// On a disk too full for SAVE_DATA's cover the record never reaches the cloud, though SAVE_EXTRA's writes
// work: that is a failed cloud save, told as one, until both saved games get there.
TEST_F(KorvelSocialTest, ACloudSaveIsToldSavedOnlyWhenEverySavedGameGotThere) {
    WriteAccount("success");
    StartAndSync();
    LogCapture log;
    auto full = std::make_optional<FullDisk>(std::vector<std::string>{"SAVE_DATA"});
    scene.game->AddCoins(1);
    prefs().SetString("Hearts0", "3");
    backend->RunFor(1.0f);
    Quiet();
    EXPECT_NE(CloudRecord(), (std::vector<int32_t>{0, 11, 0, 0, 0}));
    EXPECT_EQ(log.Count(std::string("notice: ") + GameNotices::kCloudSaved), 0u);
    EXPECT_EQ(log.Count(std::string("notice: ") + GameNotices::kCloudSaveFailed), 1u);
    EXPECT_EQ(social().lastCloudSave(), std::nullopt);
    full.reset();
    scene.game->AddCoins(1);
    Quiet();
    EXPECT_EQ(CloudRecord(), (std::vector<int32_t>{0, 12, 0, 0, 0}));
    EXPECT_EQ(log.Count(std::string("notice: ") + GameNotices::kCloudSaved), 1u);
}

// Two games signed in on one device: the other game's write that lands between this one's opening and its
// commit is joined, not written over, in both saved games.
TEST_F(KorvelSocialTest, AWriteOfAnotherGameBetweenOpeningAndCommitIsKept) {
    WriteProgress({0, 10, 3, 0, 0});
    WriteAccount("success", 0.5f);
    StartAndSync();
    scene.game->AddCoins(1);
    prefs().SetString("Hearts0", "3");
    backend->RunFor(0.2f);  // the openings are under way; each commit follows its answer
    SimulatedServicesFolder other(Services());
    StoredSavedGame record{ObjectStream::WriteInt32Array(std::vector<int32_t>{0, 10, 0, 7, 0}), {}, {}};
    record.metadata.playedTimeMs = 5000;
    const std::string extra = R"({"format":1,"hearts":{"Hearts2":"0002"}})";
    StoredSavedGame extraRecord{Bytes(extra.begin(), extra.end()), {}, {}};
    for (ServicesPlace place : {ServicesPlace::Device, ServicesPlace::Cloud}) {
        ASSERT_TRUE(other.SaveCopy(place, "SAVE_DATA", record));
        ASSERT_TRUE(other.SaveCopy(place, "SAVE_EXTRA", extraRecord));
    }
    Quiet();
    EXPECT_EQ(CloudRecord(), (std::vector<int32_t>{0, 11, 3, 7, 0}));
    EXPECT_GE(CloudMetadata()["playedTimeMs"].get<int64_t>(), 5000);
    auto stored = ReadFile(Services() / "cloud/SAVE_EXTRA.dat");
    ASSERT_TRUE(stored);
    const json hearts = json::parse(stored->begin(), stored->end())["hearts"];
    EXPECT_EQ(hearts.value("Hearts2", ""), "0002");
    EXPECT_EQ(hearts.value("Hearts0", ""), "3");
}

// The stars, the daily record and the Twist set's progress travel in the second saved game, merged both
// ways as the local files are; a section this game does not know is kept; the five values stay as they are.
TEST_F(KorvelSocialTest, TheExtraSavedGameMergesStarsStreakAndTwistBothWays) {
    WriteProgress({0, 10, 3, 0, 0});
    WriteAccount("success");
    WriteCloud(ObjectStream::WriteInt32Array(std::vector<int32_t>{0, 10, 3, 0, 0}));
    const json cloudExtra = {
        {"format", 1},
        {"progress", {{"Twist", 4}}},
        {"hearts", {{"Hearts0", "013"}, {"HeartsT", "2"}}},
        {"daily", {{"streak", 2}, {"best", 2}, {"streakDay", 101}, {"solvedDays", {100, 101}}}},
        {"future", {{"kept", true}}}};
    const std::string cloudText = cloudExtra.dump();
    ASSERT_TRUE(Files::WriteAtomic(Services() / "cloud/SAVE_EXTRA.dat", cloudText));
    ASSERT_TRUE(
        Files::WriteAtomic(Services() / "cloud/SAVE_EXTRA.json",
                           json{{"playedTimeMs", 10}, {"description", "x"}, {"cover", nullptr}}.dump()));
    Build();
    prefs().SetString("Hearts0", "300");
    {
        DailyStreak daily;
        daily.RecordSolve(102, 102);
        ASSERT_TRUE(StreakFile(data.path() / "qmdaily.dat").Save(daily));
    }
    Settle();
    Quiet();
    EXPECT_EQ(prefs().GetString("Hearts0").substr(0, 3), "313");
    EXPECT_EQ(prefs().GetString("HeartsT"), "2");
    EXPECT_EQ(scene.game->twistProgress.levelsWon, 4);
    EXPECT_EQ(scene.game->dailyStreak.solvedDays, (std::vector<int32_t>{100, 101, 102}));
    EXPECT_EQ(scene.game->dailyStreak.streak, 3) << "the cloud's run and this phone's day join";
    auto StoredExtra = [&] {
        auto bytes = ReadFile(Services() / "cloud/SAVE_EXTRA.dat");
        return bytes ? json::parse(bytes->begin(), bytes->end()) : json();
    };
    json extra = StoredExtra();
    EXPECT_EQ(extra["hearts"], (json{{"Hearts0", "313"}, {"HeartsT", "2"}}));
    EXPECT_EQ(extra["daily"]["solvedDays"], (json{100, 101, 102}));
    EXPECT_EQ(extra["daily"]["streak"], 3);
    EXPECT_EQ(extra["progress"], (json{{"Twist", 4}}));
    EXPECT_EQ(extra["future"], (json{{"kept", true}}));
    EXPECT_EQ(CloudRecord(), (std::vector<int32_t>{0, 10, 3, 0, 0}));

    // A better win here follows to the cloud.
    prefs().SetString("Hearts1", "03");
    backend->RunFor(1.0f);  // the game looks for changes twice a second
    Quiet();
    EXPECT_EQ(StoredExtra()["hearts"]["Hearts1"], "03");
}

}  // namespace
}  // namespace dogbed
