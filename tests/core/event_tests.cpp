// Event<...>: order, the harmless first handler, and changes made while firing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event.h"

namespace Quillmoor {
namespace {

TEST(EventTest, FiresInSubscriptionOrderAndStartsHarmless) {
  Event<int> changed;
  EXPECT_EQ(changed.HandlerCount(), 1u);
  changed.Invoke(1);  // nobody listening: nothing happens, nothing breaks
  std::vector<std::string> calls;
  changed.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
  auto tb = changed.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
  changed.Invoke(2);
  changed.Unsubscribe(tb);
  changed.Invoke(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2", "a3"}));
  EXPECT_EQ(changed.HandlerCount(), 2u);
}

TEST(EventTest, ChangesDuringFiring) {
  Event<> fired;
  std::vector<std::string> calls;
  EventToken self, victim;
  self = fired.Subscribe([&] {
    calls.push_back("self");
    fired.Unsubscribe(self);    // removes itself
    fired.Unsubscribe(victim);  // and one whose turn has not come
    fired.Subscribe([&] { calls.push_back("late"); });
  });
  victim = fired.Subscribe([&] { calls.push_back("victim"); });
  fired.Subscribe([&] { calls.push_back("last"); });
  fired.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "last"}));
  calls.clear();
  fired.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"last", "late"}));
}

}  // namespace
}  // namespace Quillmoor
