// SpareTime: work that can wait for the end of a frame (sound built a slice at a time where there
// are no threads) and is given what is left of the frame's time there, so it never makes a heavy
// frame late. The platform loop that drives it (the browser's) marks itself with SetDriven and calls
// Run once each frame after the frame's own work; where no loop drives it, the work's owner runs
// it from its own per-frame hook at a fixed budget. Main thread only; adding and running never
// allocate but for the list's first growth.
#pragma once

namespace Quillmoor {

class SpareTimeWork {
 public:
  // Works for about `seconds` (one slice past them at most).
  virtual void UseSpareTime(double seconds) = 0;

 protected:
  ~SpareTimeWork() = default;
};

namespace SpareTime {

// `work` is run until removed; it must remove itself before it goes.
void Add(SpareTimeWork& work);
void Remove(SpareTimeWork& work);
// True while a platform loop calls Run each frame.
bool Driven();
void SetDriven(bool driven);
// Hands `seconds` to the works in the order they were added: each gets what the ones before it
// left over, so a frame's total stays within `seconds`.
void Run(double seconds);

}  // namespace SpareTime
}  // namespace Quillmoor
