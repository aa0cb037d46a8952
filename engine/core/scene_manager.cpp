/*
 * Both ways of loading end in Activate, which swaps the active scene and runs its build callback.
 * LoadScene runs the whole preload list within one call, while LoadSceneAsync queues an entry that
 * Update works through, one step per entry per call. The caller and the queue share the
 * AsyncOperation, so progress flows out and the permission to activate flows back in.
 */
#include "engine/core/scene_manager.h"

#include <cassert>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace vl {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() { UnloadAll(); }

void SceneManager::Register(int buildIndex, SceneDefinition definition) {
  definitions_[buildIndex] = std::move(definition);
}

Scene& SceneManager::Activate(int buildIndex) {
  const SceneDefinition& def = definitions_.at(buildIndex);
  active_.reset();  // the old scene is destroyed before the new one is built
  active_ = std::make_unique<Scene>(engine_, def.name, buildIndex);
  if (def.build) def.build(*active_);
  return *active_;
}

Scene& SceneManager::LoadScene(int buildIndex) {
  assert(IsRegistered(buildIndex) && "no scene registered under this build index");
  const SceneDefinition& def = definitions_.at(buildIndex);
  for (const auto& step : def.preload) step();
  return Activate(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  if (!IsRegistered(buildIndex)) {
    LogError("scene " + std::to_string(buildIndex) + " is not registered");
    return op;  // never loads: progress stays 0
  }
  pending_.push_back({buildIndex, 0, op});
  // Update indexes the preload list for an entry that is not loaded, so an empty list must be
  // marked loaded here.
  if (definitions_.at(buildIndex).preload.empty()) {
    op->progress = 1.0f;
    op->isLoaded = true;
  }
  return op;
}

Scene& SceneManager::CreateScene(std::string name) {
  active_ = std::make_unique<Scene>(engine_, std::move(name));
  return *active_;
}

void SceneManager::Update() {
  for (size_t i = 0; i < pending_.size(); ++i) {
    Pending& p = pending_[i];
    const SceneDefinition& def = definitions_.at(p.buildIndex);
    if (!p.op->isLoaded) {
      // With four steps progress reads 0.25, 0.5, 0.75, 1; even after the last one, activation
      // waits for a later Update.
      def.preload[p.nextStep++]();
      p.op->progress = static_cast<float>(p.nextStep) / static_cast<float>(def.preload.size());
      p.op->isLoaded = p.nextStep == def.preload.size();
      continue;
    }
    if (p.op->allowSceneActivation) {
      // Copied first because the erase invalidates p; the shared pointer keeps the operation alive
      // for isDone.
      auto op = p.op;
      const int index = p.buildIndex;
      pending_.erase(pending_.begin() + static_cast<long>(i));
      Activate(index);
      op->isDone = true;
      return;  // one activation per frame; the new scene starts next frame
    }
  }
}

void SceneManager::UnloadAll() {
  // Callers may still hold the dropped operations, which are not marked done.
  pending_.clear();
  active_.reset();
}

}  // namespace vl
