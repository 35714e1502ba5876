#pragma once
// State that lives for the whole run of the application, beyond any scene: one object per type,
// made on first use and owned by the engine (in place of statics, so tests and runs stay apart).
#include <map>
#include <memory>
#include <typeindex>

namespace ef {

class RunState {
 public:
  template <class T>
  T& get() {
    auto it = items_.find(std::type_index(typeid(T)));
    if (it == items_.end())
      it = items_.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(std::make_shared<T>())).first;
    return *static_cast<T*>(it->second.get());
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> items_;
};

}  // namespace ef
