/*
 * Registers the enum, records and components that the asset tests build from data, binding each to
 * a string name and each listed field to a member pointer, and finds the fixture folder. Enums,
 * records and base classes come before the classes here that use them.
 */
#include "tests/engine/assets/test_types.h"

#include <cstdlib>

#include "engine/core/registry.h"

namespace vl::testing {

// RecordedPart's constructor hands the current value to Recorder, so a test sets this before it
// creates the part whose events it wants.
Journal* RecordedPart::journal = nullptr;

std::filesystem::path AssetFixtures() {
  // An empty variable counts as unset; otherwise the result would be "assets" relative to the
  // working directory.
  if (const char* env = std::getenv("VL_FIXTURES"); env && *env) return std::filesystem::path(env) / "assets";
  // The three parent_path() calls climb to tests/engine/assets, tests/engine and then tests.
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fixtures" / "assets";
}

VL_REGISTER(AssetTestTypes) {
  RegisterEnum<Ground>("Ground", {{"Sand", Ground::Sand}, {"Clay", Ground::Clay}, {"Rock", Ground::Rock}});
  Record<Stats>("Stats").Field("speed", &Stats::speed).Field("level", &Stats::level);
  Record<Effect>("Effect");
  Record<Glow>("Glow").Implements<Effect>().Field("strength", &Glow::strength);
  Record<Shake>("Shake").Implements<Effect>().Field("times", &Shake::times);
  ComponentClass<Body>("Body")
      .Field("hp", &Body::hp)
      .Field("mass", &Body::mass)
      .Field("armoured", &Body::armoured)
      .Field("label", &Body::label)
      .Field("offset", &Body::offset)
      .Field("color", &Body::color)
      .Field("ground", &Body::ground)
      .Field("numbers", &Body::numbers)
      .Field("stats", &Body::stats)
      .Field("stages", &Body::stages)
      .Field("effect", &Body::effect)
      .Field("spawn", &Body::spawn);
  ComponentClass<Teeth>("Teeth").Field("count", &Teeth::count);
  ComponentClass<SharpTeeth>("SharpTeeth").Base<Teeth>().Field("sharpness", &SharpTeeth::sharpness);
  // teethCountInAwake and targetNameInAwake are left out because Awake() writes them as results;
  // they are not data.
  ComponentClass<Linker>("Linker")
      .Field("target", &Linker::target)
      .Field("teeth", &Linker::teeth)
      .Field("body", &Linker::body)
      .Field("allTeeth", &Linker::allTeeth);
  ComponentClass<RecordedPart>("RecordedPart");
  Record<TestConfigBase>("TestConfigBase");
  Record<TuningConfig>("TuningConfig")
      .Base<TestConfigBase>()
      .Field("speed", &TuningConfig::speed)
      .Field("lives", &TuningConfig::lives)
      .Field("stats", &TuningConfig::stats)
      .Field("names", &TuningConfig::names);
  Record<OtherConfig>("OtherConfig").Base<TestConfigBase>().Field("value", &OtherConfig::value);
  Record<AbsentConfig>("AbsentConfig").Base<TestConfigBase>().Field("value", &AbsentConfig::value);
  Record<PlainRecord>("PlainRecord").Field("value", &PlainRecord::value);
}

}  // namespace vl::testing
