// The frame with the magnet pulling 300 sand pieces: the headless game on Level1, nobody driving; after a
// warm-up, the load box is rebuilt with room for every piece, 300 pieces are spread on the ground within the
// magnet's reach around the vehicle, and the magnet is turned on (its popup taken). Each iteration is one
// Application::Frame() while the magnet pulls. Reported beside the mean: frame-time p50, p99 and max (ms),
// the pieces the magnet sent into the box during the measured frames (caught), and heap allocations per
// frame (p50, max; -1 when the build does not count).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/mesh_particles_rb_affector.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_manager.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/popups/magnet_popup.h"
#include "game/upgrades/magnet_power_up.h"
#include "game_run.h"

namespace {

using vl_bench::Percentile;

constexpr int kWarmUpFrames = 600;
constexpr int kMeasuredFrames = 300;  // five seconds of the magnet's twenty
constexpr int kPieces = 300;

void BM_MagnetPulling(benchmark::State& state) {
  // Nobody drives: the vehicle stands where the level puts it, so no sale zone turns transport off.
  vl_bench::GameRun run;
  if (!run.Start(state, "magnet", "Level1", /*autoplay=*/false, kWarmUpFrames, /*draw=*/false)) return;
  vl::Application& app = *run.app;
  game::Player* player = game::PlayerLogic::Instance ? game::PlayerLogic::Instance->player() : nullptr;
  game::PlayerShovel* shovel = player ? player->Shovel.Get() : nullptr;
  game::PlayerShovelResourcesStorage* storage = shovel ? shovel->playerShovelResourcesStorage.Get() : nullptr;
  game::PlaneTransformsGridGenerator* grid = storage ? storage->connectedGridGenerator.Get() : nullptr;
  game::ResourceTransporter* transporter = storage ? storage->transporter.Get() : nullptr;
  game::MagnetPowerUp* magnet = game::MagnetPowerUp::Instance;
  if (!grid || !transporter || !magnet) {
    state.SkipWithError("no vehicle, load box or magnet in the level");
    return;
  }
  // Room for every piece: the box emptied and rebuilt with a floor more than it needs.
  transporter->SetIsMeshParticlesTransportEnabled(false);
  for (int i = 0; i < kWarmUpFrames && transporter->FlyingCount() > 0; ++i) app.Frame();
  transporter->SetIsMeshParticlesTransportEnabled(true);
  for (game::MeshParticleDummy* unit : std::vector<game::MeshParticleDummy*>(grid->GetAllInnerResources()))
    if (unit) transporter->RemoveResourceFromStorage(*unit);
  const int perFloor = std::max(1, grid->CountX() * grid->CountZ());
  grid->floorsCount = (kPieces + kPieces / 2) / perFloor + 1;
  grid->GenerateGrid();

  // The offer is the magnet's popup on the game screen: taken once it shows, as a player would.
  magnet->Activate();
  game::MagnetPopup* offer = nullptr;
  for (int i = 0; i < 120 && !offer; ++i) {
    app.Frame();
    offer = game::GameScreen::Instance ? dynamic_cast<game::MagnetPopup*>(game::GameScreen::Instance->TopPopup())
                                       : nullptr;
  }
  if (offer) offer->Take();
  // It closes; the boost opens the cells.
  for (int i = 0; i < 120 && game::Popup::LiveCount() > 0; ++i) app.Frame();
  if (!magnet->IsActive) {
    state.SkipWithError("the magnet's offer did not turn it on");
    return;
  }
  const glm::vec3 at = player->transform().position();
  for (int i = 0; i < kPieces; ++i) {
    // Rings 2 to 5.5 m out, inside the magnet's 6 m volume.
    const float angle = static_cast<float>(i) * 2.399963f;  // the golden angle: an even spread
    const float radius = 2.0f + 3.5f * static_cast<float>(i) / kPieces;
    const glm::vec3 p = at + glm::vec3(std::cos(angle) * radius, 0.6f, std::sin(angle) * radius);
    if (game::MeshParticles* piece = game::ResourceManager::Spawn(game::ResourceType::YELLOW, p))
      if (auto* settling = piece->gameObject().GetComponent<game::MeshParticlesRBAffector>())
        settling->SetIsInsideShovel(false, true);
  }
  const int caughtBefore = magnet->caught();

  const bool counting = vl::AllocationCountingAvailable();
  std::vector<double> ms, allocations;
  ms.reserve(kMeasuredFrames);
  allocations.reserve(kMeasuredFrames);
  for (auto _ : state) vl_bench::Frames(app, 1, &ms, &allocations);
  state.counters["p50_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["max_ms"] = Percentile(ms, 1.0);
  state.counters["caught"] = magnet->caught() - caughtBefore;
  state.counters["caughtBeforeMeasuring"] = caughtBefore;
  state.counters["magnetOn"] = magnet->IsActive ? 1 : 0;
  state.counters["allocs_p50"] = counting ? Percentile(allocations, 0.5) : -1.0;
  state.counters["allocs_max"] = counting ? Percentile(allocations, 1.0) : -1.0;
}

}  // namespace

BENCHMARK(BM_MagnetPulling)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
