#pragma once
// Object factories from templates, for object pools (a vl::PoolFactory for PoolService::Register): each
// call instantiates the template as a new root object of the given scene.
#include <functional>

#include "engine/core/template_ref.h"

namespace vl {

class GameObject;
class Scene;
class TemplateCache;

// The template is read through `cache` at the first call and kept by the factory. A template that does not
// load or instantiate gives nullptr (logged each time).
std::function<GameObject*(Scene&)> MakeTemplateFactory(TemplateRef ref, TemplateCache& cache);
std::function<GameObject*(Scene&)> MakeTemplateFactory(TemplateRef ref);  // TemplateCache::Global()

}  // namespace vl
