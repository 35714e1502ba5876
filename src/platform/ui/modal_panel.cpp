/*
 * Registers the panel's dimming strength as a tuned field.
 */
#include "platform/ui/modal_panel.h"

namespace ef {

void ModalPanel::bind(TypeBuilder<ModalPanel>& b) { b.tuned("dim", &ModalPanel::dim); }

}  // namespace ef
