#pragma once
// Scene: owns its game objects, calls their components' hooks in the frame order, defers destruction to the
// end of the frame and hosts the scene systems of the engine's modules.
//
// Frame hooks run in the order components were added. Find operations walk the hierarchy depth-first in
// pre-order: roots in order, then each object's components in order, then its children in order. That order
// is "the order found" everywhere in the game.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_system.h"
#include "engine/time/routine.h"

namespace vl {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex = -1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  // HookBits of every component added to this scene so far (never cleared): a system can skip work for a
  // hook that nothing in the scene has ever had, such as thousands of trigger stays nobody listens to.
  uint32_t hooksSeen() const { return hooksSeen_; }

  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  // Deferred: the object (with its children) or component goes at the end of the frame.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Destroys everything that was requested, now (the frame loop calls this at the end of each frame). Called
  // from inside a frame phase (a component's Update, a routine, a broadcast) it does nothing: the lists being
  // walked must not shrink under the walk, so the destruction waits for the end of the frame.
  void FlushDestroyed();
  bool isWalking() const { return walkDepth_ > 0; }  // a frame phase is walking the component lists

  // Template instantiation: while constructing, new components are neither awoken nor enabled; the
  // outermost EndConstruction awakes and enables them in creation order, after all fields are set.
  void BeginConstruction() { ++constructionDepth_; }
  void EndConstruction();
  bool isConstructing() const { return constructionDepth_ > 0; }

  // Counts changes of the tree's shape: objects made, reparented, reordered among their siblings or
  // destroyed, components added. What is cached from the find order stays valid while it stands still.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }

  const std::vector<Transform*>& rootTransforms() const { return roots_; }
  std::vector<Transform*>& rootTransformsMutable() { return roots_; }
  GameObject* Find(std::string_view path) const;  // "Root/Child/Grandchild"; active or not

  // Scene-wide searches pass over objects whose destruction was requested this frame: what is on its way
  // out is not "found" (a level replaced this frame does not take part in the next one's start).
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (Transform* root : roots_) CollectOfType(root->gameObject(), out, includeInactive);
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Transform* root : roots_)
      if (T* t = FirstOfType<T>(root->gameObject(), includeInactive)) return t;
    return nullptr;
  }

  // Systems.
  SceneSystem& AddSystem(std::unique_ptr<SceneSystem> system);
  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_)
      if (auto* t = TypeCast<T>(s.get())) return t;
    return nullptr;
  }
  template <class T, class... Args>
  T& GetOrAddSystem(Args&&... args) {
    if (T* t = GetSystem<T>()) return *t;
    return static_cast<T&>(AddSystem(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

  RoutineScheduler& routines() { return routines_; }

  // Frame phases, called by the frame loop in this order each frame (fixed steps zero or more times).
  void RunPendingStarts();
  void RunFixedUpdate(const Time& time);  // components' FixedUpdate, then systems' OnFixedStep
  void RunUpdate(const Time& time);       // Update, routine waits, systems' OnAfterUpdate
  void RunLateUpdate(const Time& time);   // LateUpdate, systems' OnLateUpdate
  void RunRender(const Time& time);       // systems' OnRender
  void RunEndOfFrame();                   // end-of-frame routine waits, then deferred destruction
  void BroadcastApplicationFocus(bool hasFocus);
  void BroadcastApplicationPause(bool paused);

  size_t objectCount() const { return objects_.size(); }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  template <class T>
  static void CollectOfType(const GameObject& go, std::vector<T*>& out, bool includeInactive) {
    if (go.isDestroyRequested() || (!includeInactive && !go.activeInHierarchy())) return;
    go.GetComponents(out);
    for (Transform* child : go.transform().children())
      CollectOfType(child->gameObject(), out, includeInactive);
  }
  template <class T>
  static T* FirstOfType(const GameObject& go, bool includeInactive) {
    if (go.isDestroyRequested() || (!includeInactive && !go.activeInHierarchy())) return nullptr;
    if (T* t = go.GetComponent<T>()) return t;
    for (Transform* child : go.transform().children())
      if (T* t = FirstOfType<T>(child->gameObject(), includeInactive)) return t;
    return nullptr;
  }
  void OnComponentAdded(Component& c);
  void Reparent(GameObject& go, Transform* parent, bool worldPositionStays);
  void RefreshActive(GameObject& go);
  void NotifyActivation(GameObject& go);
  void Enable(Component& c);
  void Disable(Component& c);
  void AwakeAndEnable(Component& c);
  void DestroyNow(GameObject& go);
  void DestroyComponentNow(Component& c);
  void CollectSubtree(GameObject& go, std::vector<GameObject*>& out);
  void DetachFromParent(GameObject& go);
  void CompactLists();
  void KeepScratchRoom();  // the walks' lists grow with the scene, never in a walk
  // Marks a frame phase for its scope: FlushDestroyed waits while one runs.
  struct WalkScope {
    explicit WalkScope(Scene& scene) : scene_(scene) { ++scene_.walkDepth_; }
    ~WalkScope() { --scene_.walkDepth_; }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;
    Scene& scene_;
  };
  int walkDepth_ = 0;
  uint32_t hooksSeen_ = 0;
  uint64_t hierarchyVersion_ = 0;

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  std::vector<Transform*> roots_;
  std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_, appListeners_;
  std::vector<Component*> pendingStart_, pendingAwake_, startScratch_;
  std::vector<GameObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  std::vector<GameObject*> subtreeScratch_;
  std::vector<GameObject*> changedScratch_;
  std::vector<GameObject*> destroyStack_;         // subtrees being destroyed now, innermost last
  std::vector<GameObject*> destroyBatchObjects_;  // the flush's current round
  std::vector<Component*> destroyBatchComponents_;
  bool flushing_ = false;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  RoutineScheduler routines_;
  int constructionDepth_ = 0;
  size_t componentsAdded_ = 0;  // every component the scene was given, for the room of the start lists
  bool listsDirty_ = false;
  bool tearingDown_ = false;
};

}  // namespace vl
