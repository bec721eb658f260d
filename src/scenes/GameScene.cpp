// A stand-in game scene until the real one is assembled: a camera, the wallpaper, a bed of tiles, two
// dogs, a picture that is missing, a burst of stars and a canvas with a title, a counter and a button, enough
// to see every kind of drawing.
#include "scenes/GameScene.h"

#include <cstdio>
#include <memory>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Particles.h"
#include "platform/Sprite.h"
#include "platform/UI.h"
#include "scenes/ArtCatalog.h"
#include "scenes/DogArt.h"

namespace dogbed {
namespace {

// The R key turns a dog a quarter turn clockwise, to see keys arrive.
class DemoTurnKey : public Component {
  protected:
    void Update() override {
        if (engine().input().GetKeyDown("R")) transform().RotateZ(-90.0f);
    }
};

SpriteRef DogSpriteFor(Engine& engine, const std::vector<DogCell>& cells, int kind) {
    DogSvg svg = DogArt(cells, kind).Sprite(DogSprite::Body);
    std::string name = "demo-dog-" + std::to_string(kind);
    engine.art().RegisterSvg(name, svg.svg);
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = name;
    sprite->pixelSize = glm::vec2(static_cast<float>(svg.widthPx), static_cast<float>(svg.heightPx));
    sprite->pivot = glm::vec2(svg.pivotX, 1.0f - svg.pivotY);  // the art measures its pivot from the top
    sprite->pixelsPerUnit = static_cast<float>(svg.widthPx) / svg.widthUnits;
    return sprite;
}

SpriteRenderer& AddSprite(Engine& engine, const std::string& name, SpriteRef sprite, glm::vec3 at,
                          const std::string& layer, int order) {
    GameObject& object = engine.CreateObject(name);
    object.transform().localPosition = at;
    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = std::move(sprite);
    renderer.sortingLayerName = layer;
    renderer.sortingOrder = order;
    return renderer;
}

void BuildWorld(Engine& engine, const ArtCatalog& art) {
    GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().localPosition = glm::vec3(0.0f, -2.0f, -10.0f);
    cameraObject.AddComponent<Camera>().orthographicSize = 8.0f;

    SpriteRenderer& wall =
        AddSprite(engine, "background", art.WorldSprite("wallpaper"), {0, 0, 0}, "Background", 0);
    wall.drawMode = DrawMode::Tiled;
    wall.size = glm::vec2(32.0f, 32.0f);

    SpriteRenderer& bed = AddSprite(engine, "DogBed", art.WorldSprite("bed_coral"), {0, 0, 0}, "Bed", 2);
    bed.drawMode = DrawMode::Tiled;
    bed.size = glm::vec2(4.58f, 4.58f);
    SpriteRenderer& edge =
        AddSprite(engine, "BedEdge", art.WorldSprite("bed_coral"), {0, -0.2f, 0}, "Bed", 1);
    edge.drawMode = DrawMode::Tiled;
    edge.size = bed.size;
    edge.color = glm::vec4(0.64f, 0.45f, 0.45f, 1.0f);
    SpriteRenderer& shadow =
        AddSprite(engine, "BedShadow", art.WorldSprite("bed_shadow"), {0.1f, -0.35f, 0}, "Bed", 0);
    shadow.drawMode = DrawMode::Tiled;
    shadow.size = bed.size;
    shadow.color = glm::vec4(1, 1, 1, 0.55f);
    // The cell tiles of a 4 x 4 bed without blocked cells.
    const int tiles[4][4] = {{2, 7, 7, 6}, {3, 15, 15, 11}, {3, 15, 15, 11}, {13, 14, 14, 10}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            glm::vec3 at(-1.5f + static_cast<float>(column), 1.5f - static_cast<float>(row), 0.0f);
            char name[16];
            std::snprintf(name, sizeof name, "tile_%02d", tiles[row][column]);
            AddSprite(engine, "GridBlock", art.WorldSprite(name), at, "Bed", 3).color =
                glm::vec4(1, 1, 1, 0.75f);
        }
    }

    AddSprite(engine, "dog L", DogSpriteFor(engine, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}, 7),
              {-1.5f, -1.5f, 0}, "Dogs", 2);
    SpriteRenderer& sDog =
        AddSprite(engine, "dog S", DogSpriteFor(engine, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}, 6),
                  {-1.0f, -6.0f, 0}, "Dogs", 5);
    sDog.transform().SetLocalEulerZ(-90.0f);
    sDog.transform().localScale = glm::vec3(0.8f);
    sDog.gameObject().AddComponent<DemoTurnKey>();
    AddSprite(engine, "missing", art.WorldSprite("no-such-art"), {3.0f, -6.0f, 0}, "Dogs", 0);

    GameObject& stars = engine.CreateObject("effectStar");
    stars.transform().localPosition = glm::vec3(1.5f, 1.5f, 0.0f);
    auto& burst = stars.AddComponent<ParticleSystem>();
    burst.sprite = "star";
    burst.burstCount = 16;
    burst.lifetime = 1.5f;
}

GameObject& AddUI(Engine& engine, const std::string& name, Transform& parent) {
    GameObject& object = engine.CreateObject(name, &parent);
    object.AddComponent<UIRect>();
    return object;
}

void BuildCanvas(Engine& engine) {
    GameObject& canvasObject = engine.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();

    GameObject& panel = AddUI(engine, "panelGame", canvasObject.transform());
    panel.GetComponent<UIRect>()->Stretch();

    GameObject& titleBack = AddUI(engine, "titleBack", panel.transform());
    titleBack.GetComponent<UIRect>()->Place({0.5f, 1.0f}, {0.0f, -170.0f}, {760.0f, 190.0f});
    Image& back = titleBack.AddComponent<Image>();
    back.sprite = "panel_card";
    back.type = ImageType::Sliced;
    back.border = glm::vec4(80.0f);
    back.artSize = glm::vec2(300.0f);
    back.raycastTarget = false;

    GameObject& title = AddUI(engine, "titleLevel", titleBack.transform());
    title.GetComponent<UIRect>()->Stretch();
    Text& titleText = title.AddComponent<Text>();
    titleText.text = "Level - 1";
    titleText.fontSize = 96.0f;
    titleText.color = glm::vec4(0.45f, 0.3f, 0.2f, 1.0f);

    GameObject& counter = AddUI(engine, "hintCount", panel.transform());
    counter.GetComponent<UIRect>()->Place({1.0f, 1.0f}, {-110.0f, -380.0f}, {160.0f, 100.0f});
    Text& counterText = counter.AddComponent<Text>();
    counterText.text = std::to_string(0);  // (a one-letter literal trips a false GCC 12 -Wrestrict warning)
    counterText.fontSize = 80.0f;
    counterText.color = glm::vec4(1.0f);
    counterText.outline = true;
    counterText.outlineColor = glm::vec4(0.45f, 0.3f, 0.2f, 1.0f);

    GameObject& buttonObject = AddUI(engine, "btnHint", panel.transform());
    buttonObject.GetComponent<UIRect>()->Place({0.5f, 0.0f}, {0.0f, 180.0f}, {520.0f, 170.0f});
    Image& face = buttonObject.AddComponent<Image>();
    face.sprite = "button_wide_green";
    face.type = ImageType::Sliced;
    face.border = glm::vec4(75.0f, 0.0f, 75.0f, 0.0f);
    face.artSize = glm::vec2(480.0f, 150.0f);
    Button& button = buttonObject.AddComponent<Button>();
    GameObject& label = AddUI(engine, "btnHintLabel", buttonObject.transform());
    label.GetComponent<UIRect>()->Stretch({0.0f, 20.0f, 0.0f, 0.0f});
    Text& labelText = label.AddComponent<Text>();
    labelText.text = "Stars!";
    labelText.fontSize = 80.0f;
    labelText.color = glm::vec4(1.0f);
    labelText.shadow = true;

    button.onClick = [&engine, &counterText] {
        counterText.text = std::to_string(std::stoi(counterText.text) + 1);
        if (GameObject* stars = engine.Find("effectStar")) stars->GetComponent<ParticleSystem>()->Play();
    };
}

}  // namespace

void BuildGameScene(Engine& engine) {
    engine.Build([&] {
        ArtCatalog art(engine.assets());
        BuildWorld(engine, art);
        BuildCanvas(engine);
    });
}

}  // namespace dogbed
