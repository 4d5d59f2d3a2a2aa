// The SDK's multicast delegates: order, unsubscribing, and changes made while invoking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zub-sdk/Helpers/ZUBDelegate.h"

namespace {

using ZUB::Helpers::ZUBDelegate;

TEST(ZUBDelegateTest, CallsEverySubscriberInOrderUntilUnsubscribed) {
  ZUBDelegate<int> event;
  std::vector<std::string> calls;
  const auto a = event.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
  event.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
  // Zero is the token for a refused handler. The refusal adds no subscriber, so the final count is
  // 1.
  EXPECT_EQ(event.Subscribe({}), 0u) << "an empty handler is refused";
  event.Invoke(1);
  EXPECT_TRUE(event.Unsubscribe(a));
  EXPECT_FALSE(event.Unsubscribe(a)) << "already gone";
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
  EXPECT_EQ(event.SubscriberCount(), 1u);
}

TEST(ZUBDelegateTest, ChangesDuringAnInvocationApplyAtOnceForRemovalsAndNextTimeForAdditions) {
  ZUBDelegate<> event;
  std::vector<std::string> calls;
  // Captured by reference, because the first handler is written before the second one has a token.
  // The real value is assigned before Invoke runs.
  ZUBDelegate<>::Token second = 0;
  event.Subscribe([&] {
    calls.push_back("first");
    event.Unsubscribe(second);
    // Each run of the first handler adds another subscriber. The one added in the first round is
    // called in the second, while the one added in the second round is not called yet, so "added"
    // appears once.
    event.Subscribe([&] { calls.push_back("added"); });
  });
  second = event.Subscribe([&] { calls.push_back("second"); });
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

}  // namespace
