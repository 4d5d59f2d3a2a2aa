/*
 * Checks when coroutines hosted by a component run, wait and end. The small routines at the top
 * write to logs, flags or counters owned by the test; a test starts them on the fixture's host,
 * steps frames and compares what was written. A start runs the routine up to its first wait, later
 * parts run inside Frames, and the handle tells whether it is still running. Suspended routines
 * reach the test's locals through pointers, so those must outlive the last frame stepped.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/Routine.h"
#include "support/EngineFixture.h"

using Engine::Routine;
using Engine::RoutineHandle;
using Strings = std::vector<std::string>;

namespace {

// A component that only hosts routines.
class Host : public Engine::Component {};

// Counts destruction of a routine's local, to see that stopped frames are cleaned up.
struct Sentinel {
  explicit Sentinel(int* d) : destroyed(d) {}
  ~Sentinel() { ++*destroyed; }
  int* destroyed;
};

// The name is taken by value so that the coroutine frame owns it across waits; a reference to the
// caller's temporary would dangle after the first one.
Routine Steps(Strings* log, std::string name, int count) {
  for (int i = 0; i < count; ++i) {
    log->push_back(name + std::to_string(i) + "@" + std::to_string(Engine::Time::frameCount()));
    co_await Engine::NextFrame{};
  }
  log->push_back(name + "end@" + std::to_string(Engine::Time::frameCount()));
}

Routine AfterSeconds(bool* flag, float seconds, bool real) {
  if (real) {
    co_await Engine::WaitForSecondsRealtime(seconds);
  } else {
    co_await Engine::WaitForSeconds(seconds);
  }
  *flag = true;
}

// Outer passes null for finished, so its test has to stop the routine before the ten seconds are
// over.
Routine Guarded(int* destroyed, bool* finished) {
  Sentinel s(destroyed);
  co_await Engine::WaitForSeconds(10);
  *finished = true;
}

Routine Outer(Strings* log, int* innerDestroyed) {
  log->push_back("outer begins");
  co_await Guarded(innerDestroyed, nullptr);
  log->push_back("outer after inner");
}

Routine Quick(Strings* log) {
  log->push_back("quick");
  co_return;
}

Routine OuterOfQuick(Strings* log) {
  co_await Quick(log);
  log->push_back("outer continues at once@" + std::to_string(Engine::Time::frameCount()));
}

// Takes a pointer to the handle because the part before the first wait runs inside StartCoroutine,
// before the caller's handle has been assigned. Only after that wait does it refer to this
// routine.
Routine StopsItself(Host* host, RoutineHandle* self, Strings* log) {
  log->push_back("before stop");
  co_await Engine::NextFrame{};
  host->StopCoroutine(*self);
  log->push_back("still runs to the next wait");
  co_await Engine::NextFrame{};
  log->push_back("never");
}

Routine Stopper(Host* host, RoutineHandle* victim) {
  co_await Engine::NextFrame{};
  host->StopCoroutine(*victim);
}

Routine Counter(int* count) {
  while (true) {
    ++*count;
    co_await Engine::NextFrame{};
  }
}

Routine WaitsFor(RoutineHandle other, Strings* log) {
  co_await other;
  log->push_back("other ended@" + std::to_string(Engine::Time::frameCount()));
}

Routine UntilFlag(bool* flag, Strings* log) {
  co_await Engine::WaitUntil([flag] { return *flag; });
  log->push_back("flag seen@" + std::to_string(Engine::Time::frameCount()));
}

// The wait comes first so that the exception is thrown while frames are stepped, not inside
// StartCoroutine.
Routine Throws() {
  co_await Engine::NextFrame{};
  throw std::runtime_error("boom");
}

// Stops the routine that awaits it before its own first wait, then keeps counting.
Routine StopsItsParent(Host* host, RoutineHandle* parent, int* count) {
  // Runs while the parent is still starting its co_await on this child; the stop has to reach the
  // child as well, which then ends at its first wait.
  host->StopCoroutine(*parent);
  while (true) {
    ++*count;
    co_await Engine::NextFrame{};
  }
}

Routine ParentOfStopper(Host* host, RoutineHandle* self, int* count) {
  co_await Engine::NextFrame{};
  co_await StopsItsParent(host, self, count);
}

}  // namespace

class RoutineTest : public TestSupport::EngineTest {
 protected:
  Host& host = scene.CreateGameObject("Host").AddComponent<Host>();
};

TEST_F(RoutineTest, RunsAtOnceToTheFirstWaitThenOncePerFrame) {
  host.StartCoroutine(Steps(&log, "s", 2));
  EXPECT_EQ(log, (Strings{"s0@0"}));
  Frames(3);
  EXPECT_EQ(log, (Strings{"s0@0", "s1@1", "send@2"}));
}

TEST_F(RoutineTest, ScaledWaitsFollowTimeScaleAndRealWaitsDoNot) {
  bool scaled = false, real = false;
  Engine::Time::SetTimeScale(0.5f);
  host.StartCoroutine(AfterSeconds(&scaled, 1.0f, false));
  host.StartCoroutine(AfterSeconds(&real, 1.0f, true));
  Frames(60);  // one real second, half a scaled one
  EXPECT_TRUE(real);
  EXPECT_FALSE(scaled);
  // 120 frames are two real seconds, which at scale 0.5 make the one scaled second the wait needs.
  Frames(60);
  EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, ZeroSecondWaitStillYieldsAFrame) {
  bool done = false;
  host.StartCoroutine(AfterSeconds(&done, 0, false));
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, NestedRoutineIsAwaitedAndStoppedWithItsParent) {
  int innerDestroyed = 0;
  RoutineHandle outer = host.StartCoroutine(Outer(&log, &innerDestroyed));
  Frames(5);
  EXPECT_TRUE(outer.IsRunning());
  host.StopCoroutine(outer);
  EXPECT_FALSE(outer.IsRunning());
  EXPECT_EQ(innerDestroyed, 1);
  // At 60 frames a second this is over 11 seconds, past the inner ten-second wait, so a routine
  // that survived would have woken.
  Frames(700);
  EXPECT_EQ(log, (Strings{"outer begins"}));
  EXPECT_EQ(scene.routines().liveCount(), 0u);
}

TEST_F(RoutineTest, AwaitingARoutineThatEndsAtOnceDoesNotSuspend) {
  host.StartCoroutine(OuterOfQuick(&log));
  EXPECT_EQ(log, (Strings{"quick", "outer continues at once@0"}));
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
  RoutineHandle self;
  self = host.StartCoroutine(StopsItself(&host, &self, &log));
  Frames(3);
  EXPECT_EQ(log, (Strings{"before stop", "still runs to the next wait"}));
  EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineTest, RoutineStoppedByAnotherInTheSameFrameNeverResumesAgain) {
  int count = 0;
  RoutineHandle victim;
  host.StartCoroutine(Stopper(&host, &victim));  // resumes before the victim each frame
  victim = host.StartCoroutine(Counter(&count));
  Frames(3);
  EXPECT_EQ(count, 1);  // only its start ran: the stopper ended it before its first resume
  EXPECT_FALSE(victim.IsRunning());
}

TEST_F(RoutineTest, WaitingForAnotherRoutineResumesAfterItEnds) {
  RoutineHandle steps = host.StartCoroutine(Steps(&log, "s", 1));
  host.StartCoroutine(WaitsFor(steps, &log));  // started later, so it resumes later in the phase
  Frames(3);
  // Frame 1 resumes steps first, which ends, and then the waiter, which sees that in the same
  // phase.
  EXPECT_EQ(log, (Strings{"s0@0", "send@1", "other ended@1"}));
  host.StartCoroutine(WaitsFor(steps, &log));
  EXPECT_EQ(log.back(), "other ended@3");  // already ended: no suspension
}

TEST_F(RoutineTest, WaitUntilTestsOncePerFrameAndNotWhenAlreadyTrue) {
  bool flag = false;
  host.StartCoroutine(UntilFlag(&flag, &log));
  Frames(2);
  flag = true;
  Frames(1);
  host.StartCoroutine(UntilFlag(&flag, &log));
  EXPECT_EQ(log, (Strings{"flag seen@3", "flag seen@3"}));
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutinesMidWait) {
  int destroyed = 0;
  bool finished = false;
  host.StartCoroutine(Guarded(&destroyed, &finished));
  host.gameObject().SetActive(false);
  // No frame has been stepped: deactivating destroys the suspended coroutine, and with it the
  // Sentinel, inside SetActive. The routine is gone for good, hence the second start below.
  EXPECT_EQ(destroyed, 1);
  host.gameObject().SetActive(true);
  host.StartCoroutine(Guarded(&destroyed, &finished));
  scene.Destroy(host.gameObject());
  EXPECT_EQ(destroyed, 2);
  Frames(700);
  EXPECT_FALSE(finished);
}

TEST_F(RoutineTest, StartingOnAnInactiveComponentGivesAnEmptyHandle) {
  host.SetEnabled(false);
  RoutineHandle h = host.StartCoroutine(Steps(&log, "s", 1));
  EXPECT_FALSE(h);
  EXPECT_TRUE(log.empty());
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
  int count = 0;
  RoutineHandle bad = host.StartCoroutine(Throws());
  host.StartCoroutine(Counter(&count));
  Frames(3);
  EXPECT_FALSE(bad.IsRunning());
  // One from the start and three from the frames: the throw in frame 1 doesn't cost this routine a
  // resume.
  EXPECT_EQ(count, 4);
}

TEST_F(RoutineTest, ChildThatStopsItsParentAtOnceIsStoppedWithIt) {
  int count = 0;
  RoutineHandle parent;
  parent = host.StartCoroutine(ParentOfStopper(&host, &parent, &count));
  Frames(4);
  EXPECT_FALSE(parent.IsRunning());
  // Frame 1 resumes the parent and runs the child to its first wait, giving 1; a child that lived
  // on would reach 4 by frame 4.
  EXPECT_EQ(count, 1) << "the child must end with the parent that it stopped";
  EXPECT_EQ(scene.routines().liveCount(), 0u);
}
