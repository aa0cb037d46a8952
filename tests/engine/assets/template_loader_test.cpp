/*
 * Checks loading templates in the background through handles. LoadAsync gives a handle that stays
 * in progress, a Poll in a later frame delivers the template or the error into it, and Release
 * lets it go. The fixture puts a pump into the scene, so stepping a frame also polls, while some
 * cases call Poll themselves to stay within one frame. Copies of a handle share one state, so what
 * is done through one shows in the others. The threaded loader finishes at an unknown frame, so
 * exact frame numbers are checked for the deterministic one.
 */
#include "engine/assets/template_loader.h"

#include <chrono>
#include <thread>

#include "engine/core/alloc_counter.h"
#include "tests/engine/assets/asset_fixture.h"

namespace vl::testing {
namespace {

// Every case runs with the worker thread and with the deterministic loader.
struct TemplateLoaderTest : AssetTest, ::testing::WithParamInterface<bool> {
  // The loader reads the engine's clock to tell the frame of a request from later ones, and the
  // test parameter selects the mode. Cases that call Step depend on the pump added here for
  // delivery.
  TemplateLoaderTest() : loader(cache, engine.time(), {.threaded = GetParam()}) {
    scene().AddSystem(std::make_unique<TemplateLoaderPump>(loader));
  }
  // Steps frames until the load is over; a worker may need a few. Bounded, so a lost load fails the test.
  int StepUntilDone(const TemplateHandle& handle) {
    int frames = 0;
    // The result is the number of frames stepped, 0 if the handle was already done. In threaded
    // mode the limit of 20000 frames with 200 microseconds each allows at least 4 seconds.
    while (handle.inProgress() && frames < 20000) {
      Step();
      ++frames;
      // Empty frames pass so quickly that the limit could be used up before the worker has read
      // the file; the pause gives it time. The deterministic loader has nothing to wait for.
      if (handle.inProgress() && loader.threaded())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return frames;
  }
  TemplateLoader loader;
};

TEST_P(TemplateLoaderTest, StaysInProgressUntilAPollOfALaterFrame) {
  TemplateHandle handle = loader.LoadAsync(TemplateRef{"Templates/Vehicle.json"});
  EXPECT_TRUE(handle.valid());
  EXPECT_TRUE(handle.inProgress());
  // Gives the worker time to finish, so that the handle is still in progress because of the frame
  // rule and not because the file is slow to load.
  if (loader.threaded()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  loader.Poll();
  EXPECT_TRUE(handle.inProgress()) << "a Poll in the frame of the request delivers nothing";
  const int frames = StepUntilDone(handle);
  if (!loader.threaded()) {
    EXPECT_EQ(frames, 1) << "deterministic: the first Poll of the next frame";
  }
  ASSERT_TRUE(handle.succeeded()) << handle.error();
  EXPECT_EQ(handle.error(), "");
  ASSERT_NE(handle.result(), nullptr);
  EXPECT_EQ(handle.result()->path(), "Templates/Vehicle.json");
  EXPECT_NE(Instantiate(*handle.result(), scene()), nullptr);
}

// A cache hit must not complete early, or callers would have to cope with two different orders of
// events. One Step has to be enough in both modes, and the handle holds the very template the
// cache holds.
TEST_P(TemplateLoaderTest, ATemplateAlreadyInTheCacheStillArrivesInALaterFrame) {
  auto cached = cache.Load("Templates/Coin.json");
  TemplateHandle handle = loader.LoadAsync(TemplateRef{"Templates/Coin.json"});
  loader.Poll();
  EXPECT_TRUE(handle.inProgress());
  Step();
  ASSERT_TRUE(handle.succeeded());
  EXPECT_EQ(handle.shared(), cached);
}

struct FailingLoad {
  const char* path;
  const char* expected;  // part of the error
};

// A missing file, bad content, a cycle, a path outside the data folder and an empty reference all
// end the same way: LoadAsync returns normally and the handle turns to failed with the text.
TEST_P(TemplateLoaderTest, FailuresCarryTheErrorNamingTheFile) {
  const FailingLoad cases[] = {
      {"Templates/Nope.json", "Templates/Nope.json: (root): cannot open the file"},
      {"Templates/Broken.json",
       "Templates/Broken.json: components[0].type: unknown component class 'NoSuchClass'"},
      {"Templates/CycleA.json", "Templates/CycleA.json -> Templates/CycleB.json -> Templates/CycleA.json"},
      {"/etc/passwd", "must be relative to the data folder"},
      {"", "empty template reference"},
  };
  for (const FailingLoad& c : cases) {
    SCOPED_TRACE(c.path);
    TemplateHandle handle = loader.LoadAsync(TemplateRef{c.path});
    StepUntilDone(handle);
    EXPECT_TRUE(handle.failed());
    EXPECT_EQ(handle.result(), nullptr);
    EXPECT_NE(handle.error().find(c.expected), std::string::npos) << handle.error();
  }
  // Failed loads leave the queue by themselves; none of the handles was released.
  EXPECT_EQ(loader.pendingCount(), 0u);
}

TEST_P(TemplateLoaderTest, ReleaseDropsTheTemplateAndIgnoresRepeats) {
  TemplateHandle invalid;
  loader.Release(invalid);  // ignored
  EXPECT_TRUE(invalid.failed()) << "an invalid handle reads as failed";

  TemplateHandle handle = loader.LoadAsync(TemplateRef{"Templates/Coin.json"});
  StepUntilDone(handle);
  ASSERT_TRUE(handle.succeeded());
  // A weak pointer observes the template without keeping it alive, which the last check of this
  // case needs.
  std::weak_ptr<const Template> watch = handle.shared();
  TemplateHandle copy = handle;
  // The handle passed in is reset and becomes invalid. The copy stays attached to the shared
  // state, so it can still tell that the load succeeded, but the template is gone from it.
  loader.Release(handle);
  EXPECT_FALSE(handle.valid());
  EXPECT_TRUE(copy.released());
  EXPECT_EQ(copy.result(), nullptr);
  EXPECT_TRUE(copy.succeeded()) << "it did load";
  loader.Release(copy);
  loader.Release(handle);
  // The cache is the remaining owner after the release, so clearing it must free the template.
  cache.Clear();
  EXPECT_TRUE(watch.expired()) << "once released and out of the cache, the template is freed";
}

// A release before delivery turns the load into a failure for every copy, unlike a release after
// success, which keeps succeeded() true.
TEST_P(TemplateLoaderTest, ReleasingALoadInProgressAbandonsIt) {
  TemplateHandle handle = loader.LoadAsync(TemplateRef{"Templates/Vehicle.json"});
  TemplateHandle copy = handle;
  loader.Release(handle);
  EXPECT_TRUE(copy.failed());
  EXPECT_EQ(loader.pendingCount(), 0u);
  // The frames and the pause let a worker that had already started finish its file; the two frames
  // after it give the loader the chance to deliver that late result, which it must drop.
  Step(5);
  if (loader.threaded()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Step(2);
  EXPECT_TRUE(copy.failed()) << "a finished load never revives a released handle";
  EXPECT_EQ(copy.result(), nullptr);
}

// The second request is made before the first is delivered, so neither can count on a finished
// template in the cache.
TEST_P(TemplateLoaderTest, LoadsOfOneFileShareOneTemplate) {
  TemplateHandle a = loader.LoadAsync(TemplateRef{"Levels/Level.json"});
  TemplateHandle b = loader.LoadAsync(TemplateRef{"Levels/Level.json"});
  StepUntilDone(a);
  StepUntilDone(b);
  ASSERT_TRUE(a.succeeded() && b.succeeded());
  EXPECT_EQ(a.result(), b.result());
  EXPECT_EQ(cache.Find("Templates/Vehicle.json") != nullptr, true) << "nested templates load with it";
}

TEST_P(TemplateLoaderTest, PollingAllocatesNothingWhileThereIsNothingToDeliver) {
  if (!AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  // One full load first, so that memory set up on first use is not counted as the cost of polling.
  TemplateHandle warm = loader.LoadAsync(TemplateRef{"Templates/Coin.json"});
  StepUntilDone(warm);
  ASSERT_TRUE(warm.succeeded());
  uint64_t before = AllocationCount();
  for (int i = 0; i < 10; ++i) loader.Poll();
  EXPECT_EQ(AllocationCount() - before, 0u) << "idle";

  TemplateHandle waiting = loader.LoadAsync(TemplateRef{"Templates/Coin.json"});
  // Taken again after LoadAsync, because the request itself may allocate. The polls that follow
  // stay in the frame of the request and must leave it waiting.
  before = AllocationCount();
  for (int i = 0; i < 10; ++i) {
    loader.Poll();
    EXPECT_TRUE(waiting.inProgress());
  }
  EXPECT_EQ(AllocationCount() - before, 0u) << "a request of this frame waits without allocating";
}

// The level generator's pattern: a routine waits for the load, then instantiates.
struct LevelBuilder : Component {
  // The path is taken by value because the routine outlives the call that starts it; a reference
  // to a temporary string would dangle after the first wait. The loader and the root are not
  // copied and must live until the routine ends.
  Routine Build(TemplateLoader& loader, std::string path, Transform* root) {
    TemplateHandle handle = loader.LoadAsync(TemplateRef{path});
    // Capturing the handle by reference works since it lives in the coroutine's frame, which is
    // kept across the suspension.
    co_await Until([&handle] { return !handle.inProgress(); });
    resumedFrame = scene().engine().time().frameCount;
    if (handle.succeeded())
      level = Instantiate(*handle.result(), scene(), root);
    else
      error = handle.error();
  }
  GameObject* level = nullptr;
  std::string error;
  // Stays -1 until the wait is over and is set for success and failure alike, so the test loop can
  // stop on either.
  int64_t resumedFrame = -1;
};

TEST_P(TemplateLoaderTest, ARoutineWaitsForTheLoadAndBuildsTheLevel) {
  GameObject& root = scene().CreateGameObject("Root");
  auto& builder = scene().CreateGameObject("Builder").AddComponent<LevelBuilder>();
  builder.StartRoutine(builder.Build(loader, "Levels/Level.json", &root.transform()));
  Step(1);
  EXPECT_EQ(builder.level, nullptr);
  for (int i = 0; i < 20000 && builder.resumedFrame < 0; ++i) {
    Step();
    if (loader.threaded()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_NE(builder.level, nullptr) << builder.error;
  EXPECT_EQ(builder.level->transform().parent(), &root.transform());
  // Polled after Update in frame 1; the routine's wait is checked before that, so it wakes in frame 2.
  if (!loader.threaded()) {
    EXPECT_EQ(builder.resumedFrame, 2);
  }
}

// The second argument turns the parameter into a readable suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Assets, TemplateLoaderTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Threaded" : "Deterministic"; });

}  // namespace
}  // namespace vl::testing
