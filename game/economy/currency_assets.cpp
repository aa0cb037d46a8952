/*
 * Turns a currency name into one shared object, built from its JSON file on first request. Get
 * looks in the map; on a miss LoadAsset checks the name, finds the file, picks the registered
 * kind, creates it, fills its fields and names it. A currency enters the map after it has loaded
 * completely, so a failed load is tried again on the next request. Find wraps Get for callers that
 * prefer null to an exception.
 */
#include "game/economy/currency_assets.h"

#include <map>
#include <optional>

#include "engine/assets/asset_database.h"
#include "engine/core/data_node.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/economy/currency.h"

namespace game {

namespace {

// std::less<> lets find take a string_view without building a string, and unique_ptr keeps a
// currency at one address while the map grows.
std::map<std::string, std::unique_ptr<Currency>, std::less<>>& Loaded() {
  static std::map<std::string, std::unique_ptr<Currency>, std::less<>> loaded;
  return loaded;
}

std::unique_ptr<Currency> LoadAsset(std::string_view name) {
  const std::string assetPath = CurrencyAssets::AssetPathOf(name);
  // The name becomes part of a path, so separators and dot names are refused; "../Other" would
  // point outside the folder.
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name == "." || name == "..")
    throw vl::DataError(assetPath, "", "'" + std::string(name) + "' is not a currency asset name");
  const vl::AssetDatabase& database = vl::AssetDatabase::Global();
  if (!database.Exists(assetPath))
    throw vl::DataError(assetPath, "",
                        "no currency asset '" + std::string(name) + "' in " + database.root().string());

  const vl::DataDocument doc = database.LoadDocument(assetPath);
  const vl::DataNode root = doc.root();
  if (!root.IsObject()) root.Fail("expected an object with the fields of a currency");
  const std::optional<vl::DataNode> type = root.Member("type");
  const std::string kind = type ? type->AsString() : std::string("Currency");

  const vl::TypeRegistry& registry = vl::TypeRegistry::Get();
  const vl::RecordInfo* record = registry.FindByName(kind);
  // A registered record of another family, such as Icon, is refused here, before its object could
  // be treated as a Currency.
  if (!record || !record->create || !registry.DerivesFrom(*record, typeid(Currency)))
    (type ? *type : root).Fail("'" + kind + "' is not a kind of currency");
  void* object = record->create();
  // Upcast turns the pointer to the concrete kind into one to its Currency base. The unique_ptr
  // owns it from here, so an exception while reading fields frees it.
  std::unique_ptr<Currency> currency(
      static_cast<Currency*>(registry.Upcast(*record, object, typeid(Currency))));
  vl::NoReferenceContext context;
  registry.ReadFields(*record, root, object, context, {"type"});
  // Until this call the preferences key is the bare prefix, with no name to tell currencies apart.
  currency->SetName(std::string(name));
  return currency;
}

}  // namespace

std::string CurrencyAssets::AssetPathOf(std::string_view name) {
  std::string path(kFolder);
  path += name;
  path += ".json";
  return path;
}

Currency& CurrencyAssets::Get(std::string_view name) {
  auto& loaded = Loaded();
  if (auto it = loaded.find(name); it != loaded.end()) return *it->second;
  std::unique_ptr<Currency> currency = LoadAsset(name);
  // Taken before the pointer moves into the map; the object itself does not move, so the reference
  // stays valid.
  Currency& result = *currency;
  loaded.emplace(std::string(name), std::move(currency));
  return result;
}

Currency* CurrencyAssets::Find(std::string_view name) {
  try {
    return &Get(name);
  } catch (const vl::DataError& e) {
    vl::LogError(e.what());
    return nullptr;
  }
}

void CurrencyAssets::Clear() { Loaded().clear(); }

}  // namespace game
