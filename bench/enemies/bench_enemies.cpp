// A level frame with 40 awake enemies chasing the player around the yard's obstacles and 20
// ragdoll corpses (logic, physics, crowd, animation), against the bare physics step plus crowd
// update for the same bodies and agents, with the heap allocations of a frame counted.
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include "alloc_counter.h"
#include "enemies/rakip_kodu.h"
#include "game_components.h"
#include "level/oyun_ici_kontrol.h"
#include "platform/core/engine.h"
#include "platform/nav/crowd.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/runtime/runtime.h"
#include "player/karakter_kontrol.h"

namespace {

// Two fixtures run comparable loads and each gets its own benchmark. Game drives the engine,
// spawning corpses and chasers into a loaded scene, while Raw feeds similar boxes and agents
// straight to the physics world and crowd. Both take their spawn circles from ring and their
// moving target from player_at, and both constructors run 240 steps before timing starts. The gap
// between the two timings is roughly what the game layers above physics and crowd cost.
constexpr int kAwake = 40;
constexpr int kCorpses = 20;
constexpr float kDt = 1.0f / 60.0f;

// Spreads n points evenly on a level circle around c, keeping c's height. For example, ring(10,
// 40, 14, {2, 0, 0}) has an angle of a quarter turn and gives about (2, 0, 14). n must not be
// zero.
glm::vec3 ring(int i, int n, float r, glm::vec3 c = {0, 0, 0}) {
  const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
  return c + glm::vec3(r * std::cos(a), 0, r * std::sin(a));
}

// The player walks a circle around the yard's middle, so the chase goes on around obstacles.
glm::vec3 player_at(int frame) { return ring(frame % 600, 600, 7.0f, {2, 0, 4}); }

// Members initialise in declaration order, and each needs the one before: prefs opens prefs_file,
// runtime takes prefs, and engine is a reference into runtime. Keep that order when adding fields.
struct Game {
  // The process id in the name keeps benchmark processes running at the same time from sharing a
  // prefs file.
  std::filesystem::path prefs_file = std::filesystem::temp_directory_path() / ("ef_bench_en_" + std::to_string(::getpid()));
  ef::PrefsStore prefs{prefs_file, [](const std::string&) {}};
  ef::Runtime runtime{ef::RuntimeConfig{.assets_dir = EF_BENCH_ASSETS, .game_components = ef::register_game_components,
                                        .make_sounds = false},
                      prefs};
  ef::Engine& engine = runtime.engine();
  ef::GameObject* player = nullptr;
  int frame = 0;

  Game() {
    engine.log().set_echo(false);
    std::string err;
    runtime.load_build_table(err);
    engine.scenes().load_now(2, err);
    // Walks a copy of the root list, so destroying objects cannot disturb the iteration.
    for (auto* r : std::vector<ef::GameObject*>(engine.roots()))
      if (r->tag() == "rakip" || r->name() == "EastWallN" || r->name() == "EastWallS" || r->name() == "EastDoor")
        engine.destroy(r);
    engine.frame(kDt);
    // Must be set before the first spawn, which hands this pointer to every enemy.
    player = engine.find_with_tag("Player");
    player->get_component<ef::karakter_kontrol>()->can = 1e9f;
    player->get_component<ef::oyun_ici_kontrol>()->enemy_count = 1000;
    for (int i = 0; i < kCorpses; ++i) {
      auto* e = spawn(ring(i, kCorpses, 18.0f, {2, 0, 0}));
      e->yan();
    }
    for (int i = 0; i < kAwake; ++i) spawn(ring(i, kAwake, 14.0f, {2, 0, 0}))->tetikle();
    // 240 steps are 4 s of game time. They also advance frame, so measurement picks up the
    // player's circle at 240 of 600 instead of jumping back to its start.
    for (int i = 0; i < 240; ++i) step();  // corpses settle, the chase gets going
  }
  ~Game() {
    std::filesystem::remove(prefs_file);
    std::filesystem::remove(prefs.backup_file());
  }
  // Returns the enemy idle but already pointed at the player; the caller decides its role, with
  // yan for a corpse or tetikle for a chaser. The prefab must carry a rakip_kodu, since the result
  // is used unchecked.
  ef::rakip_kodu* spawn(glm::vec3 at) {
    ef::GameObject* o = engine.instantiate("enemy_normal", at, glm::quat(1, 0, 0, 0));
    auto* e = o->get_component<ef::rakip_kodu>();
    e->oyuncu = player;
    return e;
  }
  void step() {
    // The player moves before the frame runs, so the enemies' logic in that frame sees the new
    // position.
    player->set_position(player_at(frame++));
    engine.frame(kDt);
  }
};

// The measured frames only, by name: `valgrind --tool=callgrind --toggle-collect='*measured_step*'`.
[[gnu::noinline]] void measured_step(Game& g) { g.step(); }

void BM_EnemiesFrame(benchmark::State& state) {
  Game g;
  // EF_ALLOC_TRACES=n prints where the first n allocations of the first frame that allocates
  // (within 600 frames) come from.
  if (const char* t = std::getenv("EF_ALLOC_TRACES")) {
    for (int i = 0; i < 600; ++i) {
      alloc_counter::start(std::atoi(t));
      g.step();
      if (alloc_counter::stop() > 0) break;
    }
  }
  // EF_WARMUP=n runs n more frames first: a profiler's run is too short to get past the corpses'
  // fall otherwise (`EF_WARMUP=600 valgrind --tool=callgrind --toggle-collect='*measured_step*'`).
  if (const char* w = std::getenv("EF_WARMUP"))
    for (int i = std::atoi(w); i > 0; --i) g.step();
  // Two figures, because a mean hides bursts: 600 frames of which 3 allocate 20 times each give
  // 0.1 allocations per frame, but 3 allocating frames.
  long long frames = 0, allocating = 0;
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    alloc_counter::start();
    measured_step(g);
    const auto n = alloc_counter::stop();
    allocations += n;
    allocating += n > 0;
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
  state.counters["allocating_frames"] = static_cast<double>(allocating);
  int chasing = 0;
  // Counted after the timed loop as a check on the load: a result below 40 means some enemies
  // stopped chasing, so the timing covers less work than intended.
  for (auto* e : g.engine.find_components<ef::rakip_kodu>()) chasing += (!e->geberdi && e->tetiklendi);
  state.counters["awake"] = chasing;
}
// The library may call the function several times while it settles on an iteration count, and each
// call builds a new Game, outside the timed loop.
BENCHMARK(BM_EnemiesFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same bodies and agents, straight on the physics world and the crowd: the yard's static
// boxes, 40 enemies of 12 kinematic bodies moved each step and one sight ray each, 20 corpses of
// 11 jointed dynamic bodies, and 40 crowd agents chasing the same circling target.
struct Limb {
  glm::vec3 offset, size;
};
// Offsets are from the figure's root at floor level, and sizes are full extents. Entry 0 is the
// box used only by the kinematic enemies; corpses take entries 1 to 11. The joint code in Raw
// relies on this order, so new entries cannot simply be inserted.
const std::vector<Limb>& limbs() {
  static const std::vector<Limb> l = {
      {{0, 0.4f, 0}, {0.2f, 0.8f, 0.2f}},       {{0, 1.30f, 0}, {0.56f, 0.32f, 0.32f}},
      {{0, 1.84f, 0}, {0.66f, 0.76f, 0.38f}},   {{0, 2.50f, 0}, {0.48f, 0.48f, 0.48f}},
      {{-0.45f, 1.88f, 0}, {0.2f, 0.56f, 0.2f}}, {{-0.45f, 1.34f, 0}, {0.18f, 0.52f, 0.18f}},
      {{0.45f, 1.88f, 0}, {0.2f, 0.56f, 0.2f}}, {{0.45f, 1.34f, 0}, {0.18f, 0.52f, 0.18f}},
      {{-0.15f, 0.87f, 0}, {0.24f, 0.56f, 0.24f}}, {{-0.15f, 0.30f, 0}, {0.22f, 0.54f, 0.22f}},
      {{0.15f, 0.87f, 0}, {0.24f, 0.56f, 0.24f}}, {{0.15f, 0.30f, 0}, {0.22f, 0.54f, 0.22f}},
  };
  return l;
}

struct Block {
  glm::vec3 pos, size;
};
const std::vector<Block>& yard() {
  static const std::vector<Block> b = {
      {{0, -0.5f, 0}, {44, 1, 44}},  {{0, 2, -22.5f}, {46, 5, 1}},     {{0, 2, 22.5f}, {46, 5, 1}},
      {{22.5f, 2, 0}, {1, 5, 46}},   {{-22.5f, 2, 0}, {1, 5, 46}},     {{-12, 1.25f, -12}, {14, 2.5f, 14}},
      {{9, 2.5f, -9}, {1.4f, 5, 1.4f}}, {{14, 2.5f, 6}, {1.4f, 5, 1.4f}}, {{-6, 2.5f, 12}, {1.4f, 5, 1.4f}},
      {{6, 2.5f, 14}, {1.4f, 5, 1.4f}}, {{4, 0.6f, -4}, {1.2f, 1.2f, 1.2f}}, {{-15, 0.75f, 8}, {1.5f, 1.5f, 1.5f}},
      {{12, 0.5f, -15}, {1, 1, 1}},  {{17, 0.8f, 17}, {1.6f, 1.6f, 1.6f}}, {{-2.5f, 0.4f, -7}, {0.8f, 0.4f, 0.8f}},
  };
  return b;
}

// enemies[i] holds the bodies of agents[i], and enemies[i][l] is the body for limbs()[l]; step
// depends on both pairings. The crowd is created from the mesh and declared after it, so it is
// destroyed first.
struct Raw {
  ef::phys::PhysicsWorld world;
  std::unique_ptr<ef::nav::NavMesh> mesh;
  std::unique_ptr<ef::nav::Crowd> crowd;
  std::vector<ef::nav::AgentId> agents;
  std::vector<std::vector<ef::phys::BodyId>> enemies;
  int frame = 0;

  Raw() {
    using namespace ef::phys;
    ef::nav::NavMeshBuilder builder;
    for (const auto& k : yard()) {
      ColliderDef c;
      c.size = k.size;
      // The empty body id makes this a collider without a body, fixed at k.pos. The same box goes
      // to the navigation builder, so agents walk around what the physics world holds.
      world.add_collider({}, c, k.pos);
      builder.add_box(k.pos, glm::quat(1, 0, 0, 0), k.size);
    }
    mesh = builder.build(ef::nav::NavBuildSettings{});
    crowd = ef::nav::Crowd::create(*mesh);
    for (int i = 0; i < kCorpses; ++i) {
      const glm::vec3 at = ring(i, kCorpses, 18.0f, {2, 0, 0});
      std::vector<BodyId> parts;
      for (size_t l = 1; l < limbs().size(); ++l) {
        BodyDef d;
        d.position = at + limbs()[l].offset;
        d.mass = 4;
        BodyId b = world.create_body(d);
        ColliderDef c;
        c.size = limbs()[l].size;
        world.add_collider(b, c);
        parts.push_back(b);
      }
      for (size_t l = 1; l < parts.size(); ++l) {
        // parts[l] is limb l + 1, as entry 0 was skipped. Odd parts hang from parts[0] by a cone,
        // and even ones from the part before by a hinge: part 3 joins part 0, then part 4 joins
        // part 3. That makes 10 joints per corpse.
        LimitedJointDef j;
        j.type = (l % 2 == 0) ? LimitedJointType::Hinge : LimitedJointType::Cone;
        world.create_limited_joint(parts[l], parts[l == 1 || l == 3 || l == 5 || l == 7 || l == 9 ? 0 : l - 1], j);
      }
    }
    ef::nav::AgentParams p;
    // Barely faster than the target, which covers a circle of radius 7 in 10 s, about 4.4 units
    // per second.
    p.max_speed = 4.5f;
    p.max_acceleration = 20.0f;
    for (int i = 0; i < kAwake; ++i) {
      const glm::vec3 at = ring(i, kAwake, 14.0f, {2, 0, 0});
      agents.push_back(crowd->add_agent(at, p));
      std::vector<BodyId> parts;
      for (const auto& l : limbs()) {
        BodyDef d;
        d.type = BodyType::Kinematic;
        d.position = at + l.offset;
        BodyId b = world.create_body(d);
        ColliderDef c;
        c.size = l.size;
        world.add_collider(b, c);
        parts.push_back(b);
      }
      enemies.push_back(std::move(parts));
    }
    for (int i = 0; i < 240; ++i) step();
  }
  // The order matters: the crowd moves first, the bodies are then placed at the agents' new
  // positions, and the physics step comes last so that it works on this frame's poses.
  void step() {
    const glm::vec3 target = player_at(frame++);
    for (auto id : agents) crowd->set_destination(id, target);
    crowd->update(kDt);
    for (size_t i = 0; i < agents.size(); ++i) {
      const glm::vec3 at = crowd->position(agents[i]);
      // A slow turn shared by all the enemies, 0.01 radians per step, so their rotations change
      // every step as well as their positions.
      const glm::quat turn = glm::angleAxis(0.01f * static_cast<float>(frame), glm::vec3(0, 1, 0));
      for (size_t l = 0; l < limbs().size(); ++l) {
        // The offset is rotated before it is added, so the limbs swing around the agent as one
        // rigid figure. After a quarter turn, an arm at x = 0.45 sits at z = -0.45.
        world.set_position(enemies[i][l], at + turn * limbs()[l].offset);
        world.set_rotation(enemies[i][l], turn);
      }
      const glm::vec3 eye = at + glm::vec3(0, 2.5f, 0);
      const glm::vec3 aim = target + glm::vec3(0, 2.25f, 0) - eye;
      // The ray starts 0.3 out from the centre of the head box, whose half-width is 0.24, and runs
      // 3 units from there. DoNotOptimize keeps the unused result from being dropped along with
      // its work.
      benchmark::DoNotOptimize(world.raycast(eye + glm::normalize(aim) * 0.3f, glm::normalize(aim), 3.0f));
    }
    world.step(kDt);
  }
};

[[gnu::noinline]] void measured_raw_step(Raw& r) { r.step(); }

void BM_RawPhysicsAndCrowd(benchmark::State& state) {
  Raw r;
  if (const char* w = std::getenv("EF_WARMUP"))
    for (int i = std::atoi(w); i > 0; --i) r.step();
  // Allocations are not counted here, so this benchmark reports time only.
  for (auto _ : state) measured_raw_step(r);
}
BENCHMARK(BM_RawPhysicsAndCrowd)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
