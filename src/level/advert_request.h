#pragma once
// Reaches the advert controller through the object tagged "reklam_objesi". Without one the
// request does nothing.
#include <string>

namespace ef {
class Engine;
// Calls operation `op` of the "reklam_kontrol" component on the tagged object, if present.
bool request_advert(Engine& engine, const std::string& op);
}  // namespace ef
