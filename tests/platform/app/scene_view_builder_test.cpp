// The scene as the renderer sees it: which camera, light and meshes make it into the view.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "platform/app/scene_snapshot.h"
#include "platform/app/scene_view_builder.h"

namespace ef::test {
namespace {

// Turns a loaded scene into the plain SceneView that the renderer draws from, and checks what was
// picked. The scene mixes objects that must appear with decoys: a hidden light and camera placed
// before the real ones, a camera not marked as main, a mesh under a hidden parent and an unknown
// mesh name. A second, nearly empty scene shows which defaults fill the gaps.
const char* kScene = R"([
  {"name": "Env", "components": [{"type": "Environment", "sky_top": [0.1, 0.2, 0.3, 1], "fog_end": 100}]},
  {"name": "SunOff", "active": false, "rotation": [0, 90, 0], "components": [{"type": "Light"}]},
  {"name": "Sun", "rotation": [-90, 0, 0], "components": [{"type": "Light", "intensity": 2, "shadows": false}]},
  {"name": "HiddenCam", "active": false, "components": [{"type": "Camera"}]},
  {"name": "SideCam", "position": [9, 9, 9], "components": [{"type": "Camera", "main": false}]},
  {"name": "Eye", "position": [1, 2, 3], "components": [{"type": "Camera", "field_of_view": 50, "far_clip": 90}]},
  {"name": "Crate", "position": [4, 0.5, -2], "scale": [2, 1, 1],
   "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.5, 0.4, 0.3, 1], "cast_shadows": false}]},
  {"name": "Gone", "active": false, "children": [{"name": "Ball", "components": [{"type": "MeshRenderer", "mesh": "sphere"}]}]},
  {"name": "Glow", "components": [{"type": "MeshRenderer", "mesh": "capsule", "unlit": true}]},
  {"name": "Odd", "components": [{"type": "MeshRenderer", "mesh": "teapot"}]}
])";

TEST_F(AppTest, ViewTakesTheShownMainCameraLightAndMeshes) {
  load_scene(kScene);
  SceneView v = SceneViewBuilder::build(engine());
  EXPECT_EQ(v.camera.position, glm::vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(v.camera.fov_y_degrees, 50.0f);
  EXPECT_FLOAT_EQ(v.camera.far_plane, 90.0f);
  // A turn of -90 degrees about x points the forward axis straight down. The hidden light is
  // turned about y, so its direction would stay level and fail this check.
  EXPECT_NEAR(v.sun.direction.y, -1.0f, 1e-4f) << "light travels along its object's forward";
  EXPECT_FALSE(v.sun.shadows);
  EXPECT_EQ(v.sky.zenith, glm::vec3(0.1f, 0.2f, 0.3f));
  EXPECT_TRUE(v.fog.enabled);
  // The scene sets only fog_end, so the start comes from the defaults and must still lie below
  // 100.
  EXPECT_LT(v.fog.start, v.fog.end);
  // Of the four mesh objects, the ball is dropped because its parent is inactive and the teapot
  // because no such mesh is known. The crate and the glow keep their scene order, which the
  // indices below rely on.
  ASSERT_EQ(v.items.size(), 2u) << "hidden and unknown meshes are left out";
  EXPECT_EQ(v.items[0].mesh, MeshKind::Box);
  // glm matrices are stored by column: column 3 holds the position, and [0][0] is the x scale
  // because the crate is not rotated.
  EXPECT_EQ(glm::vec3(v.items[0].model[3]), glm::vec3(4, 0.5f, -2));
  EXPECT_FLOAT_EQ(v.items[0].model[0][0], 2.0f);
  EXPECT_EQ(v.items[0].colour, glm::vec4(0.5f, 0.4f, 0.3f, 1));
  EXPECT_FALSE(v.items[0].cast_shadows);
  EXPECT_EQ(v.items[1].mesh, MeshKind::Capsule);
  EXPECT_TRUE(v.items[1].unlit);
}

TEST_F(AppTest, EmptySceneStillGivesASkyAndFogFromTheEnvironmentDefaults) {
  load_scene(R"([{"name": "Cube", "components": [{"type": "MeshRenderer"}]}])");
  SceneView v = SceneViewBuilder::build(engine());
  EXPECT_EQ(v.sky.zenith, EnvironmentState{}.sky_top);
  EXPECT_EQ(v.sky.horizon, EnvironmentState{}.sky_horizon);
  EXPECT_TRUE(v.fog.enabled);
  // With no camera in the scene, the view must still have one with a usable direction, not a zero
  // vector.
  EXPECT_GT(glm::length(v.camera.forward()), 0.99f);
  EXPECT_EQ(v.items.size(), 1u);
}

}  // namespace
}  // namespace ef::test
