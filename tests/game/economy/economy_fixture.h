#pragma once
// An engine with an in-memory preferences store over the fixture data in tests/fixtures/economy: currency
// assets (Coins, Keys: persistent; Gems: runtime, start 5; Fuel: limited to 100, start 80; and a few broken
// ones) and a skins configuration of three skins (Classic, Racer, Tiger; Classic open from the start).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/data_node.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/storage/preferences_store.h"
#include "engine/time/frame_loop.h"

namespace game {
class Currency;
}

namespace game::testing {

class EconomyTest : public ::testing::Test {
 protected:
  EconomyTest();
  ~EconomyTest() override;

  vl::Scene& scene() { return *engine.activeScene(); }
  void Step(int frames = 1, double seconds = 0.02);
  static std::filesystem::path FixtureRoot();  // tests/fixtures/economy

  Currency& coins();
  Currency& keys();
  Currency& gems();
  Currency& fuel();

  // A record read from JSON text as data authors it ({"type": "CurrencyPrice", ...} for an interface I).
  template <class T>
  static T Read(std::string_view json) {
    const vl::DataDocument doc = vl::DataDocument::Parse(json, "inline.json");
    vl::NoReferenceContext context;
    T value{};
    vl::FieldTraits<T>::Read(doc.root(), value, context);
    return value;
  }

  std::unique_ptr<vl::PreferencesStore> store;
  vl::Engine engine;
  vl::FrameLoop loop{engine};

 private:
  std::filesystem::path previousRoot_;
};

}  // namespace game::testing
