/*
 * Fills one pool per template with hidden copies and hands them out in rotation. The pools are
 * built once, by start or by an earlier request through al, and filled_ keeps the second of the
 * two from building them again. Filling also switches the yok_et components in a copy to pooled
 * mode, so that their wait ends in hiding rather than destruction. When al has no copy to give it
 * returns nullptr.
 */
#include "explosives/efekt_havuzu.h"

#include "explosives/yok_et.h"
#include "platform/core/engine.h"

namespace ef {

namespace {
void collect_despawns(GameObject& obj, std::vector<yok_et*>& out) {
  for (auto& c : obj.components())
    if (auto* d = dynamic_cast<yok_et*>(c.get())) out.push_back(d);
  for (size_t i = 0; i < obj.child_count(); ++i) collect_despawns(*obj.child(i), out);
}
}  // namespace

void efekt_havuzu::start() {
  if (filled_) return;
  filled_ = true;
  pools_.resize(efektler.size());
  // With three templates and adetler {4, 2}, the pools get 4, 2 and 8 copies.
  for (size_t i = 0; i < efektler.size(); ++i)
    fill(pools_[i], efektler[i], i < adetler.size() ? adetler[i] : kDefaultCopies);
}

void efekt_havuzu::fill(Pool& pool, const TemplateRef& effect, int32_t count) {
  pool.name = effect.name;
  if (effect.empty()) return;
  std::vector<yok_et*> despawns;
  for (int32_t i = 0; i < count; ++i) {
    GameObject* copy = engine().instantiate(effect, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    if (!copy) return;  // logged by the engine; the template spawns as before
    despawns.clear();
    collect_despawns(*copy, despawns);
    std::vector<Ref<GameObject>> hiding;
    for (yok_et* d : despawns) {
      d->havuzda = true;
      // A despawn on the copy itself hides the whole copy, which al shows again anyway; only those
      // on objects below it need recording.
      if (&d->object() != copy) hiding.emplace_back(&d->object());
    }
    // Hiding it stops the despawn waits its creation began.
    copy->set_active(false);
    // Both lists grow together, so index i means the same copy in each.
    pool.copies.emplace_back(copy);
    pool.self_hiding.push_back(std::move(hiding));
  }
}

GameObject* efekt_havuzu::al(const TemplateRef& effect, glm::vec3 position, glm::quat rotation) {
  if (!filled_) start();  // an effect on the level's first frame, before start ran
  for (Pool& pool : pools_) {
    if (pool.name != effect.name || pool.copies.empty()) continue;
    const size_t n = pool.copies.size();
    for (size_t tries = 0; tries < n; ++tries) {
      const size_t i = pool.next;
      pool.next = (pool.next + 1) % n;
      GameObject* copy = pool.copies[i].get();
      if (!copy) continue;  // destroyed by something else: skip it
      // A copy still showing is hidden first, so that showing it below counts as a new enable and
      // restarts its despawn wait.
      copy->set_active(false);
      for (auto& part : pool.self_hiding[i])
        if (GameObject* p = part.get()) p->set_active(true);
      copy->set_position(position);
      copy->set_rotation(rotation);
      copy->set_active(true);
      return copy;
    }
    // Reached only when every copy in this pool has been destroyed.
    return nullptr;
  }
  return nullptr;
}

size_t efekt_havuzu::copies_of(const std::string& effect) const {
  for (const Pool& pool : pools_)
    if (pool.name == effect) return pool.copies.size();
  return 0;
}

void efekt_havuzu::bind(TypeBuilder<efekt_havuzu>& b) {
  b.tuned("efektler", &efekt_havuzu::efektler).tuned("adetler", &efekt_havuzu::adetler);
}

}  // namespace ef
