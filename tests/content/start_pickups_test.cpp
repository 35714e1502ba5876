// The items by the start are picked up with a tap: seen from where the player starts, none may
// lie under the hotbar, the stick or the attack buttons, on a wide phone, the reference screen or
// a tablet, or the tap lands on the control instead.
#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "level/stage3_tutorial.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/scene_physics/box_collider.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_layout.h"
#include "support/level_world.h"

namespace ef {
namespace {

void walk(GameObject& o, const std::function<void(GameObject&)>& f) {
  f(o);
  for (auto* c : o.children()) walk(*c, f);
}

// The item's collision box as the camera sees it, clipped to the screen; false when none of it shows.
bool screen_rect(const Camera& cam, glm::vec2 screen, GameObject& item, glm::vec4& out) {
  auto* box = item.get_component<BoxCollider>();
  if (!box) return false;
  const glm::mat4 clip = cam.projection_matrix(screen.x / screen.y) * cam.view_matrix() * item.world_matrix();
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (int k = 0; k < 8; ++k) {
    const glm::vec3 corner = box->center + 0.5f * box->size * glm::vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
    const glm::vec4 c = clip * glm::vec4(corner, 1.0f);
    if (c.w <= 0.01f) return false;  // behind the eye: the player turns to it first
    const glm::vec2 px = (glm::vec2(c.x, c.y) / c.w + 1.0f) * 0.5f * screen;
    lo = glm::min(lo, px);
    hi = glm::max(hi, px);
  }
  lo = glm::max(lo, glm::vec2(0.0f));
  hi = glm::min(hi, screen);
  if (hi.x <= lo.x || hi.y <= lo.y) return false;
  out = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  return true;
}

bool overlap(glm::vec4 a, glm::vec4 b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

class StartPickups : public ::testing::TestWithParam<int> {};

TEST_P(StartPickups, NoneLieUnderAControl) {
  test::LevelWorld world;
  ASSERT_TRUE(world.table_ok());
  std::string err;
  ASSERT_TRUE(world.load(GetParam(), err)) << err;
  Engine& engine = world.engine();
  // The view a player has once the level's overlay, if any, is closed and the items have settled.
  for (stage3_tutorial* t : engine.find_components<stage3_tutorial>()) {
    t->tutorial_bitir();
    t->object().set_active(false);
  }
  world.frames(30);
  Camera* cam = main_camera(engine);
  ASSERT_NE(cam, nullptr);
  std::vector<GameObject*> items;
  for (GameObject* root : engine.roots())
    walk(*root, [&](GameObject& o) {
      if (o.tag() == "env_nesne" && o.active_in_hierarchy()) items.push_back(&o);
    });

  int seen = 0;
  for (glm::vec2 screen : {glm::vec2(2400, 1080), glm::vec2(1280, 720), glm::vec2(2048, 1536)}) {
    SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
    std::vector<UiNode> controls;
    for (const UiNode& n : UiLayout::collect(engine, screen))
      if (n.object->get_component<Button>() || n.object->get_component<Joystick>()) controls.push_back(n);
    for (GameObject* item : items) {
      glm::vec4 r;
      if (!screen_rect(*cam, screen, *item, r)) continue;
      ++seen;
      for (const UiNode& c : controls)
        EXPECT_FALSE(overlap(r, c.rect)) << item->name() << " at " << item->position().x << ", " << item->position().z
                                         << " lies under " << c.object->name();
    }
  }
  if (!items.empty()) EXPECT_GT(seen, 0) << "no item by the start is in sight";
}

// The tutorial, every story level and the arcade: the scenes a player throws in.
INSTANTIATE_TEST_SUITE_P(Levels, StartPickups, ::testing::Range(1, 21));

}  // namespace
}  // namespace ef
