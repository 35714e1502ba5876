#pragma once
// Object paths, read the same way by the engine, the scene loader and the console:
//   "Root/Child/Grandchild"   a root by name, then children by name
//   "#Player/Camera"          the object tagged "Player", then on
//   "[2]"                     a child by index
//   ".." and "."              the parent, this object
// With a base object (inside a template) every step starts from the base; a leading "." names it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ef {

class GameObject;

struct PathScope {
  GameObject* base = nullptr;
  // Where a first name is looked up, in order (a staged scene's roots, then the live ones).
  std::vector<const std::vector<GameObject*>*> roots;
  std::function<GameObject*(const std::string& tag)> find_tag;
};

// The object at `path`, or nullptr with a reason in `error` (when given).
GameObject* resolve_object_path(const PathScope& scope, std::string_view path, std::string* error = nullptr);

// "Root/Child" of a live or staged object, for messages.
std::string path_of(const GameObject* obj);

}  // namespace ef
