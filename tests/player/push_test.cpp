// Walking into the bodies of enemies: dead ones are pushed, living ones (layer 11) are not.
#include <gtest/gtest.h>

#include "support/test_runtime.h"

#include "game_components.h"
#include "platform/scene_physics/box_collider.h"
#include "platform/scene_physics/rigidbody.h"
#include "player/karakter_kontrol.h"

namespace ef {
namespace {

// Walks a player into a limb that hangs under an enemy's root object, and checks that the limb is
// driven ahead when the root is on layer 0 and left alone when it is on layer 11. The constructor
// lays a floor and puts the player on it with a capsule controller and its control component. A
// test then adds an enemy, holds the input stick forward for some frames and reads the limb's
// velocity.
class Push : public ::testing::Test {
 protected:
  Push()
      : test_("ef_push", RuntimeConfig{.game_components = register_game_components, .make_sounds = false}),
        engine_(test_.engine()) {

    GameObject* floor = engine_.create_object("Floor");
    floor->set_position({0, -0.5f, 0});
    engine_.add_component<BoxCollider>(*floor, "BoxCollider")->size = {40, 1, 40};

    player_ = engine_.create_object("Player");
    player_->set_layer(10);
    auto* cc = engine_.add_component<CharacterController>(*player_, "CharacterController");
    cc->center = {0, 0.9f, 0};
    player_control_ = engine_.add_component<karakter_kontrol>(*player_, "karakter_kontrol");
  }

  // An enemy root 2 units ahead (-z) with one limb body in the player's way.
  Rigidbody* enemy(int root_layer) {
    // The tag and the tested layer go on the root, while the body and collider sit on the limb,
    // whose own layer is not set here. The root's layer is thus the only difference between the
    // two tests.
    GameObject* root = engine_.create_object("Enemy");
    root->set_tag("rakip");
    root->set_layer(root_layer);
    root->set_position({0, 0, -2});
    GameObject* limb = engine_.create_object("Limb", root);
    limb->set_local_position({0, 0.5f, 0});
    auto* body = engine_.add_component<Rigidbody>(*limb, "Rigidbody");
    body->mass = 3.0f;
    engine_.add_component<BoxCollider>(*limb, "BoxCollider");
    return body;
  }

  // The stick is released at the end, so frames run after this call do not go on walking.
  void walk_forward(int frames) {
    engine_.input().set_stick(0, 1);
    for (int i = 0; i < frames; ++i) engine_.frame(1.0f / 60.0f);
    engine_.input().set_stick(0, 0);
  }

  test::TestRuntime test_;
  Engine& engine_;
  GameObject* player_ = nullptr;
  karakter_kontrol* player_control_ = nullptr;
};

TEST_F(Push, LimbOfDeadEnemyMovesAlongTheWalk) {
  Rigidbody* limb = enemy(0);
  bool pushed = false;
  // Single frames let the loop stop at the first sign of a push, so the velocity is read before
  // contact with the floor can wear it down.
  for (int i = 0; i < 40 && !pushed; ++i) {
    walk_forward(1);
    glm::vec3 v = limb->velocity();
    pushed = v.z < -1.0f;
  }
  ASSERT_TRUE(pushed) << "the limb never moved ahead of the player";
  // Velocity set to direction * 4 * mass: along -z, flat.
  glm::vec3 v = limb->velocity();
  // The limb's mass is 3, so a push along -z gives 1 * 4 * 3 = 12, and the bound of 4 leaves room
  // for losses.
  EXPECT_NEAR(v.x, 0.0f, 0.5f);
  EXPECT_GT(-v.z, 4.0f);
}

TEST_F(Push, EnemyOnLayerElevenIsNotPushed) {
  Rigidbody* limb = enemy(11);
  walk_forward(40);
  glm::vec3 v = limb->velocity();
  EXPECT_LT(std::abs(v.z), 0.5f) << "a living enemy's body was pushed";
  // Without this, a player who never moved would pass the check above as well.
  EXPECT_LT(player_->position().z, -0.2f) << "the player did walk up to it";
}

}  // namespace
}  // namespace ef
