// A small particle emitter (puffs, stars, heart bursts): Play() starts a burst from the beginning.
//
// Particles are simulated in the object's space with their own random stream, so cosmetic effects never
// disturb the gameplay generator.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace dogbed {

struct Particle {
    glm::vec3 position{0.0f};  // world
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.2f;
    float spin = 0.0f;
    float angle = 0.0f;
};

class ParticleSystem : public Component {
  public:
    // Settings, from the scene.
    std::string sprite;  // art name the renderer draws each particle with
    glm::vec4 color{1.0f};
    int burstCount = 12;
    float lifetime = 0.6f;
    float speedMin = 1.0f;
    float speedMax = 2.5f;
    float sizeMin = 0.15f;
    float sizeMax = 0.35f;
    float gravity = 0.0f;
    float drag = 2.0f;
    // Drawing order, like a sprite's; the layer's place is looked up once, when its name is set, not in
    // every frame that draws the particles.
    void SetSortingLayer(std::string name);
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    int sortingLayer() const { return sortingLayer_; }
    int sortingOrder = 0;

    // Restarts the effect from its beginning at the object's current position.
    void Play();
    void Stop();
    bool isPlaying() const { return !particles_.empty(); }
    int playCount() const { return playCount_; }
    const std::vector<Particle>& particles() const { return particles_; }

  protected:
    void Update() override;

  private:
    std::vector<Particle> particles_;
    RandomStream cosmetic_{0x5eedu};
    int playCount_ = 0;
    std::string sortingLayerName_ = "Effects";
    int sortingLayer_ = SortingLayerIndex(sortingLayerName_);
};

}  // namespace dogbed
