// libFuzzer target for template decoding and instantiation: the bytes are a template file. Decoding must
// reject anything malformed with a DataError, and whatever decodes must instantiate or fail cleanly,
// without crashes, hangs or leaks. The file instancing itself exercises the cycle check.
//
// Built and run by `make fuzz` (VL_FUZZ=ON with clang; tests/fuzz/CMakeLists.txt), seeded from
// tests/fixtures/assets/*/*.json.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template_cache.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"

namespace {

enum class Kind { Small, Large };
struct Inner {
  int n = 0;
  std::vector<float> values;
};
struct Shape {
  virtual ~Shape() = default;
};
struct Ball : Shape {
  float radius = 1.0f;
  vl::Ref<vl::GameObject> anchor;
};

class FuzzPart : public vl::Component {
 public:
  void Awake() override { seen = other ? other->count : -1; }
  int count = 0;
  float speed = 0.0f;
  bool flag = false;
  std::string text;
  glm::vec3 offset{0.0f};
  glm::vec4 color{1.0f};
  glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  Kind kind = Kind::Small;
  Inner inner;
  std::vector<Inner> inners;
  std::unique_ptr<Shape> shape;
  std::vector<std::unique_ptr<Shape>> shapes;
  vl::TemplateRef spawn;
  vl::Ref<vl::GameObject> target;
  vl::Ref<FuzzPart> other;
  std::vector<vl::Ref<FuzzPart>> others;
  int seen = -2;
};
class FuzzChild : public FuzzPart {
 public:
  int extra = 0;
};

VL_REGISTER(FuzzTemplateTypes) {
  vl::RegisterEnum<Kind>("Kind", {{"Small", Kind::Small}, {"Large", Kind::Large}});
  vl::Record<Inner>("Inner").Field("n", &Inner::n).Field("values", &Inner::values);
  vl::Record<Shape>("Shape");
  vl::Record<Ball>("Ball").Implements<Shape>().Field("radius", &Ball::radius).Field("anchor", &Ball::anchor);
  vl::ComponentClass<FuzzPart>("FuzzPart")
      .Field("count", &FuzzPart::count)
      .Field("speed", &FuzzPart::speed)
      .Field("flag", &FuzzPart::flag)
      .Field("text", &FuzzPart::text)
      .Field("offset", &FuzzPart::offset)
      .Field("color", &FuzzPart::color)
      .Field("turn", &FuzzPart::turn)
      .Field("kind", &FuzzPart::kind)
      .Field("inner", &FuzzPart::inner)
      .Field("inners", &FuzzPart::inners)
      .Field("shape", &FuzzPart::shape)
      .Field("shapes", &FuzzPart::shapes)
      .Field("spawn", &FuzzPart::spawn)
      .Field("target", &FuzzPart::target)
      .Field("other", &FuzzPart::other)
      .Field("others", &FuzzPart::others);
  vl::ComponentClass<FuzzChild>("FuzzChild").Base<FuzzPart>().Field("extra", &FuzzChild::extra);
}

struct World {
  World() : database("/nonexistent-vellmora-fuzz-data") { vl::SetLogEchoToStderr(false); }
  vl::AssetDatabase database;  // nothing on disk: nested templates other than the input itself fail
  vl::Engine engine;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  vl::TemplateCache cache(world.database);
  vl::Scene& scene = world.engine.scenes().CreateScene("Fuzz");
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<const vl::Template> tmpl;
  try {
    tmpl = cache.Add("Templates/Fuzz.json", text);
  } catch (const vl::DataError&) {
    return 0;
  }
  std::string error;
  vl::GameObject* root = vl::TryInstantiate(*tmpl, scene, {}, error);
  // Either a whole instance or nothing at all.
  if (!root && scene.objectCount() != 0) __builtin_trap();
  if (root && error.empty()) vl::TryInstantiate(*tmpl, scene, {}, error);  // the parsed tree is reusable
  world.engine.scenes().UnloadAll();
  return 0;
}
