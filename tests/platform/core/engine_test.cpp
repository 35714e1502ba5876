/*
 * Pins down the engine's timing and lifetime rules, using objects built in code rather than loaded
 * scenes. Tests create objects, attach a recording component, advance fixed frames of 1/60 s and
 * compare counters, logs and references. The groups cover callback order and deferred destruction,
 * sequences and delayed calls, transforms and camera rays, and the saving of preferences. Many
 * frame counts sit right at a boundary, so a change that shifts work by a single frame makes them
 * fail.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/core/camera.h"

namespace ef::test {
namespace {

using Lifecycle = EngineTest;

TEST_F(Lifecycle, CallbacksRunInOrderAndStartPrecedesFirstUpdate) {
  GameObject* o = engine().create_object("A");
  auto* p = engine().add_component<Probe>(*o, "Probe");
  // On a visible object, creation and enabling happen inside add_component, while start waits for
  // the next frame.
  EXPECT_EQ(p->created, 1);
  EXPECT_EQ(p->enabled_count, 1);
  EXPECT_EQ(p->started, 0);
  frames(1);
  EXPECT_EQ(p->started, 1);
  EXPECT_EQ(p->updates, 1);
  o->set_active(false);
  frames(2);
  EXPECT_EQ(p->disabled, 1);
  EXPECT_EQ(p->updates, 1) << "a hidden object gets no updates";
  o->set_active(true);
  frames(1);
  EXPECT_EQ(p->enabled_count, 2);
  EXPECT_EQ(p->started, 1) << "start runs once";
  EXPECT_EQ(p->updates, 2);
}

TEST_F(Lifecycle, ComponentOnHiddenParentIsCreatedWhenFirstShown) {
  GameObject* parent = engine().create_object("P");
  parent->set_active(false);
  GameObject* child = engine().create_object("C", parent);
  auto* p = engine().add_component<Probe>(*child, "Probe");
  EXPECT_EQ(p->created, 0);
  EXPECT_FALSE(child->active_in_hierarchy());
  // The callbacks fire inside set_active, with no frame in between, and reach components on
  // children too.
  parent->set_active(true);
  EXPECT_EQ(p->created, 1);
  EXPECT_EQ(p->enabled_count, 1);
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
  GameObject* parent = engine().create_object("P");
  GameObject* child = engine().create_object("C", parent);
  int destroyed = 0;
  // The counter lives in the test because the component cannot be asked once it has been
  // destroyed.
  engine().add_component<Probe>(*child, "Probe")->destroyed_sink = &destroyed;
  Ref<GameObject> pref(parent), cref(child);
  engine().destroy(parent);
  EXPECT_TRUE(pref) << "still there until the frame ends";
  frames(1);
  EXPECT_FALSE(pref);
  EXPECT_FALSE(cref);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(engine().object_count(), 0u);
}

TEST_F(Lifecycle, DestroysOfOneFrameGoTogetherWithThoseTheirHandlersAskFor) {
  GameObject* keep = engine().create_object("Keep");
  auto* survivor = engine().add_component<Probe>(*keep, "Probe");
  std::vector<Ref<GameObject>> doomed;
  for (int i = 0; i < 3; ++i) doomed.emplace_back(engine().create_object("Doomed"));
  GameObject* late = engine().create_object("Late");
  Ref<GameObject> late_ref(late);
  int destroyed = 0;
  auto* first = engine().add_component<Probe>(*doomed[0].get(), "Probe");
  first->destroyed_sink = &destroyed;
  // Runs during the end-of-frame flush, so the destroy it requests joins a flush already under way
  // and must still finish in that same frame.
  first->when_destroyed = [&] {
    engine().destroy(late);                         // asked for from inside the flush
    EXPECT_EQ(engine().find_with_tag("Untagged"), keep);  // what is going is not found
  };
  engine().add_component<Probe>(*late, "Probe")->destroyed_sink = &destroyed;
  for (auto& r : doomed) engine().destroy(r.get());
  frames(1);
  for (auto& r : doomed) EXPECT_FALSE(r);
  EXPECT_FALSE(late_ref);
  // Only two of the four destroyed objects carry a Probe: the first doomed one and the late one.
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(engine().object_count(), 1u);
  const int32_t before = survivor->updates;
  // The survivor must get exactly one update per frame, neither skipped nor doubled after its
  // neighbours are removed.
  frames(2);
  EXPECT_EQ(survivor->updates, before + 2);
}

TEST_F(Lifecycle, RefStaysEmptyWhenItsSlotIsReused) {
  GameObject* a = engine().create_object("A");
  Ref<GameObject> old(a);
  engine().destroy(a);
  frames(1);
  // The new object takes the freed slot, so both handles share an index and only the generation
  // tells them apart.
  GameObject* b = engine().create_object("B");
  EXPECT_EQ(b->handle.index, old.handle().index) << "slot reused";
  EXPECT_FALSE(old) << "a new generation does not revive the old reference";
  EXPECT_TRUE(Ref<GameObject>(b));
}

TEST_F(Lifecycle, TrimHandsBackACrowdsSlotsWithoutRevivingItsRefs) {
  GameObject* keep = engine().create_object("Keep");
  auto* p = engine().add_component<Probe>(*keep, "Probe");
  // Started before the crowd exists, so its owner and its waits have to come through the trim
  // intact.
  p->start_sequence(p->steps(0.5f, 0.5f));
  std::vector<Ref<GameObject>> crowd;
  for (int i = 0; i < 200; ++i) crowd.emplace_back(engine().create_object("Crowd"));
  const size_t slots = engine().object_handles().slot_count();
  for (auto& r : crowd) engine().destroy(r.get());
  // Asked for before the frame that removes the crowd, yet the slot count must already be down
  // when that frame ends.
  engine().request_trim();
  frames(1);
  EXPECT_LT(engine().object_handles().slot_count(), slots / 10);
  // New objects take the dropped slots again, each under a generation no old Ref holds.
  std::vector<GameObject*> next;
  // As many objects as the crowd had, so that dropped slot numbers come into use again. Restarting
  // their generations would make old references point at the new objects.
  for (int i = 0; i < 200; ++i) next.push_back(engine().create_object("Next"));
  for (auto& r : crowd) EXPECT_FALSE(r);
  for (GameObject* o : next) EXPECT_EQ(Ref<GameObject>(o).get(), o);
  EXPECT_EQ(Ref<GameObject>(keep).get(), keep);
  // What lived through the trim runs on: its sequence ends on time.
  frames(59);
  // The two waits add up to 1 s, or 60 frames: one was run with the trim and 59 after it.
  EXPECT_EQ(p->log, (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(Lifecycle, DelayedDestroyCountsScaledTime) {
  GameObject* a = engine().create_object("A");
  Ref<GameObject> ref(a);
  engine().destroy(a, 0.5f);
  // 29 frames are about 0.483 s, just short of the delay. The 100 frames at scale 0 add nothing,
  // and the last two take the total past 0.5 s.
  frames(29);
  EXPECT_TRUE(ref);
  engine().set_time_scale(0.0f);
  frames(100);
  EXPECT_TRUE(ref) << "stalls at time scale 0";
  engine().set_time_scale(1.0f);
  frames(2);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, ComponentRefEmptiesWithItsObject) {
  GameObject* a = engine().create_object("A");
  Ref<Probe> p = engine().add_component<Probe>(*a, "Probe");
  ASSERT_TRUE(p);
  engine().destroy(a);
  frames(1);
  EXPECT_FALSE(p);
}

TEST_F(Lifecycle, ReachingThroughAnEmptyOrDeadRefStopsWithAMessage) {
  // This style runs the test program again for the dying statement instead of only forking, which
  // matters when the process has other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Ref<Probe> empty;
  EXPECT_DEATH(empty->bump(), "Ref<test::Probe> was used while empty");
  GameObject* a = engine().create_object("A");
  Ref<Probe> p = engine().add_component<Probe>(*a, "Probe");
  engine().destroy(a);
  frames(1);
  // The message differs from the one above, so a reference that was never set can be told from one
  // whose target has gone.
  EXPECT_DEATH((*p).bump(), "after its target was destroyed");
}

// The base type is not registered itself; a query for it must gather both derived types.
struct Shape : Component {};
struct Round : Shape {};
struct Square : Shape {};

TEST_F(Lifecycle, FindComponentsFollowsJoinOrderAcrossTypesAndSkipsTheDestroyed) {
  engine().registry().add<Round>("Round");
  engine().registry().add<Square>("Square");
  GameObject* a = engine().create_object("A");
  auto* r1 = engine().add_component<Round>(*a, "Round");
  EXPECT_EQ(engine().find_components<Shape>(), (std::vector<Shape*>{r1}));
  auto* s1 = engine().add_component<Square>(*a, "Square");
  auto* r2 = engine().add_component<Round>(*a, "Round");
  // The order is the order of adding, not grouped by type, so the square stands between the two
  // rounds.
  EXPECT_EQ(engine().find_components<Shape>(), (std::vector<Shape*>{r1, s1, r2})) << "a new type joins a running query";
  EXPECT_EQ(engine().find_components<Square>(), (std::vector<Square*>{s1}));
  EXPECT_EQ(engine().find_component<Shape>(), r1);

  engine().destroy_component(r1);
  // No frame has run since the component was destroyed, so queries must skip it at once rather
  // than after the end-of-frame removal.
  EXPECT_EQ(engine().find_component<Shape>(), s1);
  engine().destroy(a);
  frames(1);
  EXPECT_TRUE(engine().find_components<Shape>().empty());
  // A query first asked while a type's list is empty still finds that type later.
  EXPECT_EQ(engine().find_component<Round>(), nullptr);
  GameObject* b = engine().create_object("B");
  auto* r3 = engine().add_component<Round>(*b, "Round");
  EXPECT_EQ(engine().find_component<Round>(), r3);
  // Asking for the common base counts what is left of all types: only the new round, with nothing
  // lingering from the first object.
  EXPECT_EQ(engine().find_components<Component>().size(), 1u);
}

using Sequences = EngineTest;

// Steps of a sequence started between frames: (frames run, expected log size).
TEST_F(Sequences, WaitsCountScaledFramesExactly) {
  GameObject* a = engine().create_object("A");
  auto* p = engine().add_component<Probe>(*a, "Probe");
  p->start_sequence(p->steps(1.0f, 0.25f));
  EXPECT_EQ(p->log.size(), 1u) << "the first part runs at once";
  frames(59);
  EXPECT_EQ(p->log.size(), 1u);
  frames(1);
  EXPECT_EQ(p->log.size(), 2u) << "1 s is 60 frames of 1/60 s";
  frames(14);
  EXPECT_EQ(p->log.size(), 2u);
  frames(1);
  EXPECT_EQ(p->log.size(), 3u) << "0.25 s is 15 frames despite float sums";
  // A finished sequence must also leave the scheduler, not just stop logging.
  EXPECT_EQ(engine().scheduler().running(), 0u);
}

TEST_F(Sequences, StallAtTimeScaleZeroAndRunAtHalfSpeed) {
  GameObject* a = engine().create_object("A");
  auto* p = engine().add_component<Probe>(*a, "Probe");
  p->start_sequence(p->steps(0.5f, 0.0f));
  engine().set_time_scale(0.0f);
  frames(300);
  EXPECT_EQ(p->log.size(), 1u);
  // At half speed a frame counts 1/120 s, so 0.5 s takes 60 frames. The stalled frames before this
  // add nothing to the wait.
  engine().set_time_scale(0.5f);
  frames(59);
  EXPECT_EQ(p->log.size(), 1u);
  frames(1);
  EXPECT_EQ(p->log.size(), 2u);
  frames(1);
  EXPECT_EQ(p->log.size(), 3u) << "a zero wait resumes on the next frame";
}

TEST_F(Sequences, StopAllAndDestroyEndTheirSequences) {
  GameObject* a = engine().create_object("A");
  auto* p = engine().add_component<Probe>(*a, "Probe");
  p->start_sequence(p->steps(0.1f, 0.1f));
  p->start_sequence(p->steps(0.1f, 0.1f));
  // Due after 3 frames, but stop_all_sequences must cancel pending delayed calls as well.
  p->invoke_after(0.05f, [p] { p->value = 99; });
  p->stop_all_sequences();
  frames(30);
  // Each of the two sequences logged its first step when it started; 30 frames later neither has
  // gone further.
  EXPECT_EQ(p->log.size(), 2u);
  EXPECT_EQ(p->value, 0);

  GameObject* b = engine().create_object("B");
  auto* q = engine().add_component<Probe>(*b, "Probe");
  q->start_sequence(q->steps(0.1f, 0.1f));
  engine().destroy(b);
  frames(30);
  // Covers both parts of the test: the stopped sequences of the first object and the one that
  // ended with the second.
  EXPECT_EQ(engine().scheduler().running(), 0u);
}

TEST_F(Sequences, HidingTheObjectStopsItsSequences) {
  GameObject* a = engine().create_object("A");
  auto* p = engine().add_component<Probe>(*a, "Probe");
  p->start_sequence(p->steps(0.1f, 0.1f));
  a->set_active(false);
  // Shown again before any frame runs, so hiding alone must end the sequence, and showing must not
  // resume it.
  a->set_active(true);
  frames(30);
  EXPECT_EQ(p->log.size(), 1u);
}

TEST_F(Sequences, FinishedFramesAreReusedAndRunningOnesNeverShared) {
  GameObject* a = engine().create_object("A");
  auto* p = engine().add_component<Probe>(*a, "Probe");
  auto* q = engine().add_component<Probe>(*a, "Probe");
  FrameCache& cache = engine().scheduler().frames();
  p->start_sequence(p->steps(0.0f, 0.0f));
  // Taken while one sequence runs. Calling this K, its end gives K + 1, and two new sequences then
  // bring it down to K - 1.
  const size_t kept_running = cache.kept();  // frames are made a slab at a time: others wait
  frames(3);
  ASSERT_EQ(cache.kept(), kept_running + 1) << "a finished sequence leaves its frame for the next";
  // Two at once: both take kept frames; each keeps its own waits.
  p->start_sequence(p->steps(0.1f, 0.5f));
  q->start_sequence(q->steps(0.5f, 0.1f));
  EXPECT_EQ(cache.kept(), kept_running - 1);
  frames(6);
  // Three entries come from the finished run. After 6 frames (0.1 s) the new one has added its
  // first two, while q still waits for 0.5 s.
  EXPECT_EQ(p->log.size(), 3u + 2u);
  EXPECT_EQ(q->log.size(), 1u);
  frames(24);
  EXPECT_EQ(q->log.size(), 2u);
  EXPECT_EQ(p->log.size(), 3u + 2u);
  // Both end on frame 36, having waited 0.1 + 0.5 s in opposite orders. Waits stored in a shared
  // frame would break one of the two logs.
  frames(6);
  EXPECT_EQ(p->log.size(), 3u + 3u);
  EXPECT_EQ(q->log.size(), 3u);
  EXPECT_EQ(cache.kept(), kept_running + 1);
}

TEST_F(Sequences, DelayedCallRunsOnceAfterItsTime) {
  GameObject* a = engine().create_object("A");
  auto* p = engine().add_component<Probe>(*a, "Probe");
  p->invoke_after(0.5f, [p] { ++p->value; });
  frames(29);
  EXPECT_EQ(p->value, 0);
  frames(1);
  EXPECT_EQ(p->value, 1);
  // A further second shows that the call is not repeated.
  frames(60);
  EXPECT_EQ(p->value, 1);
}

using Transforms = EngineTest;

TEST_F(Transforms, WorldPoseComposesThroughParentsAndEulerRoundTrips) {
  GameObject* p = engine().create_object("P");
  GameObject* c = engine().create_object("C", p);
  p->set_local_position({1, 0, 0});
  p->set_local_euler_angles({0, 90, 0});  // turns left: local -z becomes world -x
  c->set_local_position({0, 0, -2});
  // The parent's turn takes (0, 0, -2) to (-2, 0, 0), and its position adds (1, 0, 0), giving (-1,
  // 0, 0).
  glm::vec3 w = c->position();
  EXPECT_NEAR(w.x, -1.0f, 1e-5);
  EXPECT_NEAR(w.z, 0.0f, 1e-5);
  // Setting a world position under a moved and turned parent has to undo the parent's pose to find
  // the local one.
  c->set_position({5, 1, 5});
  EXPECT_NEAR(glm::length(c->position() - glm::vec3(5, 1, 5)), 0.0f, 1e-4);
  c->set_local_euler_angles({30, 45, 0});
  glm::vec3 e = c->local_euler_angles();
  EXPECT_NEAR(e.x, 30.0f, 1e-3);
  EXPECT_NEAR(e.y, 45.0f, 1e-3);
  // Positive pitch looks up.
  GameObject* cam = engine().create_object("Cam");
  cam->set_local_euler_angles({20, 0, 0});
  EXPECT_GT(cam->forward().y, 0.3f);
}

TEST_F(Transforms, MainCameraRayThroughScreenPoints) {
  GameObject* cam_obj = engine().create_object("Cam");
  auto* cam = engine().add_component<Camera>(*cam_obj, "Camera");
  cam_obj->set_position({0, 2, 0});
  cam_obj->set_local_euler_angles({0, 90, 0});  // looking along -x
  EXPECT_EQ(main_camera(engine()), cam);
  Ray centre = cam->screen_point_to_ray({640, 360}, {1280, 720});
  EXPECT_NEAR(centre.direction.x, -1.0f, 1e-5);
  EXPECT_NEAR(glm::length(centre.origin - glm::vec3(0, 2, 0)), 0.0f, 1e-5);
  // Screen y grows upwards: 720 is the top edge, not the bottom. With a level camera the ray's
  // pitch is the arcsine of its y.
  Ray top = cam->screen_point_to_ray({640, 720}, {1280, 720});
  EXPECT_NEAR(glm::degrees(std::asin(top.direction.y)), cam->field_of_view * 0.5f, 1e-3) << "top edge is half the fov up";
  Ray right = cam->screen_point_to_ray({1280, 360}, {1280, 720});
  EXPECT_LT(right.direction.z, -0.1f) << "screen right is the camera's right (-x forward means -z right)";
  // Hiding the object is enough to take its camera out of the search; the component itself stays.
  cam_obj->set_active(false);
  EXPECT_EQ(main_camera(engine()), nullptr);
}

TEST(EnginePrefs, WritesAreFlushedAtFrameEndAndAFailingDiskIsRetriedSparingly) {
  const auto dir = fresh_test_dir("ef_prefs_flush");
  int log_lines = 0;
  {
    PrefsStore prefs(dir / "ok" / "settings.txt", [&](const std::string&) { ++log_lines; });
    // Declared after the store it uses, so it is destroyed before it.
    Engine engine(EngineConfig{dir}, prefs);
    prefs.set("en_son_level", 4);
    engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(prefs.dirty()) << "a frame that wrote flushes at its end";
    // A second store reads the file afresh, so the value must have reached the disk and not just
    // memory.
    PrefsStore again(dir / "ok" / "settings.txt", [](const std::string&) {});
    again.load();
    EXPECT_EQ(again.get("en_son_level", 0), 4);
  }
  {
    // The settings folder is a plain file: every write fails.
    std::ofstream(dir / "blocked") << "x";
    PrefsStore prefs(dir / "blocked" / "settings.txt", [&](const std::string&) { ++log_lines; });
    Engine engine(EngineConfig{dir}, prefs);
    engine.log().set_echo(false);
    prefs.set("en_son_level", 5);
    for (int i = 0; i < 600; ++i) engine.frame(1.0f / 60.0f);  // ten seconds
    EXPECT_TRUE(prefs.dirty()) << "the value waits in memory";
    EXPECT_EQ(prefs.get("en_son_level", 0), 5);
    EXPECT_GE(log_lines, 1);
    // The counter is shared with the first block. Logging a failure on each of the 600 frames
    // would go far past this limit.
    EXPECT_LE(log_lines, 5) << "retries back off instead of failing every frame";
    std::filesystem::remove(dir / "blocked");
    // Twenty seconds of frame time leave room for a retry that has backed off to a longer
    // interval.
    for (int i = 0; i < 60 * 20; ++i) engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(prefs.dirty()) << "a later retry saves once the disk takes it";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ef::test
