#pragma once
// The finish gate of a portal level: the player walking in finishes it.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class oyun_ici_kontrol;

class Bitirme_gecidi : public Component {
 public:
  Ref<oyun_ici_kontrol> kontrol;

  static void bind(TypeBuilder<Bitirme_gecidi>& b);

  void on_trigger_enter(const TriggerInfo& info) override;
};

}  // namespace ef
