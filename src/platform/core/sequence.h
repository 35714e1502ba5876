#pragma once
// Timed sequences: C++20 coroutines stepped by the engine in scaled game time.
//   Sequence bitir() { co_await wait(1.0f); ... }
#include <concepts>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "platform/core/handle.h"

namespace ef {

// Frames of finished sequences, kept by size for the next ones, so a component that starts the
// same sequence again and again (a gun's shot cycle) allocates nothing after the first time.
// Owned by the scheduler; frames made without one (free functions) use the heap directly.
class FrameCache {
 public:
  FrameCache() = default;
  FrameCache(const FrameCache&) = delete;
  FrameCache& operator=(const FrameCache&) = delete;
  ~FrameCache();
  static void* allocate(FrameCache* cache, std::size_t size);
  static void release(void* frame, std::size_t size) noexcept;
  size_t kept() const;

 private:
  static constexpr std::size_t kHeader = 16;  // the owning cache, kept in front of the frame
  static constexpr std::size_t kStep = 64;
  static constexpr std::size_t kClasses = 32;  // frames up to 2 KB are kept
  struct Free {
    Free* next;
  };
  // Frames of a class are carved from slabs that double each time the class runs dry. The first
  // slab has room for a level's whole crowd striking at once, so a fight past its first blow
  // allocates nothing; only an arcade crowd beyond that grows it, a few times, not once a frame.
  struct Slab {
    Slab* next;
  };
  static constexpr std::size_t kFirstSlab = 64;
  Free* free_[kClasses] = {};
  std::size_t slab_frames_[kClasses] = {};
  Slab* slabs_ = nullptr;
};

class Sequence {
 public:
  struct promise_type {
    // A member coroutine of an object that names its frame cache (every component) reuses frames.
    template <class Self, class... Args>
      requires requires(Self& s) { { s.sequence_frames() } -> std::same_as<FrameCache*>; }
    static void* operator new(std::size_t size, Self& self, Args&...) {
      return FrameCache::allocate(self.sequence_frames(), size);
    }
    static void* operator new(std::size_t size) { return FrameCache::allocate(nullptr, size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FrameCache::release(frame, size); }

    float remaining = 0.0f;
    uint64_t waited_on_frame = 0;
    bool waiting = false;
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using handle_type = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(handle_type h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) { reset(); h_ = o.h_; o.h_ = {}; }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  handle_type release() { auto h = h_; h_ = {}; return h; }

 private:
  void reset() { if (h_) { h_.destroy(); h_ = {}; } }
  handle_type h_;
};

// Awaitable: suspend for `seconds` of scaled game time.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const noexcept {
    h.promise().remaining = seconds;
    h.promise().waiting = true;
  }
  void await_resume() const noexcept {}
};
inline WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }

// Steps every running sequence and delayed call; owned by the engine.
class Scheduler {
 public:
  // Room for a level's worth of sequences and delayed calls, so a busy frame does not grow them.
  Scheduler() {
    sequences_.reserve(kRoom);
    calls_.reserve(kRoom);
  }
  ~Scheduler();
  void start(Handle owner, Sequence seq, uint64_t frame);
  void invoke_after(Handle owner, float seconds, std::function<void()> fn, uint64_t frame);
  void stop_owner(Handle owner);
  // Advances by scaled time; a wait begun this frame starts counting next frame.
  void step(float scaled_dt, uint64_t frame);
  size_t running() const { return sequences_.size() + calls_.size(); }
  FrameCache& frames() { return frames_; }
  size_t running_for(Handle owner) const;
  // Back to the level's room once a crowd's sequences and calls are over. Not while stepping.
  void trim();

 private:
  struct Running {
    Handle owner;
    Sequence::handle_type h;
    bool cancelled = false;
  };
  struct Delayed {
    Handle owner;
    float remaining;
    uint64_t frame;
    std::function<void()> fn;
    bool cancelled = false;
  };
  static constexpr size_t kRoom = 64;
  void resume(Sequence::handle_type h, uint64_t frame);
  void sweep();
  FrameCache frames_;  // first: outlives the frames destroyed below
  std::vector<Running> sequences_;
  std::vector<Delayed> calls_;
  int stepping_ = 0;
};

}  // namespace ef
