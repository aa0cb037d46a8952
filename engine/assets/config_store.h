#pragma once
// Configuration assets: one registered record class per file, "Configs/<ClassName>.json", holding a JSON
// object of that class's registered fields (fields not given keep their constructor defaults; an optional
// "type" member must name the class itself). Each class is loaded on first use and cached for the process.
//
// Every failure is fatal, because the game cannot run with missing or broken tuning:
//   - no file, a "type" naming another class, or a class that is not a registered configuration class:
//     the wrong-kind message (the game supplies its fixed text through SetWrongKindMessage);
//   - malformed content (syntax, unknown field, wrong type): the DataError text, naming file and path.
// Fatal means: the detail and the message are logged as errors and vl::FatalError is thrown.
//
//   auto& config = vl::ConfigStore::Global().Load<GameConfig>();
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/assets/asset_database.h"

namespace vl {

struct RecordInfo;  // engine/core/registry.h

class ConfigStore {
 public:
  explicit ConfigStore(const AssetDatabase& database = AssetDatabase::Global());
  ~ConfigStore();
  ConfigStore(const ConfigStore&) = delete;
  ConfigStore& operator=(const ConfigStore&) = delete;

  static ConfigStore& Global();  // over AssetDatabase::Global()

  // Configuration classes must derive from this registered base (the game's ObjectConfig). Unset: any
  // registered record with a default constructor counts.
  void SetConfigBase(std::type_index base) { configBase_ = base; }
  // The fatal message for a missing or wrong-kind asset, given the class name.
  void SetWrongKindMessage(std::function<std::string(const std::string& className)> message) {
    wrongKindMessage_ = std::move(message);
  }

  // Runs on every asset as it is read, before it is cached: the game checks its values there (clamping what
  // cannot work, with a warning naming the file, or failing). A throw makes the load fail.
  using CheckHook = std::function<void(const RecordInfo& record, void* object, const std::string& file)>;
  void SetCheck(CheckHook check) { check_ = std::move(check); }

  // The cached instance of the registered class T, loaded on first use.
  template <class T>
  T& Load() {
    return *static_cast<T*>(Load(std::type_index(typeid(T))));
  }
  // The instance as created by the class's registration (a pointer to the most derived object).
  void* Load(std::type_index type);
  void* Load(std::string_view className);
  // The instance of a class known by name, as one of its bases (nullptr when it is not one).
  template <class Base>
  Base* LoadAs(std::string_view className) {
    return static_cast<Base*>(LoadAs(className, std::type_index(typeid(Base))));
  }

  bool IsLoaded(std::string_view className) const { return cache_.find(className) != cache_.end(); }
  // Forgets every cached instance (tests; a tool that reloads data).
  void Clear();

  static std::string AssetPathOf(std::string_view className) {
    return "Configs/" + std::string(className) + ".json";
  }

 private:
  struct Entry {
    const RecordInfo* record = nullptr;
    void* object = nullptr;
  };
  void* LoadRecord(const RecordInfo* record, std::string_view className);
  void* LoadAs(std::string_view className, std::type_index base);
  [[noreturn]] void FailWrongKind(const std::string& className, const std::string& detail) const;

  const AssetDatabase& database_;
  std::optional<std::type_index> configBase_;
  std::function<std::string(const std::string&)> wrongKindMessage_;
  CheckHook check_;
  // Looked up by string_view, so asking for a loaded class allocates nothing (per-frame callers do).
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> cache_;  // main thread only
};

}  // namespace vl
