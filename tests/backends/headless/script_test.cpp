// The script mode without drawing: touches in world units, frames, clicks, state dumps and line errors.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "backends/headless/HeadlessBackend.h"
#include "backends/headless/ScriptRunner.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/UI.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

// Writes down each touch as the game would see it: phase and world position.
class TouchRecorder : public Component {
  public:
    // One entry for each touch in each frame, so a finger held for three frames adds three.
    std::vector<std::pair<TouchPhase, glm::vec2>> seen;
    // Filled together with seen: the same index is the same touch.
    std::vector<TouchSource> sources;

  protected:
    // Turns screen positions back into world units through the main camera, so one must exist
    // whenever there is a touch.
    void Update() override {
        for (const Touch& touch : engine().input().touches()) {
            glm::vec3 world = Camera::main()->ScreenToWorldPoint(glm::vec3(touch.position, 0.0f));
            seen.emplace_back(touch.phase, glm::vec2(world));
            sources.push_back(touch.source);
        }
    }
};

// A small scene on the headless engine: a camera, the recorder, a panel with two buttons and a
// hidden cover. Tests feed script text to Run, then look at what the recorder saw, how many frames
// ran and which buttons were pressed.
class ScriptTest : public ::testing::Test {
  protected:
    ScriptTest() {
        GameObject& camera = engine.CreateObject("Main Camera");
        camera.tag = "MainCamera";
        // Off the origin on purpose of the checks: a touch at world y 2.5 lies 4.5 units above the
        // camera's middle, so a conversion that ignored the camera's position would miss.
        camera.transform().localPosition = glm::vec3(0.0f, -2.0f, -10.0f);
        camera.AddComponent<Camera>().orthographicSize = 8.0f;
        recorder = &engine.CreateObject("recorder").AddComponent<TouchRecorder>();
        GameObject& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& panel = engine.CreateObject("panelStart", &canvas.transform());
        panel.AddComponent<UIRect>().Stretch();
        GameObject& button = engine.CreateObject("btnStart", &panel.transform());
        button.AddComponent<UIRect>().Place({0.5f, 0.5f}, {-200.0f, 0.0f}, {100.0f, 100.0f});
        button.AddComponent<Image>();
        // This button adds 1 and the other 10, so the total tells which were pressed.
        button.AddComponent<Button>().onClick = [this] { ++clicks; };
        GameObject& label = engine.CreateObject("Level (1)", &panel.transform());
        label.AddComponent<UIRect>().Place({0.5f, 0.5f}, {200.0f, 0.0f}, {100.0f, 100.0f});
        label.AddComponent<Button>().onClick = [this] { clicks += 10; };
        cover = &engine.CreateObject("cover", &canvas.transform());
        cover->AddComponent<UIRect>().Stretch();
        // Makes the cover catch touches meant for the buttons beneath it.
        cover->AddComponent<Image>().raycastTarget = true;
        cover->SetActive(false);
    }

    // Returns whether the whole script ran, and fills error only on failure. The name test.txt is
    // what error messages begin with.
    bool Run(const std::string& text, std::string* error = nullptr) {
        Status ran = runner.Run(text, "test.txt");
        if (!ran && error) *error = ran.error().message;
        return ran.ok();
    }

    // Declared before engine and runner, which both refer into it: members are built in this order
    // and destroyed in reverse.
    HeadlessBackend backend;
    Engine& engine = backend.engine();
    ScriptRunner runner{engine};
    TouchRecorder* recorder = nullptr;
    GameObject* cover = nullptr;  // over everything when shown, as a fade is
    int clicks = 0;
};

// Each wait of 0.05 seconds runs three frames, which is when the touch command before it is seen.
// The move line also checks that a comment may follow a command.
TEST_F(ScriptTest, TouchesAreGivenInWorldUnitsAndTakeEffectInTheNextFrame) {
    ASSERT_TRUE(Run("down 3 1 2.5\nwait 0.05\nmove 3 -1 -4  # onto the tray\nwait 0.05\nup 3\nwait 0.05\n"));
    ASSERT_GE(recorder->seen.size(), 3u);
    EXPECT_EQ(recorder->seen.front().first, TouchPhase::Began);
    EXPECT_NEAR(recorder->seen.front().second.x, 1.0f, 1e-4f);
    EXPECT_NEAR(recorder->seen.front().second.y, 2.5f, 1e-4f);
    EXPECT_EQ(recorder->seen.back().first, TouchPhase::Ended);
    EXPECT_NEAR(recorder->seen.back().second.x, -1.0f, 1e-4f);
    EXPECT_NEAR(recorder->seen.back().second.y, -4.0f, 1e-4f);
}

TEST_F(ScriptTest, DragMovesOneFingerEvenlyOverItsTime) {
    ASSERT_TRUE(Run("drag 0 0 3 -3 0.5"));
    // Down, 30 moves, up: each in its own frame.
    EXPECT_EQ(runner.framesRun(), 32);
    // Stops here on a wrong count, since the checks below index into the list.
    ASSERT_EQ(recorder->seen.size(), 32u);
    EXPECT_EQ(recorder->seen[0].first, TouchPhase::Began);
    EXPECT_EQ(recorder->seen[15].first, TouchPhase::Moved);
    // Entry 0 is the press, so entry 15 is the 15th of 30 moves: halfway from x 0 to 3.
    EXPECT_NEAR(recorder->seen[15].second.x, 1.5f, 1e-3f);
    EXPECT_EQ(recorder->seen.back().first, TouchPhase::Ended);
    EXPECT_NEAR(recorder->seen.back().second.y, -3.0f, 1e-3f);
}

// The tap comes first and fills entries 0 and 1, so the mouse's press is entry 2.
TEST_F(ScriptTest, TapIsAFingerForTwoFramesAndTheMouseIsATouchOfItsOwn) {
    ASSERT_TRUE(Run("tap 1 2\nmouse down 0 0\nwait 0.05\nmouse move 1 -1\nwait 0.05\nmouse up\nwait 0.05"));
    ASSERT_GE(recorder->seen.size(), 5u);
    EXPECT_EQ(recorder->seen[0].first, TouchPhase::Began);
    EXPECT_EQ(recorder->seen[1].first, TouchPhase::Ended);
    EXPECT_NEAR(recorder->seen[1].second.y, 2.0f, 1e-4f);
    EXPECT_EQ(recorder->sources[1], TouchSource::Finger);
    EXPECT_EQ(recorder->seen[2].first, TouchPhase::Began);
    EXPECT_EQ(recorder->sources[2], TouchSource::Mouse);
    EXPECT_EQ(recorder->seen.back().first, TouchPhase::Ended);
    EXPECT_EQ(recorder->sources.back(), TouchSource::Mouse);
    // "mouse up" gives no position, so the release happens where the mouse last moved.
    EXPECT_NEAR(recorder->seen.back().second.x, 1.0f, 1e-4f);
}

// 0.5 seconds is 30 frames and 0 is none; 0.01 is 0.6 of a frame and counts as one whole frame.
// Blank lines and comments take no time.
TEST_F(ScriptTest, WaitRunsWholeFramesAtOneSixtiethOfASecond) {
    ASSERT_TRUE(Run("wait 0.5\nwait 0\n\n# nothing\nwait 0.01"));
    EXPECT_EQ(runner.framesRun(), 31);
    EXPECT_NEAR(engine.time(), 31.0 / 60.0, 1e-5);
}

TEST_F(ScriptTest, FramesStepsAndDrawsEachFrameInTurn) {
    std::vector<double> drawnAt;
    runner.onDraw = [&] { drawnAt.push_back(engine.time()); };
    // 3 + 0 frames from the frames commands and 3 from the wait make 6, but only the first 3 are
    // drawn.
    ASSERT_TRUE(Run("frames 3\nframes 0\nwait 0.05"));
    EXPECT_EQ(runner.framesRun(), 6);
    // Drawn after each of its own frames' steps, and only for those.
    ASSERT_EQ(drawnAt.size(), 3u);
    // The time is read after the step, so the first drawing is at 1/60 and not at 0.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(drawnAt[i], (i + 1) / 60.0, 1e-5);
    // Without a renderer the frames still run.
    runner.onDraw = nullptr;
    ASSERT_TRUE(Run("frames 2"));
    // The count carries on across Run calls: 6 + 2.
    EXPECT_EQ(runner.framesRun(), 8);
}

TEST_F(ScriptTest, ClickPressesTheNamedButtonAndStateWritesTheDump) {
    TempFolder folder;
    std::string file = (folder.path() / "state.json").string();
    // A hook adds its own fields to the dump, here "level", beside the engine's "panels".
    int hook = engine.ui().AddStateHook([](nlohmann::json& state) { state["level"] = 3; });
    // Three ways to name a button: by its name, by a name with a space and brackets, and by a path
    // through its parent.
    ASSERT_TRUE(Run("click btnStart\nclick Level (1)\nclick panelStart/btnStart\nstate " + file + "\n"));
    engine.ui().RemoveStateHook(hook);
    // 1 + 10 + 1.
    EXPECT_EQ(clicks, 12);
    // Each a finger's tap on the button's middle: pressed in one frame, released in the next.
    EXPECT_EQ(runner.framesRun(), 6);
    EXPECT_EQ(recorder->seen.size(), 6u);
    EXPECT_EQ(recorder->seen[0].first, TouchPhase::Began);
    EXPECT_EQ(recorder->seen[1].first, TouchPhase::Ended);
    std::ifstream in(file);
    nlohmann::json state = nlohmann::json::parse(in);
    EXPECT_EQ(state["panels"], nlohmann::json::array({"panelStart"}));
    EXPECT_EQ(state["level"], 3);
    // What stops a finger stops a click: it lands on the cover, and the log says so.
    cover->SetActive(true);
    LogCapture log;
    // A click that lands on something else is still a successful line, so the script goes on; only
    // the unchanged count and the log show it.
    ASSERT_TRUE(Run("click btnStart"));
    EXPECT_EQ(clicks, 12);
    EXPECT_TRUE(log.Contains("covered by 'cover'"));
    // Without a renderer a screenshot is skipped, not an error.
    EXPECT_TRUE(Run("screenshot " + (folder.path() / "shot.png").string()));
}

// With no onResize the runner sets the engine's screen size itself; with one, it asks the
// callback, and a false answer fails the line.
TEST_F(ScriptTest, SizeTurnsTheScreenThroughTheRendererWhereThereIsOne) {
    ASSERT_TRUE(Run("size 1920x1080"));
    EXPECT_EQ(engine.screen().width, 1920);
    EXPECT_EQ(engine.screen().height, 1080);
    std::vector<glm::ivec2> asked;
    runner.onResize = [&](int w, int h) {
        asked.emplace_back(w, h);
        return w < 4000;
    };
    ASSERT_TRUE(Run("size 540x960"));
    EXPECT_EQ(asked, std::vector{glm::ivec2(540, 960)});
    std::string error;
    // 5000 is a width the command accepts, so the refusal comes from the callback and has its own
    // message instead of the usage line.
    EXPECT_FALSE(Run("size 5000x960", &error));
    EXPECT_EQ(error, "test.txt:1: cannot resize the screen to 5000x960");
}

TEST_F(ScriptTest, ABadLineStopsTheScriptAndNamesItsLine) {
    // Numbers are checked for range as well as form: 216001 is one frame more than an hour at 60 a
    // second, and nan, negative and huge values are refused like words.
    const std::pair<std::string, std::string> cases[] = {
        {"jump 1", "test.txt:2: unknown command 'jump'"},
        {"wait soon", "test.txt:2: usage: wait SECONDS"},
        {"wait -1", "test.txt:2: usage: wait SECONDS"},
        {"wait 1e30", "test.txt:2: usage: wait SECONDS"},
        {"frames", "test.txt:2: usage: frames N"},
        {"frames -1", "test.txt:2: usage: frames N"},
        {"frames 1.5", "test.txt:2: usage: frames N"},
        {"frames 216001", "test.txt:2: usage: frames N"},
        {"drag 0 0 1 1 1e12", "test.txt:2: usage: drag"},
        {"down 0 1", "test.txt:2: usage: down ID X Y"},
        {"down -1 1 1", "test.txt:2: usage: down ID X Y"},
        {"move 0 1 nan", "test.txt:2: usage: move ID X Y"},
        {"drag 0 0 1 1", "test.txt:2: usage: drag"},
        {"tap 1", "test.txt:2: usage: tap X Y"},
        {"mouse left 1 1", "test.txt:2: usage: mouse down X Y"},
        {"mouse down 1", "test.txt:2: usage: mouse down X Y"},
        {"click panelWin", "test.txt:2: no active button named 'panelWin'"},
        {"state", "test.txt:2: usage: state FILE.json"},
        {"size 1920", "test.txt:2: usage: size WxH"},
        {"size 0x540", "test.txt:2: usage: size WxH"},
        {"size 960x-540", "test.txt:2: usage: size WxH"},
        {"size 8193x540", "test.txt:2: usage: size WxH"},
        {"size 960x540x2", "test.txt:2: usage: size WxH"},
        {"state /no/such/folder/s.json", "test.txt:2: cannot write state file"},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        clicks = 0;
        std::string error;
        // The leading comment puts the bad line second, which also shows that comments count in
        // line numbers. The click after it would raise clicks if the script went on.
        EXPECT_FALSE(Run("# first line\n" + line + "\nclick btnStart\n", &error));
        // Only the start is compared, so the rest of a usage text may change freely.
        EXPECT_TRUE(error.starts_with(expected)) << error;
        EXPECT_EQ(clicks, 0);  // nothing after the bad line runs
    }
    engine.Destroy(*engine.FindWithTag("MainCamera"));
    backend.Step();
    std::string error;
    // Script touches are in world units, and without a camera there is no way to place them on the
    // screen, so the line fails instead of touching somewhere arbitrary.
    EXPECT_FALSE(Run("down 0 1 1", &error));
    EXPECT_EQ(error, "test.txt:1: no main camera to place a touch with");
}

}  // namespace
}  // namespace dogbed
