// Every fixed popup, opened by name in the game as the program runs it and drawn on the offscreen renderer
// at 1280x720, 800x600 and 1920x1080: it is the popup its name promises, it lies inside the window, every label
// lies inside its panel and is drawn in its own colour at a readable size, every button lies inside the
// window and shows its colour, no two of them overlap, and the backdrop darkens what is behind.
#include <SDL2/SDL_video.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/app/application.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/layer_names.h"
#include "engine/assets/template_cache.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/render/render_window.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/composition/vellmora_module.h"
#include "game/flow/level_generator.h"
#include "game/flow/level_manager.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/settings_button.h"
#include "game/services/publisher_services.h"
#include "support/png_probe.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using vl::testing::Distance;
using vl::testing::Picture;
using vl::testing::Rgb;

constexpr float kSmallestReadablePixels = 16.0f;  // a label's line height in window pixels

struct Drawn {
  vl::UiBox box;
  Rgb colour{};
  std::string what;
  float pixels = 0;  // text: line height in window pixels
};

// The game with one popup opened by name once the level is built, in a window of the given size (resized
// to it after the start, or, for sizes above the start's 1280x720, which the offscreen renderer cannot
// grow to, started at it); the layout of the last frame is kept for the probes.
class PopupShowcase final : public vl::GameModule {
 public:
  PopupShowcase(std::string popup, glm::ivec2 size) : popup_(std::move(popup)), size_(size) {}
  bool startsAtSize() const { return size_.x > 1280 || size_.y > 720; }
  const glm::ivec2& size() const { return size_; }
  vl::AppInfo Info() const override { return game_.Info(); }
  void RegisterScenes(vl::Application& app) override { game_.RegisterScenes(app); }
  void OnStart(vl::Application& app) override {
    game_.OnStart(app);
    if (app.window() && !startsAtSize()) SDL_SetWindowSize(app.window()->sdlWindow(), size_.x, size_.y);
  }
  void OnFrame(vl::Application& app) override {
    game_.OnFrame(app);
    vl::Scene* scene = app.engine().activeScene();
    auto* generator = scene ? scene->FindObjectOfType<SimpleLevelGenerator>() : nullptr;
    if (!opened && !popup_.empty() && GameScreen::Instance && generator && generator->levelsBuilt() > 0 &&
        app.engine().time().frameCount >= 60) {
      GameScreen::Instance->OpenPopup(popup_, /*skipBlackButton=*/true, nullptr);
      opened = true;
    }
  }
  void OnShutdown(vl::Application& app) override {
    if (vl::Scene* scene = app.engine().activeScene())
      if (auto* hud = scene->FindObjectOfType<SettingsButton>())
        if (auto* rect = hud->gameObject().GetComponent<vl::UiRect>()) hudButton = rect->screenRect();
    if (GameScreen::Instance) Measure(*GameScreen::Instance);
    game_.OnShutdown(app);
  }
  void WriteReport(vl::Report& report) override { game_.WriteReport(report); }

  bool opened = false;
  std::string className;
  vl::UiBox panel;
  vl::UiBox hudButton;  // the HUD's settings button, behind any popup
  Rgb panelColour{};
  std::vector<Drawn> texts, buttons;

 private:
  static Rgb ToRgb(const glm::vec4& c) {
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
            static_cast<int>(c.b * 255 + 0.5f)};
  }
  void Measure(const GameScreen& screen) {
    Popup* popup = screen.TopPopup();
    if (!popup) return;
    const vl::RecordInfo* record = vl::TypeRegistry::Get().FindByType(typeid(*popup));
    className = record ? record->name : "?";
    vl::GameObject& root = popup->gameObject();
    if (auto* rect = root.GetComponent<vl::UiRect>()) panel = rect->screenRect();
    if (auto* image = root.GetComponent<vl::UiImage>()) panelColour = ToRgb(image->color);
    const vl::UiCanvas* canvas = root.GetComponentInParent<vl::UiCanvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    std::vector<vl::UiText*> labels;
    root.GetComponentsInChildren(labels);
    for (vl::UiText* t : labels)
      if (!t->text.empty())
        if (auto* r = t->gameObject().GetComponent<vl::UiRect>())
          texts.push_back({r->screenRect(), ToRgb(t->color), t->gameObject().name() + " \"" + t->text + "\"",
                           t->fontSize * scale});
    std::vector<vl::UiButton*> found;
    root.GetComponentsInChildren(found);
    for (vl::UiButton* b : found)
      if (auto* r = b->gameObject().GetComponent<vl::UiRect>())
        buttons.push_back({r->screenRect(), ToRgb(b->normalColor), b->gameObject().name() + " [" + b->label + "]",
                           b->labelSize * scale});
  }

  std::string popup_;
  glm::ivec2 size_;
  VellmoraModule game_;
};

bool Inside(const vl::UiBox& inner, const vl::UiBox& outer) {
  return inner.min.x >= outer.min.x - 0.5f && inner.min.y >= outer.min.y - 0.5f &&
         inner.max.x <= outer.max.x + 0.5f && inner.max.y <= outer.max.y + 0.5f;
}
bool Overlap(const vl::UiBox& a, const vl::UiBox& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
// Whether some pixel of the box has the colour (glyph cores are drawn in the label's own colour).
bool Shows(const Picture& shot, const vl::UiBox& box, const Rgb& colour, int tolerance) {
  for (int y = static_cast<int>(box.min.y) + 1; y < static_cast<int>(box.max.y) - 1; ++y)
    for (int x = static_cast<int>(box.min.x) + 1; x < static_cast<int>(box.max.x) - 1; ++x)
      if (Distance(shot.At(x, y), colour) <= tolerance) return true;
  return false;
}
int Brightness(const Rgb& c) { return c[0] + c[1] + c[2]; }

class PopupDrawing : public ::testing::Test {
 protected:
  PopupDrawing() {
    Reset();
    if (std::getenv("VL_KEEP_SHOTS")) dir.Keep();
  }
  ~PopupDrawing() override {
    Reset();
    vl::SetComponentCheck({});
    vl::LayerNames::Global() = vl::LayerNames();
    PublisherServices::SetInstance(nullptr);
    LevelManager::ResetStatics();
  }
  static void Reset() {
    const char* root = std::getenv("VL_DATA_ROOT");
    vl::AssetDatabase::Global().SetRoot(root ? fs::path(root) : fs::path("data"));
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
    LevelManager::ResetStatics();
  }
  // One headless run of the tutorial level with the popup (none: "") opened, its last frame saved.
  fs::path Run(PopupShowcase& game, const std::string& tag) {
    Reset();
    const fs::path png = dir / (tag + ".png");
    std::vector<std::string> args = {"vellmora", "--headless", "--quiet",    "--frames",     "110",
                                     "--level",  "Tutorial",   "--data-dir", dir / tag,      "--screenshot",
                                     png.string()};
    std::vector<char*> argv;
    if (game.startsAtSize()) {
      args.push_back("--window");
      args.push_back(std::to_string(game.size().x) + "x" + std::to_string(game.size().y));
    }
    for (std::string& a : args) argv.push_back(a.data());
    vl::LogCapture log;
    EXPECT_EQ(vl::RunApplication(static_cast<int>(argv.size()), argv.data(), game), 0);
    for (const vl::LogEntry& e : log.Entries())
      if (e.level == vl::LogLevel::Error) ADD_FAILURE() << e.text;
    return png;
  }
  vl::test::TempDir dir{"vl_popup_draw"};
};

TEST_F(PopupDrawing, EveryFixedPopupOpensByNameAndLooksFinishedAtThreeWindowSizes) {
  struct Case {
    const char* name;
    const char* className;
  } const popups[] = {
      {"LicensePopup", "LicensePopup"},     {"PausePopup", "PausePopup"},
      {"SettingsPopup", "SettingsPopup"},   {"StartGamePopup", "StartGamePopup"},
      {"TutorialPopup", "TutorialPopup"},   {"WinPopup", "WinPopup"},
      {"LosePopup", "LosePopup"},           {"BonusLevelPopup", "BonusLevelPopup"},
      {"ChestPopup", "ChestPopup"},         {"Popup_Step_Complete", "Popup_Step_Complete"},
      {"StickyFactorPopup", "StickyFactorPopup"}, {"RateGamePopup", "RateGamePopup"},
      {"WelcomeBackPopup", "WelcomeBackPopup"}, {"MagnetPopup", "MagnetPopup"},
      {"QuestsPopup", "QuestsPopup"},
  };
  for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(800, 600), glm::ivec2(1920, 1080)}) {
    const std::string sizeTag = std::to_string(size.x) + "x" + std::to_string(size.y);
    SCOPED_TRACE(sizeTag);
    PopupShowcase bare("", size);
    const Picture behind(Run(bare, "none-" + sizeTag));
    ASSERT_TRUE(behind.ok());
    const vl::UiBox window{{0, 0}, {static_cast<float>(size.x), static_cast<float>(size.y)}};
    for (const Case& c : popups) {
      SCOPED_TRACE(c.name);
      PopupShowcase game(c.name, size);
      const Picture shot(Run(game, std::string(c.name) + "-" + sizeTag));
      ASSERT_TRUE(game.opened);
      ASSERT_TRUE(shot.ok());
      EXPECT_EQ(game.className, c.className);
      EXPECT_TRUE(Inside(game.panel, window));
      EXPECT_GT(game.panel.size().x, 0);
      EXPECT_FALSE(game.buttons.empty() && std::string(c.name) != "TutorialPopup") << "a way on";

      // The backdrop: the HUD behind (the settings button's dark end, clear of its label) is darker than
      // without the popup.
      ASSERT_GT(game.hudButton.size().x, 0);
      const int hx = static_cast<int>(game.hudButton.max.x) - 10, hy = static_cast<int>(game.hudButton.center().y);
      EXPECT_LT(Brightness(shot.At(hx, hy)), Brightness(behind.At(hx, hy)) * 85 / 100);

      const vl::UiBox centre{game.panel.min + glm::vec2(12), game.panel.min + glm::vec2(40)};
      EXPECT_TRUE(Shows(shot, centre, game.panelColour, 12)) << "the panel's own colour in its corner";
      for (const Drawn& t : game.texts) {
        SCOPED_TRACE(t.what);
        EXPECT_TRUE(Inside(t.box, game.panel));
        EXPECT_GE(t.pixels, kSmallestReadablePixels);
        EXPECT_TRUE(Shows(shot, t.box, t.colour, 40)) << "drawn in its colour";
      }
      for (size_t i = 0; i < game.buttons.size(); ++i) {
        const Drawn& b = game.buttons[i];
        SCOPED_TRACE(b.what);
        EXPECT_TRUE(Inside(b.box, window));
        EXPECT_TRUE(Inside(b.box, game.panel));
        EXPECT_GE(b.pixels, kSmallestReadablePixels);
        EXPECT_GE(b.box.size().y, 40.0f * size.y / 720.0f) << "large enough to press";
        const int x = static_cast<int>(b.box.min.x) + 6, y = static_cast<int>(b.box.center().y);
        EXPECT_LE(Distance(shot.At(x, y), b.colour), 24) << "its colour at its left edge";
        for (size_t j = i + 1; j < game.buttons.size(); ++j)
          EXPECT_FALSE(Overlap(b.box, game.buttons[j].box)) << "with " << game.buttons[j].what;
        for (const Drawn& t : game.texts) EXPECT_FALSE(Overlap(b.box, t.box)) << "with " << t.what;
      }
    }
  }
}

}  // namespace
}  // namespace game
