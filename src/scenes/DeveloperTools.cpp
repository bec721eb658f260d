// The developer tools' object, its hand and their scene values.
#include "scenes/DeveloperTools.h"

#include "art/ArtCatalog.h"
#include "devtools/BTester.h"
#include "devtools/ScreenCaptureScript.h"
#include "engine/Engine.h"
#include "engine/Sprite.h"
#include "scenes/GameplayScene.h"

namespace dogbed {
namespace {

// The hand's fingertip rests a little below and right of the dragged dog's reference point.
constexpr glm::vec3 kHandOffset{0.35f, -0.45f, 0.0f};
// The screenshots are named for the machine they were taken on.
constexpr const char* kDeviceLabel = "Desktop";

}  // namespace

DeveloperTools AddDeveloperTools(Engine& engine) {
    ArtCatalog art(engine.assets());
    GameObject& hand = BuildHand(engine, art, "TesterHand", 11, {0.0f, 100.0f, 0.0f});

    GameObject& tools = engine.CreateObject("DeveloperTools");
    DeveloperTools d;
    d.tester = &tools.AddComponent<BTester>();
    d.tester->tutorialHand = &hand;
    d.tester->handOffset = kHandOffset;
    d.capture = &tools.AddComponent<ScreenCaptureScript>();
    d.capture->typePhone = kDeviceLabel;
    return d;
}

}  // namespace dogbed
