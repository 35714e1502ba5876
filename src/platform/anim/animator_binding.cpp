/*
 * Connects a controller's channels to a live object tree: bind resolves each channel to an object
 * and its UI components and records a rest value, and apply writes a pose back to them. Targets
 * are stored in channel order, so pose entry i belongs to target i. Rotations travel through poses
 * as quaternions packed in a vec4, which pose_value makes from Euler degrees and which blend and
 * apply expect.
 */
#include "platform/anim/animator_binding.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace ef {

namespace {

// For "body/arm" it looks up body under the root, then arm under body. An empty path yields the
// root itself, and a missing step ends the loop with null.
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

// Packs as x, y, z, w, whereas glm's quat constructor takes w first; the two helpers must stay
// mirrored or rotations come out scrambled.
glm::vec4 from_quat(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat to_quat(glm::vec4 v) { return glm::quat(v.w, v.x, v.y, v.z); }

template <class T>
void set_if_changed(T& field, T value) {
  if (field != value) field = value;
}

}  // namespace

// Starts from empty lists, so it can be called again for another root or controller. It stops at
// the first channel it cannot resolve, and the lists then cover only the channels before that one.
bool AnimatorBinding::bind(GameObject& root, const AnimationController& c, std::string& error) {
  targets_.clear();
  ui_.clear();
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
    UiTarget u;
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
        u.rect = r;
        // UiScale multiplies this size captured at bind time, not the current one, so the factor
        // does not compound from frame to frame.
        u.base_size = r->size;
        if (ch.property == AnimProperty::UiSize) rest = glm::vec4(r->size, 0.0f, 0.0f);
        else if (ch.property == AnimProperty::UiPosition) rest = glm::vec4(r->anchored_position, 0.0f, 0.0f);
        else rest.x = 1.0f;
        break;
      }
      case AnimProperty::GroupAlpha: {
        u.group = o->get_component<CanvasGroup>();
        if (!u.group) {
          error = where + " has no CanvasGroup";
          return false;
        }
        rest.x = u.group->alpha;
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
        u.image = o->get_component<Image>();
        u.raw = o->get_component<RawImage>();
        u.text = o->get_component<Text>();
        if (!u.image && !u.raw && !u.text) {
          error = where + " has no Image, RawImage or Text";
          return false;
        }
        // Each component keeps its own starting alpha, image in x, raw in y, text in z. The 1.0
        // for an absent one goes unused, since apply checks the handle first.
        u.base_alpha = {u.image ? u.image->color.a : 1.0f, u.raw ? u.raw->color.a : 1.0f, u.text ? u.text->color.a : 1.0f};
        // ColorAlpha is a factor on the starting alpha, so its rest is 1. Color is absolute and
        // rests at the colour of the first component present, in the order image, raw, text.
        if (ch.property == AnimProperty::ColorAlpha) rest.x = 1.0f;
        else rest = u.image ? u.image->color : (u.raw ? u.raw->color : u.text->color);
        break;
      }
    }
    const bool transform = ch.property == AnimProperty::Position || ch.property == AnimProperty::Rotation ||
                           ch.property == AnimProperty::Scale || ch.property == AnimProperty::Active;
    if (!transform) {
      // Only UI channels get an entry, so ui_ can be shorter than targets_ and needs an index of
      // its own.
      t.ui = static_cast<uint32_t>(ui_.size());
      ui_.push_back(u);
    }
    targets_.push_back(t);
    rest_.push_back(rest);
  }
  return true;
}

void AnimatorBinding::apply(const AnimPose& pose) const {
  // The parts lie scattered on the heap: the ones a couple of channels ahead are fetched while
  // this one is compared and written.
  constexpr size_t kAhead = 2;
  // Keeps a pose whose length differs from the target list from being read out of bounds.
  const size_t n = std::min(targets_.size(), pose.size());
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n)
      if (const GameObject* ahead = targets_[i + kAhead].object.get()) ahead->prefetch_local();
    const Target& t = targets_[i];
    const glm::vec4 v = pose[i];
    GameObject* o = t.object.get();
    if (!o) continue;  // the part was destroyed
    // The UI cases below use u without a null check because bind gave each of those channels an
    // entry.
    const UiTarget* u = t.ui == kNoUi ? nullptr : &ui_[t.ui];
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
        if (auto* r = u->rect.get()) set_if_changed(r->size, glm::vec2(v));
        break;
      case AnimProperty::UiPosition:
        if (auto* r = u->rect.get()) set_if_changed(r->anchored_position, glm::vec2(v));
        break;
      case AnimProperty::UiScale:
        // A base size of 100 x 40 with v.x = 1.5 gives 150 x 60.
        if (auto* r = u->rect.get()) set_if_changed(r->size, u->base_size * v.x);
        break;
      case AnimProperty::Color:
        if (auto* c = u->image.get()) c->color = v;
        if (auto* c = u->raw.get()) c->color = v;
        if (auto* c = u->text.get()) c->color = v;
        break;
      case AnimProperty::GroupAlpha:
        if (auto* g = u->group.get()) g->alpha = v.x;
        break;
      // Interpolation can produce values between 0 and 1, so there is a cut-off: 0.4 hides the
      // object, 0.5 does not.
      case AnimProperty::Active:
        // Hides only: a hidden object is not animated, so showing it again is the game's call.
        if (v.x < 0.5f && o->active_self()) o->set_active(false);
        break;
      case AnimProperty::ColorAlpha:
        // A starting alpha of 0.8 with v.x = 0.5 gives 0.4.
        if (auto* c = u->image.get()) c->color.a = u->base_alpha.x * v.x;
        if (auto* c = u->raw.get()) c->color.a = u->base_alpha.y * v.x;
        if (auto* c = u->text.get()) c->color.a = u->base_alpha.z * v.x;
        break;
    }
  }
}

// Meant for a value already sampled from the keys. Angles are interpolated as degrees first, so
// keys at 0 and 360 give 180 halfway, a turn that would be lost between two quaternions of the
// same orientation.
glm::vec4 AnimatorBinding::pose_value(AnimProperty p, glm::vec4 sample) {
  if (p == AnimProperty::Rotation) return from_quat(quat_from_euler_deg(glm::vec3(sample)));
  return sample;
}

// w = 0 gives a and w = 1 gives b. Both must already be pose values, because slerp would read
// Euler degrees as quaternion components.
glm::vec4 AnimatorBinding::blend(AnimProperty p, glm::vec4 a, glm::vec4 b, float w) {
  if (p == AnimProperty::Rotation) return from_quat(glm::slerp(to_quat(a), to_quat(b), w));
  return glm::mix(a, b, w);
}

}  // namespace ef
