#pragma once
// Description of a pickable item lying in the level (its object is tagged "env_nesne").
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

// Item types that decide how a held item is used.
namespace item_types {
inline constexpr const char* melee = "yakin_dovus";
inline constexpr const char* flare = "flare";
inline constexpr const char* explosive = "patlayici";
}  // namespace item_types

class item_kodu : public Component {
 public:
  int32_t item_id = 0;
  int32_t bomba_id = 0;
  int32_t paket_miktari = 1;
  std::string item_tipi;

  static void bind(TypeBuilder<item_kodu>& b);
};

}  // namespace ef
