#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/render_types.h"

namespace ef {

enum class ParticlePreset : std::uint8_t { Blood, Sparks, Dust, Fire, Explosion, Smoke };

// CPU particles; the same seed and call sequence give the same sprites.
class ParticleSystem {
public:
    explicit ParticleSystem(std::uint64_t seed = 1, std::size_t max_particles = 4096);

    // `normal` is the surface normal (or travel direction) bursts spray around.
    void emit(ParticlePreset preset, const glm::vec3& position, const glm::vec3& normal, float amount = 1.0f);
    void update(float dt);
    void append_sprites(std::vector<ParticleSprite>& out) const;
    void clear() { particles_.clear(); }

    std::size_t alive() const { return particles_.size(); }

private:
    struct Particle {
        glm::vec3 position, velocity;
        float age, life;
        float size_start, size_end;
        glm::vec4 colour_start, colour_end;
        float rotation, spin;
        float drag, gravity;  // gravity < 0 rises (smoke, fire)
        ParticleBlend blend;
    };
    float uniform(float lo, float hi);
    glm::vec3 direction_around(const glm::vec3& axis, float spread);
    void spawn(const Particle& p);

    std::uint64_t state_;
    std::size_t max_;
    std::vector<Particle> particles_;
};

}  // namespace ef
