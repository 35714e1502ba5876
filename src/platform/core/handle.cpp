#include "platform/core/handle.h"

namespace ef {

Handle HandleTable::add(void* target) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].target = target;
  return {index, slots_[index].generation};
}

void HandleTable::remove(Handle h) {
  if (h.index >= slots_.size() || slots_[h.index].generation != h.generation) return;
  Slot& s = slots_[h.index];
  s.target = nullptr;
  // Skip 0 on wrap-around so no handle ever matches a stale slot by accident.
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(h.index);
}

}  // namespace ef
