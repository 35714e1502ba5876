#pragma once
// A one-shot volume: the player walking in wakes its enemies and breaks its doors open.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class kapi_kontrol;
class rakip_kodu;

class dusman_trigger : public Component {
 public:
  std::vector<Ref<rakip_kodu>> tetiklenecek_dusmanlar;
  std::vector<Ref<kapi_kontrol>> kapilar;

  static void bind(TypeBuilder<dusman_trigger>& b);

  void on_trigger_enter(const TriggerInfo& info) override;
};

}  // namespace ef
