#pragma once
// Scenes by build index, loaded at once or asynchronously with progress and caller-allowed activation.
// One scene is active at a time; activating a new one destroys the old one.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl {

class Engine;
class Scene;

struct SceneDefinition {
  std::string name;
  // Work done before activation, one step per frame (reading and parsing files); progress counts steps.
  std::vector<std::function<void()>> preload;
  // Fills the new scene with its objects at activation.
  std::function<void(Scene&)> build;
};

// The state of an asynchronous scene load, shared with whoever asked for it.
struct AsyncOperation {
  float progress = 0.0f;             // 0..1; 1 once every preload step is done
  bool isLoaded = false;             // preloading finished; activation waits for allowSceneActivation
  bool isDone = false;               // the scene was activated
  bool allowSceneActivation = true;  // the caller may hold the activation back
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  void Register(int buildIndex, SceneDefinition definition);
  bool IsRegistered(int buildIndex) const { return definitions_.count(buildIndex) > 0; }

  // Replaces the active scene now.
  Scene& LoadScene(int buildIndex);
  // Starts preloading; the activation happens at the end of a later frame.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  // An empty scene, made active (tests, tools).
  Scene& CreateScene(std::string name);

  Scene* active() const { return active_.get(); }
  // Advances asynchronous loads; called by the frame loop after the end of each frame.
  void Update();
  void UnloadAll();

 private:
  struct Pending {
    int buildIndex;
    size_t nextStep = 0;
    std::shared_ptr<AsyncOperation> op;
  };
  Scene& Activate(int buildIndex);

  Engine& engine_;
  std::map<int, SceneDefinition> definitions_;
  std::unique_ptr<Scene> active_;
  std::vector<Pending> pending_;
};

}  // namespace vl
