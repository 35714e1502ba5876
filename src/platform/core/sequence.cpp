/*
 * Runs coroutines and delayed calls on scaled game time and recycles coroutine frames by size
 * class. A started sequence runs to its first wait, and step() then counts its remaining time down
 * and resumes it. Finished or stopped entries are only marked cancelled; sweep() destroys and
 * erases them once stepping_ is back to 0, so indices stay valid while sequence code runs.
 * Destroying a coroutine hands its frame back to the cache or heap it came from.
 */
#include "platform/core/sequence.h"

#include <algorithm>
#include <iterator>

namespace ef {

namespace {
// Float sums such as 0.25 - 5 * 0.05 are not exactly 0.
constexpr float kEpsilon = 1e-5f;
}

FrameCache::~FrameCache() {
  while (slabs_) {
    Slab* next = slabs_->next;
    ::operator delete(slabs_);
    slabs_ = next;
  }
}

void* FrameCache::allocate(FrameCache* cache, std::size_t size) {
  // Rounds up to 64-byte classes: 100 bytes gives k = 2, a 128-byte frame. Above 1984 bytes k
  // reaches 32, past the last list, so the heap serves it.
  const std::size_t k = (size + kStep - 1) / kStep;
  if (!cache || k >= kClasses) {
    char* block = static_cast<char*>(::operator new(kHeader + size));
    *reinterpret_cast<FrameCache**>(block) = nullptr;  // freed on release, not kept
    return block + kHeader;
  }
  if (!cache->free_[k]) {
    // Sized to its class, so any frame of the class can take a block later.
    const std::size_t block_size = kHeader + k * kStep;
    // The first slab of a class holds 64 frames, the next 128, then 256.
    const std::size_t n = cache->slab_frames_[k] = std::max(kFirstSlab, cache->slab_frames_[k] * 2);
    char* slab = static_cast<char*>(::operator new(kHeader + n * block_size));
    reinterpret_cast<Slab*>(slab)->next = cache->slabs_;
    cache->slabs_ = reinterpret_cast<Slab*>(slab);
    for (std::size_t i = n; i-- > 0;) {
      // The list node sits where the frame will start, past the header, so release() can link a
      // frame by its own address.
      Free* f = reinterpret_cast<Free*>(slab + kHeader + i * block_size + kHeader);
      f->next = cache->free_[k];
      cache->free_[k] = f;
    }
  }
  Free* f = cache->free_[k];
  cache->free_[k] = f->next;
  char* block = reinterpret_cast<char*>(f) - kHeader;
  *reinterpret_cast<FrameCache**>(block) = cache;
  return block + kHeader;
}

void FrameCache::release(void* frame, std::size_t size) noexcept {
  char* block = static_cast<char*>(frame) - kHeader;
  FrameCache* cache = *reinterpret_cast<FrameCache**>(block);
  // Must match the class computed in allocate(), so size has to be the one asked for there.
  const std::size_t k = (size + kStep - 1) / kStep;
  if (!cache) {
    ::operator delete(block);
    return;
  }
  Free* f = static_cast<Free*>(frame);
  f->next = cache->free_[k];
  cache->free_[k] = f;
}

size_t FrameCache::kept() const {
  size_t n = 0;
  for (const Free* head : free_)
    for (const Free* f = head; f; f = f->next) ++n;
  return n;
}

Scheduler::~Scheduler() {
  for (auto& r : sequences_) r.h.destroy();
}

void Scheduler::resume(Sequence::handle_type h, uint64_t frame) {
  h.promise().waiting = false;
  h.resume();
  // A finished coroutine stays suspended at its end, so done() can be asked before sweep()
  // destroys it.
  if (!h.done()) h.promise().waited_on_frame = frame;
}

void Scheduler::start(Handle owner, Sequence seq, uint64_t frame) {
  auto h = seq.release();
  if (!h) return;
  // The first part runs at once, up to its first wait.
  sequences_.push_back({owner, h});
  // Kept as an index because the body may start more sequences and make the vector reallocate.
  size_t index = sequences_.size() - 1;
  ++stepping_;
  resume(h, frame);
  --stepping_;
  if (h.done() && !sequences_[index].cancelled) {
    sequences_[index].cancelled = true;
  }
  if (stepping_ == 0) sweep();
}

void Scheduler::invoke_after(Handle owner, float seconds, std::function<void()> fn, uint64_t frame) {
  calls_.push_back({owner, seconds, frame, std::move(fn)});
}

void Scheduler::stop_owner(Handle owner) {
  for (auto& r : sequences_)
    if (r.owner == owner) r.cancelled = true;
  for (auto& c : calls_)
    if (c.owner == owner) c.cancelled = true;
  if (stepping_ == 0) sweep();
}

size_t Scheduler::running_for(Handle owner) const {
  size_t n = 0;
  for (auto& r : sequences_) n += (r.owner == owner && !r.cancelled);
  for (auto& c : calls_) n += (c.owner == owner && !c.cancelled);
  return n;
}

void Scheduler::step(float scaled_dt, uint64_t frame) {
  ++stepping_;
  // Entries added while stepping wait for the next frame.
  const size_t seq_count = sequences_.size();
  for (size_t i = 0; i < seq_count; ++i) {
    if (sequences_[i].cancelled) continue;
    auto h = sequences_[i].h;
    auto& p = h.promise();
    if (p.waited_on_frame == frame) continue;
    // Each wait sets remaining afresh, so overshoot is dropped: wait(0.1f) at 0.04 steps leaves
    // 0.06, 0.02, -0.02 and resumes on the third.
    p.remaining -= scaled_dt;
    if (p.remaining > kEpsilon) continue;
    resume(h, frame);
    if (h.done()) sequences_[i].cancelled = true;
  }
  const size_t call_count = calls_.size();
  for (size_t i = 0; i < call_count; ++i) {
    if (calls_[i].cancelled || calls_[i].frame == frame) continue;
    calls_[i].remaining -= scaled_dt;
    if (calls_[i].remaining > kEpsilon) continue;
    // Marked and moved out before the call, since fn may add calls and move the vector's storage
    // under it.
    calls_[i].cancelled = true;
    auto fn = std::move(calls_[i].fn);
    fn();
  }
  --stepping_;
  if (stepping_ == 0) sweep();
}

namespace {
template <class T>
void shrink_to(std::vector<T>& v, size_t room) {
  if (v.capacity() <= std::max(room, v.size())) return;
  std::vector<T> kept;
  kept.reserve(std::max(room, v.size()));
  std::move(v.begin(), v.end(), std::back_inserter(kept));
  v.swap(kept);
}
}  // namespace

void Scheduler::trim() {
  if (stepping_ > 0) return;
  sweep();
  shrink_to(sequences_, kRoom);
  shrink_to(calls_, kRoom);
}

void Scheduler::sweep() {
  // The handle does not own its frame, so erasing the entry alone would leak it.
  for (auto& r : sequences_)
    if (r.cancelled && r.h) { r.h.destroy(); r.h = {}; }
  std::erase_if(sequences_, [](const Running& r) { return r.cancelled; });
  std::erase_if(calls_, [](const Delayed& c) { return c.cancelled; });
}

}  // namespace ef
