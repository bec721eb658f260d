// BTester: a developer's tool in the game scene (only with --dev): P writes the developer progress, a hand
// follows the dog being dragged, and SaveFile tests the progress record's encoding round trip.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace dogbed {

class GameObject;

class BTester : public Component {
  public:
    std::vector<uint8_t> tempByteFile;  // the bytes of the last encoded record
    GameObject* tutorialHand = nullptr;
    glm::vec3 handOffset{0.0f};
    bool selectedObj = false;

    // The dog held by the touch input, made the followed one when it is a dog.
    void GetObject();
    // The followed dog while it exists.
    GameObject* myObj() const;
    glm::vec2 getTouchPosition(glm::vec3 touchPosition) const;
    // Encodes the five values as a progress record, decodes it again and logs "Bstet", then
    // "Btester" and each value after the first.
    void SaveFile(int32_t flag, int32_t hints, int32_t lev1, int32_t lev2, int32_t lev3);

  protected:
    void Update() override;

  private:
    uint64_t myObjId_ = 0;
};

}  // namespace dogbed
