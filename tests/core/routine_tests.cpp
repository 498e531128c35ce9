// Timed routines: eager first step, the waits' timing, and who ends them.
#include <gtest/gtest.h>

#include "core_fixture.h"

namespace Quillmoor::testing {
namespace {

// Starts coroutines on a component and counts frames to pin down when each wait resumes and what
// ends a routine. The routines report through references to locals of the test, so those locals
// must outlive every resume. Holder adds nothing of its own; it only gives a routine an owner
// whose object can be deactivated or destroyed. Where a test compares plain frame numbers, it
// relies on the count starting at 0 in a fresh fixture.
class Holder : public Component {};

Routine Steps(std::vector<std::string>& out) {
  out.push_back("first");
  co_await NextFrame{};
  out.push_back("second");
  co_await NextFrame{};
  out.push_back("third");
}

// The frame number is written only after the wait, so a value still at 0 means the routine has not
// resumed.
Routine WaitThenMark(double seconds, std::uint64_t& resumedFrame) {
  co_await Seconds{seconds};
  resumedFrame = Time::FrameCount();
}

// Has no end of its own, so it stops only from outside. The count includes the step run at the
// start: two frames later it stands at 3.
Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

using RoutineTest = CoreTest;

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOnePerFrame) {
  auto& h = scene().CreateObject("h").AddComponent<Holder>();
  std::vector<std::string> out;
  h.StartRoutine(Steps(out));
  EXPECT_EQ(out, (std::vector<std::string>{"first"}));
  Frames(1);
  EXPECT_EQ(out.size(), 2u);
  // One frame would finish the routine; the other four show that it is not resumed again and is
  // dropped from the live count.
  Frames(5);
  EXPECT_EQ(out.size(), 3u);
  EXPECT_EQ(engine.routines().LiveCount(), 0u);
}

TEST_F(RoutineTest, SecondsWaitsResumeOnTheExpectedFrame) {
  struct Case {
    double seconds;
    std::uint64_t frames;  // frames after the start frame
  };
  // At 60 frames per second 0.25 s is 15 frames. A wait of 0 still costs one frame, because a wait
  // never resumes in the frame that began it.
  for (Case c : {Case{0.0, 1}, Case{1.0, 60}, Case{0.5, 30}, Case{0.25, 15}}) {
    Frames(1);
    auto& h = scene().CreateObject("h").AddComponent<Holder>();
    std::uint64_t resumed = 0;
    const std::uint64_t start = Time::FrameCount();
    h.StartRoutine(WaitThenMark(c.seconds, resumed));
    EXPECT_EQ(resumed, 0u) << c.seconds;  // never within the starting frame
    // The two extra frames let a late resume happen too, so a failure shows the actual frame
    // instead of 0.
    Frames(static_cast<int>(c.frames) + 2);
    EXPECT_EQ(resumed, start + c.frames) << "wait of " << c.seconds << " s";
  }
}

TEST_F(RoutineTest, RealSecondsFollowRealTime) {
  auto& h = scene().CreateObject("h").AddComponent<Holder>();
  std::uint64_t resumed = 0;
  // The target is passed as a parameter, not captured: captures live in the lambda object, while
  // parameters are kept in the coroutine's own frame.
  auto wait = [](std::uint64_t& at) -> Routine {
    co_await RealSeconds{0.1};
    at = Time::FrameCount();
  };
  h.StartRoutine(wait(resumed));
  Frames(5, 0.01);
  EXPECT_EQ(resumed, 0u);
  // At 0.01 s per frame the 0.1 s are over on frame 10; running to 11 would expose a resume one
  // frame late.
  Frames(6, 0.01);
  EXPECT_EQ(resumed, 10u);
}

TEST_F(RoutineTest, RoutinesEndWithDeactivationDestroyAndStopAll) {
  enum class End { Deactivate, DestroyLater, DestroyNow, StopAll, StopOne };
  for (End end : {End::Deactivate, End::DestroyLater, End::DestroyNow, End::StopAll, End::StopOne}) {
    auto& obj = scene().CreateObject("h");
    auto& h = obj.AddComponent<Holder>();
    int ticks = 0;
    RoutineHandle handle = h.StartRoutine(Forever(ticks));
    Frames(2);
    ASSERT_EQ(ticks, 3);
    switch (end) {
      case End::Deactivate: obj.SetActive(false); break;
      case End::DestroyLater: Destroy(&obj); break;
      case End::DestroyNow: DestroyImmediate(&obj); break;
      case End::StopAll: h.StopAllRoutines(); break;
      case End::StopOne: h.StopRoutine(handle); break;
    }
    Frames(3);
    // A deferred destroy lets the routine run for the rest of that frame.
    EXPECT_EQ(ticks, end == End::DestroyLater ? 4 : 3) << static_cast<int>(end);
    EXPECT_EQ(engine.routines().LiveCount(), 0u) << static_cast<int>(end);
    // Only this case uses the object again; after the two destroy cases the reference must not be
    // touched.
    if (end == End::Deactivate) {
      obj.SetActive(true);
      Frames(2);
      EXPECT_EQ(ticks, 3) << "a reactivated object does not resume old routines";
    }
  }
}

TEST_F(RoutineTest, RoutineStartedOnAnotherComponentBelongsToIt) {
  auto& a = scene().CreateObject("a");
  auto& b = scene().CreateObject("b");
  auto& target = b.AddComponent<Holder>();
  int ticks = 0;
  // The component StartRoutine is called on owns the routine, so deactivating a leaves it ticking
  // and deactivating b ends it.
  target.StartRoutine(Forever(ticks));  // started "from" a, on b
  a.SetActive(false);
  Frames(2);
  EXPECT_EQ(ticks, 3);
  b.SetActive(false);
  Frames(2);
  EXPECT_EQ(ticks, 3);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsCleanly) {
  auto& obj = scene().CreateObject("h");
  auto& h = obj.AddComponent<Holder>();
  int after = 0;
  auto selfStop = [](GameObject& o, int& after) -> Routine {
    co_await NextFrame{};
    // A coroutine may only be destroyed while suspended, so this call cannot free the routine it
    // is running in; that has to wait for the next co_await.
    o.SetActive(false);
    ++after;  // the current step finishes; the routine never resumes again
    co_await NextFrame{};
    ++after;
  };
  h.StartRoutine(selfStop(obj, after));
  Frames(4);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(engine.routines().LiveCount(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveObjectDoesNothing) {
  auto& obj = scene().CreateObject("h");
  auto& h = obj.AddComponent<Holder>();
  obj.SetActive(false);
  int ticks = 0;
  // The handle tests false and not even the eager first step runs, so creating the coroutine by
  // itself executes nothing of its body.
  EXPECT_FALSE(h.StartRoutine(Forever(ticks)));
  EXPECT_EQ(ticks, 0);
}

TEST_F(RoutineTest, InvokeUsesScaledTimeAndSkipsDestroyedTargets) {
  auto& h = scene().CreateObject("h").AddComponent<Holder>();
  std::uint64_t calledAt = 0;
  h.Invoke([&] { calledAt = Time::FrameCount(); }, 0.15);
  // 0.15 s is 9 frames at 60 per second, so the call is still due after 8.
  Frames(8);
  EXPECT_EQ(calledAt, 0u);
  Frames(2);
  EXPECT_EQ(calledAt, 9u);

  auto& gone = scene().CreateObject("g").AddComponent<Holder>();
  bool called = false;
  gone.Invoke([&] { called = true; }, 0.05);
  DestroyImmediate(&gone.gameObject());
  // The 0.05 s delay is over after about 3 frames, so 10 leave ample time for a wrong call to
  // show.
  Frames(10);
  EXPECT_FALSE(called);
}

TEST_F(RoutineTest, FrameOrderOfHooksAndWaits) {
  auto& obj = scene().CreateObject("o");
  obj.AddComponent<Recorder>("c", true);
  auto& h = obj.AddComponent<Holder>();
  struct Drawer : EngineSystem {
    void Render() override { Log().push_back("render"); }
    void PhysicsStep(float) override { Log().push_back("physics"); }
  } render;
  engine.AddSystem(render);
  Frames(1);  // Start happens here
  auto loop = []() -> Routine {
    for (;;) {
      co_await NextFrame{};
      Log().push_back("routine");
    }
  };
  auto eof = []() -> Routine {
    for (;;) {
      co_await EndOfFrame{};
      Log().push_back("endOfFrame");
    }
  };
  auto fixed = []() -> Routine {
    for (;;) {
      co_await FixedStep{};
      Log().push_back("fixedRoutine");
    }
  };
  h.StartRoutine(loop());
  h.StartRoutine(eof());
  h.StartRoutine(fixed());
  // Each loop waits before it logs, so starting the three adds no entries; clearing removes what
  // the earlier frame logged.
  Log().clear();
  // A frame of 0.02 s brings exactly one fixed step here, so each expected entry appears once.
  Frames(1, 0.02);
  EXPECT_EQ(Log(), (std::vector<std::string>{"c.FixedUpdate", "physics", "fixedRoutine", "c.Update", "routine",
                                             "c.LateUpdate", "render", "endOfFrame"}));
  // The system is a local while the engine belongs to the fixture and outlives it, so it has to be
  // removed first.
  engine.RemoveSystem(render);
}

}  // namespace
}  // namespace Quillmoor::testing
