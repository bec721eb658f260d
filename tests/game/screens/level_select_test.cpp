// The level selection: the page a set opens on, the faces and locks of its twelve buttons, paging, and
// starting a level with the set's last-level preference.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "engine/Shake.h"
#include "game/screens/ScreensFixture.h"
#include "game/state/GameControl.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

class LevelSelectTest : public testing::ScreensFixture {
  protected:
    // Opens the set (2, 3 or 4) with this progress in it and, when given, this stored last level.
    void Open(int32_t mode, int32_t unlocked, std::optional<int32_t> lastLevel = std::nullopt) {
        Build();
        prefs().DeleteAll();
        std::vector<int32_t> progress{0, 10, 0, 0, 0};
        progress[static_cast<size_t>(mode)] = unlocked;
        WriteProgress(progress);
        if (lastLevel) prefs().SetInt("LastLevel" + std::to_string(mode - 2), *lastLevel);
        Settle();
        TapAndSettle("ButtonStart");
        TapAndSettle("ButtonModeSelect" + std::to_string(mode));
        ASSERT_TRUE(Shown("panelLevelSelect"));
    }
    GameObject& LevelButton(int i) { return LevelButtonObject(i); }
    std::string Face(int i) { return LevelButton(i).GetComponent<Image>()->sprite; }
    bool Playable(int i) { return LevelButton(i).GetComponent<Button>()->interactable; }
    std::string Number(int i) { return LevelButton(i).GetComponentInChildren<Text>(true)->text; }
    // The faces of the page, one letter a button: w won, n next, l locked.
    std::string Faces() {
        std::string faces;
        for (int i = 0; i < 12; ++i) {
            std::string face = Face(i);
            faces += face == "level_won"      ? 'w'
                     : face == "level_next"   ? 'n'
                     : face == "level_locked" ? 'l'
                                              : '?';
        }
        return faces;
    }
};

TEST_F(LevelSelectTest, TheSetOpensOnThePageOfTheLastOrNextLevel) {
    struct Case {
        int32_t mode;
        int32_t unlocked;
        std::optional<int32_t> lastLevel;
        const char* title;
        const char* faces;
        bool back, forward;
    };
    const Case cases[] = {
        {2, 0, std::nullopt, "Easy 1-12", "nlllllllllll", false, true},
        {2, 12, std::nullopt, "Easy 13-24", "nlllllllllll", true, true},
        {2, 30, 5, "Easy 1-12", "wwwwwwwwwwww", false, true},
        {2, 300, std::nullopt, "Easy 289-300", "wwwwwwwwwwww", true, false},
        {3, 40, 27, "Medium 25-36", "wwwwwwwwwwww", true, true},
        {4, 5, 299, "Hard 289-300", "llllllllllll", true, false},
        // A last level that is no level of the set is dropped: the page of the next level opens, even at the
        // very ends of the integers. So does a progress beyond the set, which resets the progress file.
        {3, 0, -13, "Medium 1-12", "nlllllllllll", false, true},
        {4, 26, 4000, "Hard 25-36", "wwnlllllllll", true, true},
        {4, 0, INT32_MAX, "Hard 1-12", "nlllllllllll", false, true},
        {2, INT32_MAX, std::nullopt, "Easy 1-12", "nlllllllllll", false, true},
        {3, 0, INT32_MIN, "Medium 1-12", "nlllllllllll", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Open(c.mode, c.unlocked, c.lastLevel);
        EXPECT_EQ(TextOf("titleLevSelect"), c.title);
        EXPECT_EQ(Faces(), c.faces);
        EXPECT_EQ(Shown("btnLevelSelectBk"), c.back);
        EXPECT_EQ(Shown("btnLevelSelectFwd"), c.forward);
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(Playable(i), c.faces[i] != 'l') << i;
            EXPECT_TRUE(LevelButton(i).activeSelf()) << i;
            EXPECT_EQ(Number(i), std::to_string(ui().startIndex + i + 1));
        }
    }
}

TEST_F(LevelSelectTest, LockedLevelsAreGreyedCannotBeStartedAndShakeWhenTapped) {
    Open(2, 0);
    EXPECT_EQ(LevelButton(0).GetComponentInChildren<Text>(true)->color, glm::vec4(0.4f, 0.45f, 0.5f, 1.0f));
    EXPECT_EQ(LevelButton(1).GetComponentInChildren<Text>(true)->color, glm::vec4(0.6f, 0.55f, 0.5f, 1.0f));
    const glm::vec2 place = LevelButton(1).GetComponent<UIRect>()->anchoredPosition;
    ASSERT_TRUE(Tap("LevelButton1"));
    backend->Step();
    ASSERT_NE(LevelButton(1).GetComponent<Shake>(), nullptr);
    EXPECT_TRUE(LevelButton(1).GetComponent<Shake>()->shaking());
    EXPECT_NE(LevelButton(1).GetComponent<UIRect>()->anchoredPosition, place);
    EXPECT_EQ(LevelButton(0).GetComponent<Shake>(), nullptr);
    backend->RunFor(1.0f);
    EXPECT_EQ(LevelButton(1).GetComponent<UIRect>()->anchoredPosition, place);  // back where it was
    EXPECT_TRUE(Shown("panelLevelSelect"));
    EXPECT_FALSE(Shown("panelGame"));
}

TEST_F(LevelSelectTest, PagingWalksTheWholeSetAndStopsAtItsEnds) {
    Open(2, 30);
    EXPECT_EQ(TextOf("titleLevSelect"), "Easy 25-36");
    EXPECT_EQ(Faces(), "wwwwwwnlllll");
    ASSERT_TRUE(Tap("btnLevelSelectBk"));
    EXPECT_EQ(TextOf("titleLevSelect"), "Easy 13-24");
    EXPECT_EQ(Faces(), "wwwwwwwwwwww");
    ASSERT_TRUE(Tap("btnLevelSelectFwd"));
    ASSERT_TRUE(Tap("btnLevelSelectFwd"));
    EXPECT_EQ(TextOf("titleLevSelect"), "Easy 37-48");
    EXPECT_EQ(Faces(), "llllllllllll");
    while (Shown("btnLevelSelectFwd")) ASSERT_TRUE(Tap("btnLevelSelectFwd"));
    EXPECT_EQ(ui().startIndex, 288);
    EXPECT_EQ(TextOf("titleLevSelect"), "Easy 289-300");
    EXPECT_EQ(Number(11), "300");
    while (Shown("btnLevelSelectBk")) ASSERT_TRUE(Tap("btnLevelSelectBk"));
    EXPECT_EQ(ui().startIndex, 0);
    EXPECT_TRUE(Shown("btnLevelSelectFwd"));
    // Paging is no fade and no preference.
    EXPECT_FALSE(Shown("panelFade"));
    EXPECT_FALSE(prefs().HasKey("LastLevel0"));
}

// A finger drawn sideways turns the page as the page buttons do, only where they would lead; one that
// began on a level button does not start that level; a short slip of a tap still plays it.
TEST_F(LevelSelectTest, ASwipeTurnsThePageAndAnOrdinaryTapStillPlays) {
    Open(2, 30, 5);
    auto swipe = [&](int button, float dx, float dy, float fromCentre = 0.0f) {
        const glm::vec2 at =
            LevelButton(button).GetComponent<UIRect>()->screenCentre() + glm::vec2(fromCentre, 0.0f);
        input().FingerDown(3, at);
        backend->Step(1.0f / 60.0f);
        for (int step = 1; step <= 8; ++step) {
            input().FingerMove(3, at + glm::vec2(dx, dy) * (static_cast<float>(step) / 8.0f));
            backend->Step(1.0f / 60.0f);
        }
        input().FingerUp(3);
        backend->Step(1.0f / 60.0f);
        backend->Step(1.0f / 60.0f);
    };
    swipe(0, 250.0f, 0.0f);  // rightwards on the first page: there is no page before it
    EXPECT_EQ(TextOf("titleLevSelect"), "Easy 1-12");
    swipe(5, -300.0f, 40.0f);
    EXPECT_EQ(TextOf("titleLevSelect"), "Easy 13-24");
    // Across a button, from its right edge to its left, ending on it.
    swipe(4, -180.0f, 0.0f, 90.0f);
    EXPECT_EQ(TextOf("titleLevSelect"), "Easy 25-36");
    EXPECT_TRUE(Shown("panelLevelSelect"));
    EXPECT_FALSE(Shown("panelFade")) << "the swipe started the level it began on";
    swipe(4, 180.0f, 0.0f, -90.0f);
    swipe(3, -150.0f, -200.0f);  // mostly up and down: no page turn
    EXPECT_EQ(TextOf("titleLevSelect"), "Easy 13-24");
    swipe(5, 300.0f, 0.0f);
    EXPECT_EQ(TextOf("titleLevSelect"), "Easy 1-12");
    EXPECT_EQ(prefs().GetInt("LastLevel0", -1), 5);  // paging by swipe, as by button, remembers nothing
    swipe(2, 20.0f, 10.0f);                          // a tap that slips a little
    EXPECT_EQ(scene.game->level, 2);
    EXPECT_TRUE(Shown("panelFade"));
}

TEST_F(LevelSelectTest, ChoosingALevelStartsItAndRemembersIt) {
    Open(2, 30);
    LogCapture log;
    TapAndSettle("LevelButton3");
    EXPECT_EQ(scene.game->level, 27);
    EXPECT_EQ(scene.game->world, 2);
    EXPECT_EQ(TextOf("titleLevel"), "Level - 28");
    EXPECT_EQ(prefs().GetInt("LastLevel0"), 27);
    EXPECT_TRUE(log.Contains("FadeOutStarted"));
    EXPECT_TRUE(log.Contains("Level To Load27"));
    // Back on the level selection, the set opens where the player left it.
    ui().ButtonLevelSelect();
    Settle();
    EXPECT_EQ(TextOf("titleLevSelect"), "Easy 25-36");
}

TEST_F(LevelSelectTest, NextLevelFromTheLastButtonOfAPageGoesOnToTheNextPage) {
    Open(2, 40, 35);
    TapAndSettle("LevelButton11");
    ASSERT_EQ(scene.game->level, 35);
    ui().StartWin();
    scene.game->WinLevel();
    backend->RunFor(1.0f);  // the win panel pops in
    TapAndSettle("ButtonNextLevel");
    EXPECT_EQ(scene.game->level, 36);
    EXPECT_EQ(TextOf("titleLevel"), "Level - 37");
    EXPECT_EQ(prefs().GetInt("LastLevel0"), 36);
}

TEST_F(LevelSelectTest, PageStarts) {
    Start();
    const std::pair<int32_t, int32_t> cases[] = {{0, 0},   {5, 0},     {11, 0},   {12, 12},
                                                 {13, 12}, {299, 288}, {300, 300}};
    for (auto [level, start] : cases) EXPECT_EQ(ui().getStartIntLevel(level), start) << level;
}

}  // namespace
}  // namespace dogbed
