// The simulated ad network: answers only from the engine's frame and never inside the asking call, after
// the set times; loaded units shown once; failures by setting; the advert overlay's countdown, close button
// and touch claim; forgotten listeners.
#include <gtest/gtest.h>

#include <stdexcept>

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/UI.h"
#include "services/SimulatedAdNetwork.h"
#include "services/SimulatedAdNetworkOverlay.h"
#include "storage/Log.h"
#include "support/SwallowedExceptions.h"

namespace dogbed {
namespace {

// Writes down every notification with the frame it arrived in.
class Recorder : public AdInitializationListener, public AdLoadListener, public AdShowListener {
  public:
    // Only a reference to the engine is kept, to read its frame counter, so the engine must
    // outlive the recorder.
    explicit Recorder(Engine& engine) : engine_(engine) {}
    std::vector<std::string> heard;
    // Frame numbers pushed alongside the entries of heard. Tests clear heard alone, and from then
    // on the two no longer share indexes; only their last entries still belong together.
    std::vector<int64_t> frames;
    bool throwOnLoad = false;

    void OnInitializationComplete() override { Note("init complete"); }
    void OnInitializationFailed(AdInitializationError error, const std::string&) override {
        Note("init failed " + std::string(Name(error)));
    }
    void OnAdLoaded(const std::string& unit) override {
        Note("loaded " + unit);
        // The note is taken before the throw, so a load whose listener breaks still shows up in
        // heard.
        if (throwOnLoad) throw std::runtime_error("listener broke");
    }
    void OnAdFailedToLoad(const std::string& unit, AdLoadError error, const std::string&) override {
        Note("load failed " + unit + " " + std::string(Name(error)));
    }
    void OnAdShowFailure(const std::string& unit, AdShowError error, const std::string&) override {
        Note("show failed " + unit + " " + std::string(Name(error)));
    }
    void OnAdShowStart(const std::string& unit) override { Note("started " + unit); }
    void OnAdShowClick(const std::string& unit) override { Note("clicked " + unit); }
    void OnAdShowComplete(const std::string& unit, AdShowCompletion state) override {
        Note("ended " + unit + " " + std::string(Name(state)));
    }

  private:
    // Every callback ends here, so heard keeps the order of delivery across the three listener
    // interfaces.
    void Note(std::string what) {
        heard.push_back(std::move(what));
        frames.push_back(engine_.frameCount());
    }
    Engine& engine_;
};

class SimulatedAdNetworkTest : public ::testing::Test {
  protected:
    // The members below are built before this body runs, so the settings are in place before a
    // test asks for anything. The three times differ, which makes it possible to tell from engine
    // time which phase has passed.
    SimulatedAdNetworkTest() {
        network.settings.initializeSeconds = 0.5f;
        network.settings.loadSeconds = 1.0f;
        network.settings.advertSeconds = 3.0f;
    }
    // Runs the engine until the network is up, which takes 0.5 of the 2 seconds allowed. It leaves
    // "init complete" in the recorder, so tests that compare the whole list clear it first. A
    // failing ASSERT returns from this helper only, not from the calling test.
    void Initialized() {
        network.Initialize("game", false, &listener);
        ASSERT_TRUE(backend.RunUntil([&] { return network.IsInitialized(); }, 2.0f));
    }
    // Needs an initialised network, otherwise the load fails and the wait runs out. The 2 second
    // limit leaves room for the fixture's 1 second load, and "loaded" stays in the recorder
    // afterwards.
    void Loaded(const std::string& unit) {
        network.Load(unit, &listener);
        ASSERT_TRUE(backend.RunUntil([&] { return network.IsLoaded(unit); }, 2.0f));
    }
    // Taps the centre of a UI element as a finger would.
    void Tap(Button& button) {
        // The frame is in canvas units. Its middle, (min + max) / 2, is multiplied by the canvas
        // scale factor to give the position the touch input takes.
        UIRect::Frame frame = button.GetComponent<UIRect>()->canvasFrame();
        glm::vec2 centre =
            (frame.min + frame.max()) * 0.5f * button.GetComponent<UIRect>()->canvas()->scaleFactor();
        backend.input().FingerDown(0, centre);
        // Press and release each get a frame of their own, so the UI sees the finger down before
        // it sees it lifted.
        backend.Step();
        backend.input().FingerUp(0);
        backend.Step();
    }
    std::string last() const { return listener.heard.empty() ? "" : listener.heard.back(); }

    HeadlessBackend backend;
    Engine& engine = backend.engine();
    // Casting to a reference throws std::bad_cast if the engine starts with another kind of
    // network, so every test here would fail at once. Declaration order matters: the backend comes
    // first, as the engine and network are reached through it.
    SimulatedAdNetwork& network = dynamic_cast<SimulatedAdNetwork&>(engine.adNetwork());
    Recorder listener{engine};
};

TEST_F(SimulatedAdNetworkTest, AnswersComeFromALaterFrameAfterTheSetTime) {
    network.Initialize("game", true, &listener);
    EXPECT_TRUE(listener.heard.empty());  // never from inside the call
    EXPECT_FALSE(network.IsInitialized());
    int64_t asked = engine.frameCount();
    // 0.45 seconds is just short of the 0.5 set for initialising, so an answer that came early
    // would be caught here.
    backend.RunFor(0.45f);
    network.Poll();  // polled again within the same frame: still not due
    EXPECT_TRUE(listener.heard.empty());
    ASSERT_TRUE(backend.RunUntil([&] { return !listener.heard.empty(); }, 1.0f));
    EXPECT_EQ(last(), "init complete");
    EXPECT_GT(listener.frames.back(), asked);
    // Nothing ran before the request, so engine time is also the time waited: the set 0.5 seconds,
    // with 0.02 allowed for the answer falling on a frame boundary.
    EXPECT_NEAR(engine.time(), 0.5, 0.02);
    EXPECT_TRUE(network.IsInitialized());

    // Asked again once running, it confirms again, in the very next frame and no sooner.
    network.Initialize("game", false, &listener);
    // Polling by hand in the asking frame must deliver nothing, so the count stays at the one
    // earlier answer.
    network.Poll();
    EXPECT_EQ(listener.heard.size(), 1u);
    backend.Step();
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"init complete", "init complete"}));
    // Both calls are kept in order, the repeated one too, each with the test mode it was given.
    ASSERT_EQ(network.requests().size(), 2u);
    EXPECT_TRUE(network.requests()[0].testMode);
    EXPECT_FALSE(network.requests()[1].testMode);
}

TEST_F(SimulatedAdNetworkTest, AnAnswerAskedForDuringAFrameWaitsForTheNextOne) {
    Initialized();
    // With no load time the answer is due at once, so only the rule about frames can hold it back.
    network.settings.loadSeconds = 0.0f;
    // Asks from inside a component's Update, in the middle of a frame, where an answer could still
    // slip into the same frame. It drops its network pointer after the first request, so exactly
    // one load is asked for.
    struct Asker : Component {
        SimulatedAdNetwork* network = nullptr;
        Recorder* listener = nullptr;
        void Update() override {
            if (network) network->Load("unit", listener);
            network = nullptr;
        }
    };
    auto& asker = engine.CreateObject("asker").AddComponent<Asker>();
    asker.network = &network;
    asker.listener = &listener;
    // Removes the "init complete" left by the helper, so the comparisons below see the load alone.
    listener.heard.clear();
    backend.Step();  // starts and asks in its first Update
    EXPECT_TRUE(listener.heard.empty());
    backend.Step();
    EXPECT_EQ(listener.heard, std::vector<std::string>{"loaded unit"});
}

TEST_F(SimulatedAdNetworkTest, CallsThatCannotSucceedFailWithTheirKind) {
    network.Load("unit", &listener);  // not initialised yet
    network.Show("unit", &listener);
    network.Initialize("", false, &listener);
    // One frame delivers all three failures, in the order they were asked for, even though they
    // come from different kinds of call.
    backend.Step();
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"load failed unit InitializeFailed",
                                        "show failed unit NotInitialized", "init failed InvalidArgument"}));
    // The rejected empty game id must not block a proper initialisation afterwards.
    Initialized();
    listener.heard.clear();
    network.Load("", &listener);
    network.Show("unit", &listener);  // never loaded
    backend.Step();
    // The two spaces after "failed" are right: the unit name between them is empty.
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"load failed  InvalidArgument", "show failed unit NotReady"}));
}

TEST_F(SimulatedAdNetworkTest, FailuresBySetting) {
    network.settings.initializeFails = true;
    network.Initialize("game", false, &listener);
    // One second is twice the initialising time, so the failure has arrived and a late success
    // would have shown too.
    backend.RunFor(1.0f);
    EXPECT_EQ(last(), "init failed InternalError");
    EXPECT_FALSE(network.IsInitialized());

    network.settings.initializeFails = false;
    Initialized();
    network.settings.loadFails = true;
    network.Load("unit", &listener);
    backend.RunFor(1.5f);
    EXPECT_EQ(last(), "load failed unit NoFill");
    EXPECT_FALSE(network.IsLoaded("unit"));

    network.settings.loadFails = false;
    Loaded("unit");
    network.settings.showFails = true;
    network.Show("unit", &listener);
    // A show set to fail opens no overlay at all, and its failure still waits for the next frame.
    EXPECT_EQ(network.overlay(), nullptr);
    backend.Step();
    EXPECT_EQ(last(), "show failed unit VideoPlayerError");
    EXPECT_FALSE(network.IsLoaded("unit"));  // the advert was used up all the same
}

TEST_F(SimulatedAdNetworkTest, WaitingTheAdvertOutCompletesItAndItIsShownOnlyOnce) {
    Initialized();
    Loaded("unit");
    listener.heard.clear();
    network.Show("unit", &listener);
    // The overlay exists as soon as Show returns, while the "started" notification only comes with
    // the next frame.
    SimulatedAdOverlay* overlay = network.overlay();
    ASSERT_NE(overlay, nullptr);
    // The unit is used up when the show begins, not when the advert ends.
    EXPECT_FALSE(network.IsLoaded("unit"));
    EXPECT_EQ(overlay->countdownText->text, "3");
    // The high sorting order keeps the advert in front of game canvases with lower ones.
    EXPECT_GE(overlay->GetComponent<Canvas>()->sortingOrder, 1000);

    network.Show("unit", &listener);  // a second show while one runs
    backend.Step();
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"started unit", "show failed unit AlreadyShowing"}));
    // The caption follows the number: plural at 3 and 2, singular once the countdown reads 1.
    EXPECT_EQ(overlay->captionText->text, "seconds left");
    backend.RunFor(1.0f);
    EXPECT_EQ(overlay->countdownText->text, "2");
    backend.RunFor(1.0f);
    EXPECT_EQ(overlay->countdownText->text, "1");
    EXPECT_EQ(overlay->captionText->text, "second left");
    ASSERT_TRUE(backend.RunUntil([&] { return last() == "ended unit Completed"; }, 1.5f));
    // The three phases ran one after the other: 0.5 to initialise, 1.0 to load and 3.0 to show
    // make 4.5 seconds. The 0.1 covers the frames between them.
    EXPECT_NEAR(engine.time(), 0.5 + 1.0 + 3.0, 0.1);
    EXPECT_EQ(network.overlay(), nullptr);
    EXPECT_EQ(engine.Find("AdvertOverlay"), nullptr);

    // The finished advert cannot be shown again without another load.
    network.Show("unit", &listener);
    backend.Step();
    EXPECT_EQ(last(), "show failed unit NotReady");
}

TEST_F(SimulatedAdNetworkTest, TheOverlayTakesEveryTouchAndClosingItEarlySkipsTheAdvert) {
    // A button of the game under the overlay must not react to touches meant for the advert.
    GameObject& gameCanvas = engine.CreateObject("GameCanvas");
    gameCanvas.AddComponent<Canvas>();
    GameObject& under = engine.CreateObject("under", &gameCanvas.transform());
    // Stretched over its whole canvas, the button has its centre in the middle of the screen,
    // which the overlay covers.
    under.AddComponent<UIRect>().Stretch();
    under.AddComponent<Image>();
    int underClicks = 0;
    under.AddComponent<Button>().onClick = [&] { ++underClicks; };

    Initialized();
    Loaded("unit");
    network.Show("unit", &listener);
    SimulatedAdOverlay* overlay = network.overlay();
    ASSERT_NE(overlay, nullptr);
    backend.RunFor(1.0f);
    Tap(*overlay->cardButton);
    // One more frame, so that the notification caused by the tap is delivered before it is
    // checked.
    backend.Step();
    EXPECT_EQ(last(), "clicked unit");
    Tap(*under.GetComponent<Button>());  // lands on the backdrop
    EXPECT_EQ(underClicks, 0);

    // About two seconds of the advert are left at this point, so closing it counts as skipping.
    Tap(*overlay->closeButton);
    backend.Step();
    EXPECT_EQ(last(), "ended unit Skipped");
    EXPECT_EQ(network.overlay(), nullptr);
    // The same tap that did nothing before now counts. This shows that the overlay had held it
    // back, and not that the button could never be reached.
    Tap(*under.GetComponent<Button>());
    EXPECT_EQ(underClicks, 1);
}

TEST_F(SimulatedAdNetworkTest, AnEndingSetInTheSettingsHoldsWhateverThePlayerDoes) {
    struct Case {
        SimulatedAdEnding ending;
        bool closeEarly;
        const char* heard;
    };
    // With Player the outcome follows what happened: waiting completes, closing skips. The other
    // endings win over the behaviour, so Completed is paired with an early close and Skipped with
    // waiting the advert out.
    const Case cases[] = {
        {SimulatedAdEnding::Player, false, "ended unit Completed"},
        {SimulatedAdEnding::Player, true, "ended unit Skipped"},
        {SimulatedAdEnding::Completed, true, "ended unit Completed"},
        {SimulatedAdEnding::Skipped, false, "ended unit Skipped"},
        {SimulatedAdEnding::Unknown, false, "ended unit Unknown"},
    };
    Initialized();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heard);
        network.settings.ending = c.ending;
        // Each show uses up its unit, so every case needs a fresh load.
        Loaded("unit");
        network.Show("unit", &listener);
        ASSERT_NE(network.overlay(), nullptr);
        if (c.closeEarly) {
            backend.Step();
            network.overlay()->Close();
        }
        // Four seconds is more than the 3 second advert, which covers the cases that wait it out.
        ASSERT_TRUE(backend.RunUntil([&] { return last().starts_with("ended"); }, 4.0f));
        EXPECT_EQ(last(), c.heard);
        listener.heard.clear();
        backend.Step();  // the overlay goes at the end of the frame it ended in
    }
}

TEST_F(SimulatedAdNetworkTest, AForgottenListenerHearsNothingMore) {
    Initialized();
    Loaded("unit");
    network.Show("unit", &listener);
    network.Load("other", &listener);
    listener.heard.clear();
    // Forgotten while an advert is running and a load is under way, so both have notifications
    // still to come.
    network.Forget(&listener);
    // Five seconds outlasts both the 1 second load and the 3 second advert.
    backend.RunFor(5.0f);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_TRUE(network.IsLoaded("other"));  // the network's own work still happened
    EXPECT_EQ(network.overlay(), nullptr);
    EXPECT_EQ(network.pendingNotifications(), 0u);
}

TEST_F(SimulatedAdNetworkTest, AnOverlayTakenDownFromOutsideEndsUnknown) {
    Initialized();
    Loaded("unit");
    network.Show("unit", &listener);
    // Destroys the object without going through Close, as a game clearing its scene might. The
    // network must let go of the overlay and still tell the listener how the show ended.
    engine.Destroy(network.overlay()->gameObject());
    backend.Step();
    EXPECT_EQ(network.overlay(), nullptr);
    backend.Step();
    EXPECT_EQ(last(), "ended unit Unknown");
}

TEST_F(SimulatedAdNetworkTest, AListenerThatThrowsIsLoggedAndTheRestAreStillDelivered) {
    testing::ExpectSwallowedExceptions();
    Initialized();
    // Both loads become due in the same frame, so the second delivery directly follows the first
    // one's exception.
    network.settings.loadSeconds = 0.0f;
    listener.throwOnLoad = true;
    LogCapture log;
    network.Load("a", &listener);
    network.Load("b", &listener);
    backend.Step();
    EXPECT_EQ(listener.heard.back(), "loaded b");
    // The listener throws for "a" and again for "b", so two lines prove that each exception was
    // caught by itself.
    EXPECT_EQ(log.Count("listener broke"), 2u);
}

TEST(EngineAdNetwork, TheEngineOwnsAndPollsASimulatedNetworkByDefault) {
    HeadlessBackend backend;
    // The pointer form of the cast gives null for another type, which the assertion can report,
    // where the reference form would throw.
    auto* simulated = dynamic_cast<SimulatedAdNetwork*>(&backend.engine().adNetwork());
    ASSERT_NE(simulated, nullptr);
    simulated->settings.initializeSeconds = 0.1f;
    Recorder listener(backend.engine());
    simulated->Initialize("game", false, &listener);
    // Nothing here calls Poll, so the answer can only come from the engine polling the network in
    // its own frames.
    backend.RunFor(0.2f);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"init complete"});

    // A plugged-in network replaces it; taking it away brings a simulated one back.
    backend.engine().SetAdNetwork(std::make_unique<SimulatedAdNetwork>(backend.engine()));
    EXPECT_NE(&backend.engine().adNetwork(), simulated);
    // The replacement starts uninitialised; nothing carries over from the network before it.
    EXPECT_FALSE(backend.engine().adNetwork().IsInitialized());
    backend.engine().SetAdNetwork(nullptr);
    EXPECT_NE(dynamic_cast<SimulatedAdNetwork*>(&backend.engine().adNetwork()), nullptr);
}

}  // namespace
}  // namespace dogbed
