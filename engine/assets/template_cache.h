#pragma once
// Templates by asset path, each parsed once for the process: instantiating the same template again, or a
// template that many others instance, reuses the parsed tree. Safe to use from any thread (the template
// loader's worker reads through it).
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"

namespace vl {

class TemplateCache {
 public:
  static constexpr int kMaxNesting = 16;  // templates instancing templates, counting the first

  explicit TemplateCache(const AssetDatabase& database = AssetDatabase::Global());
  static TemplateCache& Global();  // over AssetDatabase::Global()

  // The template at `path` with every template it instances, read on first use. A missing or malformed
  // file, or a cycle of templates instancing each other, throws DataError naming the file and the place;
  // failures are not cached.
  std::shared_ptr<const Template> Load(const std::string& path);
  std::shared_ptr<const Template> Find(const std::string& path) const;  // nullptr when not loaded yet

  // Parses text as the template at `path` and caches it (tests, tools); its nested templates load as usual.
  std::shared_ptr<const Template> Add(const std::string& path, std::string_view text);

  void Clear();               // forgets every parsed template (instances are not affected)
  size_t parseCount() const;  // files parsed so far
  const AssetDatabase& database() const { return database_; }

 private:
  std::shared_ptr<const Template> LoadChain(const std::string& path, std::vector<std::string>& chain);
  std::shared_ptr<const Template> DecodeChain(const DataDocument& document, std::vector<std::string>& chain);
  std::shared_ptr<const Template> Insert(const std::string& path, std::shared_ptr<const Template> tmpl);

  const AssetDatabase& database_;
  mutable std::mutex mutex_;  // guards the map and the count; parsing happens outside it
  std::unordered_map<std::string, std::shared_ptr<const Template>> templates_;
  size_t parseCount_ = 0;
};

}  // namespace vl
