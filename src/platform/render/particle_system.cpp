/*
 * Simulates short-lived sprites on the CPU: a preset becomes a burst of randomised particles, each
 * step moves and expires them, and the survivors are blended into sprites appended to a caller's
 * list. Particles of every preset share one capped vector. Random numbers come from a single
 * generator state, so an extra draw anywhere shifts the numbers that follow.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/render/palette.h"

namespace ef {
namespace {

constexpr float kGravity = 9.81f;

glm::vec4 rgba(const glm::vec3& c, float a) { return {c, a}; }

}  // namespace

// A zero state would stay zero through every shift and xor, and uniform would then return lo
// forever, so seed 0 is swapped for a fixed non-zero one.
ParticleSystem::ParticleSystem(std::uint64_t seed, std::size_t max_particles)
    : state_(seed ? seed : 0x9E3779B97F4A7C15ull), max_(max_particles) {
    particles_.reserve(std::min<std::size_t>(max_particles, 1024));
}

float ParticleSystem::uniform(float lo, float hi) {
    // xorshift64*: tiny, fast and identical on every platform (unlike std distributions).
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    // The top 24 bits fit a float exactly, so t runs from 0 to just under 1; with lo 1.5 and hi
    // 4.0, t = 0.5 gives 2.75.
    const float t = static_cast<float>(r >> 40) / static_cast<float>(1u << 24);
    return lo + (hi - lo) * t;
}

// Returns a unit vector, so callers multiply it by a speed. The axis may have any length; one too
// short to normalise counts as straight up.
glm::vec3 ParticleSystem::direction_around(const glm::vec3& axis, float spread) {
    // Uniform over a cone of half-angle `spread` radians around `axis`.
    glm::vec3 n = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(0, 1, 0);
    // A vertical axis crossed with y gives zero, which cannot be normalised, so x is the helper
    // near there.
    glm::vec3 t = std::abs(n.y) < 0.99f ? glm::normalize(glm::cross(n, glm::vec3(0, 1, 0)))
                                        : glm::normalize(glm::cross(n, glm::vec3(1, 0, 0)));
    glm::vec3 b = glm::cross(n, t);
    // Even steps in the cosine, not the angle, cover the cone's cap evenly; even angles would
    // crowd the axis.
    float cos_t = uniform(std::cos(spread), 1.0f);
    float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
    float phi = uniform(0.0f, 6.2831853f);
    return n * cos_t + (t * std::cos(phi) + b * std::sin(phi)) * sin_t;
}

void ParticleSystem::spawn(const Particle& p) {
    if (particles_.size() >= max_) return;  // a full pool drops new bursts, never stalls
    particles_.push_back(p);
}

void ParticleSystem::emit(ParticlePreset preset, const glm::vec3& position, const glm::vec3& normal, float amount) {
    // Rounds to the nearest count but never below one: blood at amount 0.5 gives 9, and at zero or
    // less still gives 1.
    auto count = [&](int n) { return std::max(1, static_cast<int>(std::lround(n * std::max(amount, 0.0f)))); };
    switch (preset) {
        case ParticlePreset::Blood:
            for (int i = count(18); i-- > 0;) {
                glm::vec3 v = direction_around(normal, 0.9f) * uniform(1.5f, 4.0f);
                // Values follow Particle's field order: after velocity come age, life, sizes,
                // colours, rotation, spin, drag, gravity and blend. Swapping two floats in the
                // struct would still compile and change the presets.
                spawn({position, v, 0, uniform(0.35f, 0.7f), uniform(0.05f, 0.11f), 0.03f,
                       rgba(palette::blood, 1.0f), rgba(palette::blood * 0.6f, 0.0f), uniform(0, 6.28f), 0,
                       1.5f, kGravity, ParticleBlend::Alpha});
            }
            break;
        case ParticlePreset::Sparks:
            for (int i = count(16); i-- > 0;) {
                glm::vec3 v = direction_around(normal, 1.0f) * uniform(3.0f, 8.0f);
                spawn({position, v, 0, uniform(0.2f, 0.45f), 0.05f, 0.015f, {1.0f, 0.9f, 0.55f, 1.0f},
                       rgba(palette::ember_orange, 0.0f), 0, 0, 2.0f, kGravity, ParticleBlend::Additive});
            }
            break;
        case ParticlePreset::Dust:
            for (int i = count(10); i-- > 0;) {
                glm::vec3 v = direction_around(normal, 1.2f) * uniform(0.4f, 1.3f);
                spawn({position, v, 0, uniform(0.8f, 1.5f), uniform(0.15f, 0.3f), uniform(0.5f, 0.8f),
                       rgba(palette::ash, 0.55f), rgba(palette::ash, 0.0f), uniform(0, 6.28f), uniform(-1, 1),
                       3.0f, 0.3f, ParticleBlend::Alpha});
            }
            break;
        case ParticlePreset::Fire:
            for (int i = count(8); i-- > 0;) {
                glm::vec3 offset(uniform(-0.15f, 0.15f), 0, uniform(-0.15f, 0.15f));
                glm::vec3 v = direction_around(normal, 0.3f) * uniform(0.6f, 1.4f);
                spawn({position + offset, v, 0, uniform(0.5f, 0.9f), uniform(0.35f, 0.55f), 0.1f,
                       {1.0f, 0.75f, 0.3f, 0.9f}, rgba(palette::lava * 0.6f, 0.0f), uniform(0, 6.28f),
                       uniform(-2, 2), 1.0f, -1.5f, ParticleBlend::Additive});
            }
            break;
        case ParticlePreset::Explosion:
            for (int i = count(24); i-- > 0;) {
                glm::vec3 v = direction_around(normal, 1.4f) * uniform(2.0f, 7.0f);
                spawn({position, v, 0, uniform(0.35f, 0.7f), uniform(0.8f, 1.4f), uniform(1.6f, 2.4f),
                       {1.0f, 0.85f, 0.45f, 1.0f}, rgba(palette::lava * 0.5f, 0.0f), uniform(0, 6.28f),
                       uniform(-3, 3), 5.0f, -0.5f, ParticleBlend::Additive});
            }
            // At amount 1 this adds 32 sparks and 15 smoke puffs to the 24 fireballs. Smoke comes
            // last, so it is the first to be dropped when the pool fills.
            emit(ParticlePreset::Sparks, position, normal, 2.0f * amount);
            emit(ParticlePreset::Smoke, position, normal, 1.5f * amount);
            break;
        case ParticlePreset::Smoke:
            for (int i = count(10); i-- > 0;) {
                glm::vec3 v = direction_around(normal, 0.8f) * uniform(0.4f, 1.2f);
                spawn({position, v, 0, uniform(1.6f, 2.8f), uniform(0.5f, 0.9f), uniform(1.8f, 2.8f),
                       rgba(palette::stone_dark * 0.8f, 0.6f), rgba(palette::ash, 0.0f), uniform(0, 6.28f),
                       uniform(-0.6f, 0.6f), 1.2f, -0.6f, ParticleBlend::Alpha});
            }
            break;
    }
}

void ParticleSystem::update(float dt) {
    if (dt <= 0.0f) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= p.gravity * dt;
        // Exponential decay gives the same slowing however a span is split into steps, and a long
        // step cannot reverse the velocity.
        p.velocity *= std::exp(-p.drag * dt);
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Order-preserving removal keeps the output deterministic and stable.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
}

void ParticleSystem::append_sprites(std::vector<ParticleSprite>& out) const {
    out.reserve(out.size() + particles_.size());
    for (const auto& p : particles_) {
        // Fraction of life used up: a spark with life 0.4 at age 0.1 has t = 0.25, so its size is
        // 0.05 - 0.035 * 0.25, about 0.041.
        const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        ParticleSprite s;
        s.position = p.position;
        s.size = p.size_start + (p.size_end - p.size_start) * t;
        s.colour = glm::mix(p.colour_start, p.colour_end, t);
        s.rotation = p.rotation;
        s.blend = p.blend;
        out.push_back(s);
    }
}

}  // namespace ef
