// The window of a windowed run (SDL's offscreen driver, one 1024x768 display) comes back as the last run
// left it: its size and fullscreen state go through the preferences store, F11 and Alt+Enter toggle
// fullscreen, the command line overrides what was kept, and a kept size too large for today's display is
// fitted to it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "app_test_support.h"
#include "engine/render/render_window.h"

namespace vl::testing {
namespace {

SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

struct Seen {
  bool fullscreenAtStart = false;
  bool fullscreenAtEnd = false;
  glm::ivec2 windowedSize{0, 0};   // placement().size at the end
  glm::ivec2 sizeAtStart{0, 0};    // the window's size in its first frame
  glm::ivec2 displaySize{0, 0};
};

// One windowed run of a few frames; `keys` are pressed on frame 2 (one per frame after it).
Seen RunWindowed(const std::filesystem::path& data, std::vector<std::string> args, std::vector<SDL_Event> keys) {
  TinyGame game;
  Seen seen;
  game.onFrame = [&](Application& app) {
    RenderWindow* window = app.window();
    if (!window) return;
    const int64_t frame = app.engine().time().frameCount;
    if (frame == 1) {
      seen.fullscreenAtStart = window->fullscreen();
      seen.sizeAtStart = window->windowSize();
      const std::vector<DisplayArea> displays = RenderWindow::Displays();
      if (!displays.empty()) seen.displaySize = displays.front().size;
    }
    if (frame >= 2 && frame - 2 < static_cast<int64_t>(keys.size())) app.HandleEvent(keys[frame - 2]);
    seen.fullscreenAtEnd = window->fullscreen();
    seen.windowedSize = window->placement().size;
  };
  args.insert(args.end(), {"--quiet", "--frames", "8", "--data-dir", data.string()});
  EXPECT_EQ(RunWith(game, args), 0);
  return seen;
}

int StoredInt(const std::filesystem::path& data, const char* key) {
  PreferencesOpenResult r = PreferencesStore::Open(data / std::string(PreferencesStore::kFileName),
                                                   PreferencesStore::OpenMode::ReadOnly);
  return r.ok() && r.store->HasKey(key) ? r.store->GetInt(key) : -1;
}

class WindowState : public ::testing::Test {
 protected:
  ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
  ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
  TempDir dir;
};

TEST_F(WindowState, SizeAndFullscreenAreKeptBetweenRunsAndTheKeysToggleFullscreen) {
  const std::filesystem::path data = dir.path() / "d";
  // A first run at 900x600 that F11 turns fullscreen; a held key's repeats change nothing.
  Seen first = RunWindowed(data, {"--window", "900x600"}, {Key(SDLK_F11), Key(SDLK_F11, KMOD_NONE, true)});
  EXPECT_FALSE(first.fullscreenAtStart);
  EXPECT_EQ(first.sizeAtStart, glm::ivec2(900, 600));
  EXPECT_TRUE(first.fullscreenAtEnd);
  EXPECT_EQ(first.windowedSize, glm::ivec2(900, 600)) << "the size to come back to";
  EXPECT_EQ(StoredInt(data, "WindowWidth"), 900);
  EXPECT_EQ(StoredInt(data, "WindowHeight"), 600);
  EXPECT_EQ(StoredInt(data, "WindowFullscreen"), 1);

  // The next run opens fullscreen; Alt+Enter leaves it for the kept size. Enter alone does nothing.
  Seen second = RunWindowed(data, {}, {Key(SDLK_RETURN), Key(SDLK_RETURN, KMOD_LALT)});
  EXPECT_TRUE(second.fullscreenAtStart);
  EXPECT_FALSE(second.fullscreenAtEnd);
  EXPECT_EQ(second.windowedSize, glm::ivec2(900, 600));
  EXPECT_EQ(StoredInt(data, "WindowFullscreen"), 0);

  // --fullscreen overrides a kept windowed state, and --window a kept fullscreen one.
  EXPECT_TRUE(RunWindowed(data, {"--fullscreen"}, {}).fullscreenAtStart);
  EXPECT_EQ(StoredInt(data, "WindowFullscreen"), 1);
  Seen windowed = RunWindowed(data, {"--window", "800x500"}, {});
  EXPECT_FALSE(windowed.fullscreenAtStart);
  EXPECT_EQ(windowed.sizeAtStart, glm::ivec2(800, 500));
}

TEST_F(WindowState, AWindowLargerThanTheDisplayOpensFittedToIt) {
  const std::filesystem::path data = dir.path() / "d";
  const Seen seen = RunWindowed(data, {"--window", "16384x16384"}, {});
  ASSERT_GT(seen.displaySize.x, 0) << "the offscreen driver reports a display";
  EXPECT_EQ(seen.sizeAtStart, seen.displaySize);
  EXPECT_EQ(StoredInt(data, "WindowWidth"), seen.displaySize.x);
}

TEST_F(WindowState, AHeadlessRunLeavesTheKeptWindowAlone) {
  const std::filesystem::path data = dir.path() / "d";
  RunWindowed(data, {"--window", "900x600"}, {});
  TinyGame game;
  EXPECT_EQ(RunWith(game, {"--headless", "--quiet", "--frames", "3", "--data-dir", data.string(), "--window",
                           "700x400"}),
            0);
  EXPECT_EQ(StoredInt(data, "WindowWidth"), 900);
}

}  // namespace
}  // namespace vl::testing
