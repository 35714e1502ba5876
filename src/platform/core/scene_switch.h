#pragma once
// Loads a scene by build index from a control; used by front-end screens.
#include "platform/core/component.h"

namespace ef {

class SceneSwitch : public Component {
 public:
  static void bind(TypeBuilder<SceneSwitch>& b);

  void load_index(int32_t build_index);
};

}  // namespace ef
