// What a player must be able to read on every bed, measured on what the software renderer draws: a hint's
// outline and a dog's edge stand out from the cells under them by a contrast of at least 3 : 1, whichever
// bed colour the level has, in the usual coats and in the colour-blind ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include <array>
#include <map>

#include <glm/mat3x3.hpp>

#include "art/DogCoats.h"
#include "backends/headless/ScriptRunner.h"
#include "backends/sdl/SdlApp.h"
#include "engine/Camera.h"
#include "game/background/BackgroundControl.h"
#include "game/board/GridControl.h"
#include "game/pieces/BlockControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/screens/UIControl.h"
#include "game/state/GameControl.h"
#include "rules/PieceKinds.h"
#include "scenes/GameScene.h"
#include "storage/Log.h"
#include "support/SdlGameFixture.h"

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

// A colour as Lab, as one who sees all colours sees it or as one of the three colour blindnesses does
// (Machado, Oliveira and Fernandes 2009, full severity, applied in linear light).
enum class Sight { Full, Protanopia, Deuteranopia, Tritanopia };

glm::vec3 SeenAsLab(glm::vec3 srgb, Sight sight) {
    static const std::array<glm::mat3, 4> kSim{
        glm::mat3(1.0f),
        glm::transpose(glm::mat3(0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f,
                                 -0.003882f, -0.048116f, 1.051998f)),
        glm::transpose(glm::mat3(0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f,
                                 -0.011820f, 0.042940f, 0.968881f)),
        glm::transpose(glm::mat3(1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f,
                                 0.004733f, 0.691367f, 0.303900f))};
    auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    glm::vec3 rgb(linear(srgb.r), linear(srgb.g), linear(srgb.b));
    rgb = glm::clamp(kSim[static_cast<size_t>(sight)] * rgb, 0.0f, 1.0f);
    const glm::vec3 xyz = glm::transpose(glm::mat3(0.4124f, 0.3576f, 0.1805f, 0.2126f, 0.7152f, 0.0722f,
                                                   0.0193f, 0.1192f, 0.9505f)) *
                          rgb / glm::vec3(0.95047f, 1.0f, 1.08883f);
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116.0f * f(xyz.y) - 16.0f, 500.0f * (f(xyz.x) - f(xyz.y)), 200.0f * (f(xyz.y) - f(xyz.z))};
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

class ReadableArtTest : public SdlGameTest {
  protected:
    ReadableArtTest() : SdlGameTest("dogbed-readable", "art") {}

    void SetUp() override {
        SdlGameTest::SetUp();
        if (HasFatalFailure()) return;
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

    // The colour most of a dog's body shows, lying in the bed: its coat, without the pattern's motifs, the
    // head and the paws (the pixels of each cell's middle, in bins of 16 levels a channel; the fullest bin).
    glm::vec3 CoatColour(int32_t kind) {
        LoadOneDog(0, kind);
        BlockControl& dog = *loader->Piece(0);
        const glm::vec3 place = loader->SolutionPoint(0);
        dog.transform().SetPosition(place);
        dog.PlaceBlock();
        Run("frames 45");
        const Frame drawn = Draw();
        std::map<int, std::pair<int, glm::vec3>> bins;
        for (const glm::vec3& cell : PieceCellOffsets(kind, 0)) {
            for (float dx = -0.3f; dx <= 0.3f; dx += 0.03f) {
                for (float dy = -0.3f; dy <= 0.3f; dy += 0.03f) {
                    const uint8_t* p = drawn.At(place + cell + glm::vec3(dx, dy, 0.0f));
                    auto& bin = bins[(p[0] / 16) * 256 + (p[1] / 16) * 16 + p[2] / 16];
                    bin.first += 1;
                    bin.second += glm::vec3(p[0], p[1], p[2]) / 255.0f;
                }
            }
        }
        auto fullest = std::max_element(bins.begin(), bins.end(), [](const auto& a, const auto& b) {
            return a.second.first < b.second.first;
        });
        return fullest->second.second / static_cast<float>(fullest->second.first);
    }

    GridControl* grid = nullptr;
    BlockLoader* loader = nullptr;
    std::vector<SpriteRef> beds;
};

TEST_F(ReadableArtTest, HintsAndDogsStandOutFromEveryBed) {
    ExpectEveryKindReadsOnEveryBed("usual");
}

TEST_F(ReadableArtTest, ColourBlindCoatsStandOutFromEveryBedToo) {
    UIControl::Instance->ButtonColourBlindCoats(1);
    ExpectEveryKindReadsOnEveryBed("colour-blind");
}

// The colour-blind coats, as drawn: six colours, each kind wearing one of them, the six at least 20 Lab units
// apart from one another (and a kind within 12 of its colour) for full sight and under each of the three
// colour blindnesses; kinds that share a colour differ in their pattern.
TEST_F(ReadableArtTest, ColourBlindCoatsStayApartForEveryEye) {
    UIControl::Instance->ButtonColourBlindCoats(1);
    std::vector<glm::vec3> coats;
    for (int32_t kind = 0; kind < kPieceKindCount; ++kind) coats.push_back(CoatColour(kind));
    const auto& table = dogart::Coats(dogart::Palette::ColourBlind);
    for (Sight sight : {Sight::Full, Sight::Protanopia, Sight::Deuteranopia, Sight::Tritanopia}) {
        for (int32_t a = 0; a < kPieceKindCount; ++a) {
            for (int32_t b = a + 1; b < kPieceKindCount; ++b) {
                SCOPED_TRACE("sight " + std::to_string(static_cast<int>(sight)) + ", kinds " +
                             std::to_string(a) + " and " + std::to_string(b));
                const float apart = glm::distance(SeenAsLab(coats[static_cast<size_t>(a)], sight),
                                                  SeenAsLab(coats[static_cast<size_t>(b)], sight));
                if (a % 6 == b % 6) {
                    EXPECT_LT(apart, 12.0f) << "one colour";
                    EXPECT_NE(table[static_cast<size_t>(a)].pattern, table[static_cast<size_t>(b)].pattern);
                } else {
                    EXPECT_GE(apart, 20.0f) << "two colours";
                }
            }
        }
    }
    for (const auto& coat : table) EXPECT_NE(coat.pattern, dogart::Pattern::None);
}

}  // namespace
}  // namespace dogbed
