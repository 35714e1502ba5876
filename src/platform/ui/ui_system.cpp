/*
 * Turns the touch list into joystick drags, slider moves and button presses. input_ready()
 * captures the widget under a landing finger and feeds that finger's later phases to the same
 * widget. It then refreshes the held buttons from the captures, and lastly drops captures whose
 * finger or object is gone.
 */
#include "platform/ui/ui_system.h"

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/menu_sound.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_layout.h"

namespace ef {

namespace {

bool inside(glm::vec4 r, glm::vec2 p) { return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w; }

// Only enabled() is asked here, not interactable: a greyed-out button or slider still catches the
// finger, so the touch does not fall through to a widget beneath it.
bool takes_touch(const GameObject& o) {
  if (auto* b = o.get_component<Button>(); b && b->enabled()) return true;
  if (auto* j = o.get_component<Joystick>(); j && j->enabled()) return true;
  if (auto* s = o.get_component<Slider>(); s && s->enabled()) return true;
  return false;
}

bool blocks_touch(const GameObject& o) {
  if (auto* i = o.get_component<Image>(); i && i->enabled() && i->raycast_target) return true;
  if (auto* i = o.get_component<RawImage>(); i && i->enabled() && i->raycast_target) return true;
  return false;
}

// A finger past either end gives t outside 0..1, which user_set_value() clamps. With a rectangle
// from x = 100, 200 wide, pixel 150 gives t = 0.25, so a 0..10 slider is offered 2.5.
void slide(Slider& s, glm::vec2 pixel, glm::vec4 rect) {
  float t = rect.z > 0 ? (pixel.x - rect.x) / rect.z : 0.0f;
  s.user_set_value(s.min_value + t * (s.max_value - s.min_value));
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) { engine_.add_system(this); }

UiSystem::~UiSystem() { engine_.remove_system(this); }

glm::vec2 UiSystem::screen() const {
  return {static_cast<float>(engine_.input().screen_width()), static_cast<float>(engine_.input().screen_height())};
}

GameObject* UiSystem::widget_at(glm::vec2 pixel, bool& blocked) const {
  blocked = false;
  auto nodes = UiLayout::collect(engine_, screen());
  // The nodes come in drawing order, so walking them backwards meets the front-most first.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (!inside(it->rect, pixel)) continue;
    // A label inside a button hands the finger to the button above it.
    for (GameObject* o = it->object; o; o = o->parent()) {
      // Tries the node itself, then its direct parent, and no further up.
      if (takes_touch(*o)) return o;
      if (o != it->object) break;
    }
    // A solid picture that takes no touch ends the search; `blocked` tells this case from a finger
    // over nothing.
    if (blocks_touch(*it->object)) {
      blocked = true;
      return nullptr;
    }
  }
  return nullptr;
}

void UiSystem::refresh_held(glm::vec2 scr) {
  // Every button held last frame is released first, so one whose finger has lifted or slid off
  // does not stay pressed.
  for (auto& ref : held_)
    if (GameObject* o = ref.get())
      if (auto* b = o->get_component<Button>()) b->set_held(false);
  held_.clear();
  for (const Touch& t : engine_.input().touches()) {
    if (t.phase == TouchPhase::Ended) continue;
    GameObject* w = captured_by(t.finger_id);
    auto* b = w ? w->get_component<Button>() : nullptr;
    glm::vec4 r;
    // Slid off, the finger would press nothing: the button lets go of its pressed look too.
    if (!b || !b->interactable || !UiLayout::rect_of(*w, scr, r) || !inside(r, t.position)) continue;
    b->set_held(true);
    held_.emplace_back(w);
  }
  // Presses run after the walk: a binding may change what is shown.
  for (size_t i = 0; i < held_.size(); ++i)
    if (GameObject* o = held_[i].get())
      if (auto* b = o->get_component<Button>(); b && b->repeat_while_held) b->press();
}

GameObject* UiSystem::captured_by(int finger) const {
  auto it = captured_.find(finger);
  return it == captured_.end() ? nullptr : it->second.get();
}

void UiSystem::input_ready() {
  const glm::vec2 scr = screen();
  for (const Touch& t : engine_.input().touches()) {
    if (t.phase == TouchPhase::Began) {
      bool blocked = false;
      GameObject* w = widget_at(t.position, blocked);
      if (!w) continue;
      // From here the finger belongs to this widget wherever it moves, until it lifts or vanishes.
      captured_[t.finger_id] = w;
      glm::vec4 r;
      if (!UiLayout::rect_of(*w, scr, r)) continue;
      if (auto* j = w->get_component<Joystick>()) j->begin_drag(t.finger_id, t.position, r);
      if (auto* s = w->get_component<Slider>()) slide(*s, t.position, r);
      continue;
    }
    GameObject* w = captured_by(t.finger_id);
    // Either the finger landed on no widget, or its widget no longer exists; erasing an absent key
    // does no harm.
    if (!w) {
      captured_.erase(t.finger_id);
      continue;
    }
    glm::vec4 r;
    bool laid_out = UiLayout::rect_of(*w, scr, r);
    if (t.phase == TouchPhase::Moved && laid_out) {
      if (auto* j = w->get_component<Joystick>()) j->drag(t.finger_id, t.position, r);
      if (auto* s = w->get_component<Slider>()) slide(*s, t.position, r);
    } else if (t.phase == TouchPhase::Ended) {
      // The stick is let go even when its rectangle could not be found, so it does not stay
      // deflected.
      if (auto* j = w->get_component<Joystick>()) j->end_drag(t.finger_id);
      // The bindings run by press() may remove the button, so the Ref is tested again before the
      // tap sound looks it up.
      Ref<GameObject> keep(w);
      captured_.erase(t.finger_id);
      // Pressed only if the finger lifts over the button it landed on.
      if (auto* b = w->get_component<Button>(); b && laid_out && inside(r, t.position) && w->active_in_hierarchy())
        if (b->press() && keep) MenuSound::tap_for(*keep);
    }
  }
  // Runs after the loop above has erased the lifted fingers, so their buttons no longer count as
  // held.
  refresh_held(scr);
  // Fingers that vanished without an end (scene change) release their widgets.
  for (auto it = captured_.begin(); it != captured_.end();) {
    bool present = false;
    for (const Touch& t : engine_.input().touches()) present |= t.finger_id == it->first;
    if (!present || !it->second) {
      if (GameObject* o = it->second.get())
        if (auto* j = o->get_component<Joystick>()) j->end_drag(it->first);
      it = captured_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ef
