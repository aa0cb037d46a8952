// The game raises and listens by event keys, each written once beside its owner, so that a reader finds
// every raiser and listener of an event by its symbol. A name written as text at a call of the bus in game/
// or app/ hides one from that search (and hashes the text at every call); this check names each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/structure/source_scan.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vl::structure::Joined;

// "file:line: text" for each line outside a // comment that passes a string literal to EventManager.
std::vector<std::string> NamesAsText(const fs::path& root, const std::vector<std::string>& folders) {
  static const std::regex kCall(R"(\bEventManager::(Add|Remove|Invoke)\s*(<[^>]*>)?\s*\(\s*")");
  return vl::structure::LinesMatching(root, folders, kCall);
}

TEST(EventNames, TheGameCallsTheBusByKeysOnly) {
  const std::vector<std::string> found = NamesAsText(VL_SOURCE_ROOT, {"game", "app"});
  EXPECT_TRUE(found.empty()) << "use the event's EventKey constant (or declare one beside its owner):\n"
                             << Joined(found);
}

TEST(EventNames, TheCheckFindsEveryFormOfACallByText) {
  const vl::test::TempDir root{"vl_event_names"};
  fs::create_directories(root / "game");
  std::ofstream(root / "game" / "bad.cpp") << "EventManager::Invoke(\"Win\");\n"
                                              "EventManager::Invoke<int>( \"IncomeUpdated\", 3);\n"
                                              "  EventManager::Add(\"EndGame\", MakeCallback(this, &X::F));\n"
                                              "EventManager::Remove<bool>(\"Flag\", cb);\n";
  std::ofstream(root / "game" / "good.cpp") << "// EventManager::Invoke(\"Win\") in a comment\n"
                                               "EventManager::Invoke(GameFlowEvents::kWin);\n"
                                               "EventManager::Invoke<int>(SaleEvents::kIncomeUpdated, 3);\n"
                                               "EventManager::Add(_eventName, MakeCallback(this, &X::F));\n";
  const std::vector<std::string> found = NamesAsText(root, {"game"});
  ASSERT_EQ(found.size(), 4u) << Joined(found);
  for (const std::string& f : found) EXPECT_EQ(f.rfind("game/bad.cpp:", 0), 0u) << f;
}

}  // namespace
