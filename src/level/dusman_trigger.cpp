/*
 * Reacts to the player's entry by waking enemies, opening doors and then destroying its own
 * object. Empty references in either list are skipped.
 */
#include "level/dusman_trigger.h"

#include "enemies/rakip_kodu.h"
#include "level/kapi_kontrol.h"
#include "platform/core/engine.h"
#include "platform/scene_physics/box_collider.h"

namespace ef {

void dusman_trigger::bind(TypeBuilder<dusman_trigger>& b) {
  b.wired("tetiklenecek_dusmanlar", &dusman_trigger::tetiklenecek_dusmanlar, Need::Optional)
      .wired("kapilar", &dusman_trigger::kapilar, Need::Optional);
}

void dusman_trigger::on_trigger_enter(const TriggerInfo& info) {
  if (!info.other || info.other->object().tag() != "Player") return;
  for (auto& e : tetiklenecek_dusmanlar)
    if (e) e->tetikle();
  // Opened by the trigger, the pieces are not pushed.
  for (auto& d : kapilar) {
    if (!d) continue;
    if (GameObject* panel = d->object().child(0))
      if (auto* box = panel->get_component<BoxCollider>()) box->set_enabled(false);
    // The door also wakes the enemies on its own list, so one that is on both lists gets tetikle
    // twice.
    d->yok_et();
  }
  engine().destroy(&object());
}

}  // namespace ef
