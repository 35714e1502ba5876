#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/physics/physics_world.h"

namespace {

constexpr float kDt = ef::phys::PhysicsWorld::kDefaultTimeStep;

void add_floor(ef::phys::PhysicsWorld& w)
{
    ef::phys::ColliderDef floor;
    floor.size = {200.0f, 1.0f, 200.0f};
    w.add_collider({}, floor, {0.0f, -0.5f, 0.0f});
}

// A settling pile of boxes: broadphase, narrowphase, solver and event diffing. Once settled the
// pile sleeps, so this mostly measures a sleeping world; see BM_StepAwakePile for the busy case.
void BM_StepBoxes(benchmark::State& state)
{
    ef::phys::PhysicsWorld w;
    add_floor(w);
    ef::phys::ColliderDef box;
    box.size = glm::vec3(0.8f);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        ef::phys::BodyDef def;
        def.position = {float(i % 10) * 1.2f - 6.0f, 0.5f + float(i / 100) * 1.0f, float((i / 10) % 10) * 1.2f - 6.0f};
        w.add_collider(w.create_body(def), box);
    }
    for (auto _ : state) {
        w.step(kDt);
        benchmark::DoNotOptimize(w.collision_enters().size());
    }
}
BENCHMARK(BM_StepBoxes)->Arg(100)->Arg(500);

// The same pile kept awake: a kinematic bar sweeps through its lower layers and every body is
// woken each step, so each step pays for contacts and the solver however long the run lasts.
void BM_StepAwakePile(benchmark::State& state)
{
    ef::phys::PhysicsWorld w;
    add_floor(w);
    ef::phys::ColliderDef box;
    box.size = glm::vec3(0.8f);
    const int n = static_cast<int>(state.range(0));
    std::vector<ef::phys::BodyId> bodies;
    for (int i = 0; i < n; ++i) {
        ef::phys::BodyDef def;
        def.position = {float(i % 10) * 1.2f - 6.0f, 0.5f + float(i / 100) * 1.0f, float((i / 10) % 10) * 1.2f - 6.0f};
        bodies.push_back(w.create_body(def));
        w.add_collider(bodies.back(), box);
    }
    ef::phys::BodyDef bar_def;
    bar_def.type = ef::phys::BodyType::Kinematic;
    bar_def.position = {0.0f, 0.6f, -8.0f};
    const ef::phys::BodyId bar = w.create_body(bar_def);
    ef::phys::ColliderDef bar_shape;
    bar_shape.size = {16.0f, 0.8f, 0.8f};
    w.add_collider(bar, bar_shape);
    float t = 0.0f;
    for (auto _ : state) {
        t += kDt;
        w.set_position(bar, {0.0f, 0.6f, 8.0f * std::sin(t * 0.8f)});
        for (ef::phys::BodyId b : bodies) w.wake(b);
        w.step(kDt);
        benchmark::DoNotOptimize(w.collision_enters().size());
    }
}
BENCHMARK(BM_StepAwakePile)->Arg(100)->Arg(500);

void BM_Raycast(benchmark::State& state)
{
    ef::phys::PhysicsWorld w;
    add_floor(w);
    ef::phys::ColliderDef box;
    for (int i = 0; i < 1000; ++i) w.add_collider({}, box, {float(i % 32) * 3.0f, 1.0f, float(i / 32) * 3.0f});
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 90.0f ? 0.0f : x + 0.37f;
        benchmark::DoNotOptimize(w.raycast({x, 10.0f, x}, {0.0f, -1.0f, 0.0f}, 20.0f));
    }
}
BENCHMARK(BM_Raycast);

void BM_MoveCharacter(benchmark::State& state)
{
    ef::phys::PhysicsWorld w;
    add_floor(w);
    ef::phys::ColliderDef wall;
    wall.size = {0.5f, 3.0f, 40.0f};
    w.add_collider({}, wall, {5.0f, 1.5f, 0.0f});
    ef::phys::CharacterDef def;
    def.position = {0.0f, 0.92f, 0.0f};
    const ef::phys::CharacterId c = w.create_character(def);
    for (auto _ : state) {
        // Pressing diagonally into the wall: step-up, slide and landing sweeps.
        benchmark::DoNotOptimize(w.move_character(c, glm::vec3(3.0f, -0.5f, 1.0f) * kDt));
        if (w.character_position(c).z > 15.0f) w.set_character_position(c, {4.0f, 0.92f, -15.0f});
    }
}
BENCHMARK(BM_MoveCharacter);

// A wave's corpses cleared at once: N figures of 12 jointed boxes lying side by side on a floor,
// settled, then every body destroyed. Reported per body removed.
void BM_ClearCorpses(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<ef::phys::PhysicsWorld>();
        add_floor(*w);
        std::vector<ef::phys::BodyId> bodies;
        ef::phys::ColliderDef limb;
        limb.size = {0.25f, 0.5f, 0.25f};
        for (int f = 0; f < n; ++f) {
            const glm::vec3 at{float(f % 20) * 1.1f - 11.0f, 0.2f, float(f / 20) * 2.2f - 11.0f};
            ef::phys::BodyId previous;
            for (int l = 0; l < 12; ++l) {
                ef::phys::BodyDef def;
                def.position = at + glm::vec3(0.0f, 0.15f * float(l % 3), 0.18f * float(l));
                const ef::phys::BodyId b = w->create_body(def);
                w->add_collider(b, limb);
                if (previous.valid()) w->create_limited_joint(b, previous, ef::phys::LimitedJointDef{});
                previous = b;
                bodies.push_back(b);
            }
        }
        for (int i = 0; i < 30; ++i) w->step(kDt);
        state.ResumeTiming();
        for (ef::phys::BodyId b : bodies) w->destroy_body(b);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_body"] = benchmark::Counter(12.0 * n * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClearCorpses)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
