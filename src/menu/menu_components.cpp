/*
 * Binds menu_yonetici in the type registry under the same name.
 */
#include "menu/menu_components.h"

#include "menu/menu_yonetici.h"
#include "platform/core/type_registry.h"

namespace ef {

void register_menu_components(TypeRegistry& r) { r.bind<menu_yonetici>("menu_yonetici"); }

}  // namespace ef
