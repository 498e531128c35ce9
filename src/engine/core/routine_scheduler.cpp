// Routine bookkeeping: a flat list in start order, resumed pass by pass. A routine that is
// running when it is stopped is marked and destroyed once it suspends.
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "engine/core/component.h"

namespace Quillmoor {
namespace {

// Starts coroutines for components, keeps them in one list and runs them on at the frame's wait
// points. Start runs a routine at once up to its first suspension; there await_suspend stamps the
// promise with the wait kind, frame and pass, and a later ResumePass reads those stamps to decide
// whether it is due. Finished routines leave empty slots, which Compact removes when no routine or
// pass is running, so indices stay valid meanwhile. Frame memory comes from one pool shared by all
// schedulers, and awaiting needs a current scheduler.
RoutineScheduler* g_current = nullptr;
// Forgives rounding in summed frame times, so a wait due at 1.0 still ends on a frame whose clock
// reads 0.9999999.
constexpr double kTimeEpsilon = 1e-6;

// Coroutine frames recycle through size classes so routines started in play do not allocate
// once the pool is warm. The first routine brings 64 frames of each of the four smallest
// classes, which most routines fit in; a class that runs dry gets as many new frames as it has in use (at least 16)
// in one block, so a level that starts hundreds of routines while it is built has spares for
// play. Blocks are never given back. Main thread only, like everything that runs routines.
class FramePool {
 public:
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kClasses = 32;

  void* Allocate(std::size_t size) {
    // Rounds up to whole granules: 65 bytes gives class 2, a 128-byte frame. Class 32 and up, from
    // 1985 bytes, bypasses the pool.
    const std::size_t cls = (size + kGranule - 1) / kGranule;
    if (cls >= kClasses) return ::operator new(size);
    if (blockCount_ == 0) {
      for (std::size_t small = 1; small <= kSmallClasses; ++small) Grow(small, kFirstFrames);
    }
    if (!free_[cls]) Grow(cls, std::max<std::size_t>(16, live_[cls]));
    Node* n = free_[cls];
    free_[cls] = n->next;
    ++live_[cls];
    return n;
  }

  void Release(void* p, std::size_t size) {
    const std::size_t cls = (size + kGranule - 1) / kGranule;
    if (cls >= kClasses) {
      ::operator delete(p);
      return;
    }
    // The link overwrites the start of the dead frame, so free frames need no extra storage.
    Node* n = static_cast<Node*>(p);
    n->next = free_[cls];
    free_[cls] = n;
    --live_[cls];
  }

 private:
  struct Node {
    Node* next;
  };

  void Grow(std::size_t cls, std::size_t count) {
    const std::size_t bytes = cls * kGranule;
    auto* block = static_cast<unsigned char*>(::operator new(count * bytes));
    if (blockCount_ < kMaxBlocks) blocks_[blockCount_++] = block;  // kept, so never a leak
    // Pushes from the back so the new frames are handed out in rising address order.
    for (std::size_t i = count; i-- > 0;) {
      Node* n = reinterpret_cast<Node*>(block + i * bytes);
      n->next = free_[cls];
      free_[cls] = n;
    }
  }

  static constexpr std::size_t kSmallClasses = 4;  // frames up to 256 bytes
  static constexpr std::size_t kFirstFrames = 64;
  static constexpr std::size_t kMaxBlocks = 512;
  Node* free_[kClasses] = {};
  std::size_t live_[kClasses] = {};
  void* blocks_[kMaxBlocks] = {};
  std::size_t blockCount_ = 0;
};

FramePool& Pool() {
  static FramePool pool;
  return pool;
}

}  // namespace

void* RoutinePromise::operator new(std::size_t size) { return Pool().Allocate(size); }
void RoutinePromise::operator delete(void* p, std::size_t size) noexcept { Pool().Release(p, size); }

void RoutineWait::await_suspend(RoutineCoroutine h) const noexcept {
  RoutinePromise& p = h.promise();
  RoutineScheduler* s = RoutineScheduler::Current();
  assert(s && "routines run inside an engine");
  p.wait = kind;
  p.waitFrame = s->frame;
  // A wait made during pass 8 is stamped 8, so that pass skips it and pass 9 is the first that can
  // take it.
  p.waitPass = s->pass_;
  if (kind == WaitKind::Seconds) p.wakeTime = s->gameTime + seconds;
  if (kind == WaitKind::RealSeconds) p.wakeTime = s->realTime + seconds;
}

RoutineScheduler::RoutineScheduler() {
  routines_.reserve(256);
  invokes_.reserve(32);
  g_current = this;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& h : routines_) {
    if (h) h.destroy();
  }
  // A newer scheduler may have taken over as current; leave it in place.
  if (g_current == this) g_current = nullptr;
}

RoutineScheduler* RoutineScheduler::Current() { return g_current; }

std::size_t RoutineScheduler::LiveCount() const {
  return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto h) { return bool(h); }));
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  RoutineCoroutine h = routine.Release();
  if (!h) return {};
  if (!owner.gameObject().activeInHierarchy() || owner.destroying_) {
    h.destroy();
    return {};
  }
  RoutinePromise& p = h.promise();
  p.owner = &owner;
  p.id = nextId_++;
  // Skips 0 when the counter wraps, so no started routine gets id 0.
  if (nextId_ == 0) nextId_ = 1;
  // Copied before Resume, which destroys the promise if the routine ends without suspending.
  const RoutineHandle handle{p.id};
  ++owner.liveRoutines_;
  routines_.push_back(h);
  Resume(routines_.size() - 1);
  return handle;
}

void RoutineScheduler::Resume(std::size_t index) {
  // Held by value, since the routine may start others and make routines_ reallocate.
  RoutineCoroutine h = routines_[index];
  RoutinePromise& p = h.promise();
  p.wait = WaitKind::None;
  p.running = true;
  // Keeps Compact from moving slots while the routine runs, even outside a pass, so index still
  // names it in Finish.
  ++passDepth_;
  h.resume();
  --passDepth_;
  p.running = false;
  if (h.done() || p.stopped) Finish(index);
}

void RoutineScheduler::Finish(std::size_t index) {
  RoutineCoroutine h = routines_[index];
  --h.promise().owner->liveRoutines_;
  h.destroy();
  // An empty slot instead of an erase keeps the indices of running loops valid.
  routines_[index] = {};
  hasHoles_ = true;
}

void RoutineScheduler::Stop(Component& owner, RoutineHandle handle) {
  if (!handle) return;
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineCoroutine h = routines_[i];
    // The owner must match too, so a component can't stop another's routine by passing its handle.
    if (!h || h.promise().owner != &owner || h.promise().id != handle.id) continue;
    if (h.promise().running) {
      h.promise().stopped = true;
    } else {
      Finish(i);
    }
    break;
  }
  Compact();
}

void RoutineScheduler::StopAll(Component& owner) {
  if (owner.liveRoutines_ == 0) return;
  for (std::size_t i = 0; i < routines_.size() && owner.liveRoutines_ > 0; ++i) {
    RoutineCoroutine h = routines_[i];
    if (!h || h.promise().owner != &owner) continue;
    if (h.promise().running) {
      h.promise().stopped = true;
    } else {
      Finish(i);
    }
  }
  Compact();
}

void RoutineScheduler::Compact() {
  if (!hasHoles_ || passDepth_ > 0) return;
  std::erase_if(routines_, [](RoutineCoroutine h) { return !h; });
  hasHoles_ = false;
}

template <class Ready>
void RoutineScheduler::ResumePass(Ready ready) {
  ++pass_;
  // Routines started during the pass land beyond count; Start has already run them to their first
  // wait.
  const std::size_t count = routines_.size();
  ++passDepth_;
  for (std::size_t i = 0; i < count; ++i) {
    RoutineCoroutine h = routines_[i];
    if (!h) continue;
    RoutinePromise& p = h.promise();
    if (p.running || p.stopped || p.waitPass >= pass_ || !ready(p)) continue;
    Resume(i);
  }
  --passDepth_;
  Compact();
}

void RoutineScheduler::ResumeFixedStep() {
  ResumePass([](const RoutinePromise& p) { return p.wait == WaitKind::FixedStep; });
}

void RoutineScheduler::ResumeFrameWaits() {
  ResumePass([this](const RoutinePromise& p) {
    // Even a zero-second wait lasts until a later frame.
    if (p.waitFrame >= frame) return false;
    switch (p.wait) {
      case WaitKind::NextFrame: return true;
      case WaitKind::Seconds: return gameTime + kTimeEpsilon >= p.wakeTime;
      case WaitKind::RealSeconds: return realTime + kTimeEpsilon >= p.wakeTime;
      default: return false;
    }
  });

  const std::size_t count = invokes_.size();
  bool ran = false;
  for (std::size_t i = 0; i < count; ++i) {
    Invocation& inv = invokes_[i];
    if (!inv.fn || inv.frame >= frame || gameTime + kTimeEpsilon < inv.due) continue;
    // Moved out before the call, as fn may add an invocation and reallocate the vector under inv.
    // The explicit null marks the slot for erasure, since a moved-from function has no guaranteed
    // state.
    auto fn = std::move(inv.fn);
    inv.fn = nullptr;
    ran = true;
    if (inv.owner) fn();
  }
  if (ran) std::erase_if(invokes_, [](const Invocation& inv) { return !inv.fn; });
}

void RoutineScheduler::ResumeEndOfFrame() {
  ResumePass([](const RoutinePromise& p) { return p.wait == WaitKind::EndOfFrame; });
}

void RoutineScheduler::AddInvoke(Component& owner, std::function<void()> fn, double dueTime) {
  // The current frame is stored so that a call already due still waits for a later frame.
  invokes_.push_back({Weak<Component>(&owner), std::move(fn), dueTime, frame});
}

}  // namespace Quillmoor
