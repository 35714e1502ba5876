#pragma once
// A subsystem (physics, audio, rendering glue) hooked into fixed points of the frame.
namespace ef {

class GameObject;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // After this frame's touch list is built, before physics.
  virtual void input_ready() {}
  // Once per fixed step of scaled time, before the per-frame updates.
  virtual void fixed_step(float dt) {}
  // After updates, sequences and late updates.
  virtual void late_frame() {}
  // A shown flag, a layer or a parent changed somewhere in this object's hierarchy.
  virtual void hierarchy_changed(GameObject& obj) {}
  // This object's own layer changed (layers are not inherited, so its children are as they were).
  virtual void layer_changed(GameObject& obj) { hierarchy_changed(obj); }
  // Every object of the unloaded scene is about to go.
  virtual void scene_unloading() {}
  // A crowd is gone (Engine::request_trim): hand back storage sized for it.
  virtual void trim() {}
};

}  // namespace ef
