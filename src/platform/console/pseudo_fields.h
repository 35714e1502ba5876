#pragma once
// Fields the console reads and sets that are not registered component fields: the object's own
// (GameObject.active, .layer, ...), its transform (Transform.position, ...) and every
// component's enabled flag (Comp.enabled). One table, for reading and writing alike.
#include <string>

#include "platform/core/value.h"

namespace ef {

class Component;
class GameObject;

enum class PseudoResult { NotPseudo, Done, Failed };

PseudoResult read_pseudo_field(GameObject& obj, const std::string& comp, const std::string& field, Value& out,
                               std::string& error);
PseudoResult write_pseudo_field(GameObject& obj, const std::string& comp, const std::string& field, const Value& v,
                                std::string& error);
// Comp.enabled on a component found by the caller.
PseudoResult read_enabled(const Component& c, const std::string& field, Value& out);
PseudoResult write_enabled(Component& c, const std::string& field, const Value& v, std::string& error);

}  // namespace ef
