// The UI model: canvas scaling and layout, button press and release, hit order, touches over the UI.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "backends/headless/HeadlessBackend.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SceneDrawer.h"
#include "engine/UI.h"
#include "storage/Log.h"
#include "support/SwallowedExceptions.h"

namespace dogbed {
namespace {

HeadlessOptions Screen(int w, int h) {
    HeadlessOptions options;
    options.screenWidth = w;
    options.screenHeight = h;
    return options;
}

struct ScaleCase {
    int width, height;
    float scale;
    glm::vec2 canvasSize;
};

TEST(UICanvas, ScalesByTheSmallerRatioSoTheReferenceAreaAlwaysFits) {
    const ScaleCase cases[] = {
        {1080, 1920, 1.0f, {1080.0f, 1920.0f}},
        {1080, 2340, 1.0f, {1080.0f, 2340.0f}},               // taller phone: more room in height
        {1536, 2048, 2048.0f / 1920.0f, {1440.0f, 1920.0f}},  // tablet: more room in width
        {540, 960, 0.5f, {1080.0f, 1920.0f}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        HeadlessBackend backend(Screen(c.width, c.height));
        GameObject& root = backend.engine().CreateObject("Canvas");
        Canvas& canvas = root.AddComponent<Canvas>();
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(canvas.size().x, c.canvasSize.x, 0.01f);
        EXPECT_NEAR(canvas.size().y, c.canvasSize.y, 0.01f);

        // A corner button keeps its distance from its corner; a stretched panel covers the whole screen.
        GameObject& corner = backend.engine().CreateObject("corner", &root.transform());
        corner.AddComponent<UIRect>().Place({1.0f, 1.0f}, {-100.0f, -100.0f}, {120.0f, 80.0f});
        UIRect::Frame f = corner.GetComponent<UIRect>()->canvasFrame();
        EXPECT_NEAR(f.max().x * c.scale, c.width - (100.0f - 60.0f) * c.scale, 0.05f);
        EXPECT_NEAR(f.max().y * c.scale, c.height - (100.0f - 40.0f) * c.scale, 0.05f);
        GameObject& panel = backend.engine().CreateObject("panel", &root.transform());
        panel.AddComponent<UIRect>().Stretch();
        UIRect::Frame p = panel.GetComponent<UIRect>()->canvasFrame();
        EXPECT_NEAR(p.min.x, 0.0f, 1e-3f);
        EXPECT_NEAR(p.max().x * c.scale, static_cast<float>(c.width), 0.05f);
        EXPECT_NEAR(p.max().y * c.scale, static_cast<float>(c.height), 0.05f);
    }
}

TEST(UICanvas, ChildrenFollowTheirParentsPlaceAndScale) {
    HeadlessBackend backend;
    Engine& engine = backend.engine();
    GameObject& root = engine.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    GameObject& panel = engine.CreateObject("panel", &root.transform());
    panel.AddComponent<UIRect>().Place({0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 200.0f});
    GameObject& child = engine.CreateObject("child", &panel.transform());
    child.AddComponent<UIRect>().Place({1.0f, 0.0f}, {-50.0f, 50.0f}, {100.0f, 100.0f});
    panel.transform().localScale = glm::vec3(0.5f, 0.5f, 1.0f);
    UIRect::Frame f = child.GetComponent<UIRect>()->canvasFrame();
    // The panel (centre 540, 960) is half size: its right-bottom corner is at (640, 910); the child's
    // centre lies 25 canvas units in from there, and it is drawn half size.
    EXPECT_NEAR(f.min.x, 640.0f - 25.0f - 25.0f, 1e-3f);
    EXPECT_NEAR(f.min.y, 910.0f + 25.0f - 25.0f, 1e-3f);
    EXPECT_NEAR(f.max().x - f.min.x, 50.0f, 1e-3f);
}

class UIButtons : public ::testing::Test {
  protected:
    UIButtons() {
        GameObject& root = engine.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        canvas = &root;
    }

    // A button whose rectangle spans [x0, x0 + w] x [y0, y0 + h] in canvas units (= pixels at 1080 x 1920).
    Button& MakeButton(const std::string& name, float x0, float y0, float w, float h, int* clicks,
                       Transform* parent = nullptr) {
        GameObject& object = engine.CreateObject(name, parent ? parent : &canvas->transform());
        auto& rect = object.AddComponent<UIRect>();
        rect.anchorMin = rect.anchorMax = glm::vec2(0.0f);
        rect.pivot = glm::vec2(0.0f);
        rect.anchoredPosition = {x0, y0};
        rect.sizeDelta = {w, h};
        object.AddComponent<Image>();
        Button& button = object.AddComponent<Button>();
        button.onClick = [clicks] { ++*clicks; };
        return button;
    }

    void Tap(glm::vec2 at) {
        backend.input().FingerDown(0, at);
        backend.Step();
        backend.input().FingerUp(0, at);
        backend.Step();
    }

    HeadlessBackend backend;
    Engine& engine = backend.engine();
    GameObject* canvas = nullptr;
};

TEST_F(UIButtons, ClickNeedsPressAndReleaseOverTheSameButton) {
    int a = 0, b = 0;
    Button& buttonA = MakeButton("a", 100, 100, 200, 100, &a);
    MakeButton("b", 500, 100, 200, 100, &b);

    Tap({150, 150});
    EXPECT_EQ(a, 1);

    // Pressed look while held over it, gone when the finger slides off; no click when released elsewhere.
    backend.input().FingerDown(0, {150, 150});
    backend.Step();
    EXPECT_TRUE(buttonA.isPressed());
    backend.input().FingerMove(0, {600, 150});
    backend.Step();
    EXPECT_FALSE(buttonA.isPressed());
    backend.input().FingerUp(0, {600, 150});
    backend.Step();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);  // released over b, but it began on a

    // Sliding back onto the pressed button and releasing there clicks it.
    backend.input().FingerDown(0, {150, 150});
    backend.Step();
    backend.input().FingerMove(0, {900, 900});
    backend.Step();
    backend.input().FingerMove(0, {160, 160});
    backend.Step();
    EXPECT_TRUE(buttonA.isPressed());
    backend.input().FingerUp(0, {160, 160});
    backend.Step();
    EXPECT_EQ(a, 2);

    // A touch that is cancelled (the app went to the background) clicks nothing.
    backend.input().FingerDown(0, {150, 150});
    backend.Step();
    backend.input().CancelAll();
    backend.Step();
    EXPECT_EQ(a, 2);
    EXPECT_FALSE(buttonA.isPressed());
}

// With a least button size (the browser's 44 CSS pixels), a button laid out smaller is drawn that large about
// its pivot, its children with it, and takes touches where it is drawn; one laid out large enough, or grown
// enough by its own scale, is left as it is; a pop that shrinks it shrinks it in proportion.
TEST_F(UIButtons, AButtonLaidOutSmallerThanAFingerIsDrawnAtTheLeastSize) {
    int small = 0, wide = 0;
    Button& button = MakeButton("small", 100, 100, 60, 60, &small);  // grows up and right from its corner
    GameObject& icon = engine.CreateObject("icon", &button.transform());
    icon.AddComponent<UIRect>().Stretch();
    icon.AddComponent<Image>();
    MakeButton("wide", 400, 100, 300, 100, &wide);
    auto frameOf = [&](const std::string& name) {
        for (const UIElement& element : UISystem::DrawList(engine))
            if (element.object->name == name) return element.frame;
        ADD_FAILURE() << "no element " << name;
        return UIRect::Frame{};
    };
    auto drawn = [&](const std::string& name) {
        const UIRect::Frame frame = frameOf(name);
        return glm::vec4(frame.min, frame.max());
    };
    EXPECT_EQ(drawn("small"), glm::vec4(100, 100, 160, 160)) << "as laid out while no least size is set";
    Tap({200, 200});
    EXPECT_EQ(small, 0);

    engine.screen().minButtonPixels = 132.0f;  // canvas units are pixels at 1080 x 1920
    EXPECT_EQ(drawn("small"), glm::vec4(100, 100, 232, 232));
    EXPECT_EQ(drawn("icon"), glm::vec4(100, 100, 232, 232)) << "the face grows with its button";
    EXPECT_EQ(drawn("wide"), glm::vec4(400, 100, 796, 232)) << "grown on both sides alike";
    Tap({200, 200});
    EXPECT_EQ(small, 1);
    const nlohmann::json rects = engine.ui().DumpState(engine).at("buttonRects");
    EXPECT_EQ(rects.at("small"), nlohmann::json({100.0f, 1920.0f - 232.0f, 132.0f, 132.0f}));

    const std::pair<float, glm::vec4> scales[] = {
        {3.0f, {100, 100, 280, 280}},  // its own scale takes it past the least size
        {1.5f, {100, 100, 232, 232}},  // not far enough: drawn at the least size
        {0.5f, {100, 100, 166, 166}},  // a pop half way: half the least size
        {0.0f, {100, 100, 100, 100}},
    };
    for (const auto& [scale, expected] : scales) {
        button.transform().localScale = glm::vec3(scale);
        EXPECT_EQ(drawn("small"), expected) << "scale " << scale;
    }
}

TEST_F(UIButtons, DisabledInactiveAndGroupLockedButtonsDoNotClick) {
    int clicks = 0;
    Button& button = MakeButton("b", 100, 100, 200, 100, &clicks);

    button.interactable = false;
    Tap({150, 150});
    EXPECT_FALSE(button.Click());
    button.interactable = true;

    button.gameObject().SetActive(false);
    Tap({150, 150});
    EXPECT_FALSE(button.Click());
    button.gameObject().SetActive(true);

    CanvasGroup& group = canvas->AddComponent<CanvasGroup>();
    group.interactable = false;
    Tap({150, 150});
    group.interactable = true;
    EXPECT_EQ(clicks, 0);

    // Turned off while held: the release does not click.
    backend.input().FingerDown(0, {150, 150});
    backend.Step();
    button.interactable = false;
    backend.input().FingerUp(0, {150, 150});
    backend.Step();
    EXPECT_EQ(clicks, 0);
    button.interactable = true;

    Tap({150, 150});
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(clicks, 2);
}

TEST_F(UIButtons, TopmostElementTakesTheTouch) {
    int under = 0, over = 0, child = 0;
    Button& lower = MakeButton("lower", 100, 100, 400, 400, &under);
    MakeButton("upper", 300, 300, 400, 400, &over);                   // a later sibling draws on top
    MakeButton("child", 20, 20, 50, 50, &child, &lower.transform());  // 120..170 on the canvas

    Tap({350, 350});  // the overlap of lower and upper
    Tap({140, 140});  // the child of lower, drawn over its parent
    Tap({200, 200});  // lower alone
    EXPECT_EQ(over, 1);
    EXPECT_EQ(child, 1);
    EXPECT_EQ(under, 1);

    // An image that does not take touches lets them through; one that does blocks them.
    GameObject& glass = engine.CreateObject("glass", &canvas->transform());
    glass.AddComponent<UIRect>().Stretch();
    Image& image = glass.AddComponent<Image>();
    image.raycastTarget = false;
    Tap({200, 200});
    EXPECT_EQ(under, 2);
    image.raycastTarget = true;
    Tap({200, 200});
    EXPECT_EQ(under, 2);

    // A canvas with a higher sorting order is on top of the whole first canvas.
    image.raycastTarget = false;
    GameObject& top = engine.CreateObject("Top");
    top.AddComponent<Canvas>().sortingOrder = 5;
    int topClicks = 0;
    MakeButton("topButton", 150, 150, 100, 100, &topClicks, &top.transform());
    canvas->GetComponent<Canvas>()->sortingOrder = 1;
    Tap({200, 200});
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(under, 2);
}

TEST_F(UIButtons, ATouchThatBeganOnTheUIStaysOverTheUIForItsWholeLife) {
    int clicks = 0;
    MakeButton("b", 100, 100, 200, 100, &clicks);
    Button& locked = MakeButton("locked", 500, 100, 200, 100, &clicks);
    locked.interactable = false;

    backend.input().FingerDown(1, {150, 150});
    backend.input().FingerDown(2, {800, 1500});  // empty screen: the board's
    backend.input().FingerDown(3, {550, 150});   // a locked button still covers what is under it
    backend.Step();
    ASSERT_EQ(engine.input().touchCount(), 3);  // the touch list is left whole
    EXPECT_TRUE(engine.ui().IsTouchOverUI(1));
    EXPECT_FALSE(engine.ui().IsTouchOverUI(2));
    EXPECT_TRUE(engine.ui().IsTouchOverUI(3));

    backend.input().FingerMove(1, {800, 1400});  // dragged off the button onto the board
    backend.input().FingerMove(2, {150, 150});   // dragged onto the button
    backend.Step();
    EXPECT_TRUE(engine.ui().IsTouchOverUI(1));
    EXPECT_FALSE(engine.ui().IsTouchOverUI(2));

    backend.input().FingerUp(1);
    backend.input().FingerUp(2);
    backend.input().FingerUp(3);
    backend.Step();
    EXPECT_TRUE(engine.ui().IsTouchOverUI(1));  // still so in the frame it ends
    EXPECT_EQ(clicks, 0);
    backend.Step();
    EXPECT_FALSE(engine.ui().IsAnyTouchOverUI());
}

TEST_F(UIButtons, AThrowingHandlerIsLoggedAndTheFrameGoesOn) {
    testing::ExpectSwallowedExceptions();
    int clicks = 0;
    Button& button = MakeButton("b", 100, 100, 200, 100, &clicks);
    button.onClick = [] { throw std::runtime_error("no level"); };
    LogCapture log;
    Tap({150, 150});
    EXPECT_TRUE(log.Contains("no level"));
    button.onClick = [&clicks] { ++clicks; };
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIButtons, AButtonDestroyedWhileHeldIsForgotten) {
    int clicks = 0;
    Button& button = MakeButton("b", 100, 100, 200, 100, &clicks);
    backend.input().FingerDown(0, {150, 150});
    backend.Step();
    engine.Destroy(button.gameObject());
    backend.Step();
    backend.input().FingerUp(0, {150, 150});
    backend.Step();
    EXPECT_EQ(clicks, 0);
}

TEST_F(UIButtons, StateDumpListsShownPanelsTextsAndTheGamesPart) {
    GameObject& panelA = engine.CreateObject("panelStart", &canvas->transform());
    panelA.AddComponent<UIRect>().Stretch();
    GameObject& title = engine.CreateObject("titleLevel", &panelA.transform());
    title.AddComponent<UIRect>();
    title.AddComponent<Text>().text = "Level - 1";
    GameObject& hidden = engine.CreateObject("panelWin", &canvas->transform());
    hidden.AddComponent<UIRect>();
    hidden.SetActive(false);
    int hook = engine.ui().AddStateHook([](nlohmann::json& state) { state["level"] = 7; });

    nlohmann::json state = engine.ui().DumpState(engine);
    EXPECT_EQ(state["panels"], nlohmann::json::array({"panelStart"}));
    EXPECT_EQ(state["texts"]["titleLevel"], "Level - 1");
    EXPECT_EQ(state["level"], 7);

    engine.ui().RemoveStateHook(hook);
    EXPECT_FALSE(engine.ui().DumpState(engine).contains("level"));
}

// Remembers the size each picture was asked for, as a renderer would rasterise it.
class AskedSizes : public DrawResources {
  public:
    DrawTexture Art(const std::string& name, float w, float, bool) override {
        asked[name] = w;
        DrawTexture tex;
        tex.handle = 1;
        tex.width = tex.height = std::max(1, static_cast<int>(w));
        return tex;
    }
    DrawTexture Text(const std::string&, int, int, int, int) override { return {}; }
    std::map<std::string, float> asked;
};

// A button popping in from nothing asks for its art at its full size from its first frame, plain or sliced:
// a picture made at the pop's first tiny size and blown up while it grew was a flat blot of its colour.
TEST(UIDrawing, APoppingPictureAsksForItsArtAtItsFullSize) {
    HeadlessBackend backend(Screen(1080, 1920));
    Engine& engine = backend.engine();
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& button = engine.CreateObject("next", &canvas.transform());
    button.AddComponent<UIRect>().Place({0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f});
    button.AddComponent<Image>().sprite = "button_next";
    GameObject& card = engine.CreateObject("card", &canvas.transform());
    card.AddComponent<UIRect>().Place({0.5f, 0.5f}, {0.0f, 300.0f}, {400.0f, 400.0f});
    Image& sliced = card.AddComponent<Image>();
    sliced.sprite = "panel_card";
    sliced.type = ImageType::Sliced;
    sliced.border = glm::vec4(50.0f);
    for (float scale : {0.02f, 0.3f, 1.0f, 1.1f}) {
        button.transform().localScale = card.transform().localScale = glm::vec3(scale, scale, 1.0f);
        backend.Step();
        AskedSizes pictures;
        DrawList list;
        SceneDrawer(engine).Build(pictures, 1080, 1920, &list);
        EXPECT_NEAR(pictures.asked["button_next"], 200.0f * std::max(scale, 1.0f), 0.01f) << scale;
        EXPECT_NEAR(pictures.asked["panel_card"], 400.0f * std::max(scale, 1.0f), 0.01f) << scale;
    }
}

// "view" places world points on the screen's pixels from the top-left, and "buttonRects" has every button
// a tap on its middle reaches now, in the same pixels: not one that is switched off or covered.
TEST_F(UIButtons, StateDumpTellsTheViewAndTheButtonsATapCanReach) {
    GameObject& eye = engine.CreateObject("Main Camera");
    eye.tag = "MainCamera";
    Camera& camera = eye.AddComponent<Camera>();
    camera.orthographicSize = 8.0f;
    eye.transform().localPosition = {1.0f, -2.0f, -10.0f};
    int clicks = 0;
    MakeButton("open", 100, 200, 300, 150, &clicks);
    MakeButton("off", 600, 200, 100, 100, &clicks).interactable = false;
    MakeButton("under", 100, 1000, 200, 200, &clicks);
    MakeButton("cover", 50, 950, 400, 400, &clicks).enabled = false;  // an image over it all the same

    nlohmann::json state = engine.ui().DumpState(engine);
    EXPECT_EQ(state["view"], nlohmann::json::parse(R"({"width": 1080, "height": 1920, "pixelsPerUnit": 120.0,
                                                        "centre": [1.0, -2.0]})"));
    EXPECT_EQ(state["buttonRects"], nlohmann::json::parse(R"({"open": [100.0, 1570.0, 300.0, 150.0]})"));
    // The formula of "view": the camera's centre is the middle of the screen, a unit is 120 pixels.
    const glm::vec3 pixel = camera.WorldToScreenPoint({2.0f, 0.0f, 0.0f});
    EXPECT_NEAR(pixel.x, 540.0f + (2.0f - 1.0f) * 120.0f, 1e-3f);
    EXPECT_NEAR(1920.0f - pixel.y, 960.0f - (0.0f + 2.0f) * 120.0f, 1e-3f);
}

}  // namespace
}  // namespace dogbed
