#include "engine/assets/config_store.h"

#include "engine/core/fatal_error.h"
#include "engine/core/data_node.h"
#include "engine/core/registry.h"

namespace vl {

ConfigStore::ConfigStore(const AssetDatabase& database) : database_(database) {}

ConfigStore::~ConfigStore() { Clear(); }

ConfigStore& ConfigStore::Global() {
  static ConfigStore store;
  return store;
}

void ConfigStore::Clear() {
  // Objects are held as void pointers, so each must be destroyed through the record that created
  // it. References handed out by Load dangle afterwards.
  for (auto& [name, entry] : cache_) entry.record->destroy(entry.object);
  cache_.clear();
}

void ConfigStore::FailWrongKind(const std::string& className, const std::string& detail) const {
  const std::string message = wrongKindMessage_ ? wrongKindMessage_(className)
                                                : "the configuration asset name " + className +
                                                      " is taken by something that is not a configuration";
  Fatal(message, detail);
}

void* ConfigStore::Load(std::type_index type) {
  const RecordInfo* record = TypeRegistry::Get().FindByType(type);
  // An unregistered class has no name the data could use; its C++ name is the best we can say.
  return LoadRecord(record, record ? std::string_view(record->name) : std::string_view(type.name()));
}

void* ConfigStore::Load(std::string_view className) {
  return LoadRecord(TypeRegistry::Get().FindByName(className), className);
}

void* ConfigStore::LoadAs(std::string_view className, std::type_index base) {
  void* object = Load(className);
  const RecordInfo* record = TypeRegistry::Get().FindByName(className);
  return TypeRegistry::Get().Upcast(*record, object, base);
}

void* ConfigStore::LoadRecord(const RecordInfo* record, std::string_view className) {
  if (auto it = cache_.find(className); it != cache_.end()) return it->second.object;
  const std::string name(className);

  const std::string assetPath = AssetPathOf(className);
  if (!record) FailWrongKind(name, assetPath + ": " + name + " is not a registered class");
  if (record->isComponent() || !record->create ||
      (configBase_ && !TypeRegistry::Get().DerivesFrom(*record, *configBase_)))
    FailWrongKind(name, assetPath + ": " + name + " is not a configuration class");
  if (!database_.Exists(assetPath))
    FailWrongKind(name, assetPath + ": no such file in " + database_.root().string());

  // Owned here until it is cached, so a throw anywhere below frees it.
  std::unique_ptr<void, std::function<void(void*)>> object(record->create(), record->destroy);
  try {
    const DataDocument doc = database_.LoadDocument(assetPath);
    const DataNode root = doc.root();
    if (!root.IsObject()) root.Fail("expected an object with the fields of " + name);
    if (auto type = root.Member("type")) {
      const std::string declared = type->AsString();
      if (declared != name)
        FailWrongKind(name, type->file() + ": " + type->path() + ": holds a " + declared + ", not a " + name);
    }
    NoReferenceContext context;
    TypeRegistry::Get().ReadFields(*record, root, object.get(), context, {"type"});
    if (check_) {
      const std::string file = database_.root().empty() ? assetPath : (database_.root() / assetPath).string();
      check_(*record, object.get(), file);
    }
  } catch (const DataError& e) {
    Fatal(e.what());
  }
  void* instance = object.release();
  cache_.emplace(name, Entry{record, instance});
  return instance;
}

}  // namespace vl
