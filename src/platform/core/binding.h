#pragma once
// A control binding: a button or slider names an object, a component, an operation and an
// optional argument.
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/value.h"

namespace ef {

class Engine;

struct Binding {
  Ref<GameObject> target;
  std::string component;
  std::string operation;
  Value argument;  // Null for operations without one
};

// Calls every binding in order; a binding whose target is gone is skipped with a log line.
void invoke_bindings(Engine& engine, const std::vector<Binding>& bindings);

// Template of a spawnable object, named by its file under assets/templates.
struct TemplateRef {
  std::string name;
  bool empty() const { return name.empty(); }
};

}  // namespace ef
