/*
 * Resolves a slash-separated path in two phases: a start object is picked by tag, by base or from
 * the root lists, then step moves on from it one part at a time. A failure gives null and puts the
 * reason in the caller's string, if there is one. path_of goes the other way and builds the text
 * from an object's parents.
 */
#include "platform/core/object_path.h"

#include "platform/core/game_object.h"
#include "platform/core/number_text.h"

namespace ef {

namespace {

bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// One step from `cur`; false with a reason when there is nothing there.
bool step(GameObject*& cur, std::string_view part, std::string* error) {
  // An empty part stays where it is, so "A//B" and "A/B/" both resolve like "A/B".
  if (part == "." || part.empty()) return true;
  // Appended, not "'" + path_of(cur): prepending to a temporary trips a false -Wrestrict in GCC 12.
  const auto quoted_cur = [&] {
    std::string s = "'";
    s += path_of(cur);
    return s += "'";
  };
  if (part == "..") {
    if (!cur->parent()) return fail(error, quoted_cur() + " has no parent");
    cur = cur->parent();
    return true;
  }
  if (part.size() > 2 && part.front() == '[' && part.back() == ']') {
    int64_t n = -1;
    std::string why;
    GameObject* next = parse_int_in(part.substr(1, part.size() - 2), 0, INT32_MAX, n, why) ? cur->child(static_cast<size_t>(n)) : nullptr;
    if (!next) return fail(error, quoted_cur() + " has no child " + std::string(part));
    cur = next;
    return true;
  }
  GameObject* next = cur->find_child(std::string(part));
  if (!next) return fail(error, quoted_cur() + " has no child '" + std::string(part) + "'");
  cur = next;
  return true;
}

}  // namespace

std::string path_of(const GameObject* obj) {
  if (!obj) return "null";
  std::string p = obj->name();
  for (const GameObject* q = obj->parent(); q; q = q->parent()) p = q->name() + "/" + p;
  return p;
}

GameObject* resolve_object_path(const PathScope& scope, std::string_view path, std::string* error) {
  if (path.empty()) return fail(error, "empty object path"), nullptr;
  size_t start = 0;
  auto next_part = [&]() {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Without another slash, start lands one past the end, which stops the loop below. A trailing
    // slash leaves it equal to the size, giving one last empty part.
    start = slash == std::string_view::npos ? path.size() + 1 : slash + 1;
    return part;
  };
  GameObject* cur = nullptr;
  if (path[0] == '#') {
    std::string tag(next_part().substr(1));
    cur = scope.find_tag ? scope.find_tag(tag) : nullptr;
    if (!cur) return fail(error, "no shown object tagged '" + tag + "'"), nullptr;
  } else if (scope.base) {
    // No part is consumed here, so the loop reads the first name as a child of the base, not as
    // the base's own name.
    cur = scope.base;
  } else {
    std::string_view first = next_part();
    for (const auto* list : scope.roots) {
      for (GameObject* r : *list)
        if (r->name() == first && !r->destroy_pending()) {
          cur = r;
          break;
        }
      if (cur) break;
    }
    if (!cur) return fail(error, "no root object named '" + std::string(first) + "'"), nullptr;
  }
  while (start <= path.size())
    if (!step(cur, next_part(), error)) return nullptr;
  return cur;
}

}  // namespace ef
