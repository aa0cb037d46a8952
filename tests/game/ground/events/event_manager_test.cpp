/*
 * Checks the event manager as its callers see it: which listeners a raise reaches, in what order,
 * and what happens when listeners add, remove, raise or throw while a dispatch is running. Each
 * listener appends its letter to a shared log, so the string left by a dispatch is the exact order
 * of calls. An event is identified by its name together with the declared argument type. The
 * registrations outlive a single test, so they must be disposed before the listeners they point to
 * go away.
 */
#include "game/ground/events/event_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/game/ground/events/recording_listener.h"

namespace game {
namespace {

using testing::RecordingListener;

// Registrations go into `bag`, disposed after each test, so tests that share an event name stay apart; other
// tests use their own name, Key().
class EventBus : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so the manager keeps no callback to a dead
  // listener.
  void TearDown() override { bag.Dispose(); }

  // Built from the running test's name, so it gives the same text throughout one test and a
  // different one in the next.
  static std::string Key() {
    return std::string("EventBusTest.") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  // Four listeners A, B, C, D registered in that order under Key().
  void RegisterFour() {
    for (std::size_t i = 0; i < listeners.size(); ++i) {
      listeners[i].letter = static_cast<char>('A' + i);
      // The log is the fixture's own member, so its address holds for as long as the listeners do.
      listeners[i].log = &log;
      EventManager::Add(Key(), listeners[i].AsCallback()).AddTo(bag);
    }
  }

  std::string Dispatch() {
    // Cleared first, so the result shows this dispatch alone.
    log.clear();
    EventManager::Invoke(Key());
    return log;
  }

  std::string log;
  // A fixed array: the registered callbacks point at its elements, which must not move.
  std::array<RecordingListener, 4> listeners;
  EventDisposal bag;
};

struct IntRecorder {
  std::vector<int> values;
  void OnValue(int value) { values.push_back(value); }
};

TEST_F(EventBus, InvokeBeforeAnyRegistrationIsSilent) {
  // A type local to this test, so no other test can have created a store for it.
  struct NeverRegistered {};
  EventManager::Invoke(Key());
  EventManager::Invoke<NeverRegistered*>(Key(), nullptr);
  EXPECT_EQ(GenericEventHandler::Store<NeverRegistered*>(), nullptr) << "raising creates no store";
  // The store for events without arguments may exist already through other tests, so what is
  // checked is that it holds no list for this key.
  if (SingleEvent* store = SingleEventHandler::Store()) {
    EXPECT_EQ(store->Find(Key()), nullptr) << "raising creates no list";
  }
}

TEST_F(EventBus, RunsInRegistrationOrderAndDuplicatesRunOncePerRegistration) {
  RegisterFour();
  EXPECT_EQ(Dispatch(), "ABCD");

  RecordingListener& a = listeners[0];
  EventManager::Add(Key(), a.AsCallback()).AddTo(bag);
  EXPECT_EQ(Dispatch(), "ABCDA");
  // ABCDA loses its leading A and becomes BCDA; taking the later registration would have left
  // ABCD.
  EventManager::Remove(Key(), a.AsCallback());  // takes the first of the two
  EXPECT_EQ(Dispatch(), "BCDA");
  EventManager::Remove(Key(), a.AsCallback());
  EventManager::Remove(Key(), a.AsCallback());  // none left: nothing changes
  EXPECT_EQ(Dispatch(), "BCD");
}

TEST_F(EventBus, RemovalByAFreshEqualCallback) {
  IntRecorder recorder, other;
  EventManager::Add<int>(Key(), MakeCallback(&recorder, &IntRecorder::OnValue)).AddTo(bag);
  // Same method but a different object, so nothing is removed and the raise of 1 still arrives.
  EventManager::Remove<int>(Key(), MakeCallback(&other, &IntRecorder::OnValue));  // another receiver
  EventManager::Invoke<int>(Key(), 1);
  // Built in another way than the registered callback, yet equal to it, so the raise of 2 finds no
  // listener.
  EventManager::Remove<int>(Key(), Callback<void(int)>::Bind<&IntRecorder::OnValue>(&recorder));
  EventManager::Invoke<int>(Key(), 2);
  EXPECT_EQ(recorder.values, std::vector<int>{1});

  RecordingListener listener{'L', &log};
  EventManager::Add(Key(), listener.AsCallback()).AddTo(bag);
  EventManager::Remove(Key(), Callback<void()>::Bind<&RecordingListener::Run>(&listener));
  EXPECT_EQ(Dispatch(), "");
}

TEST_F(EventBus, ALambdaIsRemovedByItsHandleOnly) {
  int calls = 0;
  auto lambda = [&calls] { ++calls; };
  // The handle is kept because it is the one way to take a lambda out again.
  DisposeContainer handle = EventManager::Add(Key(), lambda).AddTo(bag);
  EventManager::Remove(Key(), lambda);  // a new callback: never equal to the registered one
  EventManager::Invoke(Key());
  handle.Invoke();
  EventManager::Invoke(Key());
  // The first raise still counts, as the removal by lambda matched nothing; the second comes after
  // the handle has run and finds no listener.
  EXPECT_EQ(calls, 1);
}

TEST_F(EventBus, ALambdaThatRemovesItselfStaysAliveUntilItReturns) {
  // Its handle and its list entry are the closure's only owners; the sanitizer builds see a use after free
  // if removal releases the closure while it runs.
  DisposeContainer self;
  std::string seen;
  // The 64 characters are too many for the common inline string buffers, so the text sits on the
  // heap and reading it after its release is visible to a sanitizer.
  self = EventManager::Add(Key(), [&self, &seen, text = std::string(64, 'x')] {
    self.Invoke();
    // Invoke has removed the list entry and this drops the handle, so both owners are gone. The
    // next line still reads a captured value, which works only if the dispatch keeps the closure
    // alive until it returns.
    self = DisposeContainer();
    seen = text;
  });
  EventManager::Invoke(Key());
  EventManager::Invoke(Key());
  EXPECT_EQ(seen, std::string(64, 'x'));
}

TEST_F(EventBus, TypedEventsAreKeyedByTheDeclaredArgumentType) {
  IntRecorder recorder;
  RecordingListener untyped{'U', &log};
  EventManager::Add<int>("IncomeUpdated", MakeCallback(&recorder, &IntRecorder::OnValue)).AddTo(bag);
  EventManager::Add("IncomeUpdated", untyped.AsCallback()).AddTo(bag);

  // bool and long would both convert to int, but a raise looks for listeners of the exact declared
  // type and makes no conversion.
  EventManager::Invoke<bool>("IncomeUpdated", true);
  EventManager::Invoke<long>("IncomeUpdated", 7);
  EXPECT_TRUE(recorder.values.empty()) << "other argument types are other events";
  EXPECT_EQ(log, "");

  EventManager::Invoke("IncomeUpdated");
  EXPECT_TRUE(recorder.values.empty()) << "the no-argument event is another event";
  EXPECT_EQ(log, "U");

  EventManager::Invoke<int>("IncomeUpdated", 5);
  EXPECT_EQ(recorder.values, std::vector<int>{5});
  EXPECT_EQ(log, "U") << "the int event does not reach the no-argument listener";
}

TEST_F(EventBus, TypedEventsIgnoreTheRunTimeTypeOfTheValue) {
  // The virtual destructor makes the type polymorphic, so its run-time type could be asked for;
  // the test shows that it plays no part.
  struct LevelData {
    virtual ~LevelData() = default;
  };
  struct TutorialLevelData : LevelData {};
  std::vector<const LevelData*> asBase;
  std::vector<const TutorialLevelData*> asDerived;
  EventManager::Add<const LevelData*>(Key(), [&](const LevelData* d) { asBase.push_back(d); }).AddTo(bag);
  EventManager::Add<const TutorialLevelData*>(Key(), [&](const TutorialLevelData* d) {
    asDerived.push_back(d);
  }).AddTo(bag);

  const TutorialLevelData tutorial;
  // The object is a TutorialLevelData, but the raise declares the base pointer type, and that
  // alone picks the listeners.
  EventManager::Invoke<const LevelData*>(Key(), &tutorial);
  EXPECT_EQ(asBase, std::vector<const LevelData*>{&tutorial});
  EXPECT_TRUE(asDerived.empty()) << "a subclass's listeners are not reached by the base type";
}

TEST_F(EventBus, AnEnumKeyMeetsTheStringKeyOfItsValueName) {
  RecordingListener listener{'L', &log};
  EventManager::Add("StartGame", listener.AsCallback()).AddTo(bag);
  EventManager::Invoke(GameStatesEM::StartGame);
  EXPECT_EQ(log, "L");
  // Registered by text, removed by enumeration value: both forms lead to the same list.
  EventManager::Remove(GameStatesEM::StartGame, listener.AsCallback());
  EventManager::Invoke("StartGame");
  EXPECT_EQ(log, "L") << "the enum form removed the string-form registration";

  EventManager::Add(MainEnumEvent::Pause, listener.AsCallback()).AddTo(bag);
  EventManager::Invoke("Pause");
  EXPECT_EQ(log, "LL");

  IntRecorder recorder;
  EventManager::Add<int>(PopupsEnum::OpenWinPopup, MakeCallback(&recorder, &IntRecorder::OnValue)).AddTo(bag);
  EventManager::Invoke<int>("OpenWinPopup", 3);
  EventManager::Invoke<int>(PopupsEnum::OpenWinPopup, 4);
  // The name rule holds for events with an argument too: 3 arrives by text and 4 by enumeration
  // value.
  EXPECT_EQ(recorder.values, (std::vector<int>{3, 4}));
}

TEST(EventName, EveryEnumerationValueHasItsName) {
  struct Case {
    // Views, not copies, so the characters that EventName returns must outlast the call.
    std::string_view name, expected;
  };
  const Case cases[] = {
      {EventName(MainEnumEvent::NextLevel), "NextLevel"},
      {EventName(MainEnumEvent::Restart), "Restart"},
      {EventName(MainEnumEvent::Win), "Win"},
      {EventName(MainEnumEvent::Fail), "Fail"},
      {EventName(MainEnumEvent::Pause), "Pause"},
      {EventName(MainEnumEvent::Clear), "Clear"},
      {EventName(MainEnumEvent::PrepareLevel), "PrepareLevel"},
      {EventName(MainEnumEvent::PreparePlayer), "PreparePlayer"},
      {EventName(MainEnumEvent::PrepareGame), "PrepareGame"},
      {EventName(MainEnumEvent::GeneratePlayer), "GeneratePlayer"},
      {EventName(MainEnumEvent::SetFinishPoint), "SetFinishPoint"},
      {EventName(GameStatesEM::Paused), "Paused"},
      {EventName(GameStatesEM::EndGame), "EndGame"},
      {EventName(GameStatesEM::StartGame), "StartGame"},
      {EventName(GameStatesEM::OnWin), "OnWin"},
      {EventName(GameStatesEM::OnFail), "OnFail"},
      {EventName(PopupsEnum::OpenStartGame), "OpenStartGame"},
      {EventName(PopupsEnum::OpenLosePopup), "OpenLosePopup"},
      {EventName(PopupsEnum::OpenWinPopup), "OpenWinPopup"},
      {EventName(GenerateEnumEM::Generate), "Generate"},
      {EventName(GenerateEnumEM::Update), "Update"},
      {EventName(GenerateEnumEM::SetPlayer), "SetPlayer"},
      {EventName(CameraEM::StopShake), "StopShake"},
      {EventName(CameraEM::StartShake), "StartShake"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.name, c.expected);
}

TEST_F(EventBus, ACallbackAddedDuringADispatchRunsInThatDispatchAfterTheOthers) {
  RegisterFour();
  std::array<RecordingListener, 40> late;
  listeners[1].script = [&](int call) {
    if (call != 1) return;
    // Enough registrations to move the list while B runs.
    for (RecordingListener& l : late) {
      l = RecordingListener{'x', &log};
      EventManager::Add(Key(), l.AsCallback()).AddTo(bag);
    }
  };
  EXPECT_EQ(Dispatch(), "ABCD" + std::string(late.size(), 'x'));
  // B's script acts on its first run only, so the second dispatch adds nobody and the same 40 run
  // again.
  EXPECT_EQ(Dispatch(), "ABCD" + std::string(late.size(), 'x'));
}

// The mended rule: a removal during a dispatch skips no other listener, and a removed listener that has not
// run yet does not run.
TEST_F(EventBus, RemovalDuringADispatchSkipsNoOtherListener) {
  // Positions refer to A to D as 0 to 3. `during` is the log of the dispatch that makes the
  // removal, `after` that of the next one.
  struct Case {
    const char* name;
    std::size_t remover;
    std::vector<std::size_t> removed;
    const char* during;  // the dispatch in which the removal happens
    const char* after;
  };
  // A listener that has run already stays in `during`: when B removes A the log is still ABCD, and
  // BCD follows. One still to come drops out at once: when B removes C the log is ABD. D removes
  // everyone last of all, so that dispatch is complete and the next is empty.
  const Case cases[] = {
      {"B removes itself", 1, {1}, "ABCD", "ACD"},        {"B removes the earlier A", 1, {0}, "ABCD", "BCD"},
      {"B removes the later C", 1, {2}, "ABD", "ABD"},    {"B removes the last, D", 1, {3}, "ABC", "ABC"},
      {"A removes itself and B", 0, {0, 1}, "ACD", "CD"}, {"D removes everyone", 3, {0, 1, 2, 3}, "ABCD", ""},
  };
  // Removal by an equal callback and by the registration's handle must give the same results, so
  // every case runs both ways.
  enum class Mode { FreshCallback, Handle };
  for (Mode mode : {Mode::FreshCallback, Mode::Handle}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mode == Mode::Handle ? " (by handle)" : " (by callback)"));
      // Clears the previous case's registrations under the same key; otherwise its listeners would
      // run along with the new ones.
      bag.Dispose();
      // Drops the scripts of the previous case, so only the new remover acts.
      listeners = {};
      std::array<DisposeContainer, 4> handles;
      for (std::size_t i = 0; i < listeners.size(); ++i) {
        listeners[i] = RecordingListener{static_cast<char>('A' + i), &log};
        handles[i] = EventManager::Add(Key(), listeners[i].AsCallback()).AddTo(bag);
      }
      listeners[c.remover].script = [&](int call) {
        if (call != 1) return;
        for (std::size_t r : c.removed) {
          if (mode == Mode::Handle) {
            handles[r].Invoke();
          } else {
            EventManager::Remove(Key(), listeners[r].AsCallback());
          }
        }
      };
      EXPECT_EQ(Dispatch(), c.during);
      EXPECT_EQ(Dispatch(), c.after);
    }
  }
}

TEST_F(EventBus, RemovingADuplicateTwiceDuringADispatchTakesBothRegistrations) {
  RecordingListener a{'A', &log}, b{'B', &log};
  EventManager::Add(Key(), a.AsCallback()).AddTo(bag);
  EventManager::Add(Key(), b.AsCallback()).AddTo(bag);
  EventManager::Add(Key(), a.AsCallback()).AddTo(bag);
  b.script = [&](int call) {
    if (call != 1) return;
    // A removal takes the first equal entry. The slot it empties must not match again, or the
    // second call would find nothing new and the last A would still run.
    EventManager::Remove(Key(), a.AsCallback());  // the first A, already run
    EventManager::Remove(Key(), a.AsCallback());  // the second A, not run yet: it must not run
  };
  EXPECT_EQ(Dispatch(), "AB");
  EXPECT_EQ(Dispatch(), "B");
}

TEST_F(EventBus, NestedDispatchOfTheSameEventWithRemoval) {
  RegisterFour();
  // C raises the event again; in that inner dispatch B removes A, which both walks have passed already.
  // Had the inner dispatch compacted the list, the outer walk would skip D.
  listeners[2].script = [&](int call) {
    // C runs again inside the inner dispatch; raising there too would never end.
    if (call == 1) EventManager::Invoke(Key());
  };
  listeners[1].script = [&](int call) {
    // B's first run belongs to the outer dispatch, its second to the inner one, and the removal
    // has to happen in the inner.
    if (call == 2) EventManager::Remove(Key(), listeners[0].AsCallback());
  };
  // The outer walk logs ABC, the inner one started by C logs ABCD, and the outer then finishes
  // with D.
  EXPECT_EQ(Dispatch(),
            "ABC"
            "ABCD"
            "D");
  EXPECT_EQ(Dispatch(), "BCD");
}

TEST_F(EventBus, NestedDispatchRunsAListenerAddedByTheInnerOneInBoth) {
  RegisterFour();
  RecordingListener late{'E', &log};
  listeners[0].script = [&](int call) {
    if (call != 1) return;
    // Added before the inner raise, so E is at the end of the list when the inner walk starts, and
    // the outer walk has yet to reach it.
    EventManager::Add(Key(), late.AsCallback()).AddTo(bag);
    EventManager::Invoke(Key());
  };
  // The outer walk logs A, the inner one all five, and the outer goes on from B to the new end, E.
  EXPECT_EQ(Dispatch(),
            "A"
            "ABCDE"
            "BCDE");
}

TEST_F(EventBus, AThrowingCallbackEndsTheDispatchAndLeavesTheListUsable) {
  RegisterFour();
  listeners[1].script = [&](int call) {
    if (call != 1) return;
    // The removal comes before the throw, so the list holds an emptied slot at the moment the
    // dispatch is cut short.
    EventManager::Remove(Key(), listeners[0].AsCallback());
    throw std::runtime_error("listener failed");
  };
  log.clear();
  EXPECT_THROW(EventManager::Invoke(Key()), std::runtime_error);
  EXPECT_EQ(log, "AB") << "the listeners after the throwing one did not run";

  // Registering the four has created this store, so it can be dereferenced.
  const CallbackList<>* list = SingleEventHandler::Store()->Find(Key());
  ASSERT_NE(list, nullptr);
  // The exception must still end the walk's bookkeeping. A list that believed itself in a dispatch
  // would go on deferring removals and never compact.
  EXPECT_FALSE(list->IsDispatching());
  // Four entries less A.
  EXPECT_EQ(list->SlotCount(), 3u) << "the removal made during the failed dispatch was compacted";
  // B throws on its first run only, so this dispatch goes through to D.
  EXPECT_EQ(Dispatch(), "BCD");
}

}  // namespace
}  // namespace game
