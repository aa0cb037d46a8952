// The wiring of every shipped template, level and configuration: each component and each reference names a
// registered class, each trigger has an action, each listener an event, and each sound that data or code
// plays by name has clips. A typo here is otherwise a silent trigger or a silent sound at play time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/data_node.h"
#include "engine/core/registry.h"
#include "game/ground/event_listeners.h"
#include "game/ground/trigger_actions.h"
#include "game/ground/triggers.h"

namespace game {
namespace {

namespace fs = std::filesystem;

fs::path DataRoot() {
  const char* root = std::getenv("VL_DATA_ROOT");
  return root ? fs::path(root) : fs::path("data");
}

std::vector<fs::path> JsonFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

bool Set(const vl::DataNode& component, const char* field) {
  const std::optional<vl::DataNode> value = component.Member(field);
  if (!value) return false;
  if (value->IsString()) return !value->AsString().empty();
  if (value->IsArray()) return value->Size() > 0;
  return !value->IsNull();
}

// What one walk over the shipped data found wrong, one line per fault naming the file and the place.
struct Findings {
  std::vector<std::string> faults;
  std::vector<std::pair<std::string, std::string>> soundUses;  // PlaySoundAction's names, with where
  int components = 0, references = 0, triggers = 0;
  std::set<std::string> placed;  // every component class the data places

  void Fault(const vl::DataNode& at, const std::string& what) {
    faults.push_back(at.file() + ": " + at.path() + ": " + what);
  }
};

// A reference is "path/to/object:ClassName" or ":ClassName".
const std::regex kReference(R"(^[^:\s"]*:([A-Z][A-Za-z0-9_]*)$)");

void CheckComponent(const vl::DataNode& node, const vl::RecordInfo& record, Findings& found) {
  // The class's own instance says what it is: the registry need not list every base.
  const std::unique_ptr<vl::Component> made = record.createComponent();
  const vl::Component* c = made.get();
  if (dynamic_cast<const TriggerBase*>(c) && !dynamic_cast<const BoxTrigger*>(c)) {
    ++found.triggers;
    if (!Set(node, "Action")) found.Fault(node, record.name + " without an Action");
  }
  if (dynamic_cast<const PhysicalTriggerBase*>(c)) {
    ++found.triggers;
    if (!Set(node, "_action")) found.Fault(node, record.name + " without an _action");
  }
  const bool listener = dynamic_cast<const CustomVoidListener*>(c) ||
                        dynamic_cast<const CustomBoolListener*>(c) ||
                        dynamic_cast<const CustomIntListener*>(c);
  if (listener && !Set(node, "_eventName")) found.Fault(node, record.name + " without an _eventName");
  if (dynamic_cast<const PlaySoundAction*>(c)) {
    if (!Set(node, "_clipName"))
      found.Fault(node, "PlaySoundAction without a _clipName");
    else
      found.soundUses.emplace_back(node.Require("_clipName").AsString(), node.file() + ": " + node.path());
  }
}

// Every string that reads as a reference names a registered component; every entry of a "components" list
// is a registered component, checked as CheckComponent says.
void Walk(const vl::DataNode& node, Findings& found, bool inComponents = false) {
  const vl::TypeRegistry& types = vl::TypeRegistry::Get();
  if (node.IsString()) {
    std::smatch m;
    const std::string text = node.AsString();
    if (std::regex_match(text, m, kReference)) {
      ++found.references;
      const vl::RecordInfo* record = types.FindByName(m[1].str());
      if (!record || !record->isComponent())
        found.Fault(node, "\"" + text + "\" refers to no registered component");
    }
    return;
  }
  if (node.IsArray()) {
    for (size_t i = 0; i < node.Size(); ++i) Walk(node.At(i), found, inComponents);
    return;
  }
  if (!node.IsObject()) return;
  if (const std::optional<vl::DataNode> type = node.Member("type");
      inComponents && type && type->IsString()) {
    const vl::RecordInfo* record = types.FindByName(type->AsString());
    if (!record || !record->isComponent()) {
      found.Fault(node, "type \"" + type->AsString() + "\" is no registered component");
    } else {
      ++found.components;
      found.placed.insert(record->name);
      CheckComponent(node, *record, found);
    }
  }
  node.ForEachMember([&](std::string_view name, const vl::DataNode& member) {
    // Event names are free text: "ChestBoat:Landing" names an event, not a component.
    if (name.find("ventName") != std::string_view::npos && member.IsString()) return;
    Walk(member, found, name == "components");
  });
}

std::set<std::string> SoundsWithClips(std::vector<std::string>& faults) {
  const vl::DataDocument doc = vl::DataDocument::Load((DataRoot() / "Configs" / "SoundConfig.json").string());
  const vl::DataNode list = doc.root().Require("SoundsList");
  std::set<std::string> keys;
  for (size_t i = 0; i < list.Size(); ++i) {
    const vl::DataNode c = list.At(i);
    const std::optional<vl::DataNode> clips = c.Member("clips");
    if (clips && clips->Size() > 0)
      keys.insert(c.Require("Key").AsString());
    else
      faults.push_back(c.file() + ": " + c.path() + ": a sound without clips");
  }
  return keys;
}

// The names game code plays, stops or loops as literals: PlaySoundFx("Click") and the like.
std::vector<std::pair<std::string, std::string>> SoundsNamedInCode() {
  const std::regex call(
      R"re(\b(PlaySoundFx|PlayLoopFX|PlayLoopFx|PlayCoroSoundFX|PlayNotRepeatSoundFx|PlayNotPlaying|PLayNotPlaying)\("([^"]+)")re");
  std::vector<std::pair<std::string, std::string>> uses;
  for (const auto& entry : fs::recursive_directory_iterator(DataRoot().parent_path() / "game")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (std::sregex_iterator it(s.begin(), s.end(), call), end; it != end; ++it)
      uses.emplace_back((*it)[2].str(), entry.path().filename().string());
  }
  return uses;
}

Findings WalkShippedData() {
  Findings found;
  for (const char* folder : {"Templates", "Levels", "Configs", "Scenes"}) {
    if (!fs::exists(DataRoot() / folder)) continue;
    for (const fs::path& file : JsonFiles(DataRoot() / folder))
      Walk(vl::DataDocument::Load(file.string()).root(), found);
  }
  return found;
}

TEST(ShippedWiring, EveryClassTriggerListenerAndSoundNamedInTheDataExists) {
  Findings found = WalkShippedData();
  const std::set<std::string> sounds = SoundsWithClips(found.faults);
  for (const auto& [name, where] : found.soundUses)
    if (!sounds.count(name)) found.faults.push_back(where + ": the sound \"" + name + "\" has no clips");
  const auto inCode = SoundsNamedInCode();
  for (const auto& [name, where] : inCode)
    if (name != "-" && !sounds.count(name))
      found.faults.push_back(where + ": the sound \"" + name + "\" has no clips");

  std::string all;
  for (const std::string& f : found.faults) all += "\n  " + f;
  EXPECT_TRUE(found.faults.empty()) << found.faults.size() << " faults:" << all;
  // The walk saw the data at all: the levels are wired with triggers and references, the code plays sounds.
  EXPECT_GT(found.components, 100);
  EXPECT_GT(found.references, 20);
  EXPECT_GT(found.triggers, 0);
  EXPECT_FALSE(found.soundUses.empty());
  EXPECT_GT(inCode.size(), 10u);
}

// Features that only data places: one missing from every level and template is a feature no player sees.
TEST(ShippedWiring, FeaturesOnlyDataPlacesArePlacedSomewhere) {
  const Findings found = WalkShippedData();
  for (const char* feature : {"SkyboxHandler", "NotFirstTimeCondition"})
    EXPECT_TRUE(found.placed.count(feature)) << feature << " is placed by no shipped level or template";
}

TEST(ShippedWiring, TheWalkFindsEachKindOfFault) {
  const vl::DataDocument doc = vl::DataDocument::Parse(R"({
    "name": "Broken", "components": [
      { "type": "StartTrigger" },
      { "type": "ColliderTriggerEnterTrigger", "_action": "Go:NoSuchAction" },
      { "type": "CustomVoidListener" },
      { "type": "CustomVoidSender", "_eventName": "Boat:Landing" },
      { "type": "PlaySoundAction", "_clipName": "Click" },
      { "type": "NoSuchComponent" } ] })",
                                                       "broken.json");
  Findings found;
  Walk(doc.root(), found);
  const std::vector<std::string> expected = {
      "broken.json: components[0]: StartTrigger without an Action",
      "broken.json: components[1]._action: \"Go:NoSuchAction\" refers to no registered component",
      "broken.json: components[2]: CustomVoidListener without an _eventName",
      "broken.json: components[5]: type \"NoSuchComponent\" is no registered component",
  };
  EXPECT_EQ(found.faults, expected);
  ASSERT_EQ(found.soundUses.size(), 1u);
  EXPECT_EQ(found.soundUses[0].first, "Click");
}

}  // namespace
}  // namespace game
