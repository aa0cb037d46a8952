#pragma once
// One-time analytics markers: a preference key, the event's name, set to 1 the first time the event happens
// and never again, in this process or any later one. Nothing is reported outside the game.
#include <string>
#include <string_view>

namespace game {

class SingleTimeGameAnalyticsEvent {
 public:
  explicit SingleTimeGameAnalyticsEvent(std::string name) : name_(std::move(name)) {}

  void TryInvoke();              // marks the event unless it is marked already
  void TryInvoke(float) { TryInvoke(); }
  void OnInvoked();              // marks it, whether or not it was marked
  bool IsUsed() const;           // marked in this object or in the store
  const std::string& name() const { return name_; }

  static bool Mark(std::string_view key);  // true when this call was the first
  static bool IsMarked(std::string_view key);

 private:
  std::string name_;
  bool isUsedInternal_ = false;
};

}  // namespace game
