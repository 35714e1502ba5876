// ParticleEmitters: bursts when shown, steady rates, and plain data when nothing simulates them.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "platform/app/particle_emitter.h"
#include "platform/app/particle_feeder.h"

namespace ef::test {
namespace {

// One "sparks" burst is 16 particles, one "dust" burst 10.
const char* kScene = R"([
  {"name": "Burst", "components": [{"type": "ParticleEmitter", "preset": "sparks", "burst": 2}]},
  {"name": "Steady", "components": [{"type": "ParticleEmitter", "preset": "dust", "burst": 0, "rate": 10}]},
  {"name": "Odd", "components": [{"type": "ParticleEmitter", "preset": "confetti", "burst": 5}]}
])";

TEST_F(AppTest, EmitterBurstsOnceWhenShownAndAgainWhenShownAnew) {
  load_scene(kScene);
  // Hides the steady emitter so that only bursts are counted.
  engine().find("Steady")->set_active(false);
  ParticleFeeder feeder;
  ParticleSystem ps;
  feeder.feed(engine(), ps, 1.0f / 60);
  // Two bursts of 16 make 32. Feeding again adds nothing while the emitter stays shown.
  EXPECT_EQ(ps.alive(), 32u) << "two sparks bursts; the unknown preset emits nothing";
  feeder.feed(engine(), ps, 1.0f / 60);
  EXPECT_EQ(ps.alive(), 32u);
  GameObject* burst = engine().find("Burst");
  burst->set_active(false);
  // This feed runs while the emitter is hidden. Showing it again then brings another 32, and the
  // first ones are still alive after so few short steps, giving 64.
  feeder.feed(engine(), ps, 1.0f / 60);
  burst->set_active(true);
  feeder.feed(engine(), ps, 1.0f / 60);
  EXPECT_EQ(ps.alive(), 64u);
}

TEST_F(AppTest, EmitterRateCarriesFractionsAcrossFramesAndStopsWhenPaused) {
  load_scene(kScene);
  engine().find("Burst")->set_active(false);
  ParticleFeeder feeder;
  ParticleSystem ps;
  // The rate counts bursts, not particles. Each step is worth 0.05 * 10 = 0.5 burst, so six steps
  // make 3 bursts of 10 dust particles, 30 in all. Rounding down on each step without carrying the
  // half would emit none.
  for (int i = 0; i < 6; ++i) feeder.feed(engine(), ps, 0.05f);  // 0.3 s at 10 a second
  EXPECT_EQ(ps.alive(), 30u);
  for (int i = 0; i < 10; ++i) feeder.feed(engine(), ps, 0.0f);  // time scale 0
  EXPECT_EQ(ps.alive(), 30u);
}

// No feeder or particle system is created here: the component's fields and its enable count must
// work without them.
TEST_F(AppTest, EmitterFieldsLoadAndReadBackHeadless) {
  load_scene(R"([{"name": "Fx", "components": [{"type": "ParticleEmitter", "preset": "smoke", "burst": 3,
                  "rate": 2.5, "amount": 0.5}]}])");
  auto* e = engine().find("Fx")->get_component<ParticleEmitter>();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->preset, "smoke");
  EXPECT_EQ(e->burst, 3);
  EXPECT_FLOAT_EQ(e->rate, 2.5f);
  EXPECT_FLOAT_EQ(e->amount, 0.5f);
  EXPECT_EQ(e->enable_count(), 1u);
}

}  // namespace
}  // namespace ef::test
