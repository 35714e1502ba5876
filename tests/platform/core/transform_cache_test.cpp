// World poses are kept between changes: every way a pose can change underneath a kept one must
// show in the next read, in the version, in the moved list and in the shown-in-hierarchy flag.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/core/camera.h"
#include "platform/scene_physics/box_collider.h"
#include "platform/scene_physics/sphere_collider.h"

namespace ef::test {
namespace {

// The world pose from the local ones, walked up afresh each time.
glm::mat4 walked_matrix(const GameObject& o) {
  // Scale is multiplied in last, on the right, so a point is scaled first, then turned, then
  // moved. The parent's matrix goes on the left, and a root's local matrix is its world matrix.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), o.local_position()) * glm::mat4_cast(o.local_rotation());
  m = glm::scale(m, o.local_scale());
  return o.parent() ? walked_matrix(*o.parent()) * m : m;
}
// Multiplies rotations alone and leaves scale out, so a stretched parent cannot skew the expected
// rotation. Normalising at every level below the root keeps rounding from building up down the
// chain.
glm::quat walked_rotation(const GameObject& o) {
  return o.parent() ? glm::normalize(walked_rotation(*o.parent()) * o.local_rotation()) : o.local_rotation();
}

// Compares the kept pose with one walked up from the local values. These are EXPECT checks, so a
// wrong pose is reported and the caller goes on to its other objects.
void expect_pose_fresh(const GameObject& o, const std::string& what) {
  const glm::mat4 want = walked_matrix(o);
  const glm::mat4 got = o.world_matrix();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], want[c][r], 1e-4f) << what << ": " << o.name() << " [" << c << "][" << r << "]";
  // Column 3 of the walked matrix is its translation, which the separately read position must
  // agree with.
  EXPECT_NEAR(glm::length(o.position() - glm::vec3(want[3])), 0.0f, 1e-4f) << what << ": " << o.name();
  // A quaternion and its negative are the same rotation, so the dot product may be near 1 or near
  // -1; taking its absolute value accepts both.
  EXPECT_NEAR(std::abs(glm::dot(o.rotation(), walked_rotation(o))), 1.0f, 1e-5f) << what << ": " << o.name();
}

// Grandparent G > parent P > child C > leaf L, and a second root Q; every pose is read (kept)
// before the change under test.
struct Tree {
  // Tree has no destructor, so the tests that build one per case destroy the objects themselves
  // before the next case.
  GameObject *g, *p, *c, *l, *q;
  explicit Tree(Engine& e) {
    g = e.create_object("G");
    p = e.create_object("P", g);
    c = e.create_object("C", p);
    l = e.create_object("L", c);
    q = e.create_object("Q");
    // With 90 read as degrees about Y: P lies at (1, 2, 3), C's local (0, 0, -1) turns to (-1, 0,
    // 0) and doubles to (-2, 0, 0), so C starts at world (-1, 2, 3). Turn and scale both matter to
    // the poses below them.
    g->set_position({1, 2, 3});
    p->set_local_euler_angles({0, 90, 0});
    p->set_local_scale({2, 2, 2});
    c->set_local_position({0, 0, -1});
    l->set_local_position({1, 0, 0});
    q->set_position({-5, 0, 5});
    q->set_local_euler_angles({0, 45, 0});
    q->set_local_scale({1, 3, 1});
    read_all();
  }
  void read_all() const {
    // The reads are made for their effect of refreshing what is kept, hence the results cast to
    // void. Without them a change could meet poses that were stale anyway and the test would prove
    // little.
    for (auto* o : {g, p, c, l, q}) (void)o->world_matrix(), (void)o->rotation(), (void)o->transform_version();
  }
};

using TransformCache = EngineTest;

// Each case builds a fresh tree, notes the versions of C and L, makes its change, then checks all
// five poses and both versions. The cases differ in what was read between moves, since that
// decides which poses are stale when the next move comes.
TEST_F(TransformCache, KeptPosesFollowEveryChangeAboveThem) {
  struct Case {
    // Labels failures and also picks the two extra position checks further down by exact text, so
    // rewording one of those two cases without its comparison drops the check silently.
    const char* what;
    std::function<void(Tree&)> change;
  };
  const std::vector<Case> cases = {
      {"grandparent moves", [](Tree& t) { t.g->set_position({4, 0, -2}); }},
      {"parent turns", [](Tree& t) { t.p->set_local_euler_angles({30, 10, 0}); }},
      {"parent rescales", [](Tree& t) { t.p->set_local_scale({1, 0.5f, 3}); }},
      {"parent looks somewhere", [](Tree& t) { t.p->look_at({10, 5, 0}); }},
      {"child set in world under a scaled, turned parent", [](Tree& t) { t.c->set_position({7, 1, 7}); }},
      {"a stale parent's own parent moves too",
       [](Tree& t) {
         t.p->set_local_position({0, 1, 0});  // leaves P, C, L stale
         t.g->set_position({0, 0, 9});        // reaches G only: the rest is stale already
       }},
      {"only the parent is read between two moves",
       [](Tree& t) {
         // The read that follows refreshes P but leaves C and L stale. G's move must therefore
         // mark P again even though the objects below P are stale already.
         t.p->set_local_position({0, 1, 0});
         (void)t.p->position();
         t.g->set_position({0, 0, 9});
       }},
      {"reparented, keeping the world pose", [](Tree& t) { t.c->set_parent(t.q, true); }},
      {"reparented, keeping the local pose", [](Tree& t) { t.c->set_parent(t.q, false); }},
      {"reparented, then the new parent moves",
       [](Tree& t) {
         t.c->set_parent(t.q, true);
         // Refreshes C and L under Q first, so that Q's turn has to reach them through the new
         // parent link and not through staleness left by the reparenting.
         t.read_all();
         t.q->set_local_euler_angles({0, -30, 0});
       }},
      {"child, then its parent move, nothing read between",
       [](Tree& t) {
         // C's own move leaves C and L stale before P turns, so both changes have to show in the
         // one read that comes afterwards.
         t.c->set_local_position({0, 2, 0});
         t.p->set_local_euler_angles({0, -60, 0});
       }},
      {"the leaf read between its parent's and grandparent's moves",
       [](Tree& t) {
         // Reading L next needs C's new pose too, so the chain above L is fresh again when G
         // moves, and that move has to travel all the way down.
         t.c->set_local_position({0, 2, 0});
         (void)t.l->world_matrix();
         t.g->set_position({3, 3, 3});
       }},
      {"the old parent moves after the child left", [](Tree& t) {
         // C is a root from here on, so the walked pose no longer passes through P, and P's later
         // jump must not show in C or L.
         t.c->set_parent(nullptr, true);
         t.read_all();
         t.p->set_position({50, 0, 0});
       }},
  };
  for (const auto& k : cases) {
    Tree t(engine());
    const glm::vec3 world_before = t.c->position();
    std::vector<uint64_t> versions;
    // Versions are noted before the change, so a case made of several steps passes if the version
    // differs at the end, whichever step moved it.
    for (auto* o : {t.c, t.l}) versions.push_back(o->transform_version());
    k.change(t);
    for (auto* o : {t.g, t.p, t.c, t.l, t.q}) expect_pose_fresh(*o, k.what);
    // Holds for the reparenting that keeps the world pose as well: C stays where it was, yet its
    // version must differ.
    EXPECT_NE(t.c->transform_version(), versions[0]) << k.what;
    EXPECT_NE(t.l->transform_version(), versions[1]) << k.what;
    if (std::string(k.what) == "reparented, keeping the world pose") {
      EXPECT_NEAR(glm::length(t.c->position() - world_before), 0.0f, 1e-4f);
    }
    if (std::string(k.what) == "child set in world under a scaled, turned parent") {
      EXPECT_NEAR(glm::length(t.c->position() - glm::vec3(7, 1, 7)), 0.0f, 1e-4f);
    }
    // C may have ended below G, below Q or as a root, so it is named beside the two roots. P stays
    // under G and L under C in every case.
    for (auto* o : {t.g, t.q, t.c}) engine().destroy(o);
    frames(1);
  }
}

TEST_F(TransformCache, VersionsMoveOnEveryChangeAboveAndNeverOtherwise) {
  Tree t(engine());
  // Tree's constructor has already read every pose, so these versions are settled and the second
  // read_all must leave them alone.
  const uint64_t leaf = t.l->transform_version(), other = t.q->transform_version();
  t.read_all();
  EXPECT_EQ(t.l->transform_version(), leaf) << "reading changes nothing";
  t.p->set_local_position({0, 1, 0});
  const uint64_t after_first = t.p->transform_version();  // P read, C and L left stale
  // P was just read and its children were not. The move must give P a new version although nothing
  // below it needs marking again.
  t.p->set_local_position({0, 2, 0});
  EXPECT_NE(t.p->transform_version(), after_first);
  const uint64_t leaf_after = t.l->transform_version();
  EXPECT_NE(leaf_after, leaf);
  t.g->set_position({0, 0, 0});
  EXPECT_NE(t.l->transform_version(), leaf_after) << "a second change above a stale leaf still shows";
  EXPECT_EQ(t.q->transform_version(), other) << "an unrelated root keeps its version";
}

// C is not watched (as an object without physics): it is never listed, yet the change still
// reaches its watched leaf, and its own pose is still refreshed.
TEST_F(TransformCache, MovedListHoldsEachMovedWatchedObjectAndItsWatchedDescendantsOnce) {
  // Tracking is on before the tree exists, so the setup itself may fill the list; the first bare
  // names() call throws that away.
  engine().set_track_moves(true);
  Tree t(engine());
  for (auto* o : {t.g, t.p, t.l, t.q}) o->watch_moves(true);
  std::vector<Ref<GameObject>> moved;
  auto names = [&] {
    // take_moved replaces what the vector held: were it appending, the second expectation would
    // repeat the letters of the first.
    engine().take_moved(moved);
    std::string s;
    for (auto& r : moved) s += r ? r->name() : std::string("?");
    // Sorting leaves the order of the list out of this test; a null reference would show up as a
    // question mark.
    std::sort(s.begin(), s.end());
    return s;
  };
  names();
  // P moves twice and L lies below all three changes, yet each is expected once. C is missing from
  // the result because it is not watched.
  t.p->set_local_position({0, 1, 0});
  t.p->set_local_euler_angles({0, 10, 0});
  t.c->set_local_position({0, 0, 1});
  EXPECT_EQ(names(), "LP");
  expect_pose_fresh(*t.c, "unwatched, moved");
  t.g->set_position({0, 0, 1});
  EXPECT_EQ(names(), "GLP") << "taken objects are listed again on their next change";
  expect_pose_fresh(*t.c, "unwatched, under a moved root");
  t.p->set_local_position({0, 3, 0});
  GameObject* late = engine().create_object("N", t.c);  // joins a subtree that is listed already
  late->watch_moves(true);
  t.p->set_local_position({0, 4, 0});
  EXPECT_EQ(names(), "LNP");
  // C takes L and N along to Q, and the bare names() drops whatever the reparenting listed. After
  // that P's move can bring only P, while Q's brings Q, L and N.
  t.c->set_parent(t.q, true);
  names();
  t.p->set_local_position({0, 5, 0});
  t.q->set_local_position({0, 5, 0});
  EXPECT_EQ(names(), "LNPQ");
  t.l->watch_moves(false);
  t.q->set_local_position({0, 6, 0});
  EXPECT_EQ(names(), "NQ") << "an object no longer watched is not listed";
  engine().set_track_moves(false);
}

// Each change lists only its top; the take walks down from the tops in the order they were
// listed, and within one depth first in child order, which is the order bodies are posed in.
TEST_F(TransformCache, MovedListIsTakenInListingThenDepthFirstOrder) {
  engine().set_track_moves(true);
  GameObject* r = engine().create_object("R");
  GameObject* u = engine().create_object("u", r);  // unwatched, with a watched child
  GameObject* a = engine().create_object("A", u);
  GameObject* b = engine().create_object("B", r);
  GameObject* c = engine().create_object("C", b);
  for (auto* o : {r, a, b, c}) o->watch_moves(true);
  std::vector<Ref<GameObject>> moved;
  // Unlike the helper in the test before, this one does not sort, because the order is what is
  // being checked.
  auto names = [&] {
    engine().take_moved(moved);
    std::string s;
    for (auto& m : moved) s += m ? m->name() : std::string("?");
    return s;
  };
  names();
  // C is listed first and R second. The take gives C, then walks down from R: R itself, past
  // unwatched u to A, then B. C is not given twice, which makes CRAB.
  c->set_local_position({1, 0, 0});
  r->set_local_position({0, 1, 0});
  b->set_local_position({0, 0, 1});  // below a listed top: nothing new
  EXPECT_EQ(names(), "CRAB");
  // The unwatched u is a top here: it is left out itself but leads to A. Then B's entry gives B
  // and its child C.
  u->set_local_position({2, 0, 0});
  b->set_local_position({0, 0, 2});
  EXPECT_EQ(names(), "ABC");
  EXPECT_EQ(names(), "") << "nothing moved since the last take";
  engine().set_track_moves(false);
}

// The walk down skips children with nothing watched below without reading them; what it skips
// must follow watch changes, reparenting and destroys, past the 63 children it keeps a bit for.
TEST_F(TransformCache, MovedListFindsWatchedDescendantsThroughWatchChangesReparentsAndDestroys) {
  engine().set_track_moves(true);
  GameObject* r = engine().create_object("R");
  std::vector<GameObject*> kids;
  // The number in a name is the place at creation. Places shift as children are destroyed or
  // leave, while the index into kids stays the same.
  for (int i = 0; i < 70; ++i) kids.push_back(engine().create_object("k" + std::to_string(i), r));
  auto leaf = [&](int i) { return engine().create_object("w" + std::to_string(i), kids[size_t(i)]); };
  std::vector<GameObject*> leaves;
  // 62 is the 63rd child, the last with a bit of its own; 63, 64 and 69 lie past that limit, and 5
  // is well inside it. R and its children are unwatched, so only the w objects can be listed.
  for (int i : {5, 62, 63, 64, 69}) leaves.push_back(leaf(i));
  for (auto* w : leaves) w->watch_moves(true);
  std::vector<Ref<GameObject>> moved;
  auto names = [&] {
    engine().take_moved(moved);
    std::vector<std::string> s;
    for (auto& m : moved) s.push_back(m ? m->name() : "?");
    return s;
  };
  using V = std::vector<std::string>;
  names();
  r->set_local_position({0, 1, 0});
  EXPECT_EQ(names(), (V{"w5", "w62", "w63", "w64", "w69"}));
  engine().destroy(kids[1]);  // unwatched, yet every child after it moves down a place
  frames(1);
  r->set_local_position({0, 1, 1});
  EXPECT_EQ(names(), (V{"w5", "w62", "w63", "w64", "w69"})) << "the 64th child is now the 63rd";
  // w5 goes with its parent. Entries 1 and 5 of kids and the first of leaves now point at
  // destroyed objects and must not be used again.
  engine().destroy(kids[5]);
  frames(1);
  leaves[3]->watch_moves(false);
  r->set_local_position({0, 2, 0});
  EXPECT_EQ(names(), (V{"w62", "w63", "w69"}));
  leaves[4]->set_parent(kids[0], false);  // from past the 63rd child to the first
  kids[63]->set_parent(nullptr);          // takes w63 (now the 62nd child) with it
  names();
  r->set_local_position({0, 3, 0});
  // w69 comes first because its new parent k0 is R's first child; w64 is still unwatched and w63
  // has left with k63.
  EXPECT_EQ(names(), (V{"w69", "w62"}));
  leaves[3]->watch_moves(true);
  // k64 is now watched along with its child, so depth first order puts it just before w64.
  kids[64]->watch_moves(true);
  r->set_local_position({0, 4, 0});
  EXPECT_EQ(names(), (V{"w69", "w62", "k64", "w64"}));
  // These three hold the last watched objects below R. Each becomes a moved top of its own, so the
  // order follows the loop: w69, w62, then k64 and w64.
  for (auto* o : {kids[0], kids[62], kids[64]}) o->set_parent(nullptr);
  EXPECT_EQ(names(), (V{"w69", "w62", "k64", "w64"})) << "moved themselves, by the reparent";
  r->set_local_position({0, 5, 0});
  EXPECT_EQ(names(), V{}) << "nothing watched is left below R";
  engine().set_track_moves(false);
}

// An object's own active flag and the state it gets from its ancestors are separate. The cases
// change one or both, and reparent, before any frame has run.
TEST_F(TransformCache, ShownInHierarchyFollowsAncestorsAndParents) {
  struct Case {
    const char* what;
    std::function<void(Tree&)> change;
    bool p, c, l;  // shown in hierarchy afterwards
  };
  const std::vector<Case> cases = {
      {"grandparent hidden", [](Tree& t) { t.g->set_active(false); }, false, false, false},
      {"grandparent hidden and shown", [](Tree& t) { t.g->set_active(false), t.g->set_active(true); }, true, true, true},
      {"a hidden child stays hidden when its hidden grandparent is shown",
       [](Tree& t) { t.g->set_active(false), t.c->set_active(false), t.g->set_active(true); }, true, false, false},
      {"a shown child moved under a hidden root", [](Tree& t) { t.q->set_active(false), t.c->set_parent(t.q); }, true, false, false},
      {"a child of a hidden parent moved under a shown root",
       [](Tree& t) { t.p->set_active(false), t.c->set_parent(t.q); }, false, true, true},
      {"a child made a root while its parent is hidden",
       [](Tree& t) { t.g->set_active(false), t.c->set_parent(nullptr); }, false, true, true},
  };
  for (const auto& k : cases) {
    Tree t(engine());
    // The probe sits on the leaf, so every change has to pass down through C to reach it. It is
    // added while the whole tree is shown.
    auto* probe = engine().add_component<Probe>(*t.l, "Probe");
    k.change(t);
    EXPECT_EQ(t.p->active_in_hierarchy(), k.p) << k.what;
    EXPECT_EQ(t.c->active_in_hierarchy(), k.c) << k.what;
    EXPECT_EQ(t.l->active_in_hierarchy(), k.l) << k.what;
    EXPECT_EQ(probe->is_active_and_enabled(), k.l) << k.what;
    frames(1);
    // Exactly one frame has run since the probe was added, so it has one update if shown and none
    // if hidden. Hiding and showing again before that frame must not cost the update.
    EXPECT_EQ(probe->updates, k.l ? 1 : 0) << k.what;
    for (auto* o : {t.g, t.q, t.c}) engine().destroy(o);
    frames(1);
  }
}

// Three probes take three routes: a is enabled on a hidden object, b is disabled on a shown one,
// and c can run from the first frame.
TEST_F(TransformCache, StartsRunOnceWhenAComponentFirstRunsHoweverLateThatIs) {
  GameObject* hidden = engine().create_object("H");
  hidden->set_active(false);
  auto* a = engine().add_component<Probe>(*hidden, "Probe");
  GameObject* shown = engine().create_object("S");
  auto* b = engine().add_component<Probe>(*shown, "Probe");
  b->set_enabled(false);
  auto* c = engine().add_component<Probe>(*shown, "Probe");
  frames(3);
  EXPECT_EQ(a->started + b->started, 0);
  EXPECT_EQ(c->started, 1);
  hidden->set_active(true);
  b->set_enabled(true);
  b->set_enabled(false);  // enabled and disabled again before its first frame
  frames(1);
  EXPECT_EQ(a->started, 1);
  EXPECT_EQ(a->updates, 1);
  EXPECT_EQ(b->started, 0);
  b->set_enabled(true);
  // Hidden and shown again with no frame between, after a has already started; this must not bring
  // a second start.
  hidden->set_active(false);
  hidden->set_active(true);
  frames(2);
  EXPECT_EQ(a->started, 1) << "shown again: no second start";
  EXPECT_EQ(b->started, 1);
  EXPECT_EQ(b->updates, 2);
  // c ran in every frame: 3 + 1 + 2 = 6.
  EXPECT_EQ(c->updates, 6);
}

// Asks by exact type, by base class and for absent types, on two objects. An answer learnt for one
// object must not leak to the other, and a miss must stay a miss in the second round.
TEST_F(TransformCache, LookupsByTypeAnswerTheSameOnceTheyAreKnown) {
  GameObject* a = engine().create_object("A");
  auto* box = engine().add_component<BoxCollider>(*a, "BoxCollider");
  auto* probe = engine().add_component<Probe>(*a, "Probe");
  GameObject* b = engine().create_object("B");
  auto* ball = engine().add_component<SphereCollider>(*b, "SphereCollider");
  for (int round = 0; round < 2; ++round) {  // the second round is answered from what the first learnt
    EXPECT_EQ(a->get_component<Collider>(), box);
    EXPECT_EQ(a->get_component<Probe>(), probe);
    EXPECT_EQ(a->get_component<Camera>(), nullptr);
    EXPECT_EQ(b->get_component<BoxCollider>(), nullptr) << "a sibling type is not the type asked for";
    EXPECT_EQ(b->get_component<Collider>(), ball);
    EXPECT_EQ(a->get_components<Component>().size(), 2u);
  }
}

TEST_F(TransformCache, StepPosesFollowTheirObjectThroughFreedAndReusedEntries) {
  PoseHistory poses;
  // The object is moved before the history is told, and the old position is passed along. The
  // rotation passed is the unchanged one, so only the position is blended.
  auto step = [&](GameObject* o, glm::vec3 to) {
    const glm::vec3 from = o->position();
    o->set_position(to);
    poses.stepped(*o, from, o->rotation());
  };
  // Gives the blended x half way through the step, or -1 when the history has no pose to draw. No
  // blend in this test comes out at -1, so the two cannot be confused.
  auto drawn_x = [&](GameObject* o) {
    glm::mat4 m;
    return poses.drawn_matrix(*o, 0.5f, m) ? m[3].x : -1.0f;
  };
  GameObject* a = engine().create_object("A");
  poses.begin_step();
  step(a, {2, 0, 0});
  EXPECT_FLOAT_EQ(drawn_x(a), 1.0f) << "half way between the step's two poses";
  a->set_position({5, 0, 0});
  EXPECT_EQ(drawn_x(a), -1.0f) << "moved by game code since: drawn where it is";
  engine().destroy(a);
  frames(1);
  // Empty steps let the destroyed object's entry grow old before trim, so that the next object
  // stepped can take its place.
  for (int i = 0; i < 3; ++i) poses.begin_step();
  poses.trim();
  GameObject* b = engine().create_object("B");
  GameObject* c = engine().create_object("C");
  poses.begin_step();
  step(b, {4, 0, 0});
  // B starts at the origin and steps to x = 4, so half way is 2; a leftover pose of A would give
  // another number.
  EXPECT_FLOAT_EQ(drawn_x(b), 2.0f) << "in the entry the gone object left";
  EXPECT_EQ(drawn_x(c), -1.0f) << "never stepped";
  poses.begin_step();
  EXPECT_EQ(drawn_x(b), -1.0f) << "not moved by the last step";
  // Gives C a pose in the step where B has none, so B's pose from the step before must not come
  // back.
  step(c, {6, 0, 0});
  EXPECT_FLOAT_EQ(drawn_x(c), 3.0f);
  EXPECT_EQ(drawn_x(b), -1.0f);
}

}  // namespace
}  // namespace ef::test
