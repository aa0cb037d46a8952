#pragma once
// Engine: the context of one running game (or one test). Owns the time, the wall clock, the scene manager
// and a registry of services that modules provide (preferences, input, audio, renderer, ...).
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/time/time.h"

namespace vl {

class WallClock;  // engine/time/wall_clock.h

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that runs the game: the latest one created and not yet destroyed.
  static Engine* Instance();

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  WallClock& wallClock() { return *wallClock_; }
  void SetWallClock(std::unique_ptr<WallClock> clock);
  SceneManager& scenes() { return scenes_; }
  Scene* activeScene() { return scenes_.active(); }

  // Services by type. Provide does not take ownership unless given a unique_ptr.
  template <class T>
  void Provide(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T& Own(std::unique_ptr<T> service) {
    T& ref = *service;
    Provide<T>(service.get());
    owned_.push_back(std::shared_ptr<void>(std::move(service)));
    return ref;
  }
  template <class T>
  T* Get() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  Time time_;
  std::unique_ptr<WallClock> wallClock_;
  std::unordered_map<std::type_index, void*> services_;
  std::vector<std::shared_ptr<void>> owned_;
  SceneManager scenes_;
  Engine* previous_ = nullptr;
  bool quitRequested_ = false;
};

}  // namespace vl
