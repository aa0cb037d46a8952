#include "game/digging/resources_spheres_manipulator.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random_source.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/queries.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/paintable_sphere.h"
#include "engine/tween/tween_system.h"
#include "game/digging/balls_snake.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/params.h"
#include "game/digging/physics_switcher.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_manager.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/vehicle/paint_manager.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_input.h"
#include "game/digging/vehicle/player_logic.h"

namespace game {
namespace {

constexpr float kRadToDeg = 57.29578f;

void ReturnToPool(MeshParticles& piece) {
  // Back to a plain piece for its next use: physics and a solid collider.
  if (PhysicsSwitcher* sw = piece.physicsSwitcher.Get()) {
    sw->SetPhysicsEnabled(true);
    sw->SetIsSolid(true);
  }
  piece.isJumping = false;
  ResourceManager::Remove(&piece);
  if (MeshParticlesPool* pool = MeshParticlesPool::Instance)
    pool->Return(piece);
  else
    piece.gameObject().SetActive(false);
}

glm::vec2 Joystick() { return PlayerInput::Instance ? PlayerInput::Instance->joy() : glm::vec2(0.0f); }

// The level a ball belongs to once it leaves the vehicle: the object right under the scene's top (the level
// under the generator's root in the game), or the top object itself.
vl::Transform* LevelOf(vl::Transform& t) {
  vl::Transform* node = &t;
  while (node->parent() && node->parent()->parent()) node = node->parent();
  return node->parent() ? node : nullptr;
}

PlayerShovel* VehicleShovel() {
  Player* player = PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr;
  return player ? player->Shovel.Get() : nullptr;
}

}  // namespace

// ============================================= ResourcesSphere =============================================

void ResourcesSphere::Awake() {
  initScale = transform().localScale();
  shell_ = gameObject().GetComponentInChildren<vl::Collider>(true);
  hits_.reserve(8);
  rng_ = vl::RandomSource::Global().Next("ResourcesSphere");
}

glm::vec3 ResourcesSphere::TargetScale(const glm::vec3& base) const {
  return base + initScale * (static_cast<float>(allElementsCount) * scaleChangeCoef);
}

void ResourcesSphere::AddResourceToStackByMeshParticles(const MeshParticles& piece, int count,
                                                        bool colorizeModel) {
  ResourceStack* stack = nullptr;
  for (ResourceStack& s : resourcesStacks)
    if (s.resType == piece.resType) stack = &s;
  if (!stack) {
    resourcesStacks.push_back({piece.resType, 0, nullptr, piece.targetColor});
    stack = &resourcesStacks.back();
    stack->connectedInnerSphere = MakeInnerSphere(*stack);
  }
  stack->elementsCount += count;
  allElementsCount += count;
  if (colorizeModel) {
    modelColor = piece.targetColor;
    if (vl::MeshRenderer* model = modelMeshRenderer.Get())
      model->color = glm::vec4(glm::vec3(piece.targetColor), model->color.a);
  }
}

InnerResourceSphere* ResourcesSphere::MakeInnerSphere(const ResourceStack& stack) {
  while (!spareInner_.empty()) {
    InnerResourceSphere* inner = spareInner_.back().Get();
    spareInner_.pop_back();
    if (!inner) continue;
    inner->transform().SetLocalScale(glm::vec3(0.0f));
    if (vl::MeshRenderer* renderer = inner->meshRenderer.Get())
      renderer->color = glm::vec4(glm::vec3(stack.targetColor), 1.0f);
    inner->resType = stack.resType;
    inner->gameObject().SetActive(true);
    return inner;
  }
  return NewInnerSphere(stack);
}

InnerResourceSphere* ResourcesSphere::NewInnerSphere(const ResourceStack& stack) {
  vl::GameObject* holder = innerSpheresHolder.Get();
  if (!holder) holder = modelTrans.Get();
  if (!holder) return nullptr;
  vl::GameObject& object = scene().CreateGameObject("Inner", &holder->transform());
  object.transform().SetLocalScale(glm::vec3(0.0f));
  auto& renderer = object.AddComponent<vl::MeshRenderer>();
  renderer.mesh = vl::MeshKind::Sphere;
  renderer.color = glm::vec4(glm::vec3(stack.targetColor), 1.0f);
  auto& inner = object.AddComponent<InnerResourceSphere>();
  inner.meshRenderer = &renderer;
  inner.resType = stack.resType;
  inner.initScale = glm::vec3(1.0f);
  return &inner;
}

void ResourcesSphere::PrepareForPool(int innerSpheres, size_t hits) {
  const size_t kinds = static_cast<size_t>(std::max(0, innerSpheres));
  resourcesStacks.reserve(kinds);
  spareInner_.reserve(kinds);
  hits_.reserve(std::max(hits, hits_.capacity()));
  for (size_t i = spareInner_.size(); i < kinds; ++i) {
    InnerResourceSphere* inner = NewInnerSphere(ResourceStack{});
    if (!inner) return;  // no holder: nothing to make them under
    inner->gameObject().SetActive(false);
    spareInner_.emplace_back(inner);
  }
}

void ResourcesSphere::ResetForReuse() {
  for (ResourceStack& stack : resourcesStacks)
    if (InnerResourceSphere* inner = stack.connectedInnerSphere.Get()) {
      inner->gameObject().SetActive(false);
      spareInner_.emplace_back(inner);
    }
  resourcesStacks.clear();  // keeps its room for the next use
  allElementsCount = 0;
  incoming_ = 0;
  modelColor = glm::vec4(0.0f);
  joining.Reset();
  scaleTween_.Kill();
  scaleTarget_ = glm::vec3(-1.0f);
  if (vl::Collider* shell = shell_.Get())
    if (auto* paint = shell->gameObject().GetComponent<vl::PaintableSphere>()) paint->Clear();
}

bool ResourcesSphere::TakeElement(ResourceType& type, glm::vec4& color) {
  for (auto it = resourcesStacks.rbegin(); it != resourcesStacks.rend(); ++it) {
    if (it->elementsCount <= 0) continue;
    --it->elementsCount;
    --allElementsCount;
    type = it->resType;
    color = it->targetColor;
    return true;
  }
  return false;
}

void ResourcesSphere::SendMeshParticles(MeshParticles& piece) {
  if (PhysicsSwitcher* sw = piece.physicsSwitcher.Get()) {
    sw->SetPhysicsEnabled(false);
    sw->SetIsSolid(false);
  }
  piece.isJumping = true;
  ++incoming_;
  const float lift = scaleChangeCoef * static_cast<float>(allElementsCount) * 0.5f;
  const glm::vec3 target = transform().position() + glm::vec3(0.0f, lift, 0.0f);
  const float duration = 0.2f + rng_.Range(0.0f, 0.3f);
  // The ball rides on the piece and the callback holds the piece alone, small enough to live inside the
  // callback: a throw allocates nothing. The link ends the jump quietly should the piece go first.
  piece.jumpingOnto = this;
  MeshParticles* flying = &piece;
  vl::TweenSystem::Of(scene())
      .Jump(piece.transform(), target, 0.5f, 1, duration)
      .SetLink(piece)
      .OnComplete([flying] {
        ResourcesSphere* ball = flying->jumpingOnto.Get();
        flying->jumpingOnto.Reset();
        if (ball)
          ball->Land(*flying);
        else
          ReturnToPool(*flying);
      });
}

void ResourcesSphere::Land(MeshParticles& piece) {
  --incoming_;
  PaintTrack(piece.transform().position(), piece.targetColor);
  AddResourceToStackByMeshParticles(piece, 1, allElementsCount == 0);
  ReturnToPool(piece);
}

bool ResourcesSphere::PaintTrack(const glm::vec3& from, const glm::vec4& color) {
  // Where the piece hit the ball: a ray from the piece towards the ball on the layer "Bridges" (the ball's
  // shell is there); the brush's spot in the piece's colour stays on the shell and rolls with it.
  PaintManager* paint = PaintManager::Instance;
  const int bridges = vl::LayerMask::NameToLayer("Bridges");
  vl::Collider* shell = shell_.Get();
  if (!paint || bridges < 0 || !shell) return false;
  const glm::vec3 centre = shell->bounds().center();
  const glm::vec3 towards = centre - from;
  const float distance = glm::length(towards);
  // A piece that came down inside the ball (the ball stood still under it) strikes it from above.
  const glm::vec3 direction = distance > 1e-4f ? towards / distance : glm::vec3(0.0f, -1.0f, 0.0f);
  const float reach = glm::length(shell->bounds().extents()) + 0.05f;
  const glm::vec3 origin = distance < reach ? centre - direction * reach : from;
  vl::Physics::RaycastAll(origin, direction, hits_, 10.0f, 1u << bridges);
  for (const vl::RaycastHit& hit : hits_) {
    if (hit.collider != shell) continue;  // another ball of the chain, or a bridge on the way
    const Params* params = Params::Instance;
    const float s = params ? params->paintSphereDecalScaleCoef : 0.2f;
    return paint->DrawDecalOnHit(paint->decalSphereBrush, hit, color, glm::vec3(s)) > 0;
  }
  return false;
}

void ResourcesSphere::Update() {
  const float dt = static_cast<float>(engine().time().deltaTime);
  // Growth: a short tween towards the scale the elements give, started again only when it changes.
  const Params* params = Params::Instance;
  const glm::vec3 base = params ? params->initResSphereScale : glm::vec3(0.25f);
  const glm::vec3 target = TargetScale(base);
  if (target != scaleTarget_) {
    scaleTarget_ = target;
    scaleTween_.Kill();
    scaleTween_ = vl::TweenSystem::Of(scene()).Scale(transform(), target, innerSpheresScaleChangeDuration);
    scaleTween_.SetLink(*this);
  }
  for (const ResourceStack& stack : resourcesStacks) {
    InnerResourceSphere* inner = stack.connectedInnerSphere.Get();
    if (!inner) continue;
    // Inside the model (whose scale is the ball's): a share of it as large as the type's share of the ball.
    const float share =
        allElementsCount > 0 ? static_cast<float>(stack.elementsCount) / allElementsCount : 0.0f;
    inner->transform().SetLocalScale(inner->initScale * (0.35f + 0.6f * share) *
                                     (stack.elementsCount > 0 ? 1.0f : 0.0f));
  }
  // Rolling with the stick.
  vl::GameObject* model = modelTrans.Get();
  if (!model) return;
  const glm::vec2 axes = Joystick();
  const glm::vec3 w(axes.x * forwardRotationAmountAngles * dt, 0.0f,
                    axes.y * forwardRotationAmountAngles * dt);
  const float length = glm::length(w);
  if (length < 1e-6f) return;
  const glm::vec3 axis = glm::cross(w / length, glm::vec3(0.0f, 1.0f, 0.0f));
  const float degrees = -kRadToDeg * std::sin(length * 3.14159265f);
  const glm::quat roll = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  model->transform().SetRotation(roll * model->transform().rotation());
}

// ======================================= ResourcesSpheresManipulator =======================================

vl::GameObject* ResourcesSpheresManipulator::MakeBall(vl::Transform& parent) {
  vl::GameObject* ball = nullptr;
  if (!_sphereTemplate.path.empty()) ball = vl::Instantiate(_sphereTemplate, scene(), &parent);
  if (!ball) {
    ball = &scene().CreateGameObject("ResourcesSphere", &parent);
    ball->AddComponent<ResourcesSphere>();
  }
  return ball;
}

// The balls of a whole chain and the one in the shovel are made here, while the level loads: made
// switched on (each wakes: its paint texture, its random stream) and then switched off, so that a ball in
// play is taken from the pool and costs no allocation for the template, its objects or its lists.
void ResourcesSpheresManipulator::Start() {
  const size_t balls = static_cast<size_t>(std::max(0, maxSpheresCount)) + 1;
  spare_.reserve(balls);
  resSpheresInSnake.reserve(balls);
  if (BallsSnake* chain = snake.Get()) {
    chain->Reserve(balls);
    // A full ball leaves the vehicle for the level: the level has room for the whole chain among its own.
    if (vl::Transform* level = LevelOf(chain->transform()))
      level->ReserveChildren(level->childCount() + balls);
  }
  vl::GameObject* holder = resSpheresHolder.Get();
  vl::Transform& parent = (holder ? *holder : gameObject()).transform();
  for (size_t i = 0; i < balls; ++i) {
    vl::GameObject* ball = MakeBall(parent);
    ResourcesSphere* sphere = ball->GetComponent<ResourcesSphere>();
    if (!sphere) {
      scene().Destroy(*ball);  // reported when a ball is asked for
      break;
    }
    // Room for hits on every shell of the chain and a few bridges besides.
    sphere->PrepareForPool(innerSpheresPerBall, 2 * balls + 8);
    ball->SetActive(false);
    spare_.emplace_back(sphere);
  }
}

void ResourcesSpheresManipulator::Release(ResourcesSphere& ball) {
  if (activeResSphere.Get() == &ball) activeResSphere.Reset();
  if (spare_.size() >= spare_.capacity()) {
    scene().Destroy(ball.gameObject());
    return;
  }
  ball.ResetForReuse();
  ball.gameObject().SetActive(false);
  vl::GameObject* holder = resSpheresHolder.Get();
  ball.transform().SetParent(&(holder ? *holder : gameObject()).transform(), false);
  spare_.emplace_back(&ball);
}

ResourcesSphere* ResourcesSpheresManipulator::CreateEmptySphere() {
  vl::GameObject* holder = resSpheresHolder.Get();
  vl::Transform& parent = (holder ? *holder : gameObject()).transform();
  ResourcesSphere* pooled = nullptr;
  while (!pooled && !spare_.empty()) {
    pooled = spare_.back().Get();
    spare_.pop_back();
  }
  vl::GameObject* ball = nullptr;
  if (pooled) {
    ball = &pooled->gameObject();
    ball->SetActive(true);
  } else {
    ball = MakeBall(parent);
  }
  ResourcesSphere* sphere = ball->GetComponent<ResourcesSphere>();
  if (!sphere) {
    vl::LogError(gameObject().name() + ": ResourcesSpheresManipulator: " + _sphereTemplate.path +
                 " has no ResourcesSphere");
    scene().Destroy(*ball);
    return nullptr;
  }
  if (vl::GameObject* at = activeSpherePosTrans.Get())
    ball->transform().SetPosition(at->transform().position());
  ball->transform().SetLocalScale(Params::Instance ? Params::Instance->initResSphereScale : glm::vec3(0.25f));
  activeResSphere = sphere;
  ++made_;
  return sphere;
}

ResourcesSphere* ResourcesSpheresManipulator::CreateActiveSphere(const MeshParticles& first) {
  ResourcesSphere* sphere = CreateEmptySphere();
  if (sphere) sphere->AddResourceToStackByMeshParticles(first, 1, true);
  return sphere;
}

void ResourcesSpheresManipulator::SendActiveToSnake() {
  ResourcesSphere* ball = activeResSphere.Get();
  activeResSphere.Reset();
  if (!ball) return;
  BallsSnake* chain = snake.Get();
  if (!chain) {
    vl::LogError(gameObject().name() +
                 ": ResourcesSpheresManipulator has no snake; the ball stays where it is");
    return;
  }
  resSpheresInSnake.push_back(ball);
  const vl::GameObject* start = snakeStartSpherePosTrans.Get();
  const glm::vec3 local = start ? start->transform().localPosition() : ball->transform().localPosition();
  // The ball carries the snake it joins; the jumps are linked to the ball (ended quietly if it goes first),
  // so their callbacks hold the ball alone and stay inside the callback's own storage.
  ball->joining = chain;
  vl::TweenSystem::Of(scene())
      .LocalJump(ball->transform(), local, 3.0f, 1, 0.5f)
      .SetLink(*ball)
      .OnComplete([ball] {
        BallsSnake* s = ball->joining.Get();
        if (!s) return;
        ball->transform().SetParent(LevelOf(s->transform()), true);
        vl::TweenSystem::Of(ball->scene())
            .Move(ball->transform(), s->LastPosition(), 0.2f)
            .SetLink(*ball)
            .OnComplete([ball] {
              BallsSnake* chain = ball->joining.Get();
              ball->joining.Reset();
              if (chain) chain->Add(*ball);
            });
      });
}

void ResourcesSpheresManipulator::Update() {
  std::erase_if(resSpheresInSnake, [](const vl::Ref<ResourcesSphere>& b) { return !b; });
  const Params* params = Params::Instance;
  const float dt = static_cast<float>(engine().time().deltaTime);
  if (!params || !params->isResConvertIntoBalls) {
    // Out of ball mode: the ball in the shovel joins the others, and all pour into the load box.
    if (ResourcesSphere* active = activeResSphere.Get()) {
      if (active->allElementsCount > 0 || active->incoming() > 0) {
        SendActiveToSnake();
      } else {
        Release(*active);
      }
    }
    PourIntoStorage(dt);
    return;
  }
  if (static_cast<int>(resSpheresInSnake.size()) + 1 > maxSpheresCount) return;
  ResourcesSphere* active = activeResSphere.Get();
  if (!active) {
    CreateEmptySphere();
    return;
  }
  if (active->allElementsCount >= params->meshParticlesCountToGroupInSnake) SendActiveToSnake();
}

void ResourcesSpheresManipulator::ClearOneReservedPlace() {
  if (PlayerShovelResourcesStorage* box = reservedIn_.Get()) box->ClearReservedPlacesInCount(1);
}

void ResourcesSpheresManipulator::PourIntoStorage(float dt) {
  if (resSpheresInSnake.empty()) return;
  pourTimer_ -= dt;
  if (pourTimer_ > 0.0f) return;
  pourTimer_ = pourInterval;
  PlayerShovel* shovel = VehicleShovel();
  PlayerShovelResourcesStorage* storage = shovel ? shovel->playerShovelResourcesStorage.Get() : nullptr;
  ResourceTransporter* transporter = shovel ? shovel->Transporter.Get() : nullptr;
  MeshParticleDummyPool* pool = MeshParticleDummyPool::Instance;
  if (!storage || !transporter || !pool || !transporter->GetIsMeshParticlesTransportEnabled()) return;
  // The last ball of the chain pours first, so the chain shortens from its tail.
  ResourcesSphere* ball = resSpheresInSnake.back().Get();
  if (!ball) return;
  for (int i = 0; i < pourPerTick; ++i) {
    if (storage->GetEmptyCellsCount(true) <= 0) return;
    ResourceType type;
    glm::vec4 color;
    if (!ball->TakeElement(type, color)) break;
    MeshParticleDummy* unit = pool->GetObject();
    if (!unit) return;
    unit->transform().SetPosition(ball->transform().position());
    unit->SetupByTypeAndColor(type, color);
    storage->ReservePlacesInCount(1);
    reservedIn_ = storage;
    if (!transporter->SendResourceDummyToStorage(
            *unit, Callback<void()>::Bind<&ResourcesSpheresManipulator::ClearOneReservedPlace>(this),
            false)) {
      storage->ClearReservedPlacesInCount(1);
      pool->Return(*unit);
      return;
    }
    ++poured_;
  }
  if (ball->allElementsCount <= 0 && ball->incoming() == 0) {
    if (BallsSnake* chain = snake.Get()) chain->Remove(*ball);
    resSpheresInSnake.pop_back();
    Release(*ball);
  }
}

void ResourcesSphere::CheckValues(ConfigCheck& check) {
  // Growth that shrinks the ball or snaps it is no growth.
  check.Clamp("scaleChangeCoef", scaleChangeCoef, 0.0f, 1.0f);
  check.Clamp("innerSpheresScaleChangeDuration", innerSpheresScaleChangeDuration, 0.0f, 10.0f);
}

void ResourcesSpheresManipulator::CheckValues(ConfigCheck& check) {
  // No ball at all, or a pour that never ends or never starts, leaves the caught sand nowhere.
  check.Clamp("maxSpheresCount", maxSpheresCount, 1, 100);
  check.Clamp("innerSpheresPerBall", innerSpheresPerBall, 0, kResourceTypeCount);
  check.Clamp("pourInterval", pourInterval, 0.0f, 10.0f);
  check.Clamp("pourPerTick", pourPerTick, 1, 1000);
}

VL_REGISTER(ResourcesSpheresManipulator) {
  vl::ComponentClass<InnerResourceSphere>("InnerResourceSphere")
      .Field("meshRenderer", &InnerResourceSphere::meshRenderer);
  vl::ComponentClass<ResourcesSphere>("ResourcesSphere")
      .Field("innerSpheresHolder", &ResourcesSphere::innerSpheresHolder)
      .Field("modelTrans", &ResourcesSphere::modelTrans)
      .Field("modelMeshRenderer", &ResourcesSphere::modelMeshRenderer)
      .Field("scaleChangeCoef", &ResourcesSphere::scaleChangeCoef)
      .Field("innerSpheresScaleChangeDuration", &ResourcesSphere::innerSpheresScaleChangeDuration)
      .Field("modelRotationDuration", &ResourcesSphere::modelRotationDuration)
      .Field("forwardRotationAmountAngles", &ResourcesSphere::forwardRotationAmountAngles);
  vl::ComponentClass<ResourcesSpheresManipulator>("ResourcesSpheresManipulator")
      .Field("snake", &ResourcesSpheresManipulator::snake)
      .Field("resSpheresHolder", &ResourcesSpheresManipulator::resSpheresHolder)
      .Field("activeSpherePosTrans", &ResourcesSpheresManipulator::activeSpherePosTrans)
      .Field("snakeStartSpherePosTrans", &ResourcesSpheresManipulator::snakeStartSpherePosTrans)
      .Field("_sphereTemplate", &ResourcesSpheresManipulator::_sphereTemplate)
      .Field("maxSpheresCount", &ResourcesSpheresManipulator::maxSpheresCount)
      .Field("innerSpheresPerBall", &ResourcesSpheresManipulator::innerSpheresPerBall)
      .Field("pourInterval", &ResourcesSpheresManipulator::pourInterval)
      .Field("pourPerTick", &ResourcesSpheresManipulator::pourPerTick);
}

}  // namespace game
