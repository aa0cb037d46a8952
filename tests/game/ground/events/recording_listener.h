#pragma once
// A listener for event bus tests: writes its letter to a shared log when called, then runs an optional
// script with its call number (1 for the first call), which is where a test removes, adds or raises.
#include <functional>
#include <string>

#include "game/ground/events/callback.h"

namespace game::testing {

struct RecordingListener {
  RecordingListener() = default;
  RecordingListener(char letter, std::string* log) : letter(letter), log(log) {}

  char letter = '?';
  std::string* log = nullptr;
  std::function<void(int call)> script;
  int calls = 0;

  void Run() {
    log->push_back(letter);
    const int call = ++calls;
    if (script) script(call);
  }

  Callback<void()> AsCallback() { return MakeCallback(this, &RecordingListener::Run); }
};

}  // namespace game::testing
