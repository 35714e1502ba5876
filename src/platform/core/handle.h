#pragma once
// Generational handles: a Ref reads as empty once its target is gone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace ef {

// A broken contract: using a Ref whose target is absent. Says which type, then aborts.
[[noreturn]] void empty_ref_used(const std::type_info& target);
// A readable class name for messages ("Image", not a mangled one).
std::string type_label(const std::type_info& t);

struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live slot
  bool operator==(const Handle&) const = default;
};

class HandleTable {
 public:
  Handle add(void* target);
  void remove(Handle h);
  void* get(Handle h) const {
    if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.target : nullptr;
  }
  // A hint ahead of a get(): fetches the slot's line.
  void prefetch(Handle h) const {
    if (h.index < slots_.size()) __builtin_prefetch(&slots_[h.index]);
  }
  size_t live_count() const { return slots_.size() - free_.size(); }
  // Hands back the room of free slots at the end (the objects of a crowd that is gone). Slots
  // made there later start past every generation dropped, so a stale handle never matches one.
  void trim();
  size_t slot_count() const { return slots_.size(); }

 private:
  struct Slot {
    void* target = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  uint32_t fresh_generation_ = 1;  // of slots made at the end
};

class GameObject;
class Component;

// What a Ref needs from its target: the table it lives in and its handle.
struct HandleOwner {
  const HandleTable* handle_table = nullptr;
  Handle handle;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit on purpose, refs are set from pointers
    if (target) {
      table_ = target->HandleOwner::handle_table;
      handle_ = target->HandleOwner::handle;
    }
  }
  T* get() const {
    if (!table_) return nullptr;
    void* p = table_->get(handle_);
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return static_cast<GameObject*>(p);
    } else {
      return static_cast<T*>(static_cast<Component*>(p));
    }
  }
  // Reaching through an empty or dead Ref is a programming error: stop with a message.
  T* operator->() const { return checked(); }
  T& operator*() const { return *checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  Handle handle() const { return handle_; }
  void prefetch() const {
    if (table_) table_->prefetch(handle_);
  }

 private:
  T* checked() const {
    T* p = get();
    if (!p) empty_ref_used(typeid(T));
    return p;
  }
  const HandleTable* table_ = nullptr;
  Handle handle_;
};

}  // namespace ef
