// The queue that hands the local services' results back on the main thread: order, frames, and
// what a cancel reaches while a pump is running its callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Time.h"
#include "services/Local/MainThreadQueue.h"

namespace {

namespace Queue = Services::MainThreadQueue;

// A stand-in for a local service: cancels its callbacks when destroyed, as they all do. Its
// callbacks note into a log that outlives it, so one run after its end shows as a line.
class Service {
 public:
  Service(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
  ~Service() { Queue::Cancel(this); }
  void Post(const std::string& what, long long framesLater = 1) {
    Queue::Post(this, framesLater, [name = _name, what, &log = _log] { log.push_back(name + " " + what); });
  }

 private:
  std::string _name;
  std::vector<std::string>& _log;
};

class MainThreadQueue : public ::testing::Test {
 protected:
  MainThreadQueue() { Engine::Time::Reset(); }
  ~MainThreadQueue() override {
    for (const void* owner : owners) Queue::Cancel(owner);
    Engine::Time::Reset();
  }
  void Frame() {
    Engine::Time::Advance(1.0f / 60);
    Queue::RunDue();
  }
  std::vector<std::string> log;
  std::vector<const void*> owners;
};

TEST_F(MainThreadQueue, CallbacksRunInPostedOrderFromTheirFrameOnAndOnesPostedByThemWait) {
  const int owner = 0;
  owners.push_back(&owner);
  Queue::Post(&owner, 2, [&] { log.push_back("late"); });
  Queue::Post(&owner, 1, [&] {
    log.push_back("first");
    Queue::Post(&owner, 1, [&] { log.push_back("posted by first"); });
  });
  Queue::Post(&owner, 0, [&] { log.push_back("zero is one"); });

  Queue::RunDue();
  EXPECT_TRUE(log.empty()) << "nothing runs in the frame it was posted in";
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "zero is one"}));
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "zero is one", "late", "posted by first"}));
}

TEST_F(MainThreadQueue, ACallbackThatDestroysAServiceStopsThatServicesCallbacksAlreadyTakenByThePump) {
  auto doomed = std::make_unique<Service>("doomed", log);
  Service bystander("bystander", log);
  const int killer = 0;
  owners.push_back(&killer);
  Queue::Post(&killer, 1, [&] {
    log.push_back("killer");
    doomed.reset();
  });
  doomed->Post("one");
  bystander.Post("two");
  doomed->Post("three");
  doomed->Post("next frame", 2);

  Frame();
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"killer", "bystander two"}));
}

TEST_F(MainThreadQueue, ACallbackThatCancelsItsOwnerFinishesAndItsOwnersLaterOnesAreDropped) {
  Service other("other", log);
  const int owner = 0;
  owners.push_back(&owner);
  const std::string kept(64, 'k');  // heap-held: a callback freed while running would read freed memory
  Queue::Post(&owner, 1, [&, kept] {
    Queue::Cancel(&owner);
    log.push_back("self " + std::to_string(kept.size()));
  });
  Queue::Post(&owner, 1, [&] { log.push_back("dropped"); });
  other.Post("kept");

  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"self 64", "other kept"}));
}

TEST_F(MainThreadQueue, ACancelInsideANestedPumpReachesTheOuterPumpsEntries) {
  auto doomed = std::make_unique<Service>("doomed", log);
  const int outer = 0;
  owners.push_back(&outer);
  Queue::Post(&outer, 1, [&] {
    Queue::Post(&outer, 1, [&] { doomed.reset(); });
    Frame();  // a callback that pumps, as a test's frame loop inside a callback would
  });
  doomed->Post("taken by the outer pump");

  Frame();
  Frame();
  EXPECT_TRUE(log.empty()) << log.front();
}

}  // namespace
