/*
 * Turns asset paths into decoded templates and keeps them in a map. Load tries the map first, then
 * has the database parse the file and DecodeChain decode it; the decode callback comes back to
 * LoadChain for each nested path. One chain of file names is passed down the whole recursion, so
 * cycles and depth are judged against the current line of ancestors. The mutex is taken for short
 * map and counter accesses, not across a parse.
 */
#include "engine/assets/template_cache.h"

#include <algorithm>

namespace vl {

TemplateCache::TemplateCache(const AssetDatabase& database) : database_(database) {}

TemplateCache& TemplateCache::Global() {
  static TemplateCache cache;
  return cache;
}

std::shared_ptr<const Template> TemplateCache::Find(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = templates_.find(path);
  return it == templates_.end() ? nullptr : it->second;
}

void TemplateCache::Clear() {
  std::lock_guard lock(mutex_);
  templates_.clear();
}

size_t TemplateCache::parseCount() const {
  std::lock_guard lock(mutex_);
  return parseCount_;
}

std::shared_ptr<const Template> TemplateCache::Load(const std::string& path) {
  std::vector<std::string> chain;
  return LoadChain(path, chain);
}

std::shared_ptr<const Template> TemplateCache::Add(const std::string& path, std::string_view text) {
  std::vector<std::string> chain;
  return Insert(path, DecodeChain(AssetDatabase::ParseDocument(text, path), chain));
}

std::shared_ptr<const Template> TemplateCache::Insert(const std::string& path,
                                                      std::shared_ptr<const Template> tmpl) {
  std::lock_guard lock(mutex_);
  // Counts the loser of a race too, although its own template is then dropped for the one already
  // in the map.
  ++parseCount_;
  // Two threads may have parsed the same file at once; the first one in is the one everybody shares.
  auto [it, inserted] = templates_.emplace(path, std::move(tmpl));
  return it->second;
}

std::shared_ptr<const Template> TemplateCache::LoadChain(const std::string& path,
                                                         std::vector<std::string>& chain) {
  // Find has let go of the lock by the time parsing starts. Holding it would deadlock, because
  // nested loads and Insert lock the same non-recursive mutex.
  if (auto cached = Find(path)) return cached;
  const DataDocument document = database_.LoadDocument(path);
  return Insert(path, DecodeChain(document, chain));
}

std::shared_ptr<const Template> TemplateCache::DecodeChain(const DataDocument& document,
                                                           std::vector<std::string>& chain) {
  chain.push_back(document.file());
  auto tmpl = Template::Decode(document, [&](const std::string& nested, const DataNode& where) {
    // With a.tmpl and b.tmpl in the chain, a nested a.tmpl is reported as "a.tmpl -> b.tmpl ->
    // a.tmpl".
    if (std::find(chain.begin(), chain.end(), nested) != chain.end()) {
      std::string cycle;
      for (const std::string& p : chain) cycle += p + " -> ";
      where.Fail("templates instance each other in a cycle: " + cycle + nested);
    }
    if (chain.size() >= static_cast<size_t>(kMaxNesting))
      where.Fail("templates nested more than " + std::to_string(kMaxNesting) + " deep");
    try {
      return LoadChain(nested, chain);
    } catch (const DataError& e) {
      where.Fail(std::string("cannot instance '") + nested + "': " + e.what());
    }
  });
  // Siblings may instance the same template, so a finished file must leave the chain or its second
  // use would look like a cycle.
  chain.pop_back();
  return tmpl;
}

}  // namespace vl
