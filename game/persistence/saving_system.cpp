#include "game/persistence/saving_system.h"

#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/storage/data_folder.h"
#include "game/flow/events/event_manager.h"
#include "game/flow/game_logic.h"
#include "game/flow/level_manager.h"

namespace game {

SavingSystem* SavingSystem::Instance = nullptr;

void SavingSystem::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

std::filesystem::path SavingSystem::Directory() {
  vl::Engine* engine = vl::Engine::Instance();
  const vl::DataFolder* folder = engine ? engine->Get<vl::DataFolder>() : nullptr;
  return folder ? folder->path() / kDirectory : std::filesystem::path();
}

bool SavingSystem::SaveExists() {
  const auto dir = Directory();
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_regular_file(dir / kFileName, ec);
}

void SavingSystem::Clear() {
  const auto dir = Directory();
  if (dir.empty()) return;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::filesystem::remove(entry.path(), ec);
    if (ec) vl::LogError("cannot delete " + entry.path().string() + ": " + ec.message());
  }
}

void SavingSystem::LateStartAsync() {
  AsyncMono::LateStartAsync();
  GameLogic* logic = GameLogic::Instance;
  if (!logic) return;
  if (logic->PreviousLevelIndex != LevelManager::CurrentLevelIndex) OnLoadFailure();
  logic->PreviousLevelIndex = LevelManager::CurrentLevelIndex;
}

void SavingSystem::OnLoadFailure() {
  ++loadFailures_;
  // No file is the normal state of a fresh install and of every level after the first: nothing failed.
  if (SaveExists())
    vl::Log("Error on loading");
  else
    vl::LogDebug("no scene snapshot to restore");
  EventManager::Invoke("Hide_Loader");
  EventManager::Invoke("Level_Prepared");
}

VL_REGISTER(SavingSystem) { vl::ComponentClass<SavingSystem>("SavingSystem").Base<AsyncMono>(); }

}  // namespace game
