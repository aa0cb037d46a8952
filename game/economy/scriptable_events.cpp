/*
 * Keeps each event table as a function-local static, built on first call, whatever order other
 * statics start in.
 */
#include "game/economy/scriptable_events.h"

namespace game {

ScriptableEventAssets::Table<VoidEvent>& ScriptableEventAssets::VoidEvents() {
  static Table<VoidEvent> table;
  return table;
}

ScriptableEventAssets::Table<IntEvent>& ScriptableEventAssets::IntEvents() {
  static Table<IntEvent> table;
  return table;
}

}  // namespace game
