// A phone turned (or a window resized) at any moment of a level: the view, the bed and the tray are laid
// out for the new shape at once, the dogs in the bed keep their cells and the tray dogs go to their new
// places, whatever is going on (a panel open, a dog held, the tutorial hand, the win zoom).
#include <gtest/gtest.h>

#include "game/camera/CameraControl.h"
#include "game/screens/ScreensFixture.h"
#include "rules/CameraFit.h"

namespace dogbed {
namespace {

using testing::ScreensFixture;

constexpr glm::ivec2 kPortrait{1080, 1920};
constexpr glm::ivec2 kLandscape{1920, 1080};

class ScreenTurnTest : public ScreensFixture {
  protected:
    void SetUp() override {
        WriteProgress({0, 10, 10, 0, 0});
        Start();
        prefs().SetString("TutorialB", "TutorialComplete");
    }
    // No frame runs: the layout is the resize's own.
    void Turn(glm::ivec2 screen) { backend->Resize(screen.x, screen.y); }
    CameraControl& cameraControl() { return *scene.camera->GetComponent<CameraControl>(); }
    std::vector<glm::vec3> TrayPlaces() {
        std::vector<glm::vec3> places;
        for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i) places.push_back(piece(i).blockOrigin);
        return places;
    }
    // The tray places a level gets when it is entered on the screen as it is now.
    std::vector<glm::vec3> FreshTrayPlaces(int32_t level) {
        EXPECT_TRUE(Load(0, level));
        return TrayPlaces();
    }
    // Every cell of dog i lies inside the view.
    bool InView(size_t i) {
        const Camera& camera = *scene.camera;
        const glm::vec3 centre = camera.transform().position();
        const float halfHeight = camera.orthographicSize, halfWidth = halfHeight * camera.aspect();
        const float scale = piece(i).transform().localScale.x;
        for (const glm::vec3& offset : piece(i).blockPositions) {
            const glm::vec3 cell = position(i) + scale * offset;
            if (std::abs(cell.x - centre.x) + 0.5f * scale > halfWidth ||
                std::abs(cell.y - centre.y) + 0.5f * scale > halfHeight)
                return false;
        }
        return true;
    }
    // The camera shows the level as a fresh fit for this screen does.
    void ExpectFittedFor(glm::ivec2 screen) {
        const CameraFit fit = FitCameraToBed(scene.grid->cells.rows(), scene.grid->cells.columns(), screen.x,
                                             screen.y, cameraControl().scaleAmt);
        EXPECT_FLOAT_EQ(scene.camera->orthographicSize, fit.view.orthographicSize);
        EXPECT_EQ(scene.camera->transform().position(), fit.view.position);
    }
};

TEST_F(ScreenTurnTest, ATurnedScreenLaysTheLevelOutAgainAtOnce) {
    EnterLevel(2, 3);
    const std::vector<glm::vec3> portraitPlaces = TrayPlaces();
    DragPieceTo(0, glm::vec2(scene.loader->SolutionPoint(0)));
    ASSERT_TRUE(piece(0).blockPlaced);
    const glm::vec3 inBed = position(0);
    const std::vector<bool> cells = occupancy();
    for (glm::ivec2 screen : {kLandscape, glm::ivec2(2400, 1080), glm::ivec2(1536, 2048), kPortrait}) {
        SCOPED_TRACE(screen.x);
        Turn(screen);
        ExpectFittedFor(screen);
        EXPECT_TRUE(piece(0).blockPlaced);
        EXPECT_EQ(position(0), inBed);
        EXPECT_EQ(occupancy(), cells);
        for (size_t i = 1; i < scene.loader->blockObjs.size(); ++i) {
            EXPECT_EQ(position(i), piece(i).blockOrigin) << "dog " << i;
            EXPECT_TRUE(InView(i)) << "dog " << i;
        }
    }
    EXPECT_EQ(TrayPlaces(), portraitPlaces);
    // In landscape the places are those the level gets when it is entered there.
    Turn(kLandscape);
    const std::vector<glm::vec3> turned = TrayPlaces();
    EXPECT_EQ(FreshTrayPlaces(3), turned);
}

// The moments a player may turn the phone at: each leaves a level that plays on laid out for the new
// shape.
TEST_F(ScreenTurnTest, ATurnAtAnyMomentOfPlay) {
    enum class Moment { OptionsOpen, DogHeld, TutorialHand };
    const std::pair<Moment, const char*> moments[] = {{Moment::OptionsOpen, "the options panel open"},
                                                      {Moment::DogHeld, "a dog held"},
                                                      {Moment::TutorialHand, "the tutorial hand"}};
    for (const auto& [moment, name] : moments) {
        SCOPED_TRACE(name);
        if (moment == Moment::TutorialHand)
            prefs().SetString("Tutorial", "");
        else
            prefs().SetString("Tutorial", "TutorialComplete");
        Turn(kPortrait);
        EnterLevel(2, moment == Moment::TutorialHand ? 0 : 3);
        const glm::vec2 grab(position(1) + piece(1).blockPositions[0] * piece(1).transform().localScale.x);
        if (moment == Moment::OptionsOpen) ui().ButtonOpenOptions();
        if (moment == Moment::DogHeld) {
            Down(0, grab);
            Frames(1);
            Move(0, grab + glm::vec2(0.0f, 0.5f));
            Frames(10);
            ASSERT_TRUE(piece(1).blockHeld);
        }
        const glm::vec2 fingerPixel = Screen(grab + glm::vec2(0.0f, 0.5f));
        const glm::vec3 heldOffset = position(1) - glm::vec3(grab + glm::vec2(0.0f, 0.5f), 0.0f);
        Turn(kLandscape);
        ExpectFittedFor(kLandscape);
        if (moment == Moment::OptionsOpen) ui().ButtonCloseOptions();
        if (moment == Moment::DogHeld) {
            // Still held, and following the finger to where it now is on the turned screen, as far as the
            // view lets it: the landscape view is lower, and the dog's top stops at its top edge.
            Frames(30);
            EXPECT_TRUE(piece(1).blockHeld);
            const glm::vec3 finger = scene.camera->ScreenToWorldPoint(glm::vec3(fingerPixel, 0.0f));
            const float viewTop = scene.camera->transform().position().y + scene.camera->orthographicSize;
            const float held = piece(1).transform().localScale.x;
            const float reach = held * piece(1).topPos().y + 0.5f * held;
            EXPECT_NEAR(position(1).x, finger.x + heldOffset.x, 1e-3f);
            EXPECT_NEAR(position(1).y, std::min(finger.y + heldOffset.y, viewTop - reach), 1e-3f);
            Up(0);
            Frames(1);
        }
        if (moment == Moment::TutorialHand) {
            ASSERT_TRUE(scene.loader->playTutorial);
            GameObject* hand = scene.loader->tutorialHand;
            ASSERT_TRUE(hand && hand->activeSelf());
            const glm::vec3 middle =
                scene.loader->Piece(static_cast<size_t>(scene.loader->tutorialIndex))->transform().position();
            Frames(1);
            // The hand starts its glide from the dog where the dog now lies.
            EXPECT_LT(glm::distance(hand->transform().position(), middle), 4.0f);
        }
        for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i) {
            EXPECT_TRUE(!piece(i).resting() || InView(i)) << "dog " << i;
        }
        const std::vector<glm::vec3> turned = TrayPlaces();
        EXPECT_EQ(FreshTrayPlaces(moment == Moment::TutorialHand ? 0 : 3), turned);
        ui().ButtonLevelSelect();
        Settle();
    }
}

// A dog pressed but not moved yet when the screen turns: it is lifted at its held size, in the frame of the
// turn, with the point the mouse grabbed under the pointer (inside the turned view), or straight above the
// fingertip.
TEST_F(ScreenTurnTest, ADogPressedButNotMovedStaysUnderTheTouchThroughATurn) {
    for (TouchSource source : {TouchSource::Mouse, TouchSource::Finger}) {
        SCOPED_TRACE(source == TouchSource::Mouse ? "mouse" : "finger");
        Turn(kPortrait);
        EnterLevel(2, 3);
        const float trayScale = piece(1).transform().localScale.x;
        const glm::vec2 grab(position(1) + piece(1).blockPositions[1] * trayScale);
        const glm::vec2 grabPixel = Screen(grab);
        input().FingerDown(0, grabPixel, source);
        Frames(2);
        ASSERT_FALSE(piece(1).blockHeld);  // still a press that may turn out to be a tap
        const glm::vec3 pressedAt = position(1);
        // The turn's frame may be very short (the resize came just after a frame): the dog is not left to
        // catch up with the touch.
        backend->Resize(kLandscape.x, kLandscape.y);
        backend->Step(0.001f);
        ExpectFittedFor(kLandscape);
        EXPECT_TRUE(piece(1).blockHeld);
        const float heldScale = piece(1).transform().localScale.x;
        EXPECT_GT(heldScale, trayScale);
        const glm::vec3 touch = scene.camera->ScreenToWorldPoint(glm::vec3(grabPixel, 0.0f));
        if (source == TouchSource::Mouse) {
            const glm::vec3 grabbed = position(1) + piece(1).blockPositions[1] * heldScale;
            EXPECT_LT(glm::distance(glm::vec2(grabbed), glm::vec2(touch)), 1e-3f);
        } else {
            // Riding above the fingertip as when it was pressed, straight over it.
            EXPECT_NEAR(position(1).x - touch.x, pressedAt.x - grab.x, 1e-3f);
            EXPECT_GT(position(1).y, touch.y);
        }
        // A finger's dog rides above the fingertip, which may take it past the top of the view.
        if (source == TouchSource::Mouse) {
            EXPECT_TRUE(InView(1));
        }
        input().FingerUp(0);
        Frames(1);
        ui().ButtonLevelSelect();
        Settle();
    }
}

TEST_F(ScreenTurnTest, TheWinZoomGoesOnFromTheViewFittedToTheTurnedScreen) {
    EnterLevel(2, 3);
    for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i)
        DragPieceTo(i, glm::vec2(scene.loader->SolutionPoint(i)));
    ASSERT_TRUE(cameraControl().zooming);
    Frames(20);
    Turn(kLandscape);
    const CameraFit fit = FitCameraToBed(scene.grid->cells.rows(), scene.grid->cells.columns(), kLandscape.x,
                                         kLandscape.y, cameraControl().scaleAmt);
    EXPECT_TRUE(cameraControl().zooming);
    EXPECT_FLOAT_EQ(cameraControl().smallSize, fit.smallSize);
    // Part of the way in already, as it was before the turn.
    const float size = scene.camera->orthographicSize;
    EXPECT_LT(size, fit.view.orthographicSize);
    EXPECT_GT(size, fit.smallSize);
    backend->RunFor(20.0f);
    EXPECT_NEAR(scene.camera->orthographicSize, fit.smallSize, 1e-3f);
    EXPECT_TRUE(Shown("panelWin"));
}

}  // namespace
}  // namespace dogbed
