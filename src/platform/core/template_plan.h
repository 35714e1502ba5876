#pragma once
// A template's build worked out once: what to create and set, in the order the first build did
// it, and each field's value already read and resolved. A wave spawns hundreds of copies of one
// template; a copy made from the plan reads no JSON and looks up no type, field or path.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/core/value.h"

namespace ef {

struct ComponentType;
struct FieldInfo;

struct TemplatePlan {
  enum class Step : uint8_t { Create, Parent, Name, Position, Euler, Scale, Tag, Layer, Active, AddComponent };
  // Objects and components are named by their place in creation order.
  struct Op {
    Step step = Step::Create;
    int32_t object = 0;
    int32_t arg = 0;  // the parent, a layer, a shown flag
    glm::vec3 v{0.0f};
    std::string text;  // a name or a tag
    const ComponentType* type = nullptr;
  };
  // A field to assign once every object exists, in the first build's order. A value that
  // names objects of the copy holds their places (Kind::Object, `i`, -1 for none); one that
  // names the world or failed to read keeps its JSON and is read again for every copy.
  struct Field {
    int32_t component = 0;
    const FieldInfo* field = nullptr;
    const nlohmann::json* source = nullptr;
    const std::string* file = nullptr;
    int32_t doc_root = -1;
    const std::string* object_path = nullptr;
    bool prepared = false;
    bool names_objects = false;
    Value value;
  };
  struct Made {
    int32_t component = 0;
    const ComponentType* type = nullptr;
    const std::string* file = nullptr;
    const std::string* object_path = nullptr;
  };

  // False when the first build reached outside the copy (an override of a world object):
  // such a template is built from its JSON every time.
  bool usable = true;
  uint64_t registry_generation = 0;
  int32_t root = 0;
  int32_t objects = 0;
  int32_t components = 0;
  std::vector<Op> ops;
  std::vector<Made> made;
  std::vector<Field> fields;
  std::deque<std::string> files, paths;  // named by the records above
};

}  // namespace ef
