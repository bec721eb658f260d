// The SDL renderer, through the software renderer: drawing order, tint, tiling, turning, the UI over the
// world, and missing or damaged art. Pixels are checked with a tolerance (sampling differs by renderer).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "backends/sdl/SdlApp.h"
#include "engine/Camera.h"
#include "engine/Sprite.h"
#include "engine/UI.h"
#include "storage/Log.h"

// A damaged SVG makes SDL_image 2.6 leak a few bytes once; that is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:RasteriseSvg\n";
}

namespace dogbed {
namespace {

std::string SolidSvg(const char* fill) {
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">") +
           "<rect width=\"64\" height=\"64\" fill=\"" + fill + "\"/></svg>";
}

// Left half red, right half blue.
const char* kHalves =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
    "<rect width=\"32\" height=\"64\" fill=\"#ff0000\"/><rect x=\"32\" width=\"32\" height=\"64\" "
    "fill=\"#0000ff\"/></svg>";

struct Rgb {
    int r, g, b;
};

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SdlAppOptions options;
        options.headless = true;
        options.width = 200;
        options.height = 200;
        options.assetsRoot = DOGBED_SOURCE_DIR "/assets";
        Result<std::unique_ptr<SdlApp>> started = SdlApp::Create(options);
        ASSERT_TRUE(started) << started.error().message;
        app = std::move(*started);
        Engine& engine = app->engine();
        GameObject& camera = engine.CreateObject("Main Camera");
        camera.tag = "MainCamera";
        camera.transform().localPosition = glm::vec3(0, 0, -10);
        Camera& cam = camera.AddComponent<Camera>();
        cam.orthographicSize = 1.0f;  // 100 pixels per unit, the origin at pixel (100, 100)
        cam.backgroundColor = glm::vec4(0, 0, 0, 1);
        engine.art().RegisterSvg("red", SolidSvg("#ff0000"));
        engine.art().RegisterSvg("blue", SolidSvg("#0000ff"));
        engine.art().RegisterSvg("white", SolidSvg("#ffffff"));
        engine.art().RegisterSvg("halves", kHalves);
        engine.art().RegisterSvg("damaged", "<svg this is not");
        engine.art().RegisterSvg("disc",
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                                 "<circle cx=\"32\" cy=\"32\" r=\"30\" fill=\"#ffffff\"/></svg>");
    }

    SpriteRenderer& Add(const std::string& art, glm::vec2 at, const std::string& layer = "Default",
                        int order = 0) {
        GameObject& object = app->engine().CreateObject(art);
        object.transform().localPosition = glm::vec3(at, 0.0f);
        auto& renderer = object.AddComponent<SpriteRenderer>();
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = art;
        sprite->pixelSize = glm::vec2(64.0f);
        sprite->pixelsPerUnit = 64.0f;  // one unit square
        renderer.sprite = sprite;
        renderer.sortingLayerName = layer;
        renderer.sortingOrder = order;
        return renderer;
    }

    // The colour at a world point.
    Rgb At(glm::vec2 world) {
        if (!drawn) Draw();
        int x = static_cast<int>(100.0f + world.x * 100.0f);
        int y = static_cast<int>(100.0f - world.y * 100.0f);
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * 200 + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    void Draw() {
        app->DrawFrame();
        int w = 0, h = 0;
        pixels = app->renderer().ReadPixels(&w, &h);
        ASSERT_EQ(w, 200);
        drawn = true;
    }

    std::unique_ptr<SdlApp> app;
    std::vector<uint8_t> pixels;
    bool drawn = false;
};

void ExpectNear(Rgb got, Rgb want, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.r, want.r, 12);
    EXPECT_NEAR(got.g, want.g, 12);
    EXPECT_NEAR(got.b, want.b, 12);
}

TEST_F(RenderTest, LayerThenOrderThenCreationDecideWhatIsOnTop) {
    Add("red", {-0.5f, 0.5f}, "Dogs", 0);
    Add("blue", {-0.5f, 0.5f}, "Bed", 9);  // a back layer loses whatever its order
    Add("blue", {0.5f, 0.5f}, "Dogs", 3);
    Add("red", {0.5f, 0.5f}, "Dogs", 2);  // a lower order loses though created later
    Add("blue", {0.0f, -0.5f}, "Dogs", 1);
    Add("red", {0.0f, -0.5f}, "Dogs", 1);  // equal: the later one is on top
    ExpectNear(At({-0.5f, 0.5f}), {255, 0, 0}, "layer");
    ExpectNear(At({0.5f, 0.5f}), {0, 0, 255}, "order");
    ExpectNear(At({0.0f, -0.5f}), {255, 0, 0}, "creation");
}

TEST_F(RenderTest, TintAndAlphaBlendOverWhatIsBehind) {
    Add("white", {0, 0}).color = glm::vec4(0.0f, 1.0f, 0.0f, 0.5f);
    ExpectNear(At({0, 0}), {0, 128, 0}, "half green over black");
}

TEST_F(RenderTest, TilesRepeatFromTheCornerAndTheLastOneIsCut) {
    SpriteRenderer& tiled = Add("halves", {0, 0});
    tiled.drawMode = DrawMode::Tiled;
    tiled.size = glm::vec2(1.5f, 1.0f);  // x from -0.75: a whole tile, then the left half of one
    ExpectNear(At({-0.6f, 0}), {255, 0, 0}, "first tile, left half");
    ExpectNear(At({0.0f, 0}), {0, 0, 255}, "first tile, right half");
    ExpectNear(At({0.6f, 0}), {255, 0, 0}, "the cut tile shows its left part, not a squeezed picture");
    ExpectNear(At({0.85f, 0}), {0, 0, 0}, "nothing past the drawn size");
}

TEST_F(RenderTest, TurnAndScaleGoThroughParentsAboutThePivot) {
    GameObject& parent = app->engine().CreateObject("parent");
    parent.transform().localScale = glm::vec3(1.5f);
    SpriteRenderer& child = Add("halves", {0, 0});
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalEulerZ(90.0f);  // counter-clockwise: the red left half goes to the bottom
    ExpectNear(At({0.0f, -0.6f}), {255, 0, 0}, "bottom");
    ExpectNear(At({0.0f, 0.6f}), {0, 0, 255}, "top, beyond the unscaled half size");
    child.flipX = true;
    drawn = false;
    ExpectNear(At({0.0f, -0.6f}), {0, 0, 255}, "flipped");
}

// A bar turned a quarter turn (a dog turned where it waits) lands on an upright box on screen: it must still
// show its own picture turned, not the unturned one squeezed into the box, at any size and place.
TEST_F(RenderTest, APictureTurnedAQuarterTurnShowsItsLeftHalfTurnedWithIt) {
    struct Case {
        glm::vec2 at;
        glm::vec2 size;  // the picture's own width and height, in units
    };
    const Case cases[] = {{{0.0f, 0.0f}, {1.6f, 0.4f}},
                          {{0.3f, 0.2f}, {1.2f, 0.6f}},
                          {{-0.25f, 0.1f}, {0.9f, 0.3f}},
                          {{0.1f, -0.3f}, {0.6f, 0.6f}},
                          {{0.43f, 0.27f}, {0.51f, 0.17f}}};
    SpriteRenderer& bar = Add("halves", {0, 0});
    for (const Case& c : cases) {
        for (float degrees : {90.0f, -90.0f, 270.0f}) {
            SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " " << c.size.x << "x" << c.size.y
                                            << " at " << degrees);
            bar.transform().localPosition = glm::vec3(c.at, 0.0f);
            bar.transform().localScale = glm::vec3(c.size, 1.0f);
            bar.transform().SetLocalEulerZ(degrees);
            drawn = false;
            // The picture's own x runs up the screen after a turn to the left, down after one to the right.
            const float up = std::sin(glm::radians(degrees));
            for (float along : {-0.25f, 0.25f}) {
                for (float across : {-0.25f, 0.25f}) {
                    glm::vec2 point = c.at + glm::vec2(-across * c.size.y * up, along * c.size.x * up);
                    ExpectNear(At(point), along < 0.0f ? Rgb{255, 0, 0} : Rgb{0, 0, 255},
                               "red left half, blue right half, turned");
                }
            }
        }
    }
}

// A turned picture taken away is drawn over wherever it reached, edge pixels included: the frame drawn
// where it changed equals the whole frame drawn anew, at any turn and place between pixels.
TEST_F(RenderTest, ATurnedPictureTakenAwayLeavesNoPixelBehind) {
    SpriteRenderer& picture = Add("white", {0, 0});
    for (float degrees : {17.0f, 30.0f, 45.0f, 90.0f, 112.0f, 200.0f, 333.0f}) {
        for (glm::vec2 at :
             {glm::vec2(0.013f, 0.007f), glm::vec2(0.317f, -0.226f), glm::vec2(-0.405f, 0.495f)}) {
            SCOPED_TRACE(testing::Message() << degrees << " degrees at " << at.x << "," << at.y);
            picture.transform().localPosition = glm::vec3(at, 0.0f);
            picture.transform().localScale = glm::vec3(0.237f, 0.113f, 1.0f);
            picture.transform().SetLocalEulerZ(degrees);
            Draw();
            picture.transform().localPosition = glm::vec3(5.0f, 5.0f, 0.0f);  // off the screen
            Draw();
            EXPECT_LT(app->renderer().pixelsLastFrame(), 200 * 200) << "drawn only where it changed";
            const std::vector<uint8_t> changed = pixels;
            app->renderer().Invalidate();
            Draw();
            size_t left = 0;
            for (size_t i = 0; i < pixels.size(); ++i) left += pixels[i] != changed[i];
            EXPECT_EQ(left, 0u) << "bytes of the old picture left on the screen";
        }
    }
}

// Stretched far past the screen (as the menus' rug is below a tall phone screen), a picture is drawn as
// triangles with large areas and texel coordinates, whose product the software renderer must never see
// wrap round: the left half stays red and the right half blue on both sides of the quad's diagonal.
TEST_F(RenderTest, APictureStretchedFarPastTheScreenShowsTheRightPartEverywhere) {
    SpriteRenderer& wide = Add("halves", {0, 0});
    wide.transform().localScale = glm::vec3(20.0f, 6.0f, 1.0f);  // 2000 x 600 pixels, not square: triangles
    for (float degrees : {0.0f, 30.0f, 90.0f}) {
        SCOPED_TRACE(degrees);
        wide.transform().SetLocalEulerZ(degrees);
        drawn = false;
        const float turn = glm::radians(degrees);
        for (float y : {-0.9f, -0.5f, 0.5f, 0.9f}) {
            for (float x : {-0.9f, -0.3f, 0.3f, 0.9f}) {
                float along = x * std::cos(turn) + y * std::sin(turn);  // the picture's own x there
                if (std::abs(along) < 0.1f) continue;
                ExpectNear(At({x, y}), along < 0.0f ? Rgb{255, 0, 0} : Rgb{0, 0, 255},
                           "red left, blue right");
            }
        }
    }
}

// A screenshot has no next frame to mend a picture borrowed from another size (as a growing heart borrows
// while it grows): it shows every picture as the settled screen, drawn whole, shows it.
TEST_F(RenderTest, AScreenshotJustAfterAPictureChangedSizeShowsItAtItsOwnSize) {
    SpriteRenderer& disc = Add("disc", {0, 0});
    disc.transform().localScale = glm::vec3(0.3f);
    Draw();
    disc.transform().localScale = glm::vec3(1.6f);
    app->DrawStillFrame();
    int w = 0, h = 0;
    std::vector<uint8_t> still = app->renderer().ReadPixels(&w, &h);
    for (int i = 0; i < 2; ++i) app->DrawFrame();
    app->renderer().Invalidate();
    app->DrawFrame();
    std::vector<uint8_t> settled = app->renderer().ReadPixels(&w, &h);
    ASSERT_EQ(still.size(), settled.size());
    size_t differ = 0;
    for (size_t i = 0; i < still.size(); ++i) differ += std::abs(still[i] - settled[i]) > 8 ? 1 : 0;
    EXPECT_EQ(differ, 0u);
}

TEST_F(RenderTest, UIDrawsOverTheWorldWithThePressedLook) {
    Add("red", {0, 0}, "Effects", 100);
    GameObject& canvas = app->engine().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& face = app->engine().CreateObject("button", &canvas.transform());
    face.AddComponent<UIRect>().Stretch();
    face.AddComponent<Image>().sprite = "white";
    Button& button = face.AddComponent<Button>();
    ExpectNear(At({0, 0}), {255, 255, 255}, "canvas over the world");

    app->engine().input().FingerDown(0, {100, 100});
    app->engine().Step(1.0f / 60.0f);
    ASSERT_TRUE(button.isPressed());
    drawn = false;
    ExpectNear(At({0, 0}), {199, 199, 199}, "pressed tint");
}

TEST_F(RenderTest, MissingOrDamagedArtDrawsThePlaceholderAndIsLoggedOnce) {
    LogCapture log;
    Add("no-such-art", {-0.5f, 0});
    Add("damaged", {0.5f, 0});
    Draw();
    Draw();
    // The placeholder is four checks, magenta at the top left and bottom right, white in between.
    const Rgb magenta{255, 0, 255}, white{255, 255, 255};
    for (float centre : {-0.5f, 0.5f}) {
        ExpectNear(At({centre - 0.25f, 0.25f}), magenta, "top left");
        ExpectNear(At({centre + 0.25f, 0.25f}), white, "top right");
        ExpectNear(At({centre - 0.25f, -0.25f}), white, "bottom left");
        ExpectNear(At({centre + 0.25f, -0.25f}), magenta, "bottom right");
    }
    EXPECT_EQ(log.Count("no-such-art"), 1u);
    EXPECT_EQ(log.Count("'damaged'"), 1u);
}

}  // namespace
}  // namespace dogbed
