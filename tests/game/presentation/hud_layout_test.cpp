// The HUD's coin counter is the one coin count on screen and nothing the shop shows covers it, in a window
// of any shape: the shipped templates laid out as the game scene lays them out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template_cache.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/storage/preferences_store.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_context.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/economy/ui/currency_presenters.h"
#include "game/ground/object_config.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Both axes must overlap, and the comparisons are strict, so boxes that share only an edge do not
// count: a box ending at x 100 beside one starting at x 100 gives 100 < 100, which is false.
bool Overlap(const vl::UiBox& a, const vl::UiBox& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The casts drop fractions, so in a failure message an edge at 99.6 reads as 99. The checks
// themselves use the unrounded values.
std::string Describe(const vl::UiBox& b) {
  return "(" + std::to_string(int(b.min.x)) + "," + std::to_string(int(b.min.y)) + ")-(" +
         std::to_string(int(b.max.x)) + "," + std::to_string(int(b.max.y)) + ")";
}

class HudLayout : public ::testing::Test {
 protected:
  // The global caches are emptied before anything loads, so no template or config left by an
  // earlier test in the process is reused. The store and the context are provided before the
  // templates are instantiated, so components can find them from the start.
  HudLayout() : loop(engine) {
    const char* root = std::getenv("VL_DATA_ROOT");
    vl::AssetDatabase::Global().SetRoot(root ? fs::path(root) : fs::path("data"));
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
    ObjectConfig::InstallInto(vl::ConfigStore::Global());
    engine.Provide<vl::PreferencesStore>(store.get());
    engine.Provide<vl::UiContext>(&context);
    vl::Scene& scene = engine.scenes().CreateScene("Game");
    vl::GameObject& canvas = scene.CreateGameObject("Canvas");
    canvas.AddComponent<vl::UiCanvas>();
    hud = vl::Instantiate(vl::TemplateRef{"Templates/Ui/CoinsCounter.json"}, scene, &canvas.transform());
    shop = vl::Instantiate(vl::TemplateRef{"Templates/Ui/ShopScreen.json"}, scene, &canvas.transform());
  }
  // The scenes go first, while the store their components may use still exists. The engine's
  // pointer to the store is then cleared, because members are destroyed in reverse order and the
  // store dies before the engine.
  ~HudLayout() override {
    engine.scenes().UnloadAll();
    engine.Provide<vl::PreferencesStore>(nullptr);
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
  }

  // The window box of the object's own rect in the last layout.
  vl::UiBox BoxOf(const vl::GameObject& object) {
    // Matches by object identity among the elements of the last layout, so Layout() has to run
    // first. An object that is not found fails the test but does not stop it, and the caller gets
    // a default box.
    for (const vl::UiElement& e : vl::UiSystem::Of(*engine.activeScene()).elements())
      if (e.object == &object) return e.screen;
    ADD_FAILURE() << object.name() << " is not laid out";
    return {};
  }

  vl::Engine engine;
  vl::FrameLoop loop;
  vl::UiContext context;
  std::unique_ptr<vl::PreferencesStore> store = vl::PreferencesStore::OpenInMemory();
  vl::GameObject* hud = nullptr;
  vl::GameObject* shop = nullptr;
};

TEST_F(HudLayout, TheOpenShopLeavesTheCoinCounterClearAndShowsNoCountOfItsOwn) {
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(shop, nullptr);
  vl::Transform* panel = shop->transform().Find("Panel");
  ASSERT_NE(panel, nullptr);
  panel->gameObject().SetActive(true);
  std::vector<hud::CurrencyPresenterBase*> shopCounters;
  // Inactive objects are searched too, so a counter that is hidden now but could be shown later is
  // also caught.
  shop->GetComponentsInChildren(shopCounters, /*includeInactive=*/true);
  EXPECT_TRUE(shopCounters.empty()) << "a second counter would show a count of its own while it animates";

  const glm::vec2 windows[] = {{1280, 720}, {1024, 768}, {800, 600}, {2560, 1080}, {1920, 1200}};
  for (const glm::vec2 window : windows) {
    SCOPED_TRACE(std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)));
    // The order matters: the size is set, the same objects are laid out again, and only then are
    // boxes read. Otherwise they would belong to the previous window.
    context.SetWindowSize(window);
    vl::UiSystem::Of(*engine.activeScene()).Layout();
    const vl::UiBox coins = BoxOf(*hud);
    // The child is checked as well as the panel, since a box covers only the object's own rect and
    // a child may reach outside its parent.
    for (const char* part : {"Panel", "Panel/Skins"}) {
      const vl::Transform* t = shop->transform().Find(part);
      ASSERT_NE(t, nullptr) << part;
      const vl::UiBox box = BoxOf(t->gameObject());
      EXPECT_FALSE(Overlap(coins, box)) << part << " " << Describe(box) << " covers the coins " << Describe(coins);
      EXPECT_GE(box.min.x, 0.0f) << part;
      EXPECT_GE(box.min.y, 0.0f) << part;
      EXPECT_LE(box.max.x, window.x) << part << " runs off the window";
      EXPECT_LE(box.max.y, window.y) << part << " runs off the window";
    }
  }
}

}  // namespace
}  // namespace game
