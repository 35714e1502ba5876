#pragma once
// Shows the arcade records ("max_kill", "max_wave") on a label, kept current while a play beats them.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace ef {

template <class C>
class TypeBuilder;

class rekor_yazisi : public Component {
 public:
  Ref<Text> yazi;

  static void bind(TypeBuilder<rekor_yazisi>& b);

  void start() override { update(); }
  void update() override;

 private:
  // The label is rebuilt only when a record moves, not every frame.
  int shown_wave_ = -1, shown_kills_ = -1;
};

}  // namespace ef
