// On a phone, every button a finger can reach is drawn at least the screen's least button size (44 CSS pixels
// in the browser) in either orientation, and on every screen no two of them overlap, none leaves the screen
// and, in a level, none lies over the level's title or its bed.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/UISystem.h"
#include "game/board/GridControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/screens/ScreensFixture.h"
#include "game/state/GameControl.h"
#include "rules/CameraFit.h"
#include "services/SimulatedGameServices.h"
#include "services/SimulatedServices.h"

namespace dogbed {
namespace {

using testing::ScreensFixture;

struct Phone {
    const char* name;
    glm::ivec2 pixels;
    float pixelRatio;
};
void PrintTo(const Phone& phone, std::ostream* out) {
    *out << phone.name;
}

// A 390 x 844 point phone at 3 pixels a point, held upright and on its side, and a 360 x 740 one at 2.
const Phone kPhones[] = {
    {"portrait", {1170, 2532}, 3.0f},
    {"landscape", {2532, 1170}, 3.0f},
    {"small landscape", {1480, 720}, 2.0f},
};

struct Box {
    glm::vec2 min, max;
    bool Overlaps(const Box& other) const {
        return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
    }
};

class ButtonSizeTest : public ScreensFixture, public ::testing::WithParamInterface<Phone> {
  protected:
    void SetUp() override {
        screenSize = GetParam().pixels;
        WriteProgress({0, 10, 10, 0, 0});
        Build();
        engine().screen().minButtonPixels = 44.0f * GetParam().pixelRatio;
        Settle();
    }

    // Every named button is reachable and drawn large enough; none overlaps another or leaves the screen.
    void ExpectFingerSized(const std::string& screen, const std::vector<std::string>& names,
                           const std::vector<Box>& keepClear = {}) {
        SCOPED_TRACE(screen);
        const float least = engine().screen().minButtonPixels;
        const glm::vec2 pixels(engine().screen().width, engine().screen().height);
        std::vector<std::pair<std::string, Box>> buttons;
        for (const ReachableButton& reach : UISystem::ReachableButtons(UISystem::DrawList(engine())))
            buttons.emplace_back(reach.object->name, Box{reach.min, reach.max});
        for (const std::string& name : names) {
            EXPECT_TRUE(
                std::any_of(buttons.begin(), buttons.end(), [&](const auto& b) { return b.first == name; }))
                << name << " is not reachable";
        }
        for (size_t i = 0; i < buttons.size(); ++i) {
            const auto& [name, box] = buttons[i];
            const glm::vec2 size = box.max - box.min;
            EXPECT_GE(std::min(size.x, size.y), least - 0.5f) << name;
            EXPECT_TRUE(box.min.x >= 0.0f && box.min.y >= 0.0f && box.max.x <= pixels.x &&
                        box.max.y <= pixels.y)
                << name << " leaves the screen";
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(box.Overlaps(buttons[j].second)) << name << " overlaps " << buttons[j].first;
            for (const Box& clear : keepClear)
                EXPECT_FALSE(box.Overlaps(clear)) << name << " lies over the level";
        }
    }

    // The level's title and its bed with the flair round it, on the screen.
    std::vector<Box> LevelBoxes() {
        std::vector<Box> boxes;
        const UIRect::Frame title = Named("titleLevel")->GetComponent<UIRect>()->canvasFrame();
        const float scale = Named("titleLevel")->GetComponent<UIRect>()->canvas()->scaleFactor();
        boxes.push_back({glm::min(title.min, title.max()) * scale, glm::max(title.min, title.max()) * scale});
        const BedCells& cells = scene.grid->cells;
        const float halfWidth = 0.5f * static_cast<float>(cells.columns()) + kFlairReach;
        const float bottom = cells.Bottom(),
                    top = bottom + static_cast<float>(cells.rows()) + kDecorationReachUp;
        const glm::vec3 a = scene.camera->WorldToScreenPoint({-halfWidth, bottom, 0.0f});
        const glm::vec3 b = scene.camera->WorldToScreenPoint({halfWidth, top, 0.0f});
        boxes.push_back({glm::min(glm::vec2(a), glm::vec2(b)), glm::max(glm::vec2(a), glm::vec2(b))});
        return boxes;
    }
};

TEST_P(ButtonSizeTest, EveryScreenHasFingerSizedButtonsClearOfEachOther) {
    ExpectFingerSized("start", {"ButtonStart"});
    ui().ButtonStart();
    Settle();
    ExpectFingerSized("modes",
                      {"ButtonModeSelect2", "ButtonModeSelect5", "ButtonDaily", "ButtonBackToStart"});
    ui().ButtonDaily();
    Settle();
    ExpectFingerSized("daily puzzle", {"ButtonOpenOptions", "ButtonResetBlocks"}, LevelBoxes());
    ui().StartWin();
    scene.game->WinLevel();
    ASSERT_TRUE(backend->RunUntil([&] { return Shown("ButtonDailyScreen"); }, 5.0f));
    Frames(60);
    ExpectFingerSized("daily win", {"ButtonDailyScreen"});
    ui().ButtonDailyScreen();
    Settle();
    ExpectFingerSized("daily screen", {"ButtonDailyDay0", "ButtonDailyDay6", "ButtonDailyBack"});
    ui().ButtonBack();
    Settle();
    ui().ButtonModeSelect(2);
    Settle();
    ExpectFingerSized("levels", {"LevelButton0", "LevelButton10", "btnLevelSelectFwd", "ButtonBack"});

    // The first level after the first win offers a free hint.
    prefs().SetString("Tutorial", "TutorialComplete");
    ui().startIndex = 0;
    ui().LevelLoadStart(1);
    Settle();
    Frames(30);  // the offer's pop
    ExpectFingerSized("hint offer", {"UseHintTuTorial"});
    ui().UseHintTuTorial();
    Frames(30);
    ExpectFingerSized("level", {"ButtonOpenOptions", "ButtonResetBlocks", "UseHint"}, LevelBoxes());
    ui().ButtonOpenOptions();
    Frames(30);
    ExpectFingerSized("options", {"ButtonSound0", "ButtonColourBlindCoats1", "ButtonCloud",
                                  "ButtonLevelSelect", "ButtonCloseOptions"});
    ui().ButtonCloseOptions();
    ui().ButtonOpenHints();
    Frames(30);
    ExpectFingerSized("hint points", {"ShowRewardedVideo", "ButtonCloseHints"});
    ui().ButtonCloseHints();
    ui().RewardedAdComplete(1);
    Frames(30);
    ExpectFingerSized("advert result", {"CloseAdResult"});
    ui().CloseAdResult();
    Frames(30);
    for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i)
        DragPieceTo(i, glm::vec2(scene.loader->SolutionPoint(i)));
    ASSERT_TRUE(backend->RunUntil([&] { return Shown("panelWin"); }, 5.0f));
    Frames(60);
    ExpectFingerSized("win", {"ButtonNextLevel", "ButtonReloadLevel", "ButtonLevelSelect"});
    for (auto step : {&UIControl::ButtonLevelSelect, &UIControl::ButtonBack, &UIControl::ButtonBackToStart}) {
        (ui().*step)();
        Settle();
    }
    ExpectFingerSized("start, a level played", {"ButtonStart", "ButtonContinue"});

    EnterLevel(2, 299);
    ui().StartWin();
    scene.game->WinLevel();
    ASSERT_TRUE(backend->RunUntil([&] { return Shown("ButtonSetComplete"); }, 5.0f));
    Frames(60);
    ExpectFingerSized("set complete", {"ButtonSetComplete"});
}

// The simulated services with an account of the game's own saves service, as the options panel shows it.
class CloudAccountServices : public SimulatedGameServices {
  public:
    using SimulatedGameServices::SimulatedGameServices;
    std::optional<CloudAccountView> cloudAccount() const override {
        if (!IsSignedIn()) return std::nullopt;
        return CloudAccountView{.url = "http://127.0.0.1:1",
                                .signedIn = true,
                                .transferCode = "Z0QS-3J47-N3JH-ZMFV",
                                .transferLink = "http://127.0.0.1:1/#code=Z0QS-3J47-N3JH-ZMFV",
                                .qrArt = "",
                                .pending = 0};
    }
};

class CloudAccountCardTest : public ButtonSizeTest {
  protected:
    void SetUp() override {
        services = SimulatedServices();
        services.gameServices = [](Engine& engine) -> std::unique_ptr<GameServices> {
            return std::make_unique<CloudAccountServices>(engine, engine.servicesFolder());
        };
        ButtonSizeTest::SetUp();
    }
    // The element's frame on the screen, in pixels.
    Box OnScreen(const std::string& name) {
        const UIRect& rect = *Named(name)->GetComponent<UIRect>();
        const UIRect::Frame frame = rect.canvasFrame();
        const float scale = rect.canvas()->scaleFactor();
        return {glm::min(frame.min, frame.max()) * scale, glm::max(frame.min, frame.max()) * scale};
    }
    void ExpectCardOnScreen(const std::string& what) {
        SCOPED_TRACE(what);
        const glm::vec2 pixels(engine().screen().width, engine().screen().height);
        for (const char* name : {"optionsCard", "cloudAccount"}) {
            const Box box = OnScreen(name);
            EXPECT_TRUE(box.min.x >= 0.0f && box.min.y >= 0.0f && box.max.x <= pixels.x &&
                        box.max.y <= pixels.y)
                << name << " leaves the screen: " << box.min.x << "," << box.min.y << " - " << box.max.x
                << "," << box.max.y;
        }
        EXPECT_FALSE(OnScreen("optionsCard").Overlaps(OnScreen("cloudAccount")));
    }
};

// The account card under the options card (the transfer code and its QR code, or the account's deletion)
// stays on the screen in either orientation, clear of the options card.
TEST_P(CloudAccountCardTest, AccountCardStaysOnTheScreen) {
    ui().ButtonStart();
    Settle();
    ui().ButtonModeSelect(2);
    Settle();
    ui().startIndex = 0;
    ui().LevelLoadStart(1);
    Settle();
    ui().ButtonOpenOptions();
    Frames(30);
    if (!Shown("cloudAccount")) {
        ui().ButtonCloud();  // signs in
        ASSERT_TRUE(backend->RunUntil([&] { return Shown("cloudAccount"); }, 5.0f));
    }
    Frames(30);
    ExpectCardOnScreen("the transfer code");
    ExpectFingerSized("options signed in", {"ButtonCloud", "ButtonLevelSelect", "ButtonCloseOptions"});
    ui().ButtonCloud();  // offers the sign-out, and the account's deletion beside it
    Frames(30);
    ASSERT_TRUE(Shown("ButtonDeleteAccount"));
    ExpectCardOnScreen("the deletion offered");
    ExpectFingerSized("deletion offered", {"ButtonCloud", "ButtonDeleteAccount", "ButtonCloseOptions"});
}

// The 390 x 844 phone; on a shorter one on its side (360 x 740) the two cards have no room beside each other.
const Phone kAccountPhones[] = {kPhones[0], kPhones[1]};
INSTANTIATE_TEST_SUITE_P(Phones, CloudAccountCardTest, ::testing::ValuesIn(kAccountPhones),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

INSTANTIATE_TEST_SUITE_P(Phones, ButtonSizeTest, ::testing::ValuesIn(kPhones), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

}  // namespace
}  // namespace dogbed
