#pragma once
// One hotbar slot: which item kind it holds and how many. An emptied slot keeps its old kind.
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class envanter_slot : public Component {
 public:
  int32_t slot_no = 0;
  int32_t item_id = 0;
  int32_t bomba_id = 0;
  int32_t item_sayisi = 0;
  bool slot_dolu = false;
  std::string item_tipi;

  static void bind(TypeBuilder<envanter_slot>& b);
};

}  // namespace ef
