// Assembling the playing field from the components and the scene values.
#include "scenes/GameplayScene.h"

#include <cstdio>

#include "art/ArtCatalog.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Particles.h"
#include "game/ads/AdControl.h"
#include "game/background/BackgroundControl.h"
#include "game/board/GridControl.h"
#include "game/camera/CameraControl.h"
#include "game/input/InputControl.h"
#include "game/input/KeyboardPlay.h"
#include "game/input/MoveHistory.h"
#include "game/pieces/BlockLoader.h"
#include "game/state/GameControl.h"
#include "scenes/PieceTemplates.h"
#include "scenes/SceneValues.h"
#include "services/SignInPanelHost.h"
#include "services/SimulatedAdNetwork.h"

namespace dogbed {
namespace {

// Looks the names up one by one and keeps their order, so an index into the result is the place of
// the name in the list: in the list of beds, 0 is coral and 3 is plum.
std::vector<SpriteRef> Sprites(const ArtCatalog& art, std::initializer_list<const char*> names) {
    std::vector<SpriteRef> sprites;
    for (const char* name : names) sprites.push_back(art.WorldSprite(name));
    return sprites;
}

// Variants are numbered from 1, and a sound with a single variant gets no number: Clips("pickup",
// 3) yields sounds/pickup_1.wav to sounds/pickup_3.wav, while Clips("win", 1) yields
// sounds/win.wav.
std::vector<AudioClipRef> Clips(const std::string& base, int variants) {
    std::vector<AudioClipRef> clips;
    for (int i = 1; i <= variants; ++i) {
        std::string name = variants == 1 ? base : base + "_" + std::to_string(i);
        clips.push_back(std::make_shared<AudioClip>(AudioClip{name, "sounds/" + name + ".wav"}));
    }
    return clips;
}

// The object is parked at y = 100, far above the view: the camera as built stands at y = -2 with a
// half height of 8, so it sees up to y = 6. Whoever plays the effect has to bring it to the right
// place first.
GameObject& Effect(Engine& engine, const char* name, const char* sprite, glm::vec4 color, int count) {
    GameObject& object = engine.CreateObject(name);
    auto& particles = object.AddComponent<ParticleSystem>();
    particles.sprite = sprite;
    particles.color = color;
    particles.burstCount = count;
    object.transform().localPosition = {0.0f, 100.0f, 0.0f};
    return object;
}

// A template drawing one picture on the bed's layer: the toys on blocked cells and the flair around the bed.
Template Decoration(const ArtCatalog& art, const std::string& name, int order, const char* tag = "") {
    SpriteRef sprite = art.WorldSprite(name);
    // Copied into a string that the template owns, so the template does not depend on how long the
    // caller's text lives.
    std::string objectTag = tag;
    // Everything is captured by value. The template is run later, when the catalog, a local of
    // BuildGameplayScene, is gone, so a reference to it here would dangle.
    return Template{name, [sprite, objectTag, order](GameObject& root) {
                        root.tag = objectTag;
                        auto& renderer = root.AddComponent<SpriteRenderer>();
                        renderer.sprite = sprite;
                        renderer.sortingLayerName = "Bed";
                        renderer.sortingOrder = order;
                    }};
}

// One template per name, in the order given, all with the same sorting order and tag. Without a
// tag the objects get an empty one.
std::vector<Template> Decorations(const ArtCatalog& art, std::initializer_list<const char*> names, int order,
                                  const char* tag = "") {
    std::vector<Template> templates;
    for (const char* name : names) templates.push_back(Decoration(art, name, order, tag));
    return templates;
}

// Fills in the grid's settings and art. The floor object must already exist, since the grid keeps
// its address, and the camera is set separately by BuildGameplayScene.
void ConfigureBoard(const ArtCatalog& art, GridControl& grid, GameObject& floor) {
    grid.blockSize = scene::kBlockSize;
    grid.playDistance = scene::kPlayDistance;
    // The grid's own array decides how many tiles are fetched. Index 3 asks for "tile_03", so
    // enlarging the array means adding pictures with the next numbers.
    for (size_t t = 0; t < grid.gridBackgroundSprite.size(); ++t) {
        char name[32];
        std::snprintf(name, sizeof name, "tile_%02zu", t);
        grid.gridBackgroundSprite[t] = art.WorldSprite(name);
    }
    grid.bedSprites = Sprites(art, {"bed_coral", "bed_teal", "bed_mustard", "bed_plum"});
    grid.shadowSprite = art.WorldSprite("bed_shadow");
    grid.floorSprites = Sprites(art, {"rug_braided", "rug_stripes", "rug_gingham"});
    grid.floor = &floor;
    grid.floorMargin = scene::kFloorMargin;
    // Toys lie on the blocked cells, over the cell tiles; the flair frames the bed from behind it.
    grid.spaceHolders = Decorations(art, {"bone", "ball", "bowl", "slipper", "duck", "rope"}, 5);
    grid.flairFour = Decorations(art, {"flair_easy_bunting", "flair_easy_pillows"}, -1, "Flair");
    grid.flairSix = Decorations(art, {"flair_medium_bunting", "flair_medium_pillows"}, -1, "Flair");
    grid.flairEight = Decorations(art, {"flair_hard_bunting", "flair_hard_pillows"}, -1, "Flair");
    // Index 0 to 2 are the size sets and 3 is the file ending in T. The array access is unchecked,
    // so gridText may not have more entries than kGridAssets.
    for (size_t set = 0; set < grid.gridText.size(); ++set) grid.gridText[set] = scene::kGridAssets[set];
}

// Fills the loader from the dog art, then gives it the heart, the level files, the effects and the
// tutorial hand. The lists are appended to, so they must be empty on entry for an index to equal a
// dog's kind.
void ConfigurePieces(Engine& engine, const ArtCatalog& art, BlockLoader& loader, GameObject& cameraObject) {
    std::vector<PieceArt> dogs = MakePieceArt(engine);
    // The five lists grow in step: entry 4 in each of them belongs to kind 4. Skipping a kind in
    // one list would shift all its later entries onto the wrong dogs.
    for (size_t type = 0; type < dogs.size(); ++type) {
        loader.blockTypes.push_back(MakePieceTemplate(static_cast<int32_t>(type), dogs[type]));
        loader.hintSprites.push_back(dogs[type].hint);
        loader.highlightSprites.push_back(dogs[type].highlight);
        loader.shadowSprites.push_back(dogs[type].shadow);
        loader.blockTopSprites.push_back(dogs[type].edge);
    }
    SpriteRef heart = art.WorldSprite("heart");
    // Captures the sprite by value, as the local variable is gone by the time a heart is made.
    loader.heart = Template{"Heart", [heart](GameObject& root) {
                                auto& renderer = root.AddComponent<SpriteRenderer>();
                                renderer.sprite = heart;
                                renderer.sortingLayerName = "Effects";
                                renderer.sortingOrder = 2;
                            }};
    // Same order of sets as the grid's files, so a set's board and its dogs are found under one
    // index.
    for (size_t set = 0; set < loader.blockText.size(); ++set)
        loader.blockText[set] = scene::kBlockAssets[set];
    loader.effectStar = &Effect(engine, "EffectStar", "star", {1.0f, 0.9f, 0.4f, 1.0f}, 14);
    loader.heartParticles = &Effect(engine, "HeartParticles", "heart", {1.0f, 0.45f, 0.55f, 1.0f}, 24);
    // Order 10 draws the hand over the heart, which has order 2 on the same layer.
    loader.tutorialHand = &BuildHand(engine, art, "TutorialHand", 10, {100.0f, 100.0f, 0.0f});
    loader.cam = &cameraObject;
}

// The identifiers of both platforms are passed on and isAndroid tells them apart. The timings,
// forced failures and card art concern the simulated network alone.
void ConfigureAds(Engine& engine, const ArtCatalog& art, AdControl& ads) {
    ads.isAndroid = scene::kAdIsAndroid;
    ads.gameIdAndroid = scene::kAdGameIdAndroid;
    ads.gameIdIos = scene::kAdGameIdIos;
    ads.rewardedUnitId = scene::kAdRewardedUnitAndroid;
    ads.rewardedUnitIdiOS = scene::kAdRewardedUnitIos;
    ads.testMode = scene::kAdTestMode;
    // A null result is a normal case: the engine runs another network, which has no such settings,
    // and the function ends with AdControl already configured.
    auto* simulated = dynamic_cast<SimulatedAdNetwork*>(&engine.adNetwork());
    if (!simulated) return;
    SimulatedAdSettings& settings = simulated->settings;
    settings.initializeSeconds = scene::kSimulatedAdInitializeSeconds;
    settings.loadSeconds = scene::kSimulatedAdLoadSeconds;
    settings.advertSeconds = scene::kSimulatedAdSeconds;
    settings.initializeFails = scene::kSimulatedAdInitializeFails;
    settings.loadFails = scene::kSimulatedAdLoadFails;
    settings.showFails = scene::kSimulatedAdShowFails;
    // The advert's card and close button wear the game's own art, so the desktop advert looks at home.
    if (const ArtEntry* card = art.Find("panel_card")) {
        // Sprite, border and size are set together, because the border is measured on this very
        // picture. If the catalog lacks it, all three keep their defaults.
        settings.cardSprite = "panel_card";
        settings.cardBorder = card->border;
        settings.cardArtSize = card->size;
    }
    if (art.Has("button_close")) settings.closeSprite = "button_close";
}

// The desktop sign-in prompt wears the game's card and wide buttons, like the desktop advert.
void ConfigureServices(Engine& engine, const ArtCatalog& art) {
    // As with the adverts, any other kind of game services is left as it is.
    auto* prompting = dynamic_cast<SignInPanelHost*>(&engine.gameServices());
    if (!prompting) return;
    SimulatedServicesSettings& settings = prompting->settings;
    if (const ArtEntry* card = art.Find("panel_card")) {
        settings.cardSprite = "panel_card";
        settings.cardBorder = card->border;
        settings.cardArtSize = card->size;
    }
    const ArtEntry* green = art.Find("button_wide_green");
    const ArtEntry* cream = art.Find("button_wide_cream");
    // Both buttons are needed, since the one border and size, taken from the green picture, serve
    // them both. With either missing, neither is changed.
    if (green && cream) {
        settings.signInSprite = "button_wide_green";
        settings.cancelSprite = "button_wide_cream";
        settings.buttonBorder = green->border;
        settings.buttonArtSize = green->size;
    }
}

}  // namespace

// The picture is repeated, not stretched, to fill `size`. The playing field asks for 40 x 40 units
// around the origin, against a view 16 units high as built, which leaves room for the background's
// drift.
GameObject& BuildWallpaper(Engine& engine, const ArtCatalog& art, glm::vec2 size) {
    GameObject& background = engine.CreateObject("Background");
    auto& renderer = background.AddComponent<SpriteRenderer>();
    renderer.sprite = art.WorldSprite("wallpaper");
    renderer.drawMode = DrawMode::Tiled;
    renderer.size = size;
    renderer.sortingLayerName = "Background";
    return background;
}

// Switched off once it is set up, so whoever wants the hand must activate it as well as move it.
GameObject& BuildHand(Engine& engine, const ArtCatalog& art, const std::string& name, int sortingOrder,
                      glm::vec3 position) {
    GameObject& hand = engine.CreateObject(name);
    auto& renderer = hand.AddComponent<SpriteRenderer>();
    renderer.sprite = art.WorldSprite("hand");
    renderer.sortingLayerName = "Effects";
    renderer.sortingOrder = sortingOrder;
    hand.transform().localPosition = position;
    hand.SetActive(false);
    return hand;
}

// Creates the objects and components first, then configures them, because the Configure functions
// dereference the pointers collected in the result.
GameplayScene BuildGameplayScene(Engine& engine) {
    GameplayScene s;
    // Lives only for this call; what is kept from it are sprite references and copied values.
    ArtCatalog art(engine.assets());
    GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().localPosition = {0.0f, -2.0f, -10.0f};
    s.camera = &cameraObject.AddComponent<Camera>();
    s.camera->orthographicSize = 8.0f;
    s.cameraControl = &cameraObject.AddComponent<CameraControl>();
    s.cameraControl->scaleAmt = scene::kCameraScaleAmt;
    s.cameraControl->scaleSpeed = scene::kCameraScaleSpeed;
    s.cameraControl->testMode = scene::kCameraTestMode;

    s.background = &BuildWallpaper(engine, art, {40.0f, 40.0f}).AddComponent<BackgroundControl>();
    s.background->moveSpeed = scene::kBackgroundMoveSpeed;

    // The floor gets no sprite here: ConfigureBoard hands the grid this object together with the
    // rugs to choose from. Until then it stays inactive.
    s.floor = &engine.CreateObject("Floor");
    auto& floorRenderer = s.floor->AddComponent<SpriteRenderer>();
    floorRenderer.sortingLayerName = "Background";
    floorRenderer.sortingOrder = 1;
    s.floor->transform().localPosition = {0.0f, -0.5f, 0.0f};
    s.floor->SetActive(false);

    s.controller = &engine.CreateObject("GameController");
    s.controller->AddComponent<AudioSource>();
    s.game = &s.controller->AddComponent<GameControl>();
    s.grid = &s.controller->AddComponent<GridControl>();
    s.loader = &s.controller->AddComponent<BlockLoader>();
    s.input = &s.controller->AddComponent<InputControl>();
    s.history = &s.controller->AddComponent<MoveHistory>();
    s.keyboard = &s.controller->AddComponent<KeyboardPlay>();
    s.ads = &s.controller->AddComponent<AdControl>();
    s.game->soundPickUP = Clips("pickup", 3);
    s.game->soundPutDown = Clips("putdown", 3);
    s.game->soundWin = Clips("win", 1);
    s.game->soundHint = Clips("hint", 1);
    s.game->effectPuff = &Effect(engine, "EffectPuff", "puff", {1.0f, 1.0f, 1.0f, 0.9f}, 10);

    ConfigureAds(engine, art, *s.ads);
    ConfigureServices(engine, art);
    ConfigureBoard(art, *s.grid, *s.floor);
    ConfigurePieces(engine, art, *s.loader, cameraObject);
    // Set here because ConfigureBoard is not given the camera; the loader gets the same object in
    // ConfigurePieces.
    s.grid->cam = &cameraObject;
    return s;
}

}  // namespace dogbed
