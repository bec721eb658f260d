// A script's `size` turns the headless picture and leaves the game laid out for the new shape at once: a
// `state` or `screenshot` right after it shows what the frames after it show.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/UISystem.h"
#include "support/SdlGameFixture.h"

namespace dogbed {
namespace {

class ScreenResizeTest : public SdlGameTest {
  protected:
    ScreenResizeTest() : SdlGameTest("dogbed-resize", "resize") {}

    nlohmann::json State() { return app->engine().ui().DumpState(app->engine()); }
    // What a turn must have laid out: the view, every dog's place and every button a tap reaches.
    static nlohmann::json Layout(const nlohmann::json& state) {
        nlohmann::json dogs = nlohmann::json::array();
        for (const auto& piece : state["pieces"]) dogs.push_back({piece["position"], piece["blockOrigin"]});
        return {{"view", state["view"]}, {"dogs", dogs}, {"buttons", state["buttonRects"]}};
    }
};

TEST_F(ScreenResizeTest, SizeLaysTheLevelOutBeforeTheNextFrame) {
    runner->onResize = [this](int width, int height) { return app->Resize(width, height); };
    app->engine().prefs().SetString("Tutorial", "TutorialComplete");  // past both tutorials
    app->engine().prefs().SetString("TutorialB", "TutorialComplete");
    Run("frames 60\nclick ButtonStart\nframes 60\nclick ButtonModeSelect2\nframes 60\nclick LevelButton0\n"
        "frames 90");
    ASSERT_FALSE(State()["pieces"].empty());
    for (const char* size : {"1920x1080", "540x960"}) {
        SCOPED_TRACE(size);
        Run(std::string("size ") + size);
        const nlohmann::json atOnce = Layout(State());
        Run("frames 30");
        const nlohmann::json later = Layout(State());
        EXPECT_EQ(atOnce, later);
        EXPECT_EQ(std::to_string(atOnce["view"]["width"].get<int>()) + "x" +
                      std::to_string(atOnce["view"]["height"].get<int>()),
                  size);
    }
}

}  // namespace
}  // namespace dogbed
