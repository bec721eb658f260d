// BTester: the P key, the hand over the dragged dog and the progress record round trip.
#include "devtools/BTester.h"

#include <stdexcept>
#include <string>

#include "codec/ObjectStream.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "game/input/InputControl.h"
#include "game/pieces/BlockControl.h"
#include "game/state/GameControl.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

// Polls the input on each Update to drive the developer's aids. A press shows the hand; while the
// pointer stays down, GetObject is tried until it finds a held dog, and from then on the hand
// follows it. Release ends the following and moves the hand to this position. SaveFile stands
// apart from that and checks the record encoding.
constexpr glm::vec3 kParked{0.0f, 100.0f, 0.0f};

}  // namespace

void BTester::Update() {
    const Input& input = engine().input();
    if (input.GetKeyDown("P")) {
        if (!GameControl::Instance) throw std::runtime_error("BTester: P needs the game controller");
        GameControl::Instance->DevCreateSaveData();
    }
    if (input.GetPointerDown() && tutorialHand) tutorialHand->SetActive(true);
    if (input.GetPointer()) {
        // Looked up by id each time, so a dog that no longer exists gives null. The hand then
        // stays where it is, and no other dog is sought until release.
        GameObject* followed = selectedObj ? myObj() : nullptr;
        if (followed && tutorialHand)
            tutorialHand->transform().SetPosition(followed->transform().position() + handOffset);
        else if (!selectedObj)
            GetObject();
    }
    if (input.GetPointerUp()) {
        selectedObj = false;
        if (tutorialHand) tutorialHand->transform().SetPosition(kParked);
    }
}

void BTester::GetObject() {
    if (!GameControl::Instance)
        throw std::runtime_error("BTester: following a dog needs the game controller");
    const InputControl* touch = GameControl::Instance->GetComponent<InputControl>();
    GameObject* held = touch ? touch->getSelectedObj() : nullptr;
    // The id is stored for any held object, but selectedObj is set only for one with a
    // BlockControl, and Update follows nothing without that flag.
    myObjId_ = held ? held->id() : 0;
    if (held && held->GetComponent<BlockControl>()) selectedObj = true;
}

GameObject* BTester::myObj() const {
    return myObjId_ ? engine().FindById(myObjId_) : nullptr;
}

glm::vec2 BTester::getTouchPosition(glm::vec3 touchPosition) const {
    Camera* camera = Camera::main();
    // Without a main camera the screen coordinates come back unconverted.
    if (!camera) return glm::vec2(touchPosition);
    const glm::vec3 world = camera->ScreenToWorldPoint(glm::vec3(touchPosition.x, touchPosition.y, 0.0f));
    return {world.x, world.y};
}

void BTester::SaveFile(int32_t flag, int32_t hints, int32_t lev1, int32_t lev2, int32_t lev3) {
    Log::Info("Bstet");
    const std::vector<int32_t> record = {flag, hints, lev1, lev2, lev3};
    tempByteFile = ObjectStream::WriteInt32Array(record);
    Result<std::vector<int32_t>> decoded = ObjectStream::ReadInt32Array(tempByteFile);
    // What we just wrote must read back: anything else is a fault of the codec.
    if (!decoded)
        throw std::logic_error("BTester: the record does not read back as integers: " +
                               decoded.error().message);
    // Starts at 1, so the flag is left out of the log.
    for (size_t i = 1; i < decoded->size(); ++i) Log::Info("Btester" + std::to_string((*decoded)[i]));
}

}  // namespace dogbed
