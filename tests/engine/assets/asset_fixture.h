#pragma once
// An engine with one scene, the fixture data folder and a template cache over it, with the log captured.
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template_cache.h"
#include "engine/core/log.h"
#include "support/engine_fixture.h"
#include "tests/engine/assets/test_types.h"

namespace vl::testing {

struct AssetTest : EngineFixture {
  AssetTest() : database(AssetFixtures()), cache(database) { RecordedPart::journal = &journal; }
  // The scene goes first: its components' OnDestroy writes into the journal.
  ~AssetTest() override {
    engine.scenes().UnloadAll();
    RecordedPart::journal = nullptr;
  }

  GameObject* InstantiateFile(const std::string& path, Transform* parent = nullptr) {
    return Instantiate(TemplateRef{path}, cache, scene(), parent);
  }
  int ErrorCount() const {
    int n = 0;
    for (const LogEntry& e : log.Entries()) n += e.level == LogLevel::Error;
    return n;
  }

  AssetDatabase database;
  TemplateCache cache;
  LogCapture log;
  Journal journal;
};

template <class T>
T* ComponentAt(Scene& scene, std::string_view path) {
  GameObject* go = scene.Find(path);
  return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace vl::testing
