/*
 * Runs a list of bindings in order, turning each one's component and operation names into a call
 * through the type registry; a binding that cannot be carried out is passed over and the rest
 * still run.
 */
#include "platform/core/binding.h"

#include "platform/core/engine.h"

namespace ef {

void invoke_bindings(Engine& engine, const std::vector<Binding>& bindings) {
  // Copy: a handler may change the list (or destroy its owner).
  std::vector<Binding> list = bindings;
  for (auto& b : list) {
    // Looked up only when its turn comes, since an earlier handler may have destroyed this target.
    GameObject* target = b.target.get();
    if (!target) {
      engine.log().write("control binding to " + b.component + "." + b.operation + ": target is gone");
      continue;
    }
    // A Bool argument is used as it is; with another kind, a nonzero integer field shows the
    // object.
    if (b.component == "GameObject") {
      // Plain show/hide without a component of ours.
      if (b.operation == "set_active") target->set_active(b.argument.kind == Value::Kind::Bool ? b.argument.b : b.argument.i != 0);
      continue;
    }
    Component* c = target->get_component_by_type(b.component);
    const ComponentType* t = engine.registry().find(b.component);
    const OperationInfo* op = t ? t->operation(b.operation) : nullptr;
    if (!c || !op) {
      engine.log().write("control binding: '" + target->name() + "' has no " + b.component + "." + b.operation);
      continue;
    }
    if (c->missing_references()) {
      engine.log().write("control binding: " + target->name() + "'s " + b.component + " lacks required references; " +
                         b.operation + " not called");
      continue;
    }
    op->call(*c, b.argument);
  }
}

}  // namespace ef
