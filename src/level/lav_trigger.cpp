#include "level/lav_trigger.h"

#include "enemies/rakip_kodu.h"
#include "platform/scene_physics/collider.h"
#include "player/karakter_kontrol.h"

namespace ef {

void lav_trigger::bind(TypeBuilder<lav_trigger>&) {}

// The tag is the entering object's own: a limb with another tag only loses its collider.
void lav_trigger::on_trigger_enter(const TriggerInfo& info) {
  if (!info.other) return;
  GameObject& o = info.other->object();
  if (o.tag() == "rakip") {
    if (auto* e = o.root().get_component<rakip_kodu>()) e->yan();
  } else if (o.tag() == "Player") {
    if (auto* p = o.get_component<karakter_kontrol>()) p->hasar_al(200);
  }
  if (auto* c = o.get_component<Collider>()) c->set_enabled(false);
}

}  // namespace ef
