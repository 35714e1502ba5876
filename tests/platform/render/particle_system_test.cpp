/*
 * Drives ParticleSystem through emit, update and append_sprites, and judges it by the sprites and
 * the alive count. The tests cover repeatability from a seed, the spray, drift and death of each
 * preset, and the limit on the pool.
 */
#include <gtest/gtest.h>

#include "platform/render/particle_system.h"

namespace ef {
namespace {

// One burst stepped at 60 Hz, so the result depends on nothing but the seed, preset and step
// count.
std::vector<ParticleSprite> run(std::uint64_t seed, ParticlePreset preset, int steps) {
    ParticleSystem ps(seed);
    ps.emit(preset, {1, 2, 3}, {0, 1, 0});
    for (int i = 0; i < steps; ++i) ps.update(1.0f / 60.0f);
    std::vector<ParticleSprite> out;
    ps.append_sprites(out);
    return out;
}

TEST(ParticleSystem, SameSeedSameSpritesDifferentSeedDifferent) {
    auto a = run(7, ParticlePreset::Sparks, 10), b = run(7, ParticlePreset::Sparks, 10);
    auto c = run(8, ParticlePreset::Sparks, 10);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
    // Both lists must be as long as the non-empty a before their first sprites can be compared.
    ASSERT_EQ(a.size(), c.size());
    EXPECT_NE(a[0].position, c[0].position);
}

struct PresetCase {
    ParticlePreset preset;
    const char* name;
    ParticleBlend blend;
    bool rises;  // hot gas drifts up, everything else ends up falling
};

class PresetTable : public ::testing::TestWithParam<PresetCase> {};

TEST_P(PresetTable, SpraysAroundNormalAndDies) {
    const auto& c = GetParam();
    ParticleSystem ps(3);
    // The normal is horizontal, so rising or falling along y does not affect the count of
    // particles that left along it.
    const glm::vec3 origin(0, 5, 0), normal(1, 0, 0);
    ps.emit(c.preset, origin, normal);
    ASSERT_GT(ps.alive(), 0u);
    // Particles must move off the origin first, as one still there has a dot product of zero and
    // would not count.
    ps.update(0.05f);
    std::vector<ParticleSprite> sprites;
    ps.append_sprites(sprites);
    int along_normal = 0;
    for (const auto& s : sprites) {
        EXPECT_GT(s.size, 0.0f);
        if (glm::dot(s.position - origin, normal) > 0.0f) ++along_normal;
    }
    // Explosions spray wider than a hemisphere, but most of any burst leaves along the normal.
    EXPECT_GT(along_normal, static_cast<int>(sprites.size() * 0.6)) << c.name;
    // One sprite with the expected blend is enough, so a preset may mix blends.
    bool has_blend = false;
    for (const auto& s : sprites) has_blend |= s.blend == c.blend;
    EXPECT_TRUE(has_blend) << c.name;

    // Twenty steps of 0.05 s bring the burst to 1.05 s, time enough for its drift to outweigh the
    // first spray.
    for (int i = 0; i < 20; ++i) ps.update(0.05f);
    sprites.clear();
    ps.append_sprites(sprites);
    // A short-lived burst may be gone by now; then there is no mean to take and the drift goes
    // unchecked.
    if (!sprites.empty()) {
        float mean_y = 0;
        for (const auto& s : sprites) mean_y += s.position.y;
        mean_y /= sprites.size();
        if (c.rises) {
            EXPECT_GT(mean_y, origin.y) << c.name;
        } else {
            EXPECT_LT(mean_y, origin.y) << c.name;
        }
    }
    // A single long step must also outlast every remaining lifetime.
    ps.update(10.0f);
    EXPECT_EQ(ps.alive(), 0u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    AllPresets, PresetTable,
    ::testing::Values(PresetCase{ParticlePreset::Blood, "blood", ParticleBlend::Alpha, false},
                      PresetCase{ParticlePreset::Sparks, "sparks", ParticleBlend::Additive, false},
                      PresetCase{ParticlePreset::Dust, "dust", ParticleBlend::Alpha, false},
                      PresetCase{ParticlePreset::Fire, "fire", ParticleBlend::Additive, true},
                      PresetCase{ParticlePreset::Explosion, "explosion", ParticleBlend::Additive, true},
                      PresetCase{ParticlePreset::Smoke, "smoke", ParticleBlend::Alpha, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleSystem, PoolLimitDropsNewBursts) {
    // The second argument caps the pool at 20; ten bursts must fill it exactly and never exceed
    // it.
    ParticleSystem ps(1, 20);
    for (int i = 0; i < 10; ++i) ps.emit(ParticlePreset::Sparks, {}, {0, 1, 0});
    EXPECT_EQ(ps.alive(), 20u);
}

}  // namespace
}  // namespace ef
