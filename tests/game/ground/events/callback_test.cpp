/*
 * Pins down what makes two callbacks equal, what a call reaches and how long a stored closure
 * lives. Equality matters because a listener is removed by presenting an equal callback, often one
 * built afresh in another way. The small types at the top supply the hard cases: a const and a
 * noexcept method, a virtual override, and a second base at its own offset. Each test builds its
 * own receivers; the free-function counter is the one piece of shared state.
 */
#include "game/ground/events/callback.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

struct Receiver {
  int total = 0;
  void Add1() { total += 1; }
  void Add2() { total += 2; }
  void AddValue(int value) { total += value; }
  int Get() const { return total; }
  // Since C++17 noexcept is part of a function's type, so a method like this needs to be accepted
  // by MakeCallback as well.
  void Quiet() noexcept {}
};

struct Base {
  virtual ~Base() = default;
  virtual int Which() { return 1; }
};
struct Derived : Base {
  int Which() override { return 2; }
};

// Second base at a non-zero offset: a member callback must identify the Other subobject, whichever pointer
// it was made from.
struct First {
  int padding = 0;
  void F() {}
};
struct Other {
  int seen = 0;
  void Touch() { ++seen; }
};
struct Both : First, Other {};

// Global because a plain function has no receiver to count in; a test sets it to zero before use.
int g_freeCalls = 0;
void FreeA() { ++g_freeCalls; }
void FreeB() {}

TEST(Callback, EqualityFollowsReceiverAndMethod) {
  Receiver r1, r2;
  Both both;
  auto lambda = [] {};
  // Each conversion from a lambda makes a callback with an identity of its own, while copying a
  // callback keeps that identity. The rows "callable object and its copy" and "two callbacks from
  // one lambda" rest on this difference.
  Callback<void()> fromLambda(lambda);
  Callback<void()> copyOfLambda = fromLambda;

  struct Case {
    const char* name;
    Callback<void()> a, b;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"MakeCallback vs Bind<&M>", MakeCallback(&r1, &Receiver::Add1),
       Callback<void()>::Bind<&Receiver::Add1>(&r1), true},
      {"MakeCallback<&M> vs MakeCallback(obj, &M)", MakeCallback<&Receiver::Add1>(&r1),
       MakeCallback(&r1, &Receiver::Add1), true},
      {"MakeCallback<&M> with other methods or receivers", MakeCallback<&Receiver::Add1>(&r1),
       MakeCallback<&Receiver::Add2>(&r1), false},
      {"MakeCallback<&M> on a second base", MakeCallback<&Other::Touch>(&both),
       MakeCallback(static_cast<Other*>(&both), &Other::Touch), true},
      {"Bind<&M> vs Bind(obj, &M)", Callback<void()>::Bind<&Receiver::Add1>(&r1),
       Callback<void()>::Bind(&r1, &Receiver::Add1), true},
      {"same method, other receiver", MakeCallback(&r1, &Receiver::Add1), MakeCallback(&r2, &Receiver::Add1),
       false},
      {"same receiver, other method", MakeCallback(&r1, &Receiver::Add1), MakeCallback(&r1, &Receiver::Add2),
       false},
      {"second base via derived and via base pointer", MakeCallback(&both, &Other::Touch),
       MakeCallback(static_cast<Other*>(&both), &Other::Touch), true},
      {"methods of two bases at their own offsets", MakeCallback(&both, &First::F),
       MakeCallback(&both, &Other::Touch), false},
      {"same free function", MakeCallback(&FreeA), Callback<void()>(&FreeA), true},
      {"other free function", MakeCallback(&FreeA), MakeCallback(&FreeB), false},
      {"callable object and its copy", fromLambda, copyOfLambda, true},
      {"two callbacks from one lambda", fromLambda, Callback<void()>(lambda), false},
      {"member vs empty", MakeCallback(&r1, &Receiver::Add1), Callback<void()>(), false},
      {"empty vs empty", Callback<void()>(), Callback<void()>(), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.name;
    // Equality must not depend on which side is asked, for instance when just one of the two is
    // empty.
    EXPECT_EQ(c.b == c.a, c.equal) << c.name << " (reversed)";
  }
}

TEST(Callback, CallsItsTarget) {
  Receiver receiver;
  MakeCallback(&receiver, &Receiver::AddValue)(5);
  Callback<void(int)>::Bind<&Receiver::AddValue> (&receiver)(2);
  MakeCallback<&Receiver::AddValue> (&receiver)(10);
  // 5 + 2 + 10: each of the three ways to build the callback has reached the same object once.
  EXPECT_EQ(receiver.total, 17);

  // A const receiver can be bound to a const method, here with a return value as well.
  const Receiver& constant = receiver;
  EXPECT_EQ(MakeCallback(&constant, &Receiver::Get)(), 17);
  EXPECT_EQ(MakeCallback<&Receiver::Get>(&constant)(), 17);
  MakeCallback(&receiver, &Receiver::Quiet)();

  Both both;
  MakeCallback(&both, &Other::Touch)();
  MakeCallback<&Other::Touch> (&both)();
  // `seen` lies in the second base, so a call made with an unadjusted pointer would miss it and
  // leave the count short of 2.
  EXPECT_EQ(both.seen, 2);

  g_freeCalls = 0;
  MakeCallback (&FreeA)();
  EXPECT_EQ(g_freeCalls, 1);

  Callback<int(int, int)> sum([](int a, int b) { return a + b; });
  EXPECT_EQ(sum(2, 3), 5);

  Callback<void()> empty;
  EXPECT_FALSE(empty);
  EXPECT_TRUE(sum);
}

TEST(Callback, VirtualMethodCallsTheOverride) {
  Derived derived;
  // The callback is made from a base pointer and a base method, yet the call goes through virtual
  // dispatch and returns 2, not 1.
  EXPECT_EQ(MakeCallback(static_cast<Base*>(&derived), &Base::Which)(), 2);
  EXPECT_EQ(MakeCallback<&Base::Which>(static_cast<Base*>(&derived))(), 2);
  EXPECT_TRUE(MakeCallback(&derived, &Base::Which) ==
              MakeCallback(static_cast<Base*>(&derived), &Base::Which));
}

TEST(Callback, CopiesShareOneClosureThatOutlivesTheOriginal) {
  auto counter = std::make_shared<int>(0);
  Callback<void()> copy;
  {
    // `calls` lives inside the closure. The copy is taken before the first call, so a cloned
    // closure would still hold 0 and the later call through `copy` would write 1 where 2 is
    // expected.
    Callback<void()> original([counter, calls = 0]() mutable { *counter = ++calls; });
    copy = original;
    original();
  }
  copy();  // the same closure: its state carries on after the original is gone
  EXPECT_EQ(*counter, 2);
  copy = Callback<void()>();
  // The one owner left is `counter` itself; the closure held the second reference.
  EXPECT_EQ(counter.use_count(), 1) << "the last copy releases the closure";
}

}  // namespace
}  // namespace game
