#include "level/advert_request.h"

#include "platform/core/engine.h"

namespace ef {

bool request_advert(Engine& engine, const std::string& op) {
  GameObject* holder = engine.find_with_tag("reklam_objesi");
  if (!holder) return false;
  Component* ctrl = holder->get_component_by_type("reklam_kontrol");
  const ComponentType* type = engine.registry().find("reklam_kontrol");
  const OperationInfo* info = type ? type->operation(op) : nullptr;
  if (!ctrl || !info) return false;
  info->call(*ctrl, Value::null());
  return true;
}

}  // namespace ef
