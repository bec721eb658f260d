// The burst emitter's simulation.
#include "engine/Particles.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <utility>

#include "engine/Engine.h"

namespace dogbed {

// Emits a one-shot burst and ages it frame by frame. Play replaces the particles of an unfinished
// burst, Update moves them and drops the expired ones, and the effect counts as playing until the
// list is empty. Stop empties it at once.
void ParticleSystem::SetSortingLayer(std::string name) {
    sortingLayer_ = SortingLayerIndex(name);
    sortingLayerName_ = std::move(name);
}

void ParticleSystem::Play() {
    ++playCount_;
    particles_.clear();
    glm::vec3 origin = transform().position();
    for (int i = 0; i < burstCount; ++i) {
        float angle = cosmetic_.Range(0.0f, glm::two_pi<float>());
        float speed = cosmetic_.Range(speedMin, speedMax);
        Particle p;
        p.position = origin;
        p.velocity = glm::vec3(std::cos(angle), std::sin(angle), 0.0f) * speed;
        p.lifetime = lifetime * cosmetic_.Range(0.7f, 1.0f);
        p.size = cosmetic_.Range(sizeMin, sizeMax);
        p.spin = cosmetic_.Range(-180.0f, 180.0f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Stop() {
    particles_.clear();
}

void ParticleSystem::Update() {
    float dt = engine().deltaTime();
    for (Particle& p : particles_) {
        p.age += dt;
        // The factor stops at zero so that a long frame halts a particle instead of reversing it:
        // drag 2 with a 0.6 s frame would give -0.2.
        p.velocity *= std::max(0.0f, 1.0f - drag * dt);
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

}  // namespace dogbed
