#pragma once
// A breakable door. Child 0 is the intact panel (tag "kapi", a box collider); child 1 the broken
// door, hidden until it breaks, whose children are the loose pieces with rigid bodies.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class rakip_kodu;

class kapi_kontrol : public Component {
 public:
  std::vector<Ref<rakip_kodu>> tetiklenecek_dusmanlar;

  static void bind(TypeBuilder<kapi_kontrol>& b);

  void yok_et();
};

}  // namespace ef
