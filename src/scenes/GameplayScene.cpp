// Assembling the playing field from the components and the scene values.
#include "scenes/GameplayScene.h"

#include "ads/AdControl.h"
#include "board/GridControl.h"
#include "input/BackgroundControl.h"
#include "input/CameraControl.h"
#include "input/InputControl.h"
#include "pieces/BlockLoader.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Particles.h"
#include "scenes/PieceTemplates.h"
#include "scenes/SceneValues.h"
#include "state/GameControl.h"

namespace dogbed {
namespace {

// A sprite from the art files, `units` world units in size, pivot at its centre unless told.
SpriteRef ArtSprite(const std::string& name, glm::vec2 units, glm::vec2 pivot = {0.5f, 0.5f}) {
    return std::make_shared<Sprite>(
        Sprite{name, units * scene::kPixelsPerUnit, pivot, scene::kPixelsPerUnit});
}

std::vector<AudioClipRef> Clips(const std::string& base, int variants) {
    std::vector<AudioClipRef> clips;
    for (int i = 1; i <= variants; ++i) {
        std::string name = variants == 1 ? base : base + std::to_string(i);
        clips.push_back(std::make_shared<AudioClip>(AudioClip{name, "sounds/" + name + ".wav"}));
    }
    return clips;
}

GameObject& Effect(Engine& engine, const char* name, const char* sprite, glm::vec4 color, int count) {
    GameObject& object = engine.CreateObject(name);
    auto& particles = object.AddComponent<ParticleSystem>();
    particles.sprite = sprite;
    particles.color = color;
    particles.burstCount = count;
    object.transform().localPosition = {0.0f, 100.0f, 0.0f};
    return object;
}

Template Decoration(const std::string& name, const std::string& art, glm::vec2 units, const char* tag = "") {
    SpriteRef sprite = ArtSprite(art, units);
    std::string objectTag = tag;
    return Template{name, [sprite, objectTag](GameObject& root) {
                        root.tag = objectTag;
                        auto& renderer = root.AddComponent<SpriteRenderer>();
                        renderer.sprite = sprite;
                        renderer.sortingLayerName = "Bed";
                        renderer.sortingOrder = 5;
                    }};
}

void ConfigureBoard(GridControl& grid, GameObject& floor) {
    grid.blockSize = scene::kBlockSize;
    grid.playDistance = scene::kPlayDistance;
    for (size_t t = 0; t < grid.gridBackgroundSprite.size(); ++t) {
        grid.gridBackgroundSprite[t] = ArtSprite("tile" + std::to_string(t), {1.0f, 1.0f});
    }
    grid.bedSprites = {ArtSprite("bed0", {2, 2}), ArtSprite("bed1", {2, 2}), ArtSprite("bed2", {2, 2})};
    grid.shadowSprite = ArtSprite("bedShadow", {2, 2});
    grid.floorSprites = {ArtSprite("floor0", {12, 12}), ArtSprite("floor1", {12, 12})};
    grid.floor = &floor;
    for (const char* toy : {"bone", "ball", "slipper", "bowl", "duck"})
        grid.spaceHolders.push_back(Decoration(toy, toy, {0.9f, 0.9f}));
    grid.flairFour = {Decoration("FlairEasy", "flairEasy", {6, 2}, "Flair")};
    grid.flairSix = {Decoration("FlairMedium", "flairMedium", {7, 2}, "Flair")};
    grid.flairEight = {Decoration("FlairHard", "flairHard", {8, 2}, "Flair")};
    for (size_t set = 0; set < grid.gridText.size(); ++set) grid.gridText[set] = scene::kGridAssets[set];
}

void ConfigurePieces(Engine& engine, BlockLoader& loader, GameObject& cameraObject) {
    std::vector<PieceArt> art = MakePieceArt(engine);
    for (size_t type = 0; type < art.size(); ++type) {
        loader.blockTypes.push_back(MakePieceTemplate(static_cast<int32_t>(type), art[type]));
        loader.hintSprites.push_back(art[type].hint);
        loader.highlightSprites.push_back(art[type].highlight);
        loader.shadowSprites.push_back(art[type].shadow);
        loader.blockTopSprites.push_back(art[type].edge);
    }
    SpriteRef heart = ArtSprite("heart", {0.8f, 0.8f});
    loader.heart = Template{"Heart", [heart](GameObject& root) {
                                auto& renderer = root.AddComponent<SpriteRenderer>();
                                renderer.sprite = heart;
                                renderer.sortingLayerName = "Effects";
                                renderer.sortingOrder = 2;
                            }};
    for (size_t set = 0; set < loader.blockText.size(); ++set)
        loader.blockText[set] = scene::kBlockAssets[set];
    loader.effectStar = &Effect(engine, "EffectStar", "star", {1.0f, 0.9f, 0.4f, 1.0f}, 14);
    loader.heartParticles = &Effect(engine, "HeartParticles", "heart", {1.0f, 0.45f, 0.55f, 1.0f}, 24);
    GameObject& hand = engine.CreateObject("TutorialHand");
    auto& handRenderer = hand.AddComponent<SpriteRenderer>();
    handRenderer.sprite = ArtSprite("hand", {1.2f, 1.2f}, {0.3f, 0.85f});
    handRenderer.sortingLayerName = "Effects";
    handRenderer.sortingOrder = 10;
    hand.transform().localPosition = {100.0f, 100.0f, 0.0f};
    hand.SetActive(false);
    loader.tutorialHand = &hand;
    loader.cam = &cameraObject;
}

}  // namespace

GameplayScene BuildGameplayScene(Engine& engine) {
    GameplayScene s;
    GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().localPosition = {0.0f, -2.0f, -10.0f};
    s.camera = &cameraObject.AddComponent<Camera>();
    s.camera->orthographicSize = 8.0f;
    s.cameraControl = &cameraObject.AddComponent<CameraControl>();
    s.cameraControl->scaleAmt = scene::kCameraScaleAmt;
    s.cameraControl->scaleSpeed = scene::kCameraScaleSpeed;
    s.cameraControl->testMode = scene::kCameraTestMode;

    GameObject& background = engine.CreateObject("Background");
    auto& backgroundRenderer = background.AddComponent<SpriteRenderer>();
    backgroundRenderer.sprite = ArtSprite("background", {4, 4});
    backgroundRenderer.drawMode = DrawMode::Tiled;
    backgroundRenderer.size = {40.0f, 40.0f};
    backgroundRenderer.sortingLayerName = "Background";
    s.background = &background.AddComponent<BackgroundControl>();
    s.background->moveSpeed = scene::kBackgroundMoveSpeed;

    s.floor = &engine.CreateObject("Floor");
    auto& floorRenderer = s.floor->AddComponent<SpriteRenderer>();
    floorRenderer.sortingLayerName = "Background";
    floorRenderer.sortingOrder = 1;
    s.floor->transform().localPosition = {0.0f, -1.0f, 0.0f};
    s.floor->SetActive(false);

    s.controller = &engine.CreateObject("GameController");
    auto& audio = s.controller->AddComponent<AudioSource>();
    (void)audio;
    s.game = &s.controller->AddComponent<GameControl>();
    s.grid = &s.controller->AddComponent<GridControl>();
    s.loader = &s.controller->AddComponent<BlockLoader>();
    s.input = &s.controller->AddComponent<InputControl>();
    s.ads = &s.controller->AddComponent<AdControl>();
    s.game->soundPickUP = Clips("pickup", 3);
    s.game->soundPutDown = Clips("putdown", 3);
    s.game->soundWin = Clips("win", 1);
    s.game->soundHint = Clips("hint", 1);
    s.game->effectPuff = &Effect(engine, "EffectPuff", "puff", {1.0f, 1.0f, 1.0f, 0.9f}, 10);

    ConfigureBoard(*s.grid, *s.floor);
    ConfigurePieces(engine, *s.loader, cameraObject);
    s.grid->cam = &cameraObject;
    return s;
}

}  // namespace dogbed
