// BackgroundControl: the diagonal scroll and its seamless jump back (the picture repeats every 4 units).
#include "input/BackgroundControl.h"

#include "platform/Engine.h"

namespace dogbed {

void BackgroundControl::Update() {
    glm::vec3 position = transform().localPosition;
    position += glm::vec3(-0.5f, -0.5f, 0.0f) * moveSpeed * engine().deltaTime();
    if (position.x <= -4.0f && position.y < -4.0f) position = glm::vec3(0.0f);
    transform().localPosition = position;
}

}  // namespace dogbed
