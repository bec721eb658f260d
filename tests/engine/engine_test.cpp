// The engine's frame: call-in order, timed routines, error containment, destruction and transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <glm/gtc/epsilon.hpp>
#include <memory>
#include <stdexcept>
#include <string>

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "storage/Log.h"
#include "support/SwallowedExceptions.h"

namespace dogbed {
namespace {

// Drives a headless engine frame by frame and checks what its objects did and in which order.
// Recorder components append their call-ins to this shared list, Thrower components fail on
// request, and the tests compare the list, the log or the routine count with what the frames
// should have produced. The list is global, so the EngineTest fixture empties it before each of
// its tests. Frames pass only when a test calls Step or RunFor, which is why the expected frame
// numbers can be exact. The plain tests at the end cover random streams, asset paths and the check
// on swallowed exceptions.
std::vector<std::string> g_calls;

class Recorder : public Component {
  public:
    explicit Recorder(std::string id) : id_(std::move(id)) {}
    // Lets a test run its own code inside the engine's update phase; it is called after the update
    // has been recorded, so whatever it causes comes later in the list.
    std::function<void(Recorder&)> onUpdate;

  protected:
    void Awake() override { g_calls.push_back(id_ + ".Awake"); }
    void Start() override { g_calls.push_back(id_ + ".Start"); }
    void Update() override {
        g_calls.push_back(id_ + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDestroy() override { g_calls.push_back(id_ + ".OnDestroy"); }

  private:
    std::string id_;
};

class Thrower : public Component {
  public:
    // Names the call-in that throws; the others do nothing. It has to be set before the engine
    // calls Awake if Awake is the one to fail.
    std::string when;

  protected:
    void Awake() override { Throw("Awake"); }
    void Start() override { Throw("Start"); }
    void Update() override { Throw("Update"); }

  private:
    void Throw(const std::string& callIn) {
        if (when == callIn) throw std::runtime_error("boom in " + callIn);
    }
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { g_calls.clear(); }
    // Declared before the reference below, which is bound to the engine inside it; members are
    // initialised in this order.
    HeadlessBackend backend;
    Engine& engine = backend.engine();
};

TEST_F(EngineTest, CallInsFollowCreationFirstFrameAndDestruction) {
    GameObject& a = engine.CreateObject("a");
    a.AddComponent<Recorder>("A");
    GameObject& b = engine.CreateObject("b");
    auto& rb = b.AddComponent<Recorder>("B");
    // A component created during B's Update starts in the next frame, after the others have run.
    rb.onUpdate = [&](Recorder& self) {
        // The first Step runs as frame 1, so C is created during B's first update.
        if (engine.frameCount() == 1) engine.CreateObject("c").AddComponent<Recorder>("C");
        self.onUpdate = nullptr;
    };
    // With no build under way, Awake runs as the component is added, before any frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "B.Awake"}));

    backend.Step();
    backend.Step();
    engine.Destroy(a);
    EXPECT_TRUE(a.destroying());
    backend.Step();  // a still updates in the frame it was destroyed, and goes at the end of it
    EXPECT_EQ(engine.Find("a"), nullptr);

    // Frame 1 runs from A.Start to C.Awake, frame 2 from C.Start to C.Update, and the rest is
    // frame 3. Within a frame, starts come before updates, and destruction comes last.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"A.Awake", "B.Awake", "A.Start", "B.Start", "A.Update", "B.Update",
                                        "C.Awake", "C.Start", "A.Update", "B.Update", "C.Update", "A.Update",
                                        "B.Update", "C.Update", "A.OnDestroy"}));
}

TEST_F(EngineTest, InstantiateWakesTheTemplateAfterItIsBuilt) {
    // Looks in Awake for a component that the template adds after it. It is found only if Awake
    // waits until the whole template has been built.
    struct Needy : Component {
        bool foundPartner = false;
        void Awake() override { foundPartner = gameObject().GetComponent<Recorder>() != nullptr; }
    };
    Template tmpl{"piece", [](GameObject& root) {
                      root.AddComponent<Needy>();
                      root.AddComponent<Recorder>("R");
                      root.tag = "Block";
                  }};
    GameObject& made = engine.Instantiate(tmpl, {1, 2, 0});
    EXPECT_TRUE(made.GetComponent<Needy>()->foundPartner);
    EXPECT_EQ(engine.FindWithTag("Block"), &made);
    EXPECT_EQ(made.transform().position(), glm::vec3(1, 2, 0));
}

TEST_F(EngineTest, ATemplateThatThrowsStillWakesWhatItBuilt) {
    // Announces that this test makes the engine catch an exception; without it the test would be
    // failed for that, as the last test of this file shows.
    testing::ExpectSwallowedExceptions();
    Template broken{"broken", [](GameObject& root) {
                        root.AddComponent<Recorder>("R");
                        throw std::runtime_error("half built");
                    }};
    // Thrown inside a call-in, as a level load would: the engine logs it and the frame goes on.
    auto& loader = engine.CreateObject("loader").AddComponent<Recorder>("L");
    loader.onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        engine.Instantiate(broken);
    };
    LogCapture log;
    backend.Step();
    EXPECT_TRUE(log.Contains("half built"));
    // The exception leaves the builder after R was added. R must still be woken, and just once, so
    // that it can start in the next frame.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "R.Awake"), 1);
    backend.Step();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "R.Start"), 1);
    // A later build must not find R still waiting from the broken one and wake it a second time.
    engine.Build([&] { engine.CreateObject("later"); });
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "R.Awake"), 1);
}

TEST_F(EngineTest, DestroyTakesChildrenAndInactiveObjectsSleep) {
    GameObject& parent = engine.CreateObject("parent");
    parent.AddComponent<Recorder>("P");
    GameObject& child = engine.CreateObject("child", &parent.transform());
    child.AddComponent<Recorder>("K");
    child.tag = "Dog";
    parent.SetActive(false);
    // A frame passes while both are inactive. Each was woken when it was added, but neither starts
    // nor updates.
    backend.Step();
    EXPECT_EQ(engine.FindWithTag("Dog"), nullptr);  // inactive through its parent
    EXPECT_EQ(g_calls, (std::vector<std::string>{"P.Awake", "K.Awake"}));
    parent.SetActive(true);
    EXPECT_EQ(engine.FindWithTag("Dog"), &child);
    engine.Destroy(parent);
    backend.Step();
    EXPECT_TRUE(engine.objects().empty());
    // The child is destroyed along with its parent, and its OnDestroy comes after the parent's.
    EXPECT_EQ(g_calls.back(), "K.OnDestroy");
}

// Leaves something behind when it goes, as a broken crate leaves its pieces.
class LeavesPieces : public Component {
  public:
    int pieces = 0;

  protected:
    // Runs while the engine is removing objects, so it adds to the engine's lists in the middle of
    // that work.
    void OnDestroy() override {
        for (int i = 0; i < pieces; ++i)
            engine().CreateObject("piece").AddComponent<Recorder>("piece" + std::to_string(i));
        Invoke(0.0f, [] { g_calls.push_back("crate routine"); });  // goes with the crate, never runs
    }
};

TEST_F(EngineTest, AnObjectGoingMayCreateOthers) {
    GameObject& crate = engine.CreateObject("crate");
    // Enough new components that the engine's list of them has to grow while it is being walked, with
    // more of the crate still to go after them.
    crate.AddComponent<LeavesPieces>().pieces = 200;
    crate.AddComponent<Recorder>("C");
    engine.Destroy(crate);
    backend.Step();
    EXPECT_EQ(engine.Find("crate"), nullptr);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "C.OnDestroy"), 1);
    EXPECT_EQ(engine.objects().size(), 200u);
    // The last piece is awake as soon as the crate has gone, but its first update waits for the
    // next frame.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "piece199.Awake"), 1);
    backend.Step();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "piece199.Update"), 1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "crate routine"), 0);
    // A routine started from OnDestroy must not stay in the engine's list after its owner has been
    // removed.
    EXPECT_EQ(engine.routineCount(), 0u);
}

// The wait and the count are copied into the coroutine, but the list and the engine are held by
// reference, so both must outlive the routine. Each wait begins in the frame where the one before
// it ended.
Routine CountTicks(std::vector<int64_t>& frames, Engine& engine, float wait, int times) {
    for (int i = 0; i < times; ++i) {
        co_await WaitForSeconds{wait};
        frames.push_back(engine.frameCount());
    }
}

TEST_F(EngineTest, RoutinesResumeInTheFrameTheirWaitEnds) {
    std::vector<int64_t> frames;
    auto& owner = engine.CreateObject("owner").AddComponent<Recorder>("O");
    owner.StartRoutine(CountTicks(frames, engine, 0.12f, 3));  // 0.12 s = 7.2 frames of 1/60 s
    backend.RunFor(1.0f);
    // A wait of 7.2 frames ends on the 8th. The part of a frame left over is not carried on: the
    // next wait counts from frame 8 and gives 16, where carrying it would give 15.
    EXPECT_EQ(frames, (std::vector<int64_t>{8, 16, 24}));
    EXPECT_EQ(engine.routineCount(), 0u);

    // A wait of exactly 1.25 s ends on frame 75, not 76, despite the float frame time.
    frames.clear();
    // Frames have already passed here, so the result is measured from this one: 1.25 * 60 = 75.
    int64_t start = engine.frameCount();
    owner.StartRoutine(CountTicks(frames, engine, 1.25f, 1));
    backend.RunFor(2.0f);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0] - start, 75);
}

TEST_F(EngineTest, RoutinesNeverRunAfterTheirOwnerIsGone) {
    std::vector<int64_t> frames;
    GameObject& object = engine.CreateObject("owner");
    auto& owner = object.AddComponent<Recorder>("O");
    owner.StartRoutine(CountTicks(frames, engine, 0.1f, 100));
    int invoked = 0;
    owner.Invoke(0.5f, [&] { ++invoked; });
    // 15 frames pass. The 0.1 s wait is 6 frames long, so the routine ticks at 6 and 12; the call
    // due after 30 frames has not run yet.
    backend.RunFor(0.25f);
    engine.Destroy(object);
    backend.RunFor(2.0f);
    // The count stays at the two ticks from before the destruction, although 2 more seconds have
    // gone by.
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_EQ(invoked, 0);
    EXPECT_EQ(engine.routineCount(), 0u);

    // Stopping them by hand works the same.
    auto& other = engine.CreateObject("other").AddComponent<Recorder>("X");
    other.Invoke(0.1f, [&] { ++invoked; });
    // Calls made with Invoke are stopped along with routines.
    other.StopAllRoutines();
    backend.RunFor(0.5f);
    EXPECT_EQ(invoked, 0);
}

TEST_F(EngineTest, AThrowingCallInIsLoggedAndTheOthersGoOn) {
    testing::ExpectSwallowedExceptions();
    LogCapture log;
    for (const char* when : {"Awake", "Start", "Update"}) {
        GameObject& object = engine.CreateObject(std::string("thrower-") + when);
        // Build holds back Awake until the function returns, by which time the field is set. Added
        // directly, the component would wake with an empty name and the Awake case would not
        // throw.
        engine.Build([&] { object.AddComponent<Thrower>().when = when; });
    }
    auto& after = engine.CreateObject("after").AddComponent<Recorder>("After");
    int routineSteps = 0;
    // The counter is passed as a parameter and not captured: a coroutine keeps its parameters,
    // while captures belong to the lambda object, which is gone once this statement ends.
    after.StartRoutine([](int& steps) -> Routine {
        ++steps;
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    }(routineSteps));
    backend.Step();
    backend.Step();
    EXPECT_TRUE(log.Contains("exception in Thrower.Awake on 'thrower-Awake': boom in Awake"))
        << log.lines()[0];
    EXPECT_TRUE(log.Contains("Thrower.Start on 'thrower-Start': boom in Start"));
    // Two frames give two messages, so a component that throws in Update is still updated in the
    // next frame.
    EXPECT_EQ(log.Count("Thrower.Update on 'thrower-Update': boom in Update"), 2u);
    EXPECT_TRUE(log.Contains("Recorder.routine on 'after': routine broke"));
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "After.Update"), 2);
    EXPECT_EQ(routineSteps, 1);
    // A routine that throws is over and is taken off the engine's list.
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(EngineTest, TransformsComposeThroughTwoParents) {
    GameObject& grand = engine.CreateObject("grand");
    grand.transform().localPosition = {10, 0, 0};
    grand.transform().SetLocalEulerZ(90);  // counter-clockwise
    grand.transform().localScale = {2, 2, 1};
    GameObject& parent = engine.CreateObject("parent", &grand.transform());
    parent.transform().localPosition = {1, 0, 0};
    parent.transform().SetLocalEulerZ(-90);
    GameObject& child = engine.CreateObject("child", &parent.transform());
    child.transform().localPosition = {0, 1, 0};

    // Turns go through sines and cosines, so positions are compared with a small tolerance.
    auto near = [](glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-5f)); };
    // The local (1, 0) is scaled to (2, 0), turned a quarter to (0, 2) and moved by (10, 0), which
    // gives (10, 2).
    EXPECT_TRUE(near(parent.transform().position(), {10, 2, 0}));
    // The child is one unit up in a frame turned back to upright, scaled by 2.
    EXPECT_TRUE(near(child.transform().position(), {10, 4, 0}));
    EXPECT_NEAR(child.transform().rotation().w, 1.0f, 1e-6f);
    EXPECT_EQ(child.transform().lossyScale(), glm::vec3(2, 2, 1));

    // Moving to a world point and reparenting keep where things are on screen.
    child.transform().SetPosition({0, 0, 0});
    EXPECT_TRUE(near(child.transform().position(), {0, 0, 0}));
    child.transform().SetParent(nullptr);
    EXPECT_TRUE(near(child.transform().localPosition, {0, 0, 0}));
    // With no parent left to supply the scale of 2, the child has to take it over itself.
    EXPECT_TRUE(near(child.transform().localScale, {2, 2, 1}));
    // The grandparent still has its one direct child; the object that was moved away hung below
    // that one.
    EXPECT_EQ(grand.transform().childCount(), 1u);
}

TEST(RandomTest, SeededSequencesRepeatAndStayInRange) {
    RandomStream a(42), b(42);
    std::vector<int> counts(3);
    for (int i = 0; i < 3000; ++i) {
        int v = a.Range(0, 3);
        ASSERT_EQ(v, b.Range(0, 3));
        ++counts[static_cast<size_t>(v)];
        float f = a.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        // The result is not needed. The draw keeps b in step with a, so that the integers still
        // match in the next round.
        b.Range(-1.0f, 1.0f);
    }
    // 3000 draws over three values give about 1000 each; 800 leaves room for chance. The top of an
    // integer range is excluded, or the index into counts would run past its end.
    for (int c : counts) EXPECT_GT(c, 800);
    EXPECT_EQ(a.Range(5, 5), 5);  // an empty range gives its bottom
    EXPECT_EQ(a.Range(-3, -2), -3);
}

// Cosmetic randomness never disturbs gameplay's: a burst and its flight draw from the effect's own stream.
TEST(RandomTest, ParticlesNeverDrawFromTheSharedGenerator) {
    HeadlessBackend backend;
    auto& burst = backend.engine().CreateObject("Burst").AddComponent<ParticleSystem>();
    Random::Seed(7);
    // Starts from the same seed as the shared generator. If anything drew from the shared one
    // during the burst, their next numbers would differ at the end.
    RandomStream untouched(7);
    burst.Play();
    ASSERT_TRUE(burst.isPlaying());
    for (int frame = 0; frame < 20; ++frame) backend.Step();
    EXPECT_NE(burst.particles()[0].velocity, burst.particles()[1].velocity);  // the burst is random
    EXPECT_EQ(Random::Shared().NextU32(), untouched.NextU32());
}

TEST(AssetsTest, OnlyPathsBelowTheRootAreServed) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "levels");
    ASSERT_TRUE(Files::WriteAtomic(folder.path() / "levels" / "a.txt", std::string_view("abc")));
    Assets assets(folder.path());
    // Has to hold before the next line, which reads through the result.
    ASSERT_TRUE(assets.Read("levels/a.txt", 64));
    EXPECT_EQ(assets.Read("levels/a.txt", 64)->size(), 3u);
    // In turn: no path, an absolute one, one that climbs at once, one that climbs out after going
    // down a folder, and a file that is not there. Each gives an empty result.
    for (const char* bad : {"", "/etc/passwd", "../x", "levels/../../x", "missing.txt"})
        EXPECT_FALSE(assets.Read(bad, 64)) << bad;
}

// Run only by the test below, in a child process: it throws inside the engine without saying it means to.
TEST_F(EngineTest, DISABLED_AnUnexpectedThrowInsideTheEngine) {
    GameObject& object = engine.CreateObject("thrower-Update");
    object.AddComponent<Thrower>().when = "Update";
    // The engine catches the exception, so this call returns normally and the failure has to come
    // from the check on swallowed exceptions.
    backend.Step();
}

TEST(SwallowedExceptionCheck, FailsATestWhoseEngineCaughtAnException) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser's engine starts no child processes";
#else
    // This test program itself, by its real path (in the shell /proc/self/exe would be the shell).
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
#ifdef DOGBED_TEST_EMULATOR
    self = std::string(DOGBED_TEST_EMULATOR) + " '" + self + "'";  // a cross build runs under its emulator
#else
    // The quotes keep a path with spaces together as one word in the shell.
    self = "'" + self + "'";
#endif
    // The filter limits the child to that one test, so it does not start this test again. Error
    // output is joined to standard output because the pipe reads only the latter.
    std::string command = self + " --gtest_also_run_disabled_tests " +
                          "--gtest_filter=EngineTest.DISABLED_AnUnexpectedThrowInsideTheEngine 2>&1";
    // The deleter closes the pipe if the test leaves early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
    // The pointer gives up the pipe first, so it is closed just once, here, where the child's exit
    // status is needed. A failed test makes that status nonzero.
    int status = pclose(pipe.release());
    EXPECT_NE(status, 0) << output;
    EXPECT_NE(output.find("the engine swallowed: Error: exception in Thrower.Update on 'thrower-Update'"),
              std::string::npos)
        << output;
#endif
}

}  // namespace
}  // namespace dogbed
