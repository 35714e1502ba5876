#pragma once
// Marks static geometry that can go away during play (a door that breaks): when it is hidden,
// disabled or destroyed, the navigation mesh is built again at the next frame so agents can pass
// where it stood. It is found when the mesh is built.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace ef {

class NavigationSystem;

class NavMeshObstacle : public Component {
 public:
  static void bind(TypeBuilder<NavMeshObstacle>&) {}

  void on_enable() override { changed(); }
  void on_disable() override { changed(); }

 private:
  friend class NavigationSystem;
  void changed();
  NavigationSystem* system_ = nullptr;
};

}  // namespace ef
