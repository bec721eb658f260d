// The screens as scripts see them: every panel, text and button under the name of the field or handler it
// serves, and a script that walks to level 1 by those names and reads the state dump.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "backends/headless/ScriptRunner.h"
#include "game/screens/ScreensFixture.h"

namespace dogbed {
namespace {

// Checks that the screens can be driven by object name alone, first by looking names up directly
// and then through a script. The first test builds the screens and searches the engine's whole
// object list, so a hidden object counts as present. The second starts the game, lets a
// ScriptRunner click its way into a level, and judges the result from the JSON file the script's
// last command writes.
class ScreenNamesTest : public testing::ScreensFixture {
  protected:
    // Any object of that name, shown or not.
    GameObject* Anywhere(const std::string& name) const {
        // The first match wins if two objects share a name, and the pointer returned is only
        // borrowed from the engine's list.
        for (const auto& object : backend->engine().objects())
            if (object->name == name) return object.get();
        return nullptr;
    }
};

TEST_F(ScreenNamesTest, EveryPanelTextAndButtonCarriesItsName) {
    Build();
    for (const char* panel :
         {"panelStart", "panelModeSelect", "panelLevelSelect", "panelGame", "panelFade", "panelOptions",
          "panelWin", "panelTutorial", "panelHints", "panelAdResult", "uiFloor", "hintCounter"})
        EXPECT_NE(Anywhere(panel), nullptr) << panel;
    for (const char* text : {"titleLevel", "txtLevelWon", "scoreEasy", "scoreMedium", "scoreHard",
                             "hintCount", "titleLevSelect", "txtAdResult", "debugText"}) {
        GameObject* object = Anywhere(text);
        // The null check comes first, so a missing name fails here without a dereference and the
        // loop goes on to report the others.
        EXPECT_TRUE(object && object->GetComponent<Text>()) << text;
    }
    std::vector<std::string> buttons = {"ButtonStart",       "ButtonModeSelect2",  "ButtonModeSelect3",
                                        "ButtonModeSelect4", "ButtonNextLevel",    "ButtonReloadLevel",
                                        "ButtonLevelSelect", "ButtonBack",         "ButtonBackToStart",
                                        "ButtonOpenOptions", "ButtonCloseOptions", "ButtonResetBlocks",
                                        "ButtonUndo",        "ButtonSound0",       "ButtonSound1",
                                        "UseHint",           "UseHintTuTorial",    "btnLevelSelectBk",
                                        "btnLevelSelectFwd", "ButtonCloseHints",   "CloseAdResult"};
    // Button names count from 0, so this adds LevelButton0 to LevelButton11.
    for (int i = 0; i < 12; ++i) buttons.push_back("LevelButton" + std::to_string(i));
    for (const std::string& name : buttons) {
        GameObject* object = Anywhere(name);
        EXPECT_TRUE(object && object->GetComponent<Button>()) << name;
    }
}

TEST_F(ScreenNamesTest, AScriptPlaysTheScreensByName) {
    Start();
    ScriptRunner runner(engine());
    std::string state = (data.path() / "state.json").string();
    const std::string script(
        "click ButtonStart\nwait 1\nclick ButtonModeSelect2\nwait 1\nclick LevelButton0\n"
        "wait 1.5\nstate " +
        state + "\n");
    // An assertion, since the parse below needs the file that the script's last line writes.
    Status ran = runner.Run(script, "tour.txt");
    ASSERT_TRUE(ran) << ran.error().message;
    nlohmann::json dump = nlohmann::json::parse(std::ifstream(state));
    const auto& panels = dump["panels"];
    EXPECT_NE(std::find(panels.begin(), panels.end(), "panelGame"), panels.end()) << dump.dump();
    // A missing panel list would pass this check too; the panelGame check above rules that out.
    EXPECT_EQ(std::find(panels.begin(), panels.end(), "panelFade"), panels.end());
    EXPECT_EQ(dump["texts"]["titleLevel"], "Level - 1");
    // The entry must exist and be false: a missing one reads as null, which is not equal to false.
    EXPECT_EQ(dump["buttons"]["UseHint"], false);
    EXPECT_EQ(dump["screens"]["loadIndex"], 2);
    EXPECT_EQ(dump["screens"]["modeIndex"], 2);
}

}  // namespace
}  // namespace dogbed
