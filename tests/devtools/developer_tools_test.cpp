// The developer tools behind --dev: the tester's P key, its hand over the dragged dog and its record
// round trip, and the numbered screenshots; none of them in the player's game.
#include <gtest/gtest.h>

#include "devtools/BTester.h"
#include "devtools/ScreenCaptureScript.h"
#include "engine/Picture.h"
#include "scenes/DeveloperTools.h"
#include "scenes/GameScene.h"
#include "storage/Log.h"
#include "support/PlayFixture.h"

namespace dogbed {
namespace {

class DeveloperToolsTest : public testing::PlayFixture {
  protected:
    void SetUp() override {
        WriteLevels({std::string("2,2")}, {PieceSet{Block{1, 0.5f, -0.5f, 0}, Block{1, 0.5f, -1.5f, 0}}});
        BuildScene();
        engine().Build([&] { tools = AddDeveloperTools(engine()); });
        ASSERT_TRUE(Load(0, 0));
    }
    GameObject& hand() { return *tools.tester->tutorialHand; }

    DeveloperTools tools;
};

TEST_F(DeveloperToolsTest, TheRecordRoundTripLogsEveryValueAfterTheFlag) {
    LogCapture log;
    tools.tester->SaveFile(0, 10, 5, 0, 0);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Bstet", "Btester10", "Btester5", "Btester0", "Btester0"}));
    EXPECT_EQ(tools.tester->tempByteFile,
              ObjectStream::WriteInt32Array(std::vector<int32_t>{0, 10, 5, 0, 0}));
}

TEST_F(DeveloperToolsTest, PWritesTheDeveloperProgress) {
    input().KeyDown("P");
    Frames(1);
    EXPECT_EQ(scene.game->levelData, GameControl::kDeveloperValues);
}

TEST_F(DeveloperToolsTest, TheHandFollowsTheHeldDogFromTheFrameAfterItIsReported) {
    // Held over the empty floor: the hand shows, parked, and does not move.
    Down(0, {4.0f, 4.0f});
    Frames(3);
    EXPECT_TRUE(hand().activeSelf());
    EXPECT_EQ(hand().transform().position(), glm::vec3(0, 100, 0));
    EXPECT_FALSE(tools.tester->selectedObj);
    Up(0);
    Frames(1);
    // Held on a dog: once the touch input reports it, the hand rides over it with its offset.
    Down(0, glm::vec2(position(0)));
    Frames(2);
    ASSERT_TRUE(tools.tester->selectedObj);
    Move(0, {0.5f, 0.5f});
    Frames(3);
    EXPECT_EQ(hand().transform().position(), position(0) + tools.tester->handOffset);
    Up(0);
    Frames(1);
    EXPECT_FALSE(tools.tester->selectedObj);
    EXPECT_EQ(hand().transform().position(), glm::vec3(0, 100, 0));
    EXPECT_TRUE(hand().activeSelf());
    EXPECT_EQ(tools.tester->myObj(), &piece(0).gameObject());  // it keeps its last dog
}

TEST_F(DeveloperToolsTest, CSavesNumberedScreenshotsInTheWorkingFolder) {
    TempFolder working("dogbed-captures");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(working.path());
    engine().SetScreenCapture([] { return Picture::Blank(4, 2); });
    tools.capture->typePhone = "X";
    tools.capture->screenInt = 4;
    for (int press = 0; press < 3; ++press) {
        input().KeyDown("C");
        Frames(1);
    }
    std::filesystem::current_path(before);
    for (const char* name : {"iOS X 4.png", "iOS X 5.png", "iOS X 6.png"}) {
        const Result<Bytes> png = Files::Read(working.path() / name, ReadLimit::kMedia);
        ASSERT_TRUE(png) << name;
        EXPECT_EQ(*png, EncodePng(Picture::Blank(4, 2))) << name;
    }
    EXPECT_EQ(tools.capture->screenInt, 7);
}

TEST(DeveloperTools, ThePlayersGameHasNone) {
    for (bool dev : {false, true}) {
        HeadlessBackend backend;
        BuildGameScene(backend.engine(), dev);
        EXPECT_EQ(backend.engine().FindObjectOfType<BTester>() != nullptr, dev);
        EXPECT_EQ(backend.engine().FindObjectOfType<ScreenCaptureScript>() != nullptr, dev);
    }
}

}  // namespace
}  // namespace dogbed
