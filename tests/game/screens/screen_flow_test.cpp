// The screen flow: start-up under the cover, the sound switch, the progress texts, fades that swallow
// touches, the game screen's title and hint button, the options and tutorial locks, the win panel, a level
// that fails to load and the back key.
#include <gtest/gtest.h>

#include <sstream>

#include "backends/headless/ScriptRunner.h"
#include "game/ads/AdControl.h"
#include "game/board/GridControl.h"
#include "game/input/InputControl.h"
#include "game/pieces/BlockControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/screens/ScreensFixture.h"
#include "game/state/GameControl.h"
#include "rules/BoardGeometry.h"
#include "services/SimulatedAdNetwork.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

using testing::ScreensFixture;
using testing::ShippedAssets;

class ScreenFlowTest : public ScreensFixture {
  protected:
    // As after the first win: hints are open and the hint tutorial is due.
    void FirstWinDone() { prefs().SetString("Tutorial", "TutorialComplete"); }
    // Touches the piece lowest in the tray (clear of the cards of the overlays) and tells whether it was
    // picked up.
    bool PickUpAPiece() {
        size_t lowest = 0;
        for (size_t i = 1; i < scene.loader->blockObjs.size(); ++i)
            if (position(i).y < position(lowest).y) lowest = i;
        Down(0, glm::vec2(position(lowest)));
        Frames(2);
        bool picked = scene.input->objectSelected;
        Up(0);
        Frames(60);  // a piece let go in the tray drifts back home
        return picked;
    }
};

TEST_F(ScreenFlowTest, FirstStartStoresSoundOnAndUncoversTheStartScreen) {
    Build();
    backend->Step();
    // The first frame shows the start screen under the cover, and the progress has been loaded.
    EXPECT_TRUE(Shown("panelStart"));
    EXPECT_TRUE(Shown("panelFade"));
    for (const char* hidden : {"panelModeSelect", "panelLevelSelect", "panelGame", "panelOptions", "panelWin",
                               "panelTutorial", "panelHints", "panelAdResult"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_EQ(prefs().GetInt("Sound", -1), 1);
    EXPECT_TRUE(Named("ButtonSound0")->activeSelf());  // the "on" face, which turns the sound off
    EXPECT_FALSE(Named("ButtonSound1")->activeSelf());
    EXPECT_EQ(scene.game->audioPlayer->volume, 1.0f);
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 10, 0, 0, 0}));
    const auto& adRequests = dynamic_cast<SimulatedAdNetwork&>(engine().adNetwork()).requests();
    ASSERT_EQ(adRequests.size(), 1u);
    EXPECT_EQ(adRequests[0].kind, SimulatedAdRequest::Kind::Initialize);
    Settle();
    EXPECT_TRUE(Shown("panelStart"));
    EXPECT_TRUE(Shown("uiFloor"));
}

TEST_F(ScreenFlowTest, StoredSoundPreferenceSetsTheSwitch) {
    struct Case {
        int stored;
        bool onFace, offFace;
        float volume;
        int after;
    };
    // A value that is neither is damage: the file is kept aside and the sound is on, as for a new player.
    for (Case c :
         {Case{0, false, true, 0.0f, 0}, Case{1, true, false, 1.0f, 1}, Case{7, true, false, 1.0f, 1}}) {
        SCOPED_TRACE(c.stored);
        Build();
        prefs().SetInt("Sound", c.stored);
        Settle();
        EXPECT_EQ(Named("ButtonSound0")->activeSelf(), c.onFace);
        EXPECT_EQ(Named("ButtonSound1")->activeSelf(), c.offFace);
        EXPECT_EQ(scene.game->audioPlayer->volume, c.volume);
        EXPECT_EQ(prefs().GetInt("Sound"), c.after);
        EXPECT_EQ(std::filesystem::exists(prefs().file().string() + ".bad"), c.stored != c.after);
    }
}

TEST_F(ScreenFlowTest, TheSoundSwitchSilencesTheGameAndRemembers) {
    Start();
    EnterLevel(2, 0);
    ASSERT_TRUE(Tap("ButtonOpenOptions"));
    ASSERT_TRUE(Tap("ButtonSound0"));
    EXPECT_EQ(prefs().GetInt("Sound"), 0);
    EXPECT_TRUE(Shown("ButtonSound1"));
    EXPECT_FALSE(Shown("ButtonSound0"));
    EXPECT_EQ(scene.game->audioPlayer->volume, 0.0f);
    engine().audio().ClearPlayed();
    scene.game->PlaySound(1);
    ASSERT_EQ(engine().audio().played().size(), 1u);
    EXPECT_EQ(engine().audio().played()[0].volume, 0.0f);
    ASSERT_TRUE(Tap("ButtonSound1"));
    EXPECT_EQ(prefs().GetInt("Sound"), 1);
    EXPECT_EQ(scene.game->audioPlayer->volume, 1.0f);
}

TEST_F(ScreenFlowTest, ModeSelectionShowsTheProgressOfEachSet) {
    Build();
    WriteProgress({0, 10, 12, 0, 0});
    Settle();
    TapAndSettle("ButtonStart");
    EXPECT_TRUE(Shown("panelModeSelect"));
    EXPECT_FALSE(Shown("panelStart"));
    EXPECT_EQ(TextOf("scoreEasy"), "12/300");
    EXPECT_EQ(TextOf("scoreMedium"), "0/300");
    EXPECT_EQ(TextOf("scoreHard"), "0/300");
    TapAndSettle("ButtonBackToStart");
    EXPECT_TRUE(Shown("panelStart"));
    EXPECT_FALSE(Shown("panelModeSelect"));
}

TEST_F(ScreenFlowTest, TouchesUnderARunningFadeGoNowhere) {
    Start();
    ASSERT_TRUE(Tap("ButtonStart"));
    ASSERT_TRUE(Shown("panelFade"));
    // The play button is still drawn under the cover, but a tap on it must not start a second fade.
    ASSERT_TRUE(Tap("ButtonStart"));
    EXPECT_EQ(ui().loadIndex, UIControl::kModeSelect);
    backend->RunFor(0.25f);
    EXPECT_FALSE(Shown("panelModeSelect")) << "the fade-out lasts about 0.3 s";
    Settle();
    EXPECT_TRUE(Shown("panelModeSelect"));
}

// A screen change asked for while the cover still lifts darkens the cover again from where it is, frame by
// frame, instead of clearing it first (a flicker); the screen it leads to then comes in as usual.
TEST_F(ScreenFlowTest, AFadeOutAskedDuringTheFadeInDarkensFromTheCoverAsItIs) {
    Start();
    ui().ButtonStart();
    const GameObject* fade = Find("panelFade");
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(backend->RunUntil([&] { return Shown("panelModeSelect") && GetAlpha(*fade) < 0.6f; }, 2.0f));
    float cover = GetAlpha(*fade);
    ASSERT_GT(cover, 0.1f) << "the fade-in is still lifting";
    ui().ButtonBackToStart();
    EXPECT_NEAR(GetAlpha(*fade), cover, 1e-3f) << "the fade-out starts from the cover as it is";
    int frames = 0;
    while (Shown("panelModeSelect") && frames < 60) {
        backend->Step();
        ++frames;
        if (!Shown("panelModeSelect")) break;
        EXPECT_GT(GetAlpha(*fade), cover) << "frame " << frames << " of the fade-out";
        cover = GetAlpha(*fade);
    }
    EXPECT_LT(frames, 20) << "a fade-out from half way takes about half its time";
    EXPECT_FLOAT_EQ(GetAlpha(*fade), 1.0f) << "the screens change under a full cover";
    Settle();
    EXPECT_TRUE(Shown("panelStart"));
}

// A level shows through the fade-in as soon as its cover starts to lift: a finger may take a dog from then
// on, and a panel that locks the board at the fade's end (the hint tutorial) lets go of a dog a finger holds.
TEST_F(ScreenFlowTest, ALevelTakesADragAsSoonAsItShowsThroughTheFade) {
    WriteProgress({0, 10, 10, 0, 0});
    for (const bool offerDue : {true, false}) {  // the offer first: the second run answers it for good
        SCOPED_TRACE(offerDue ? "the hint tutorial due" : "both tutorials done");
        Start();
        FirstWinDone();
        if (!offerDue) prefs().SetString("TutorialB", "TutorialComplete");
        ui().ButtonStart();
        Settle();
        ui().ButtonModeSelect(2);
        Settle();
        ASSERT_TRUE(Tap("LevelButton1"));
        // The first frame in which the level shows through the lifting cover.
        ASSERT_TRUE(backend->RunUntil(
            [&] {
                const GameObject* fade = Find("panelFade");
                return Shown("panelGame") && !scene.loader->blockObjs.empty() && fade &&
                       GetAlpha(*fade) < 0.95f;
            },
            2.0f));
        const glm::vec3 home = position(0);
        const glm::vec2 grab(home + piece(0).blockPositions[0] * piece(0).transform().localScale.x);
        Down(0, grab);
        Frames(1);
        for (int step = 1; step <= 6; ++step) {
            Move(0, grab + glm::vec2(0.0f, 0.3f * static_cast<float>(step)));
            Frames(1);
        }
        ASSERT_TRUE(Shown("panelFade")) << "the drag began under the fade";
        EXPECT_TRUE(piece(0).blockHeld);
        EXPECT_GT(position(0).y, home.y + 1.0f) << "the dog follows the finger";
        Settle();
        if (offerDue) {
            ASSERT_TRUE(Shown("panelTutorial"));
            EXPECT_FALSE(piece(0).blockHeld) << "the locked board holds no dog in the air";
            Frames(60);
            EXPECT_TRUE(piece(0).resting());
            EXPECT_EQ(position(0), home);
        } else {
            EXPECT_TRUE(piece(0).blockHeld);
        }
        Up(0);
        Frames(2);
    }
}

TEST_F(ScreenFlowTest, EnteringALevelSetsTheTitleAndBuildsTheBoard) {
    Start();
    EnterLevel(3, 7);
    EXPECT_EQ(TextOf("titleLevel"), "Level - 8");
    EXPECT_TRUE(Shown("panelGame"));
    EXPECT_FALSE(Shown("uiFloor"));
    EXPECT_FALSE(Shown("panelLevelSelect"));
    EXPECT_EQ(scene.game->world, 3);
    EXPECT_EQ(scene.game->level, 7);
    EXPECT_GT(scene.grid->cells.rows(), 0);
    EXPECT_FALSE(scene.loader->blockObjs.empty());
    EXPECT_TRUE(scene.input->canTouch);
}

// The title keeps off the bed and its bunting in every window shape: in landscape and square windows the bed
// fills the height, and the title moves under the buttons.
TEST_F(ScreenFlowTest, TheLevelTitleKeepsOffTheBedInEveryWindowShape) {
    const glm::ivec2 sizes[] = {{1080, 1920}, {1080, 2340}, {1536, 2048},
                                {1000, 1000}, {1280, 960},  {1920, 1080}};
    for (glm::ivec2 size : sizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        screenSize = size;
        Start();
        EnterLevel(2, 0);
        UIRect& title = *Find("titleLevel")->GetComponent<UIRect>();
        const float pixels = title.canvas()->scaleFactor();
        const UIRect::Frame frame = title.canvasFrame();
        const glm::vec2 low = frame.min * pixels, high = frame.max() * pixels;
        // The bed's drawn top edge and the body of the bunting along it, on screen.
        const float halfWidth =
            0.5f * static_cast<float>(scene.grid->cells.columns()) + GridControl::kBedMargin;
        const float top = 0.5f * static_cast<float>(scene.grid->cells.rows()) + GridControl::kBedMargin;
        const glm::vec3 bandLow = scene.camera->WorldToScreenPoint({-halfWidth, top - 0.5f, 0.0f});
        const glm::vec3 bandHigh = scene.camera->WorldToScreenPoint({halfWidth, top + 0.5f, 0.0f});
        const bool apart =
            high.x <= bandLow.x || low.x >= bandHigh.x || high.y <= bandLow.y || low.y >= bandHigh.y;
        EXPECT_TRUE(apart) << "title " << low.x << "," << low.y << " - " << high.x << "," << high.y
                           << "; bed top " << bandLow.x << "," << bandLow.y << " - " << bandHigh.x << ","
                           << bandHigh.y;
        EXPECT_GE(low.x, 0.0f);
        EXPECT_LE(high.y, static_cast<float>(size.y));
        // Nor does it touch the buttons beside it: a long title is drawn smaller instead.
        for (const char* button : {"ButtonOpenOptions", "ButtonResetBlocks", "UseHint"}) {
            UIRect& rect = *Find(button)->GetComponent<UIRect>();
            const UIRect::Frame b = rect.canvasFrame();
            const glm::vec2 bLow = b.min * pixels, bHigh = b.max() * pixels;
            const bool clear = high.x <= bLow.x || low.x >= bHigh.x || high.y <= bLow.y || low.y >= bHigh.y;
            EXPECT_TRUE(clear) << "title overlaps " << button;
        }
    }
}

// The notices that teach turning lie where they cover neither the bed nor a dog, inside the screen and clear
// of the buttons, in portrait and landscape windows: the first Twist level's, and the turn notice where a
// level says it first. A screen turned while one shows moves it to the new shape's room.
TEST_F(ScreenFlowTest, TheTurnNoticesCoverNeitherTheBedNorTheDogs) {
    auto expectClear = [&](glm::ivec2 size) {
        UIRect& card = *Find("panelNotice")->GetComponent<UIRect>();
        const float pixels = card.canvas()->scaleFactor();
        const UIRect::Frame frame = card.canvasFrame();
        const glm::vec2 low = frame.min * pixels, high = frame.max() * pixels;
        EXPECT_GE(low.x, 0.0f);
        EXPECT_GE(low.y, 0.0f);
        EXPECT_LE(high.x, static_cast<float>(size.x));
        EXPECT_LE(high.y, static_cast<float>(size.y));
        auto clearOf = [&](glm::vec3 worldLow, glm::vec3 worldHigh) {
            const glm::vec3 a = scene.camera->WorldToScreenPoint(worldLow);
            const glm::vec3 b = scene.camera->WorldToScreenPoint(worldHigh);
            return high.x <= a.x || low.x >= b.x || high.y <= a.y || low.y >= b.y;
        };
        const glm::vec3 corner = scene.grid->cells.origin();
        const float margin = 0.5f * kBedMargin;
        EXPECT_TRUE(clearOf(
            {corner.x - margin,
             corner.y - static_cast<float>(scene.grid->cells.rows()) - margin - kBedEdgeDrop, 0.0f},
            {corner.x + static_cast<float>(scene.grid->cells.columns()) + margin, corner.y + margin, 0.0f}))
            << "the notice covers the bed";
        for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i) {
            const BlockControl& dog = piece(i);
            const float s = dog.transform().localScale.x;
            for (const glm::vec3& offset : dog.blockPositions) {
                const glm::vec3 c = dog.transform().position() + s * offset;
                EXPECT_TRUE(
                    clearOf(c - glm::vec3(0.5f * s, 0.5f * s, 0.0f), c + glm::vec3(0.5f * s, 0.5f * s, 0.0f)))
                    << "the notice covers dog " << i;
            }
        }
        for (const char* button :
             {"ButtonOpenOptions", "ButtonResetBlocks", "ButtonUndo", "UseHint", "titleLevel"}) {
            const UIRect::Frame b = Find(button)->GetComponent<UIRect>()->canvasFrame();
            const glm::vec2 bLow = b.min * pixels, bHigh = b.max() * pixels;
            EXPECT_TRUE(high.x <= bLow.x || low.x >= bHigh.x || high.y <= bLow.y || low.y >= bHigh.y)
                << "the notice covers " << button;
        }
    };
    const glm::ivec2 sizes[] = {{1080, 1920}, {540, 960}, {1080, 2400}, {1920, 1080}, {2400, 1080}};
    for (glm::ivec2 size : sizes) {
        for (const bool twistTaught : {false, true}) {
            SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y) +
                         (twistTaught ? " turn notice" : " Twist notice"));
            screenSize = size;
            Start();
            prefs().DeleteKey("TutorialTurn");  // each round teaches afresh
            prefs().DeleteKey("TutorialTwist");
            if (twistTaught) prefs().SetString("TutorialTwist", "TutorialComplete");
            EnterLevel(GameControl::kTwistWorld, 0);
            const nlohmann::json notice = engine().ui().DumpState(engine()).at("notice");
            ASSERT_EQ(notice, twistTaught ? "Tap a dog to turn it"
                                          : "Every dog lies turned away: tap a dog to turn it");
            expectClear(size);
            {
                SCOPED_TRACE("turned while it shows");
                backend->Resize(size.y, size.x);
                backend->Step();
                ASSERT_EQ(engine().ui().DumpState(engine()).at("notice"), notice);
                expectClear({size.y, size.x});
            }
        }
    }
}

TEST_F(ScreenFlowTest, HintsAreClosedUntilTheFirstWin) {
    Start();
    EnterLevel(2, 0);
    EXPECT_FALSE(HintButton().interactable);
    EXPECT_FALSE(Shown("hintCounter"));
    EXPECT_FALSE(Shown("panelTutorial"));
    EXPECT_FALSE(HintButton().Click());
    EXPECT_EQ(scene.game->hintCount(), 10);
}

TEST_F(ScreenFlowTest, TheHintTutorialHoldsTheBoardUntilItsFreeHint) {
    Start();
    FirstWinDone();
    EnterLevel(2, 1);
    EXPECT_TRUE(Shown("panelTutorial"));
    EXPECT_TRUE(HintButton().interactable);
    EXPECT_EQ(TextOf("hintCount"), "10");
    EXPECT_FALSE(scene.input->canTouch);

    ASSERT_TRUE(Tap("UseHintTuTorial"));
    EXPECT_FALSE(Shown("panelTutorial"));
    EXPECT_EQ(prefs().GetString("TutorialB"), "TutorialComplete");
    EXPECT_EQ(scene.game->hintCount(), 10) << "the tutorial's hint is free";
    EXPECT_EQ(StoredProgress()->at(1), 10);
    EXPECT_EQ(std::count(scene.loader->hintUsed.begin(), scene.loader->hintUsed.end(), true), 1);
    EXPECT_TRUE(PickUpAPiece());

    // Answered once, it does not come back.
    ui().ButtonReloadLevel();
    Settle();
    EXPECT_FALSE(Shown("panelTutorial"));
}

TEST_F(ScreenFlowTest, TheFirstTutorialIsStoredAsDoneWhateverItsArgument) {
    Start();
    EXPECT_FALSE(prefs().HasKey("TutorialA"));
    ui().TutorialComplete(7);
    EXPECT_EQ(prefs().GetInt("TutorialA", -1), 1);
}

TEST_F(ScreenFlowTest, TheHintButtonSpendsPointsAndOpensTheHintPanelWhenNoneAreLeft) {
    Build();
    WriteProgress({0, 1, 0, 0, 0});
    prefs().SetString("TutorialB", "TutorialComplete");
    Settle();
    FirstWinDone();
    EnterLevel(2, 0);
    ASSERT_TRUE(Shown("hintCounter"));
    ASSERT_TRUE(Tap("UseHint"));
    EXPECT_EQ(scene.game->hintCount(), 0);
    EXPECT_TRUE(Shown("hintCounter"));
    EXPECT_EQ(TextOf("hintCount"), "+") << "with the last point gone the badge offers more";
    ASSERT_TRUE(Tap("UseHint"));
    EXPECT_TRUE(Shown("panelHints"));
    EXPECT_EQ(std::count(scene.loader->hintUsed.begin(), scene.loader->hintUsed.end(), true), 1);
    ASSERT_TRUE(Tap("ButtonCloseHints"));
    EXPECT_FALSE(Shown("panelHints"));
}

TEST_F(ScreenFlowTest, OptionsLockTheBoardWhileOpen) {
    Start();
    EnterLevel(2, 0);
    ASSERT_TRUE(Tap("ButtonOpenOptions"));
    EXPECT_TRUE(Shown("panelOptions"));
    EXPECT_FALSE(scene.input->canTouch);
    EXPECT_FALSE(PickUpAPiece());
    ASSERT_TRUE(Tap("ButtonCloseOptions"));
    EXPECT_FALSE(Shown("panelOptions"));
    EXPECT_TRUE(PickUpAPiece());
}

TEST_F(ScreenFlowTest, OptionsLeadBackToTheLevelSelection) {
    Start();
    EnterLevel(2, 0);
    ASSERT_TRUE(Tap("ButtonOpenOptions"));
    TapAndSettle("ButtonLevelSelect");
    EXPECT_TRUE(Shown("panelLevelSelect"));
    EXPECT_FALSE(Shown("panelOptions"));
    EXPECT_FALSE(Shown("panelGame"));
    EXPECT_TRUE(Shown("uiFloor"));
    EXPECT_TRUE(scene.grid->gridObjects.empty()) << "the board is taken down";
}

TEST_F(ScreenFlowTest, TheWinPanelNamesTheLevelAndLeadsOn) {
    // The last level of a set ends on the set-complete panel, whose button leads back to the sets.
    struct Case {
        int32_t level;
        const char* panel;
        const char* text;
        const char* message;
        const char* button;
        const char* nextScreen;
    };
    for (Case c : {Case{0, "panelWin", "txtLevelWon", "Level 1 Complete", "ButtonNextLevel", "panelGame"},
                   Case{299, "panelSetComplete", "txtSetComplete", "Every Easy bed is full!",
                        "ButtonSetComplete", "panelModeSelect"}}) {
        SCOPED_TRACE(c.level);
        Build();
        WriteProgress({0, 10, 300, 0, 0});
        Settle();
        EnterLevel(2, c.level);
        ui().StartWin();
        EXPECT_FALSE(Shown("panelGame"));
        scene.game->WinLevel();
        EXPECT_TRUE(Shown(c.panel));
        EXPECT_EQ(TextOf(c.text), c.message);
        backend->RunFor(1.0f);
        TapAndSettle(c.button);
        EXPECT_FALSE(Shown(c.panel));
        EXPECT_TRUE(Shown(c.nextScreen));
    }
    EXPECT_EQ(ui().loadIndex, UIControl::kModeSelect);
    EXPECT_EQ(TextOf("txtSetHearts"), "<no text txtSetHearts>");  // gone with its panel
}

// Three hearts with no hint, two with one, one with more, and the win panel says how many were used; the
// best stays with the level and shows as stars on its button. The tutorial's free hint costs nothing.
TEST_F(ScreenFlowTest, HeartsCountTheHintsTaken) {
    Build();
    WriteProgress({0, 10, 3, 0, 0});
    prefs().SetString("TutorialB", "TutorialComplete");
    Settle();
    FirstWinDone();
    auto win = [&](int32_t level, int hints) {
        EnterLevel(2, level);
        for (int k = 0; k < hints; ++k) EXPECT_TRUE(Tap("UseHint"));
        scene.game->WinLevel();
        int earned = 0;
        for (int k = 0; k < 3; ++k)
            earned += Named("winHeart" + std::to_string(k))->GetComponent<Image>()->color.a == 1.0f;
        return earned;
    };
    // The panel says what the hearts were given for.
    EXPECT_EQ(win(0, 0), 3);
    EXPECT_EQ(TextOf("txtHintsUsed"), "No hints used");
    EXPECT_EQ(win(1, 1), 2);
    EXPECT_EQ(TextOf("txtHintsUsed"), "1 hint used");
    EXPECT_EQ(win(2, 2), 1);
    EXPECT_EQ(TextOf("txtHintsUsed"), "2 hints used");
    EXPECT_EQ(win(1, 0), 3);  // a better replay is kept
    EXPECT_EQ(win(0, 2), 1);  // a worse one is not
    TapAndSettle("ButtonLevelSelect");
    auto stars = [&](int button) {
        int full = 0;
        for (int k = 0; k < 3; ++k) {
            GameObject* star = LevelButtonObject(button).FindChild("star" + std::to_string(k));
            if (star->activeSelf() &&
                star->GetComponent<Image>()->sprite == ui().levelSelect().spriteStarFull)
                ++full;
        }
        return full;
    };
    EXPECT_EQ(stars(0), 3);
    EXPECT_EQ(stars(1), 3);
    EXPECT_EQ(stars(2), 1);
    for (int k = 0; k < 3; ++k) {
        // At least 40 canvas units: 20 pixels on a 540 x 960 phone.
        const UIRect::Frame frame =
            LevelButtonObject(2).FindChild("star" + std::to_string(k))->GetComponent<UIRect>()->canvasFrame();
        EXPECT_GE(std::min(frame.size.x * frame.scale.x, frame.size.y * frame.scale.y), 40.0f)
            << "star " << k;
    }
    EXPECT_FALSE(LevelButtonObject(3).FindChild("star0")->activeSelf());  // the next level: not won yet
    EXPECT_FALSE(LevelButtonObject(4).FindChild("star0")->activeSelf());
}

TEST_F(ScreenFlowTest, ThreeNextPressesAtOnceOpenOnlyTheNextLevel) {
    Build();
    WriteProgress({0, 10, 5, 0, 0});
    Settle();
    EnterLevel(2, 4);
    scene.game->WinLevel();
    backend->RunFor(1.0f);
    for (int finger = 0; finger < 3; ++finger) {
        ASSERT_TRUE(Tap("ButtonNextLevel")) << finger;
    }
    Settle();
    EXPECT_EQ(scene.game->level, 5);
    EXPECT_EQ(TextOf("titleLevel"), "Level - 6");
    // Pressed by three fingers in the same frame, and by calls that skip the screen, all the same.
    scene.game->WinLevel();
    backend->RunFor(1.0f);
    ui().ButtonNextLevel();
    ui().ButtonNextLevel();
    ui().ButtonReloadLevel();
    Settle();
    EXPECT_EQ(scene.game->level, 6);
    // A script's clicks are taps too: the fade the first one starts covers the button from the others.
    scene.game->WinLevel();
    backend->RunFor(1.0f);
    ScriptRunner runner(engine());
    const std::string script("click ButtonNextLevel\nclick ButtonNextLevel\nclick ButtonNextLevel\nwait 1\n");
    Status ran = runner.Run(script, "next.txt");
    ASSERT_TRUE(ran) << ran.error().message;
    EXPECT_EQ(scene.game->level, 7);
    EXPECT_EQ(TextOf("titleLevel"), "Level - 8");
}

TEST_F(ScreenFlowTest, ReplayBuildsTheSameLevelAfresh) {
    Start();
    EnterLevel(2, 4);
    ui().StartWin();
    scene.game->WinLevel();
    TapAndSettle("ButtonReloadLevel");
    EXPECT_EQ(scene.game->level, 4);
    EXPECT_EQ(TextOf("titleLevel"), "Level - 5");
    EXPECT_TRUE(Shown("panelGame"));
    EXPECT_FALSE(scene.grid->levelWon);
}

TEST_F(ScreenFlowTest, ALevelThatFailsToLoadLandsOnItsLevelSelection) {
    // The easy grid list is damaged and a folder stands where the hard piece sets belong; the rest of the
    // assets are the shipped ones.
    TempFolder assets;
    std::filesystem::copy(ShippedAssets(), assets.path(), std::filesystem::copy_options::recursive);
    ASSERT_TRUE(
        Files::WriteAtomic(assets.path() / "levels" / "dataGrids0.txt", std::string_view("not a level")));
    std::filesystem::remove(assets.path() / "levels" / "dataBlocks2.txt");
    std::filesystem::create_directory(assets.path() / "levels" / "dataBlocks2.txt");
    Start(assets.path());
    LogCapture log;
    ui().ButtonStart();
    Settle();
    ui().ButtonModeSelect(2);
    Settle();
    TapAndSettle("LevelButton0");
    EXPECT_FALSE(Shown("panelFade"));
    EXPECT_TRUE(Shown("panelLevelSelect"));
    EXPECT_FALSE(Shown("panelGame"));
    EXPECT_EQ(ui().loadIndex, UIControl::kLevelSelect);
    EXPECT_EQ(TextOf("titleLevSelect"), "Easy 1-12");
    EXPECT_TRUE(log.Contains("could not be built"));
    // The other sets still play.
    TapAndSettle("ButtonBack");
    ui().ButtonModeSelect(3);
    Settle();
    TapAndSettle("LevelButton0");
    EXPECT_TRUE(Shown("panelGame"));
    // The hard set's folder is refused like a damaged file: no fade cover left, no dogs, its selection.
    scene.game->levelData[4] = 1;
    ui().ButtonLevelSelect();
    Settle();
    TapAndSettle("ButtonBack");
    ui().ButtonModeSelect(4);
    Settle();
    TapAndSettle("LevelButton0");
    EXPECT_FALSE(Shown("panelFade"));
    EXPECT_TRUE(Shown("panelLevelSelect"));
    EXPECT_TRUE(log.Contains("is a folder, not a file"));
}

TEST_F(ScreenFlowTest, TheBackKeyGoesWhereAPlayerExpects) {
    Start();
    auto back = [&] {
        input().KeyDown("Escape");
        Settle();
    };
    TapAndSettle("ButtonStart");
    ui().ButtonModeSelect(2);
    Settle();
    TapAndSettle("LevelButton0");
    ASSERT_TRUE(Shown("panelGame"));
    back();
    EXPECT_TRUE(Shown("panelOptions"));
    back();
    EXPECT_FALSE(Shown("panelOptions"));
    EXPECT_TRUE(scene.input->canTouch);
    ui().StartWin();
    scene.game->WinLevel();
    back();
    EXPECT_TRUE(Shown("panelLevelSelect"));
    EXPECT_FALSE(Shown("panelWin"));
    back();
    EXPECT_TRUE(Shown("panelModeSelect"));
    back();
    EXPECT_TRUE(Shown("panelStart"));
    EXPECT_FALSE(engine().quitRequested());
    bool told = false;
    ui().onQuit = [&] { told = true; };
    back();
    EXPECT_TRUE(engine().quitRequested());
    EXPECT_TRUE(told);
}

TEST_F(ScreenFlowTest, TheBackKeyWaitsForARunningFade) {
    Start();
    ui().ButtonStart();
    input().KeyDown("Escape");
    backend->Step();
    EXPECT_EQ(ui().loadIndex, UIControl::kModeSelect);
    EXPECT_FALSE(engine().quitRequested());
}

// The hint tutorial never holds the player: its button, the back key and a tap beside its card all give
// its free hint and hand the board back, and a tap beside the card picks no dog up.
TEST_F(ScreenFlowTest, EveryWayOutOfTheHintTutorialGivesItsFreeHint) {
    const std::function<void()> ways[] = {
        [&] { ASSERT_TRUE(Tap("UseHintTuTorial")); },
        [&] {
            input().KeyDown("Escape");
            backend->Step();
        },
        [&] { EXPECT_FALSE(PickUpAPiece()); },
    };
    for (size_t way = 0; way < std::size(ways); ++way) {
        SCOPED_TRACE("way " + std::to_string(way));
        Start();
        FirstWinDone();
        prefs().DeleteKey("TutorialB");
        EnterLevel(2, 1);
        ASSERT_TRUE(Shown("panelTutorial"));
        ways[way]();
        Settle();
        EXPECT_FALSE(Shown("panelTutorial"));
        EXPECT_FALSE(Shown("panelOptions"));
        EXPECT_TRUE(scene.input->canTouch);
        EXPECT_EQ(prefs().GetString("TutorialB"), "TutorialComplete");
        EXPECT_EQ(scene.game->hintCount(), 10);
        EXPECT_EQ(std::count(scene.loader->hintUsed.begin(), scene.loader->hintUsed.end(), true), 1);
    }
}

// The first tap that turns a dog says how it was done, once and never again.
// In the size sets every dog already lies as it must: a stray tap still turns a dog but teaches nothing.
// The first Twist level, where every dog lies turned away, says so once; the turn notice is then said too.
TEST_F(ScreenFlowTest, TurningIsTaughtWhereTurningMatters) {
    Start();
    EnterLevel(2, 0);
    auto notice = [&]() -> std::optional<std::string> {
        const nlohmann::json shown = engine().ui().DumpState(engine()).at("notice");
        if (shown.is_null()) return std::nullopt;
        return shown.get<std::string>();
    };
    auto tapLowestDog = [&] {
        size_t lowest = 0;
        for (size_t i = 1; i < scene.loader->blockObjs.size(); ++i)
            if (position(i).y < position(lowest).y) lowest = i;
        const int before = scene.loader->Piece(lowest)->rotation;
        Down(0, glm::vec2(position(lowest) + scene.loader->Piece(lowest)->blockPositions[0] * 0.85f));
        Frames(1);
        Up(0);
        Frames(30);
        return scene.loader->Piece(lowest)->rotation != before;
    };
    EXPECT_EQ(notice(), std::nullopt) << "the first level's dogs face their places";
    ASSERT_TRUE(tapLowestDog());
    EXPECT_EQ(notice(), std::nullopt) << "a stray tap in a size set";
    EXPECT_FALSE(prefs().HasKey("TutorialTurn"));

    ui().ButtonLevelSelect();
    Settle();
    ui().ButtonBack();
    Settle();
    ui().ButtonModeSelect(GameControl::kTwistWorld);
    Settle();
    ui().startIndex = 0;
    ui().LevelLoadStart(0);
    Settle();
    EXPECT_EQ(notice(), "Every dog lies turned away: tap a dog to turn it");
    EXPECT_EQ(TextOf("titleLevel"), "Twist Level - 1");
    EXPECT_EQ(prefs().GetString("TutorialTwist"), "TutorialComplete");
    EXPECT_EQ(prefs().GetString("TutorialTurn"), "TutorialComplete");
    backend->RunFor(5.0f);
    EXPECT_EQ(notice(), std::nullopt) << "it goes by itself";
    ASSERT_TRUE(tapLowestDog());
    EXPECT_EQ(notice(), std::nullopt) << "said once";
}

// The options' "Colour-blind coats" switch draws every dog and hint in the colour-blind coats at once, is
// kept in the preferences and holds from the next start; switched off, the usual coats come back.
TEST_F(ScreenFlowTest, TheColourBlindCoatsSwitchIsKeptAndRepaintsTheDogs) {
    auto paintedIn = [&](const std::string& sprite, const std::string& colour) {
        std::optional<Bytes> svg = engine().art().Load(engine().assets(), sprite);
        return svg && std::string(svg->begin(), svg->end()).find(colour) != std::string::npos;
    };
    constexpr const char* kSkyBlue = "#33BBEE";  // kind 4's colour-blind coat; its usual one is chocolate
    Start();
    EnterLevel(2, 0);
    EXPECT_FALSE(paintedIn("dog/4/body", kSkyBlue));
    ui().ButtonOpenOptions();
    EXPECT_EQ(TextOf("coatsLabel"), "Colour-blind coats");
    ASSERT_TRUE(Tap("ButtonColourBlindCoats1"));
    EXPECT_EQ(prefs().GetInt("ColourBlindCoats"), 1);
    EXPECT_TRUE(Shown("ButtonColourBlindCoats0"));
    EXPECT_TRUE(paintedIn("dog/4/body", kSkyBlue));
    EXPECT_TRUE(paintedIn("dog/4/hint", kSkyBlue));

    Start();
    EXPECT_TRUE(paintedIn("dog/4/body", kSkyBlue)) << "from the next start";
    ui().ButtonOpenOptions();
    ASSERT_TRUE(Tap("ButtonColourBlindCoats0"));
    EXPECT_EQ(prefs().GetInt("ColourBlindCoats"), 0);
    EXPECT_FALSE(paintedIn("dog/4/body", kSkyBlue));
}

// The start screen's Continue appears once a level was started and opens the last one started, in its set,
// from this run or an earlier one.
TEST_F(ScreenFlowTest, ContinueOpensTheLastLevelStarted) {
    Build();
    WriteProgress({0, 10, 5, 3, 0});
    Settle();
    EXPECT_FALSE(Shown("ButtonContinue")) << "nothing started yet";
    EnterLevel(3, 2);
    ui().ButtonBackToStart();
    Settle();
    EnterLevel(2, 4);
    ui().ButtonBackToStart();
    Settle();
    TapAndSettle("ButtonContinue");
    EXPECT_TRUE(Shown("panelGame"));
    EXPECT_EQ(scene.game->world, 2);
    EXPECT_EQ(scene.game->level, 4);
    EXPECT_EQ(TextOf("titleLevel"), "Level - 5");

    Start();
    TapAndSettle("ButtonContinue");
    EXPECT_EQ(scene.game->world, 2);
    EXPECT_EQ(scene.game->level, 4) << "from the next start too";
}

TEST_F(ScreenFlowTest, DebugTextCollectsBreadcrumbs) {
    Start();
    std::string before = ui().debugTextContent();
    ui().UpdateDebugText("A");
    ui().UpdateDebugText("B");
    EXPECT_EQ(ui().debugTextContent(), before + "-A-B");
    EXPECT_EQ(Named("debugText")->GetComponentInChildren<Text>(true)->text, before + "-A-B");
}

}  // namespace
}  // namespace dogbed
