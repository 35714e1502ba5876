#include "platform/core/handle.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ef {

std::string type_label(const std::type_info& t) {
  int status = 0;
  char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : t.name();
  std::free(name);
  if (out.rfind("ef::", 0) == 0) out.erase(0, 4);
  return out;
}

void empty_ref_used(const std::type_info& target) {
  std::fprintf(stderr, "fatal: a Ref<%s> was used while empty or after its target was destroyed\n",
               type_label(target).c_str());
  std::fflush(stderr);
  std::abort();
}

Handle HandleTable::add(void* target) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({nullptr, fresh_generation_});
    // Every slot can be free at once: room for that now means remove() never allocates.
    if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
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

void HandleTable::trim() {
  while (!slots_.empty() && !slots_.back().target) {
    fresh_generation_ = std::max(fresh_generation_, slots_.back().generation);
    slots_.pop_back();
  }
  slots_.shrink_to_fit();
  // The free list again, lowest index taken first, so live slots stay packed at the front and
  // the next trim finds the end free.
  std::vector<uint32_t> free;
  free.reserve(slots_.capacity());
  for (uint32_t i = static_cast<uint32_t>(slots_.size()); i-- > 0;)
    if (!slots_[i].target) free.push_back(i);
  free_.swap(free);
}

}  // namespace ef
