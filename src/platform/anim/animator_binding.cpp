#include "platform/anim/animator_binding.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace ef {

namespace {

GameObject* find_path(GameObject& root, const std::string& path) {
  GameObject* o = &root;
  size_t start = 0;
  while (o && start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    o = o->find_child(path.substr(start, end - start));
    start = end + 1;
  }
  return o;
}

glm::vec4 from_quat(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat to_quat(glm::vec4 v) { return glm::quat(v.w, v.x, v.y, v.z); }

template <class T>
void set_if_changed(T& field, T value) {
  if (field != value) field = value;
}

}  // namespace

bool AnimatorBinding::bind(GameObject& root, const AnimationController& c, std::string& error) {
  targets_.clear();
  rest_.clear();
  for (const AnimChannel& ch : c.channels) {
    GameObject* o = find_path(root, ch.path);
    const std::string where = ch.path.empty() ? "\"" + root.name() + "\"" : "\"" + root.name() + "/" + ch.path + "\"";
    if (!o) {
      error = "no child " + where;
      return false;
    }
    Target t;
    t.property = ch.property;
    t.object = o;
    glm::vec4 rest(0.0f);
    switch (ch.property) {
      case AnimProperty::Position: rest = glm::vec4(o->local_position(), 0.0f); break;
      case AnimProperty::Rotation: rest = from_quat(o->local_rotation()); break;
      case AnimProperty::Scale: rest = glm::vec4(o->local_scale(), 0.0f); break;
      case AnimProperty::UiSize:
      case AnimProperty::UiPosition:
      case AnimProperty::UiScale: {
        auto* r = o->get_component<UiRect>();
        if (!r) {
          error = where + " has no UiRect";
          return false;
        }
        t.rect = r;
        t.base_size = r->size;
        if (ch.property == AnimProperty::UiSize) rest = glm::vec4(r->size, 0.0f, 0.0f);
        else if (ch.property == AnimProperty::UiPosition) rest = glm::vec4(r->anchored_position, 0.0f, 0.0f);
        else rest.x = 1.0f;
        break;
      }
      case AnimProperty::GroupAlpha: {
        t.group = o->get_component<CanvasGroup>();
        if (!t.group) {
          error = where + " has no CanvasGroup";
          return false;
        }
        rest.x = t.group->alpha;
        break;
      }
      case AnimProperty::Active:
        // Only the animated object itself: a hidden child would be shown again by the pose.
        if (o != &root) {
          error = where + ": \"active\" is for the animated object itself";
          return false;
        }
        rest.x = 1.0f;
        break;
      case AnimProperty::Color:
      case AnimProperty::ColorAlpha: {
        t.image = o->get_component<Image>();
        t.raw = o->get_component<RawImage>();
        t.text = o->get_component<Text>();
        if (!t.image && !t.raw && !t.text) {
          error = where + " has no Image, RawImage or Text";
          return false;
        }
        t.base_alpha = {t.image ? t.image->color.a : 1.0f, t.raw ? t.raw->color.a : 1.0f, t.text ? t.text->color.a : 1.0f};
        if (ch.property == AnimProperty::ColorAlpha) rest.x = 1.0f;
        else rest = t.image ? t.image->color : (t.raw ? t.raw->color : t.text->color);
        break;
      }
    }
    targets_.push_back(t);
    rest_.push_back(rest);
  }
  return true;
}

void AnimatorBinding::apply(const AnimPose& pose) const {
  for (size_t i = 0; i < targets_.size() && i < pose.size(); ++i) {
    const Target& t = targets_[i];
    const glm::vec4 v = pose[i];
    GameObject* o = t.object.get();
    if (!o) continue;  // the part was destroyed
    switch (t.property) {
      case AnimProperty::Position:
        if (o->local_position() != glm::vec3(v)) o->set_local_position(glm::vec3(v));
        break;
      case AnimProperty::Rotation: {
        const glm::quat q = glm::normalize(to_quat(v));
        if (o->local_rotation() != q) o->set_local_rotation(q);
        break;
      }
      case AnimProperty::Scale:
        if (o->local_scale() != glm::vec3(v)) o->set_local_scale(glm::vec3(v));
        break;
      case AnimProperty::UiSize:
        if (auto* r = t.rect.get()) set_if_changed(r->size, glm::vec2(v));
        break;
      case AnimProperty::UiPosition:
        if (auto* r = t.rect.get()) set_if_changed(r->anchored_position, glm::vec2(v));
        break;
      case AnimProperty::UiScale:
        if (auto* r = t.rect.get()) set_if_changed(r->size, t.base_size * v.x);
        break;
      case AnimProperty::Color:
        if (auto* c = t.image.get()) c->color = v;
        if (auto* c = t.raw.get()) c->color = v;
        if (auto* c = t.text.get()) c->color = v;
        break;
      case AnimProperty::GroupAlpha:
        if (auto* g = t.group.get()) g->alpha = v.x;
        break;
      case AnimProperty::Active:
        // Hides only: a hidden object is not animated, so showing it again is the game's call.
        if (v.x < 0.5f && o->active_self()) o->set_active(false);
        break;
      case AnimProperty::ColorAlpha:
        if (auto* c = t.image.get()) c->color.a = t.base_alpha.x * v.x;
        if (auto* c = t.raw.get()) c->color.a = t.base_alpha.y * v.x;
        if (auto* c = t.text.get()) c->color.a = t.base_alpha.z * v.x;
        break;
    }
  }
}

glm::vec4 AnimatorBinding::pose_value(AnimProperty p, glm::vec4 sample) {
  if (p == AnimProperty::Rotation) return from_quat(quat_from_euler_deg(glm::vec3(sample)));
  return sample;
}

glm::vec4 AnimatorBinding::blend(AnimProperty p, glm::vec4 a, glm::vec4 b, float w) {
  if (p == AnimProperty::Rotation) return from_quat(glm::slerp(to_quat(a), to_quat(b), w));
  return glm::mix(a, b, w);
}

}  // namespace ef
