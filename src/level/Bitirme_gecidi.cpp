/*
 * Passes the player's entry on to portal, judging by the tag of the entering collider's own
 * object; without a kontrol nothing happens.
 */
#include "level/Bitirme_gecidi.h"

#include "level/oyun_ici_kontrol.h"
#include "platform/scene_physics/collider.h"

namespace ef {

void Bitirme_gecidi::bind(TypeBuilder<Bitirme_gecidi>& b) { b.wired("kontrol", &Bitirme_gecidi::kontrol); }

void Bitirme_gecidi::on_trigger_enter(const TriggerInfo& info) {
  if (info.other && info.other->object().tag() == "Player" && kontrol) kontrol->portal();
}

}  // namespace ef
