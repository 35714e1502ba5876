#pragma once
// A shotgun shell: re-arms all of its pellets each time it is fired (enabled).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_registry.h"

namespace ef {

class shotgun_ammo : public Component {
 public:
  std::vector<Ref<GameObject>> pellets;

  void on_enable() override;

  static void bind(TypeBuilder<shotgun_ammo>& b);
};

}  // namespace ef
