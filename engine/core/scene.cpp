#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vl {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex), routines_(engine.time()) {
  // Subtrees walked in play (a piece and its parts, a breakable and its pieces) fit without growing.
  subtreeScratch_.reserve(64);
  changedScratch_.reserve(64);
  destroyStack_.reserve(64);
  for (auto* list : {&destroyObjects_, &destroyBatchObjects_}) list->reserve(64);
  for (auto* list : {&destroyComponents_, &destroyBatchComponents_}) list->reserve(64);
}

Scene::~Scene() {
  tearingDown_ = true;
  // Everything goes, with the usual notifications, roots last to first so children see live parents.
  while (!roots_.empty()) DestroyNow(roots_.back()->gameObject());
  routines_.StopAll();
  systems_.clear();
}

// The lists that activation and destruction walk with have room for every object of the scene, and the
// start lists for every component it was given, made as the scene grows (while a level loads), so that a
// panel first opened in play, or a whole pile switched on, never grows them in the frame.
void Scene::KeepScratchRoom() {
  const size_t objects = objects_.capacity();
  for (auto* list : {&subtreeScratch_, &changedScratch_, &destroyStack_})
    if (list->capacity() < objects) list->reserve(objects);
  for (auto* list : {&pendingStart_, &startScratch_})
    if (list->capacity() < componentsAdded_) list->reserve(2 * componentsAdded_);
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  KeepScratchRoom();
  ++hierarchyVersion_;
  GameObject& go = *objects_.back();
  if (parent) {
    go.transform_.parent_ = parent;
    parent->children_.push_back(&go.transform_);
    go.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
  } else {
    roots_.push_back(&go.transform_);
  }
  return go;
}

void Scene::Destroy(GameObject& object) {
  if (object.destroyRequested_) return;
  // The whole subtree is marked at once, so searches pass over it for the rest of the frame. No hook runs
  // here, so the shared scratch list is free.
  subtreeScratch_.clear();
  CollectSubtree(object, subtreeScratch_);
  for (GameObject* g : subtreeScratch_) g->destroyRequested_ = true;
  destroyObjects_.push_back(&object);
}

void Scene::Destroy(Component& component) {
  if (component.destroyRequested_) return;
  component.destroyRequested_ = true;
  destroyComponents_.push_back(&component);
}

void Scene::OnComponentAdded(Component& c) {
  ++hierarchyVersion_;
  hooksSeen_ |= c.hooks_;
  ++componentsAdded_;
  KeepScratchRoom();
  if (c.hooks_ & kHookFixedUpdate) fixedUpdaters_.push_back(&c);
  if (c.hooks_ & kHookUpdate) updaters_.push_back(&c);
  if (c.hooks_ & kHookLateUpdate) lateUpdaters_.push_back(&c);
  if (c.hooks_ & kHookApplicationEvents) appListeners_.push_back(&c);
  if (constructionDepth_ > 0) {
    pendingAwake_.push_back(&c);
    return;
  }
  if (c.owner_->activeInHierarchy_) AwakeAndEnable(c);
}

void Scene::EndConstruction() {
  if (--constructionDepth_ > 0) return;
  // Each batch is taken out before it is walked: an Awake may build more (a pool warming up, an instance),
  // whose own outermost EndConstruction then handles its components without touching this batch.
  while (!pendingAwake_.empty()) {
    std::vector<Component*> batch;
    batch.swap(pendingAwake_);
    for (Component* c : batch) {
      if (c->destroyNotified_ || c->owner_->destroyRequested_) continue;
      if (c->owner_->activeInHierarchy_) AwakeAndEnable(*c);
    }
  }
}

void Scene::AwakeAndEnable(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  if (c.enabled_ && c.owner_->activeInHierarchy_ && !c.destroyNotified_) Enable(c);
}

void Scene::Enable(Component& c) {
  if (c.enableNotified_) return;
  c.enableNotified_ = true;
  c.OnEnable();
  if (!c.started_) pendingStart_.push_back(&c);
}

void Scene::Disable(Component& c) {
  if (!c.enableNotified_) return;
  c.enableNotified_ = false;
  routines_.StopAllOwnedBy(&c);
  for (auto& s : systems_) s->OnComponentDisabled(c);
  c.OnDisable();
}

void Scene::Reparent(GameObject& go, Transform* parent, bool worldPositionStays) {
  Transform& t = go.transform_;
  if (t.parent_ == parent) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == &t) {
      LogError("SetParent: '" + go.name() + "' cannot become a child of its own descendant");
      return;
    }
  const glm::vec3 worldPos = t.position();
  const glm::quat worldRot = t.rotation();
  const glm::vec3 worldScale = t.lossyScale();
  DetachFromParent(go);
  t.parent_ = parent;
  if (parent)
    parent->children_.push_back(&t);
  else
    roots_.push_back(&t);
  if (worldPositionStays) {
    const glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.0f);
    t.localScale_ = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                              parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                              parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    t.SetPositionAndRotation(worldPos, worldRot);
  }
  t.MarkDirty();
  RefreshActive(go);
}

void Scene::DetachFromParent(GameObject& go) {
  Transform& t = go.transform_;
  ++hierarchyVersion_;  // reparented or destroyed
  auto& list = t.parent_ ? t.parent_->children_ : roots_;
  auto it = std::find(list.rbegin(), list.rend(), &t);  // from the back, as DestroyNow frees
  if (it != list.rend()) list.erase(std::next(it).base());
  t.parent_ = nullptr;
}

void Scene::RefreshActive(GameObject& go) {
  const bool parentActive =
      go.transform_.parent_ ? go.transform_.parent_->gameObject().activeInHierarchy_ : true;
  const bool now = go.activeSelf_ && parentActive;
  if (now == go.activeInHierarchy_) return;
  // Flags first for the whole subtree, then notifications, so an OnEnable sees a consistent hierarchy.
  subtreeScratch_.clear();
  CollectSubtree(go, subtreeScratch_);
  // The changed objects go on a shared stack: a hook below may activate something else, which pushes its
  // own run above this one and takes it off again before this walk goes on.
  const size_t first = changedScratch_.size();
  for (GameObject* g : subtreeScratch_) {
    const bool pa = g == &go ? parentActive : g->transform_.parent_->gameObject().activeInHierarchy_;
    const bool a = g->activeSelf_ && pa;
    if (a != g->activeInHierarchy_) {
      g->activeInHierarchy_ = a;
      changedScratch_.push_back(g);
    }
  }
  if (constructionDepth_ == 0)  // else EndConstruction awakes what is active by then
    for (size_t i = first; i < changedScratch_.size(); ++i) NotifyActivation(*changedScratch_[i]);
  changedScratch_.resize(first);
}

void Scene::NotifyActivation(GameObject& go) {
  // Index loop over a live list: a hook may add components to this object.
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (c.destroyNotified_) continue;
    if (go.activeInHierarchy_) {
      AwakeAndEnable(c);
    } else {
      Disable(c);
    }
    if (go.activeInHierarchy_ != (go.activeSelf_ && (!go.transform_.parent_ ||
                                                     go.transform_.parent_->gameObject().activeInHierarchy_)))
      return;  // a hook changed the activation again; that change notified on its own
  }
}

void Scene::CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
  const size_t start = out.size();
  out.push_back(&go);
  for (size_t i = start; i < out.size(); ++i)
    for (Transform* c : out[i]->transform_.children_) out.push_back(&c->gameObject());
}

GameObject* Scene::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (Transform* r : roots_) {
    if (r->gameObject().name() != rootName) continue;
    if (slash == std::string_view::npos) return &r->gameObject();
    if (Transform* t = r->Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

SceneSystem& Scene::AddSystem(std::unique_ptr<SceneSystem> system) {
  SceneSystem& ref = *system;
  auto pos = std::upper_bound(systems_.begin(), systems_.end(), system->order(),
                              [](int order, const auto& s) { return order < s->order(); });
  systems_.insert(pos, std::move(system));
  return ref;
}

void Scene::RunPendingStarts() {
  if (pendingStart_.empty()) return;
  WalkScope walk(*this);
  startScratch_.swap(pendingStart_);
  // By index: a Start that adds components gives this list more room (KeepScratchRoom), moving it.
  for (size_t i = 0; i < startScratch_.size(); ++i) {
    Component* c = startScratch_[i];
    if (c->started_ || c->destroyNotified_) continue;
    if (c->isActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
    }
  }
  startScratch_.clear();
}

namespace {
template <class F>
void RunList(const std::vector<Component*>& list, F&& call) {
  // Components added during the walk wait for the next frame (they have not started yet anyway).
  for (size_t i = 0, n = list.size(); i < n; ++i) {
    Component* c = list[i];
    if (c->hasStarted() && !c->isBeingDestroyed() && c->isActiveAndEnabled()) call(*c);
  }
}
}  // namespace

void Scene::RunFixedUpdate(const Time& time) {
  RunPendingStarts();
  WalkScope walk(*this);
  RunList(fixedUpdaters_, [](Component& c) { c.FixedUpdate(); });
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep(*this, time);
}

void Scene::RunUpdate(const Time& time) {
  RunPendingStarts();
  WalkScope walk(*this);
  RunList(updaters_, [](Component& c) { c.Update(); });
  routines_.RunFramePass();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAfterUpdate(*this, time);
}

void Scene::RunLateUpdate(const Time& time) {
  WalkScope walk(*this);
  RunList(lateUpdaters_, [](Component& c) { c.LateUpdate(); });
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnLateUpdate(*this, time);
}

void Scene::RunRender(const Time& time) {
  WalkScope walk(*this);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnRender(*this, time);
}

void Scene::RunEndOfFrame() {
  {
    WalkScope walk(*this);
    routines_.RunEndOfFramePass();
  }
  FlushDestroyed();
}

void Scene::BroadcastApplicationFocus(bool hasFocus) {
  WalkScope walk(*this);
  for (size_t i = 0, n = appListeners_.size(); i < n; ++i) {
    Component* c = appListeners_[i];
    if (!c->destroyNotified_ && c->isActiveAndEnabled()) c->OnApplicationFocus(hasFocus);
  }
}

void Scene::BroadcastApplicationPause(bool paused) {
  WalkScope walk(*this);
  for (size_t i = 0, n = appListeners_.size(); i < n; ++i) {
    Component* c = appListeners_[i];
    if (!c->destroyNotified_ && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
  }
}

void Scene::FlushDestroyed() {
  if (walkDepth_ > 0) return;  // inside a frame phase: the end of the frame flushes
  // A flush asked for from inside one (an OnDestroy) is the outer loop's next round.
  if (flushing_) return;
  flushing_ = true;
  // OnDestroy may destroy more; keep going until nothing is pending. Each round's batch is swapped out into
  // a kept buffer, so both keep their storage from frame to frame.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Component*>& comps = destroyBatchComponents_;
    comps.clear();
    comps.swap(destroyComponents_);
    for (Component* c : comps)
      if (!c->destroyNotified_ && !c->owner_->destroyRequested_) DestroyComponentNow(*c);
    std::vector<GameObject*>& objs = destroyBatchObjects_;
    objs.clear();
    objs.swap(destroyObjects_);
    for (GameObject* g : objs) {
      // A child whose parent was destroyed first is gone with it; skip stale entries.
      bool alive = false;
      for (const auto& o : objects_)
        if (o.get() == g) {
          alive = true;
          break;
        }
      if (alive) DestroyNow(*g);
    }
  }
  flushing_ = false;
  if (listsDirty_) CompactLists();
}

void Scene::DestroyComponentNow(Component& c) {
  Disable(c);
  c.destroyNotified_ = true;
  routines_.StopAllOwnedBy(&c);
  if (c.awoken_) c.OnDestroy();
  for (auto& s : systems_) s->OnComponentDestroyed(c);
  auto& list = c.owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  listsDirty_ = true;
  CompactLists();  // the lists must not hold the pointer we are about to free
  if (it != list.end()) list.erase(it);
  ++hierarchyVersion_;
}

void Scene::DestroyNow(GameObject& go) {
  // The subtree goes on a shared stack, walked by index: a hook below may destroy something at once, which
  // pushes its own run above this one and takes it off again before this walk goes on.
  const size_t first = destroyStack_.size();
  CollectSubtree(go, destroyStack_);
  const size_t end = destroyStack_.size();
  for (size_t i = first; i < end; ++i) destroyStack_[i]->destroyRequested_ = true;
  for (size_t i = first; i < end; ++i)
    for (auto& c : destroyStack_[i]->components_) Disable(*c);
  for (size_t i = first; i < end; ++i)
    for (auto& c : destroyStack_[i]->components_) {
      if (c->destroyNotified_) continue;
      c->destroyNotified_ = true;
      routines_.StopAllOwnedBy(c.get());
      if (c->awoken_) c->OnDestroy();
      for (auto& s : systems_) s->OnComponentDestroyed(*c);
    }
  DetachFromParent(go);
  listsDirty_ = true;
  CompactLists();
  // Free children before parents, so no transform points at freed memory at any time.
  for (size_t i = end; i-- > first;) {
    GameObject* g = destroyStack_[i];
    g->transform_.children_.clear();
    // From the back: what goes is most often what came last (a scene unloads its roots last first), so the
    // search and the erase's shift stay short instead of walking thousands of objects per object.
    auto pos = std::find_if(objects_.rbegin(), objects_.rend(), [&](const auto& p) { return p.get() == g; });
    if (pos != objects_.rend()) objects_.erase(std::next(pos).base());
  }
  destroyStack_.resize(first);
}

void Scene::CompactLists() {
  auto gone = [](Component* c) { return c->destroyNotified_; };
  std::erase_if(fixedUpdaters_, gone);
  std::erase_if(updaters_, gone);
  std::erase_if(lateUpdaters_, gone);
  std::erase_if(appListeners_, gone);
  std::erase_if(pendingStart_, gone);
  std::erase_if(pendingAwake_, gone);
  listsDirty_ = false;
}

}  // namespace vl
