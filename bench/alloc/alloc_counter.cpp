#include "alloc_counter.h"

#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

// operator new is replaced for the whole process, so its counters have to be process-wide.
namespace {
std::atomic<bool> counting{false};
std::atomic<std::uint64_t> count{0};
std::atomic<int> traces_left{0};
thread_local bool in_trace = false;

// Kept out of line so the trace can skip exactly this frame: inlined into operator new, skipping
// a fixed count hid the caller that allocated.
[[gnu::noinline]] void note_allocation() {
  if (!counting.load(std::memory_order_relaxed)) return;
  count.fetch_add(1, std::memory_order_relaxed);
  if (in_trace || traces_left.load(std::memory_order_relaxed) <= 0) return;
  if (traces_left.fetch_sub(1) <= 0) return;
  in_trace = true;
  void* frames[24];
  int n = backtrace(frames, 24);
  static const char header[] = "--- allocation at\n";
  (void)!write(2, header, sizeof header - 1);
  backtrace_symbols_fd(frames + 1, n - 1, 2);
  in_trace = false;
}

void* allocate(std::size_t size, std::size_t align = 0) {
  note_allocation();
  if (size == 0) size = 1;
  void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                               : std::malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

namespace alloc_counter {
void start(int traces_to_print) {
  static bool told = false;
  if (traces_to_print > 0 && !told) {
    // The program's load address, so addr2line can read the traces' addresses.
    told = true;
    dl_iterate_phdr([](dl_phdr_info* info, size_t, void*) {
      std::fprintf(stderr, "--- program base 0x%lx\n", static_cast<unsigned long>(info->dlpi_addr));
      return 1;
    }, nullptr);
  }
  // backtrace() loads its unwinder on first use; do that outside the counted window.
  void* warm[2];
  backtrace(warm, 2);
  traces_left = traces_to_print;
  count = 0;
  counting = true;
}
std::uint64_t stop() {
  counting = false;
  return count.load();
}
}  // namespace alloc_counter

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return allocate(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  note_allocation();
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  note_allocation();
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
