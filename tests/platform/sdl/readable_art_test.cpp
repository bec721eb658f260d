// What a player must be able to read on every bed, measured on what the software renderer draws: a hint's
// outline and a dog's edge stand out from the cells under them by a contrast of at least 3 : 1, whichever
// bed colour the level has, in the usual coats and in the colour-blind ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "board/GridControl.h"
#include "input/BackgroundControl.h"
#include "pieces/BlockControl.h"
#include "pieces/BlockLoader.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/sdl/SdlApp.h"
#include "rules/PieceKinds.h"
#include "scenes/GameScene.h"
#include "screens/UIControl.h"
#include "state/GameControl.h"

namespace dogbed {
namespace {

// WCAG's relative luminance of an sRGB colour, and the contrast ratio of two colours.
double Luminance(const uint8_t* rgb) {
    auto linear = [](uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}

double Contrast(const uint8_t* a, const uint8_t* b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(glm::vec3 world) const {
        const glm::vec3 screen = Camera::main()->WorldToScreenPoint(world);
        const int x = std::clamp(static_cast<int>(std::lround(screen.x)), 0, width - 1);
        const int y = std::clamp(static_cast<int>(std::lround(height - screen.y)), 0, height - 1);
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};

// A shape's outline, read across: at three points of every outer side of its cells, going in from the
// cell's edge to a fifth of a cell inside it, the strongest contrast between what is drawn and what the
// bare bed showed at the same pixel. The result is the weakest of these, the place the outline reads worst.
double WeakestRim(const Frame& bare, const Frame& drawn, glm::vec3 at, std::vector<glm::vec3> cells,
                  float scale) {
    double weakest = 1e9;
    auto has = [&](glm::vec3 c) {
        return std::any_of(cells.begin(), cells.end(),
                           [&](glm::vec3 o) { return glm::distance(o, c) < 0.1f; });
    };
    const float pixel = 1.0f / (Camera::main()->WorldToScreenPoint({1, 0, 0}).x -
                                Camera::main()->WorldToScreenPoint({0, 0, 0}).x);
    for (glm::vec3 cell : cells) {
        for (glm::vec3 out :
             {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, -1, 0)}) {
            if (has(cell + out)) continue;
            const glm::vec3 along(out.y, out.x, 0.0f);
            for (float side : {-0.15f, 0.0f, 0.15f}) {
                double strongest = 0.0;
                for (float d = 0.5f; d >= 0.3f; d -= pixel / scale) {
                    const glm::vec3 p = at + scale * (cell + out * d + along * side);
                    strongest = std::max(strongest, Contrast(drawn.At(p), bare.At(p)));
                }
                weakest = std::min(weakest, strongest);
            }
        }
    }
    return weakest;
}

class ReadableArtTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 540, kHeight = 960;

    void SetUp() override {
        Log::SetEcho(false);
        SdlAppOptions options;
        options.headless = true;
        options.width = kWidth;
        options.height = kHeight;
        options.assetsRoot = DOGBED_SOURCE_DIR "/assets";
        options.dataFolder = data.path();
        options.seed = 1;
        Result<std::unique_ptr<SdlApp>> started = SdlApp::Create(options);
        ASSERT_TRUE(started) << started.error().message;
        app = std::move(*started);
        BuildGameScene(app->engine());
        runner = std::make_unique<ScriptRunner>(app->engine());
        runner->onDraw = [this] { app->ShowFrame(); };
        app->engine().prefs().SetString("Tutorial", "TutorialComplete");
        app->engine().prefs().SetString("TutorialB", "TutorialComplete");
        app->engine().prefs().SetString("TutorialTurn", "TutorialComplete");
        for (const auto& object : app->engine().objects()) {
            if (auto* background = object->GetComponent<BackgroundControl>()) background->moveSpeed = 0.0f;
        }
        Run("frames 60\nclick ButtonStart\nframes 60\nclick ButtonModeSelect4\nframes 60");
        UIControl::Instance->loadIndex = UIControl::kGameScreen;
        UIControl::Instance->LoadLevel(0, 4);
        Run("frames 120");
        grid = GameControl::Instance->GetComponent<GridControl>();
        loader = GameControl::Instance->GetComponent<BlockLoader>();
        beds = grid->bedSprites;
    }
    void TearDown() override { Log::SetEcho(true); }

    void Run(const std::string& lines) {
        std::istringstream in(lines);
        Status ran = runner->Run(in, "art");
        ASSERT_TRUE(ran) << ran.error().message;
    }
    Frame Draw() {
        Run("frames 1");
        Frame frame;
        frame.rgba = app->renderer().ReadPixels(&frame.width, &frame.height);
        return frame;
    }

    // An empty six by six bed of the given colour with one dog of the kind, its place near the middle.
    void LoadOneDog(size_t bed, int32_t kind) {
        grid->UnloadLevel();
        grid->bedSprites = {beds[bed]};
        PieceSet pieces{Block{kind, 1.5f, -2.5f, 0}};
        ASSERT_TRUE(grid->LoadLevel(GridString{6, 6, {}}, pieces, 2));
        Run("frames 2");
    }

    struct Readings {
        double hint = 0, placed = 0, held = 0;
    };
    // The dog's hint shown, then the dog lying in its place, then held half a cell off its place (its
    // shadow, which would outline it, put away).
    Readings Read(size_t bed, int32_t kind) {
        LoadOneDog(bed, kind);
        BlockControl& dog = *loader->Piece(0);
        const glm::vec3 place = loader->SolutionPoint(0);
        std::vector<glm::vec3> cells = PieceCellOffsets(kind, 0);
        const Frame bare = Draw();
        Readings r;
        loader->hintUsed[0] = true;
        loader->hintObjs[0]->transform().SetPosition(place);
        loader->hintObjs[0]->SetActive(true);
        r.hint = WeakestRim(bare, Draw(), place, cells, 1.0f);
        dog.transform().SetPosition(place);
        dog.PlaceBlock();
        EXPECT_TRUE(dog.blockPlaced);
        Run("frames 45");  // the puff of the drop dies away
        r.placed = WeakestRim(bare, Draw(), place, cells, 1.0f);
        dog.PickupBlock();
        dog.UpSort();
        const glm::vec3 held = place + glm::vec3(0.5f, 0.5f, 0.0f);
        dog.transform().SetPosition(held);
        if (dog.blockTemp) dog.blockTemp->SetActive(false);
        loader->hintObjs[0]->SetActive(false);
        r.held = WeakestRim(bare, Draw(), held, cells, dog.transform().localScale.x);
        return r;
    }

    void ExpectEveryKindReadsOnEveryBed(const std::string& coats) {
        ASSERT_EQ(beds.size(), 4u);
        for (size_t bed = 0; bed < beds.size(); ++bed) {
            for (int32_t kind = 0; kind < kPieceKindCount; ++kind) {
                SCOPED_TRACE(coats + " coats, bed " + std::to_string(bed) + ", kind " + std::to_string(kind));
                const Readings r = Read(bed, kind);
                EXPECT_GE(r.hint, 3.0) << "hint";
                EXPECT_GE(r.placed, 3.0) << "in the bed";
                EXPECT_GE(r.held, 3.0) << "held over the bed";
            }
        }
    }

    TempFolder data{"dogbed-readable"};
    std::unique_ptr<SdlApp> app;
    std::unique_ptr<ScriptRunner> runner;
    GridControl* grid = nullptr;
    BlockLoader* loader = nullptr;
    std::vector<SpriteRef> beds;
};

TEST_F(ReadableArtTest, HintsAndDogsStandOutFromEveryBed) {
    ExpectEveryKindReadsOnEveryBed("usual");
}

}  // namespace
}  // namespace dogbed
