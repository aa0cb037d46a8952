#pragma once
// Small component and record classes the asset tests build from data, registered in test_types.cpp, and
// the fixture folder they read.
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/template_ref.h"
#include "support/recording_component.h"

namespace vl::testing {

// tests/fixtures/assets: $VL_FIXTURES (set by CTest) or found from this file when run by hand.
std::filesystem::path AssetFixtures();

enum class Ground { Sand, Clay, Rock };

struct Stats {
  float speed = 1.0f;
  int level = 0;
};

struct Effect {
  virtual ~Effect() = default;
};
struct Glow : Effect {
  float strength = 0.0f;
};
struct Shake : Effect {
  int times = 0;
};

// Holds a field of every kind a template can set.
class Body : public Component {
 public:
  int hp = 10;
  float mass = 1.0f;
  bool armoured = false;
  std::string label = "none";
  glm::vec3 offset{0.0f};
  glm::vec4 color{1.0f};
  Ground ground = Ground::Sand;
  std::vector<int> numbers;
  Stats stats;
  std::vector<Stats> stages;
  std::unique_ptr<Effect> effect;
  TemplateRef spawn;
};

class Teeth : public Component {
 public:
  int count = 4;
};
class SharpTeeth : public Teeth {
 public:
  float sharpness = 0.5f;
};

// Refers to other parts of its instance and reads them when it wakes.
class Linker : public Component {
 public:
  void Awake() override {
    teethCountInAwake = teeth ? teeth->count : -1;
    targetNameInAwake = target ? target->name() : "";
  }
  Ref<GameObject> target;
  Ref<Teeth> teeth;
  Ref<Body> body;
  std::vector<Ref<Teeth>> allTeeth;
  int teethCountInAwake = -2;  // -2: Awake never ran
  std::string targetNameInAwake;
};

// A Recorder that templates can create; the tests point `journal` at their own list.
class RecordedPart : public Recorder {
 public:
  static Journal* journal;
  RecordedPart() : Recorder(journal, "part") {}
};

// Configuration classes derive from this base, as the game's derive from its own.
struct TestConfigBase {
  virtual ~TestConfigBase() = default;
};
struct TuningConfig : TestConfigBase {
  float speed = 2.0f;
  int lives = 3;
  Stats stats;
  std::vector<std::string> names;
};
struct OtherConfig : TestConfigBase {
  int value = 0;
};
struct AbsentConfig : TestConfigBase {  // registered, but no file ships for it
  int value = 0;
};
struct PlainRecord {  // registered, but not a configuration
  int value = 0;
};

}  // namespace vl::testing
