/*
 * Keeps a reference to the focused object and mirrors it in that button's focused flag. refresh
 * and move pick the candidate with the lowest score from the current layout, and both change the
 * focus through set, so the flag and the reference stay in step.
 */
#include "platform/app/ui_focus.h"

#include <limits>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_layout.h"

namespace ef {

namespace {

struct Candidate {
  GameObject* object;
  glm::vec2 centre;
};

std::vector<Candidate> candidates(Engine& engine, glm::vec2 screen) {
  std::vector<Candidate> out;
  for (const UiNode& n : UiLayout::collect(engine, screen)) {
    auto* b = n.object->get_component<Button>();
    // Buttons without area are skipped too, as they have no visible place to focus.
    if (!b || !b->enabled() || !b->interactable || n.rect.z <= 0 || n.rect.w <= 0) continue;
    out.push_back({n.object, {n.rect.x + n.rect.z / 2, n.rect.y + n.rect.w / 2}});
  }
  return out;
}

}  // namespace

void UiFocus::set(GameObject* o) {
  // The old flag is cleared before the new one is set, so setting the same object again leaves it
  // focused.
  if (GameObject* old = focus_.get())
    if (auto* b = old->get_component<Button>()) b->set_focused(false);
  focus_ = o ? Ref<GameObject>(o) : Ref<GameObject>();
  if (o)
    if (auto* b = o->get_component<Button>()) b->set_focused(true);
}

void UiFocus::refresh(Engine& engine, glm::vec2 screen, bool show) {
  if (!show) {
    set(nullptr);
    return;
  }
  auto all = candidates(engine, screen);
  for (const Candidate& c : all)
    if (c.object == focus_.get()) return;
  GameObject* best = nullptr;
  float best_score = std::numeric_limits<float>::max();
  for (const Candidate& c : all) {
    // With y up, (100, 600) scores -2300 and beats (500, 500) at -1500.
    const float score = -c.centre.y * 4.0f + c.centre.x;  // reading order: top first, then left
    if (score < best_score) {
      best_score = score;
      best = c.object;
    }
  }
  set(best);
}

void UiFocus::move(Engine& engine, glm::vec2 screen, glm::vec2 direction) {
  auto all = candidates(engine, screen);
  // Without a focused candidate the search starts at the screen's centre.
  glm::vec2 from{screen / 2.0f};
  for (const Candidate& c : all)
    if (c.object == focus_.get()) from = c.centre;
  GameObject* best = nullptr;
  float best_score = std::numeric_limits<float>::max();
  for (const Candidate& c : all) {
    if (c.object == focus_.get()) continue;
    const glm::vec2 d = c.centre - from;
    // `direction` must have unit length for this to be a distance in pixels. Moving right, a
    // button 100 ahead scores 100 and beats one 60 ahead and 40 aside, at 140.
    const float along = glm::dot(d, direction);
    if (along <= 1.0f) continue;
    const float across = glm::length(d - along * direction);
    const float score = along + 2.0f * across;  // straight ahead beats diagonal
    if (score < best_score) {
      best_score = score;
      best = c.object;
    }
  }
  // With nothing that way the focus stays.
  if (best) set(best);
}

bool UiFocus::confirm() {
  GameObject* o = focus_.get();
  auto* b = o ? o->get_component<Button>() : nullptr;
  return b && b->press();
}

}  // namespace ef
