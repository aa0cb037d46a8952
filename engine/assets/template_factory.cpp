/*
 * Builds callables that create one object from a template per call. The first call loads the
 * template through the cache, and later calls reuse it, also from copies of the callable. The
 * cache is captured by reference, so it must outlive every copy.
 */
#include "engine/assets/template_factory.h"

#include <memory>

#include "engine/assets/instantiate.h"
#include "engine/assets/template_cache.h"
#include "engine/core/log.h"

namespace vl {

std::function<GameObject*(Scene&)> MakeTemplateFactory(TemplateRef ref, TemplateCache& cache) {
  // Shared so copies of the factory (pools copy theirs around) load the template once between them.
  auto loaded = std::make_shared<std::shared_ptr<const Template>>();
  return [ref = std::move(ref), &cache, loaded](Scene& scene) -> GameObject* {
    // A failed load leaves this null, so the next call tries again.
    if (!*loaded) {
      try {
        *loaded = cache.Load(ref.path);
      } catch (const DataError& e) {
        LogError(std::string("cannot make an object from ") + (ref.empty() ? "an empty template" : ref.path) +
                 ": " + e.what());
        return nullptr;
      }
    }
    return Instantiate(**loaded, scene);
  };
}

std::function<GameObject*(Scene&)> MakeTemplateFactory(TemplateRef ref) {
  return MakeTemplateFactory(std::move(ref), TemplateCache::Global());
}

}  // namespace vl
