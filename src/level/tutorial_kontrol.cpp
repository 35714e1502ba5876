/*
 * Moves the tutorial along by swapping panels. It keeps no step counter: progress lives in which
 * panels are active and which trigger volumes still exist. The volumes, item_taken and attacked
 * each push it forward. The first volume and item_taken end in disable_player, and the controls
 * stay hidden until enable_player is called.
 */
#include "level/tutorial_kontrol.h"

#include "platform/core/audio_source.h"
#include "platform/core/engine.h"
#include "platform/scene_physics/collider.h"
#include "player/karakter_kontrol.h"

namespace ef {

namespace {
void show(const Ref<GameObject>& o, bool on) {
  if (o) o->set_active(on);
}
}  // namespace

void tutorial_kontrol::bind(TypeBuilder<tutorial_kontrol>& b) {
  using T = tutorial_kontrol;
  b.wired("move_instrucion", &T::move_instrucion)
      .wired("move_forward_instrucion", &T::move_forward_instrucion)
      .wired("take_item_instruction", &T::take_item_instruction)
      .wired("take_axe_instruction", &T::take_axe_instruction)
      .wired("shoot_instruction", &T::shoot_instruction)
      .wired("joystick", &T::joystick)
      .wired("attack_button", &T::attack_button)
      .wired("inventory", &T::inventory, Need::Optional)
      .wired("miss_info", &T::miss_info)
      .wired("break_door_instruction", &T::break_door_instruction)
      .wired("kill_instruction", &T::kill_instruction)
      .operation("item_taken", &T::item_taken)
      .operation("attacked", &T::attacked)
      .operation("enable_player", &T::enable_player);
}

// Stay messages repeat while the player overlaps a volume, so the volume is destroyed as its step
// runs. Volumes are told apart by object name, so renaming one in the scene disconnects its step.
void tutorial_kontrol::on_trigger_stay(const TriggerInfo& info) {
  if (!info.other) return;
  GameObject& v = info.other->object();
  if (v.name() == "trigger1") {
    engine().destroy(&v);
    show(move_instrucion, false);
    show(take_item_instruction, true);
    show(move_forward_instrucion, false);
    disable_player();
  } else if (v.name() == "trigger2") {
    engine().destroy(&v);
    show(miss_info, false);
    show(break_door_instruction, false);
    show(kill_instruction, true);
  }
}

void tutorial_kontrol::item_taken() {
  show(take_axe_instruction, false);
  show(shoot_instruction, true);
  disable_player();
}

// The miss hint is held back while the kill instruction is up, so the two do not show together.
void tutorial_kontrol::attacked() {
  show(joystick, true);
  if (!kill_instruction || !kill_instruction->active_self()) show(miss_info, true);
}

void tutorial_kontrol::disable_player() {
  show(joystick, false);
  show(attack_button, false);
  show(inventory, false);
  if (auto* player = object().get_component<karakter_kontrol>()) player->set_enabled(false);
  // Stops a sound already playing on the player; enable_player does not start it again.
  if (auto* steps = object().get_component<AudioSource>()) steps->stop();
}

void tutorial_kontrol::enable_player() {
  show(joystick, true);
  show(attack_button, true);
  show(inventory, true);
  if (auto* player = object().get_component<karakter_kontrol>()) player->set_enabled(true);
}

}  // namespace ef
