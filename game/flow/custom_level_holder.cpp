#include "game/flow/custom_level_holder.h"

#include <algorithm>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/digging/plane_grid_generators_holder.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/flow/level_generator.h"
#include "game/flow/level_manager.h"
#include "game/flow/levels_config.h"
#include "game/ground/configs.h"
#include "game/meta/collection_data.h"
#include "game/meta/collection_museum.h"
#include "game/meta/level_handler.h"
#include "game/services/publisher_services.h"
#include "game/toolkit/text_number.h"
#include "game/zones/zone_sand_cleaner_handler.h"
#include "game/zones/zone_sand_generator_handler.h"

namespace game {
namespace {

// The level-loaded callback, as a type of its own so that it can be found again in the callback list (a
// std::function compares only by its target).
struct LevelLoadedHook {
  CustomLevelHolder* holder;
  void operator()() const { holder->OnLevelLoaded(); }
};

bool IsHookOf(const std::function<void()>& f, const CustomLevelHolder* holder) {
  const LevelLoadedHook* hook = f.target<LevelLoadedHook>();
  return hook && hook->holder == holder;
}

}  // namespace

CustomLevelHolder* CustomLevelHolder::Instance = nullptr;

void CustomLevelHolder::Awake() {
  Instance = this;
  engine().Provide<ILevelContents>(this);
  engine().Provide<ILevelMuseum>(this);
}

void CustomLevelHolder::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (engine().Get<ILevelContents>() == this) engine().Provide<ILevelContents>(nullptr);
  if (engine().Get<ILevelMuseum>() == this) engine().Provide<ILevelMuseum>(nullptr);
  std::erase_if(LevelManager::LevelLoaded,
                [this](const std::function<void()>& f) { return IsHookOf(f, this); });
}

bool CustomLevelHolder::IsRegisteredForLevelLoaded() const {
  return std::any_of(LevelManager::LevelLoaded.begin(), LevelManager::LevelLoaded.end(),
                     [this](const std::function<void()>& f) { return IsHookOf(f, this); });
}

bool CustomLevelHolder::CurrentLevelHasMuseum() const {
  const LevelHandler* level = CurrentLevel.Get();
  return level && level->collectionMuseum;
}

bool CustomLevelHolder::IsCollectionComplete(std::string_view collectionId) const {
  const LevelHandler* level = CurrentLevel.Get();
  const CollectionMuseum* museum = level ? level->collectionMuseum.Get() : nullptr;
  return museum && museum->GetIsCollectionWithDataComplete(collectionId);
}

std::string_view CustomLevelHolder::CollectionName(std::string_view collectionId) const {
  const CollectionData* data = ObjectConfig::GetConfig<CollectionsConfig>().FindCollection(collectionId);
  return data ? std::string_view(data->collectionName) : collectionId;
}

Icon CustomLevelHolder::CollectionIcon(std::string_view collectionId) const {
  const CollectionData* data = ObjectConfig::GetConfig<CollectionsConfig>().FindCollection(collectionId);
  return data ? data->collectionIcon : Icon{};
}

float CustomLevelHolder::ChooseInterstitialTime() const {
  const PublisherServices* publisher = PublisherServices::Instance();
  if (!publisher) return 60.0f;
  const struct {
    const char* group;
    float seconds;
  } groups[] = {{"A", A_InterstitialTime},
                {"B", B_InterstitialTime},
                {"C", C_InterstitialTime},
                {"D", D_InterstitialTime},
                {"E", E_InterstitialTime}};
  for (const auto& g : groups)
    if (publisher->IsInSampleGroup(g.group)) return g.seconds;
  return 60.0f;
}

void CustomLevelHolder::AwakeAsync() {
  // Stages run at every level build (restarts too): one registration, one ads set-up, for the life of the
  // scene. The check against the list itself also survives the level manager forgetting its callbacks.
  if (!IsRegisteredForLevelLoaded()) LevelManager::LevelLoaded.push_back(LevelLoadedHook{this});
  const float interval = ChooseInterstitialTime();
  if (!adsInitialised_) {
    if (PublisherServices* publisher = PublisherServices::Instance()) {
      publisher->SetInterstitialInterval(interval);
      vl::LogDebug("Interstitial time setted to " + FormatTextNumber(static_cast<double>(interval)));
      publisher->InitializeInterstitialAds();
      adsInitialised_ = true;
    }
  }
  adsTimer = Timer(interval);
  AsyncMono::AwakeAsync();
}

namespace {

// Whether the level being built is one of the shipped list (read from its file, whatever list the level
// manager plays from: --level replaces that with the one level named).
bool IsShippedLevel(const LevelDataBase* current) {
  const auto* data = dynamic_cast<const TemplateLevelData*>(current);
  if (!data) return false;
  const std::string listPath = vl::ConfigStore::AssetPathOf("LevelsConfig");
  if (!vl::ConfigStore::Global().IsLoaded("LevelsConfig") && !vl::AssetDatabase::Global().Exists(listPath))
    return true;  // no list to tell: keep the warning
  return ConfigHandler::Levels().Lists(data->TemplateReference.path);
}

}  // namespace

vl::GameObject* CustomLevelHolder::CurrentLevelObject() const {
  if (!_generator) return nullptr;
  return _generator->CurrentLevel.Get();
}

void CustomLevelHolder::OnLevelLoaded() {
  if (!_generator) _generator = scene().FindObjectOfType<SimpleLevelGenerator>(true);
  vl::GameObject* level = CurrentLevelObject();
  if (!level) {
    vl::LogError("CustomLevelHolder: the level generator has no current level to register");
    return;
  }
  CurrentLevel = level->GetComponentInChildren<LevelHandler>(true);
  PlayerLogic* logic = level->GetComponentInChildren<PlayerLogic>(true);
  Player = logic ? logic->player() : nullptr;
  Planes = level->GetComponentInChildren<PlaneGridGeneratorsHolder>(true);
  ZoneSandGeneratorHandler = scene().FindObjectOfType<game::ZoneSandGeneratorHandler>(false);
  ZoneSandCleanerHandler = scene().FindObjectOfType<game::ZoneSandCleanerHandler>(false);
  if (!CurrentLevel) {
    // A listed level without its handler cannot be won; a development level (the sandbox) has none on
    // purpose.
    const std::string line = "CustomLevelHolder: level '" + level->name() + "' has no LevelHandler";
    vl::LogAt(IsShippedLevel(LevelManager::CurrentLevelData) ? vl::LogLevel::Warning : vl::LogLevel::Debug,
              line);
  }
  isReadyToUpdate = true;
}

void CustomLevelHolder::ShowInterstitial() {
  PublisherServices* publisher = PublisherServices::Instance();
  if (!publisher) return;
  // The callback may come after the scene is gone: it finds the holder through the singleton, which a
  // destroyed holder clears. Capturing nothing keeps the callback inside std::function (no allocation).
  publisher->ShowInterstitialAd(
      [] {
        vl::Log("Intestial callback over");
        if (CustomLevelHolder* holder = CustomLevelHolder::Instance) {
          holder->adsTimer.Reload();
          holder->engine().time().timeScale = 1.0;
        }
      },
      -1.0f, false);
}

void CustomLevelHolder::Update() {
  if (!GetIsReadyToUpdate() || !isReadyToUpdate) return;
  adsTimer.Update(static_cast<float>(engine().time().deltaTime));
  const PublisherServices* publisher = PublisherServices::Instance();
  if (publisher && publisher->IsAdVisible()) adsTimer.Reload();
  if (adsTimer.IsFinish()) {
    ShowInterstitial();
    adsTimer.Reload();
    vl::Log("Interstitial must be showed");
  }
}

VL_REGISTER(CustomLevelHolder) {
  vl::ComponentClass<CustomLevelHolder>("CustomLevelHolder")
      .Base<AsyncMono>()
      .Field("_generator", &CustomLevelHolder::_generator)
      .Field("A_InterstitialTime", &CustomLevelHolder::A_InterstitialTime)
      .Field("B_InterstitialTime", &CustomLevelHolder::B_InterstitialTime)
      .Field("C_InterstitialTime", &CustomLevelHolder::C_InterstitialTime)
      .Field("D_InterstitialTime", &CustomLevelHolder::D_InterstitialTime)
      .Field("E_InterstitialTime", &CustomLevelHolder::E_InterstitialTime);
}

}  // namespace game
