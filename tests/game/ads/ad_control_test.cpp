// AdControl over the simulated network: the start-up chain that ends with a rewarded advert loaded, what a
// press does in each state, the reward of a watched advert, skipped and foreign reports, a second start,
// and failures that are only logged.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessBackend.h"
#include "codec/ObjectStream.h"
#include "game/ads/AdControl.h"
#include "game/screens/UIControl.h"
#include "game/state/GameControl.h"
#include "services/SimulatedAdNetwork.h"
#include "services/SimulatedAdNetworkOverlay.h"
#include "storage/Files.h"
#include "storage/Log.h"
#include "support/TestFiles.h"

namespace dogbed {
namespace {

using Kind = SimulatedAdRequest::Kind;

// Keeps the inherited ShowRewardedVideo, so a press in these tests takes the real route, but
// records each result code in order of arrival where the real screen would react to it.
class ResultRecordingUI : public UIControl {
  public:
    std::vector<int32_t> results;
    void RewardedAdComplete(int32_t code) override { results.push_back(code); }
    void FadeIn() override {}
};

class AdControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Start-up to a loaded advert takes 0.5 + 1.0 = 1.5 seconds and an advert runs for 2. The
        // time limits in Ready (3) and Watch (4) leave room for these, so raise them together.
        network.settings.initializeSeconds = 0.5f;
        network.settings.loadSeconds = 1.0f;
        network.settings.advertSeconds = 2.0f;
        engine.Build([&] {
            GameObject& controller = engine.CreateObject("GameController");
            controller.AddComponent<AudioSource>();
            game = &controller.AddComponent<GameControl>();
            ads = &controller.AddComponent<AdControl>();
            ads->gameIdAndroid = "game-android";
            ads->gameIdIos = "game-ios";
            ads->rewardedUnitId = "Rewarded_Android";
            ads->rewardedUnitIdiOS = "Rewarded_iOS";
            ui = &engine.CreateObject("UI").AddComponent<ResultRecordingUI>();
            // Results reach the recorder through this callback alone. It reads ui when called, not
            // when it is set.
            ads->showResult = [this](int32_t code) { ui->RewardedAdComplete(code); };
        });
        backend.Step();
        // Set after the first frame, so each test begins from these zeros whatever that frame left
        // here. Slot 1 is the number hintCount() gives.
        game->levelData = {0, 0, 0, 0, 0};
    }
    // Start-up until the rewarded advert is ready.
    void Ready() {
        ads->InitializeAdsNoBanner();
        // A failed ASSERT in a helper leaves only the helper: the test that called it goes on, so
        // later failures may merely follow from this one.
        ASSERT_TRUE(backend.RunUntil([&] { return ads->rewardedLoaded; }, 3.0f));
    }
    // Returns copies in the order the requests were made, so a list already taken stays as it was
    // while the network records more.
    std::vector<SimulatedAdRequest> RequestsOf(Kind kind) const {
        std::vector<SimulatedAdRequest> found;
        for (const auto& r : network.requests())
            if (r.kind == kind) found.push_back(r);
        return found;
    }
    // The points as saved on disk, not as held in memory. Empty when the file is missing, cannot
    // be decoded or has fewer than two values, so a lost save cannot pass for zero points.
    std::optional<int32_t> StoredPoints() const {
        auto bytes = ReadFile(game->progressPath());
        if (!bytes) return std::nullopt;
        auto values = ObjectStream::ReadInt32Array(*bytes).get();
        if (!values || values->size() < 2) return std::nullopt;
        return (*values)[1];
    }
    // Shows the advert and lets it end as `ending` says.
    void Watch(SimulatedAdEnding ending) {
        // The ending has to be chosen before the press. The results must also be empty on entry,
        // or the wait below is satisfied by an old result and ends before this advert does.
        network.settings.ending = ending;
        ui->ShowRewardedVideo();
        ASSERT_NE(network.overlay(), nullptr);
        ASSERT_TRUE(backend.RunUntil([&] { return !ui->results.empty(); }, 4.0f));
    }

    // The order of these members matters: engine refers into backend, and network is found through
    // engine. The cast throws std::bad_cast if the engine holds some other network.
    HeadlessBackend backend;
    Engine& engine = backend.engine();
    SimulatedAdNetwork& network = dynamic_cast<SimulatedAdNetwork&>(engine.adNetwork());
    GameControl* game = nullptr;
    AdControl* ads = nullptr;
    ResultRecordingUI* ui = nullptr;
};

TEST_F(AdControlTest, StartUpInitialisesWithTheTestFlagOffAndLoadsTheRewardedUnit) {
    ads->testMode = true;  // the board's layout check, never the network's test mode
    LogCapture log;
    ads->InitializeAdsNoBanner();
    // The request is there before any frame has run; only the answer takes time.
    ASSERT_EQ(network.requests().size(), 1u);
    EXPECT_EQ(network.requests()[0].kind, Kind::Initialize);
    EXPECT_EQ(network.requests()[0].id, "game-android");
    EXPECT_FALSE(network.requests()[0].testMode);
    EXPECT_FALSE(ads->rewardedLoaded);
    ASSERT_TRUE(backend.RunUntil([&] { return ads->rewardedLoaded; }, 3.0f));
    EXPECT_TRUE(log.Contains("Ad initialization complete"));
    auto loads = RequestsOf(Kind::Load);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].id, "Rewarded_Android");
}

TEST_F(AdControlTest, TheOtherPlatformUsesItsOwnIdentifiersThroughout) {
    // Set before start-up, because the identifier is already sent with the first request.
    ads->isAndroid = false;
    Ready();
    Watch(SimulatedAdEnding::Completed);
    // The points show that the end report was matched to the iOS unit too, since a report for
    // another unit would be ignored.
    EXPECT_EQ(game->hintCount(), 5);
    for (const auto& r : network.requests()) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(r.id, r.kind == Kind::Initialize ? "game-ios" : "Rewarded_iOS");
    }
}

TEST_F(AdControlTest, PressesBeforeTheAdvertIsLoadedOrTwiceInARowOnlyLog) {
    LogCapture log;
    ads->InitializeAdsNoBanner();
    ui->ShowRewardedVideo();  // nothing loaded yet
    EXPECT_EQ(log.Count("Show Rewarded Ad"), 1u);
    EXPECT_TRUE(RequestsOf(Kind::Show).empty());

    ASSERT_TRUE(backend.RunUntil([&] { return ads->rewardedLoaded; }, 3.0f));
    ui->ShowRewardedVideo();
    ui->ShowRewardedVideo();
    // One press before loading and two after make three lines. The first press after loading uses
    // up the advert and clears rewardedLoaded, so the second stops at the loaded check with no
    // frame in between.
    EXPECT_EQ(log.Count("Show Rewarded Ad"), 3u);
    EXPECT_EQ(RequestsOf(Kind::Show).size(), 1u);
    EXPECT_FALSE(ads->rewardedLoaded);
    EXPECT_EQ(log.Count("Error"), 0u);
}

TEST_F(AdControlTest, ANetworkThatIsNotInitialisedIsNotAskedToShow) {
    LogCapture log;
    ads->ShowRewardedVideo();  // nothing loaded: the loaded check comes first and ends it silently
    EXPECT_EQ(log.Count("Show Rewarded Ad"), 1u);
    EXPECT_EQ(log.Count("not ready"), 0u);
    ads->rewardedLoaded = true;  // loaded, but the client has not come up
    ads->ShowRewardedVideo();
    EXPECT_TRUE(log.Contains("Rewarded video is not ready at the moment. Please try again later!"));
    EXPECT_TRUE(RequestsOf(Kind::Show).empty());
    // A press refused for this reason does not use up the advert.
    EXPECT_TRUE(ads->rewardedLoaded);
}

TEST_F(AdControlTest, AWatchedAdvertAddsFivePointsOnceAndLoadsTheNext) {
    Ready();
    Watch(SimulatedAdEnding::Player);  // waited out
    EXPECT_EQ(ui->results, std::vector<int32_t>{1});
    EXPECT_EQ(game->hintCount(), 5);
    EXPECT_EQ(StoredPoints(), 5);
    // One load from start-up and one asked for as the advert ended.
    EXPECT_EQ(RequestsOf(Kind::Load).size(), 2u);
    // Waiting here puts the repeated report at a moment when a new advert is loaded but none is
    // showing.
    ASSERT_TRUE(backend.RunUntil([&] { return ads->rewardedLoaded; }, 3.0f));

    // A second end report for the same show grants nothing more.
    ads->OnAdShowComplete("Rewarded_Android", AdShowCompletion::Completed);
    backend.RunFor(1.0f);
    EXPECT_EQ(game->hintCount(), 5);
    EXPECT_EQ(ui->results.size(), 1u);
}

TEST_F(AdControlTest, AnAdvertEndedAnyOtherWayGrantsNothing) {
    // A skip, like an end the network cannot tell, is warned of and reported as "not shown".
    struct Case {
        SimulatedAdEnding ending;
        int32_t result;
        bool loggedAsError;
    };
    for (Case c : {Case{SimulatedAdEnding::Skipped, 0, true}, Case{SimulatedAdEnding::Unknown, 0, true}}) {
        SCOPED_TRACE(static_cast<int>(c.ending));
        // Watch waits for the list to become non-empty, so the last round's result has to go
        // first.
        ui->results.clear();
        // Only the first round needs the start-up. Later rounds find the advert loaded by the wait
        // at the end of the loop, and starting again would add a load of its own to the count.
        if (!ads->rewardedLoaded) Ready();
        LogCapture log;
        size_t loadsBefore = RequestsOf(Kind::Load).size();
        Watch(c.ending);
        EXPECT_EQ(ui->results, std::vector<int32_t>{c.result});
        EXPECT_EQ(game->hintCount(), 0);
        EXPECT_EQ(log.Contains("The ad did not finish due to an error."), c.loggedAsError);
        EXPECT_EQ(RequestsOf(Kind::Load).size(), loadsBefore + 1);
        ASSERT_TRUE(backend.RunUntil([&] { return ads->rewardedLoaded; }, 3.0f));
    }
}

TEST_F(AdControlTest, ClosingTheOverlayEarlyIsASkip) {
    Ready();
    ui->ShowRewardedVideo();
    backend.RunFor(0.5f);
    network.overlay()->closeButton->Click();
    // After 0.5 of the advert's 2 seconds, 1.5 remain. The limit of 1 second is shorter, so the
    // result must come from the close button and not from the advert running out.
    ASSERT_TRUE(backend.RunUntil([&] { return !ui->results.empty(); }, 1.0f));
    EXPECT_EQ(ui->results, std::vector<int32_t>{AdControl::kResultNotShown});
    EXPECT_EQ(game->hintCount(), 0);
}

// Foreign reports are tried both before a show and during one, as an end report could be taken for
// the awaited one only in the second case.
TEST_F(AdControlTest, ReportsForAnotherUnitAreIgnored) {
    Ready();
    ads->OnAdLoaded("Interstitial_Android");
    ads->OnAdShowComplete("Interstitial_Android", AdShowCompletion::Completed);
    ui->ShowRewardedVideo();
    ads->OnAdShowComplete("Interstitial_Android", AdShowCompletion::Completed);
    EXPECT_EQ(game->hintCount(), 0);
    EXPECT_TRUE(ui->results.empty());
    EXPECT_EQ(RequestsOf(Kind::Load).size(), 1u);
    EXPECT_TRUE(ads->rewardedShowing());  // still waiting for its own unit's report
}

TEST_F(AdControlTest, ASecondStartInitialisesAgainAndLoadsAgain) {
    Ready();
    ads->InitializeAdsNoBanner();
    // Long enough for the second initialisation and load, 1.5 seconds together.
    backend.RunFor(2.0f);
    auto inits = RequestsOf(Kind::Initialize);
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(inits[1].id, inits[0].id);
    EXPECT_EQ(RequestsOf(Kind::Load).size(), 2u);
    EXPECT_TRUE(ads->rewardedLoaded);
}

// Each case gets its own backend, so no requests, loaded advert or failure setting carries over to
// the next.
TEST(AdControlFailures, AreOnlyLogged) {
    struct Case {
        bool initFails, loadFails, showFails;
        const char* line;
    };
    const Case cases[] = {
        {true, false, false, "Ad initialization failed: InternalError - "},
        {false, true, false, "Error loading Ad Unit: Rewarded_Android - NoFill - no advert to fill the unit"},
        {false, false, true,
         "Error showing Ad Unit Rewarded_Android: VideoPlayerError - the advert could not be played"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        HeadlessBackend fresh;
        Engine& e = fresh.engine();
        auto& net = dynamic_cast<SimulatedAdNetwork&>(e.adNetwork());
        net.settings.initializeFails = c.initFails;
        net.settings.loadFails = c.loadFails;
        net.settings.showFails = c.showFails;
        GameControl* g = nullptr;
        AdControl* a = nullptr;
        ResultRecordingUI* u = nullptr;
        e.Build([&] {
            GameObject& controller = e.CreateObject("GameController");
            g = &controller.AddComponent<GameControl>();
            a = &controller.AddComponent<AdControl>();
            a->gameIdAndroid = "game";
            a->rewardedUnitId = "Rewarded_Android";
            u = &e.CreateObject("UI").AddComponent<ResultRecordingUI>();
            a->showResult = [u](int32_t code) { u->RewardedAdComplete(code); };
        });
        // Starting from 3 points rather than 0 lets the check below notice points lost as well as
        // points granted.
        g->levelData = {0, 3, 0, 0, 0};
        LogCapture log;
        a->InitializeAdsNoBanner();
        fresh.RunFor(3.0f);
        a->ShowRewardedVideo();
        // When showing fails, the first press has used up the advert, so this one must not add a
        // second failure line. In the other two cases nothing was loaded and both presses end at
        // the loaded check.
        a->ShowRewardedVideo();
        fresh.RunFor(3.0f);
        EXPECT_EQ(log.Count(c.line), 1u);
        EXPECT_EQ(g->hintCount(), 3);
        EXPECT_TRUE(u->results.empty());
        EXPECT_EQ(net.overlay(), nullptr);
        // Not retried: the network hears nothing more of the failed step.
        size_t loads = 0;
        for (const auto& r : net.requests()) loads += r.kind == Kind::Load;
        // A load is asked for only after a successful initialisation, hence 0 in the first case.
        // The single load in the others also shows that a failed show does not fetch another
        // advert.
        EXPECT_EQ(loads, c.initFails ? 0u : 1u);
    }
}

TEST_F(AdControlTest, AWrapperThatGoesAwayHearsNothingMore) {
    ads->InitializeAdsNoBanner();
    // Destroyed with the answer still 0.5 seconds away. The pointer ads must not be used after
    // this.
    engine.Destroy(ads->gameObject());
    backend.RunFor(3.0f);  // the initialisation answer would arrive now
    EXPECT_EQ(network.pendingNotifications(), 0u);
    // The load is asked for in response to the initialisation answer, so an empty list means that
    // answer no longer reached the wrapper.
    EXPECT_TRUE(RequestsOf(Kind::Load).empty());
}

}  // namespace
}  // namespace dogbed
