#pragma once
// Marks static geometry that can go away during play (a door that breaks): the colliders on its
// object go into the navigation mesh as one obstacle, and when it is hidden, disabled or
// destroyed only the mesh tiles it reaches are built again at the next frame, so agents can pass
// where it stood. It is found when the mesh is built.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class NavigationSystem;

class NavMeshObstacle : public Component {
 public:
  static void bind(TypeBuilder<NavMeshObstacle>&) {}

  void on_enable() override { changed(true); }
  void on_disable() override { changed(false); }

 private:
  friend class NavigationSystem;
  void changed(bool present);
  NavigationSystem* system_ = nullptr;
  uint32_t owner_ = 0;  // its id in the mesh; 0: not in the mesh built last
};

}  // namespace ef
