#include "game/presentation/base_screen.h"

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/assets/template_cache.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/ground/configs.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/popups_config.h"
#include "game/presentation/screen_panel.h"

namespace game {

namespace {
std::vector<std::pair<std::string, int>>& Opened() {
  static std::vector<std::pair<std::string, int>> opened;
  return opened;
}
void CountOpened(const std::string& name) {
  for (auto& [n, count] : Opened())
    if (n == name) {
      ++count;
      return;
    }
  Opened().emplace_back(name, 1);
}
}  // namespace

const std::vector<std::pair<std::string, int>>& BaseScreen::OpenedCounts() { return Opened(); }
void BaseScreen::ResetOpenedCounts() { Opened().clear(); }

vl::TemplateRef PopupsHandler::GetPopup(const std::string& name) {
  const vl::TypeRegistry& registry = vl::TypeRegistry::Get();
  for (const vl::TemplateRef& ref : ConfigHandler::Popups().popups) {
    if (ref.empty()) continue;
    std::shared_ptr<const vl::Template> tmpl;
    try {
      tmpl = vl::TemplateCache::Global().Load(ref.path);
    } catch (const vl::DataError& e) {
      vl::LogError(e.what());
      continue;
    }
    if (tmpl->root().name != name) continue;
    for (const auto& c : tmpl->root().components)
      if (c.record && registry.DerivesFrom(*c.record, typeid(Popup))) return ref;
    return {};  // a template of that name that is no popup
  }
  return {};
}

BaseScreen* PopupsHandler::GetScreen() {
  vl::Engine* engine = vl::Engine::Instance();
  vl::Scene* scene = engine ? engine->activeScene() : nullptr;
  return scene ? scene->FindObjectOfType<BaseScreen>() : nullptr;
}

void BaseScreen::OpenShortPopup(const std::string& name, bool skipBlackButton, std::function<void()> onOpened,
                                std::function<void()> onClosed) {
  OpenPopup(name, skipBlackButton,
            [onOpened = std::move(onOpened), onClosed = std::move(onClosed)](Popup& popup) {
              if (onClosed) popup.onClose.AddListener(onClosed);
              if (onOpened) onOpened();
            });
}

void BaseScreen::OpenFullPopup(const std::string& name, std::function<void()> onOpened,
                               std::function<void()> onClose, bool skipBlackButton) {
  OnOpened opened;
  if (onOpened) opened = [onOpened = std::move(onOpened)](Popup&) { onOpened(); };
  OpenPopup(name, std::move(opened), std::move(onClose), skipBlackButton, /*fastOpen=*/false,
            /*skipBlackField=*/false);
}

void BaseScreen::OpenPopup(const std::string& popupName, bool skipBlackButton, OnOpened onOpened) {
  StartRoutine(Open({popupName, std::move(onOpened), nullptr, false, skipBlackButton, false, false}));
}

void BaseScreen::OpenPopup(const std::string& popupName, OnOpened onOpened, std::function<void()> onClose,
                           bool skipBlackButton, bool fastOpen, bool skipBlackField) {
  StartRoutine(Open(
      {popupName, std::move(onOpened), std::move(onClose), true, skipBlackButton, fastOpen, skipBlackField}));
}

vl::GameObject* BaseScreen::CreatePanel(bool transparent, bool catchesTouches) {
  vl::Transform* parent = popupsParentToScale ? &popupsParentToScale->transform() : &transform();
  vl::GameObject& panel = scene().CreateGameObject("Panel", parent);
  panel.transform().SetLocalScale({5, 5, 1});
  auto& rect = panel.AddComponent<vl::UiRect>();
  rect.StretchToParent();
  auto& image = panel.AddComponent<vl::UiImage>();
  image.color = {0, 0, 0, 0};
  image.raycastTarget = catchesTouches;
  auto& fader = panel.AddComponent<ScreenPanel>();
  if (!transparent) fader.FadeTo(kPanelAlpha, 0.2);
  return &panel;
}

int BaseScreen::pendingOpens_ = 0;

vl::Routine BaseScreen::Open(Request request) {
  // Counted from the request until the popup is up or given up, also when the screen goes meanwhile.
  struct Pending {
    Pending() { ++pendingOpens_; }
    ~Pending() { --pendingOpens_; }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
  } const pending;
  co_await vl::NextFrame();
  const vl::TemplateRef ref = PopupsHandler::GetPopup(request.name);
  if (ref.empty()) {
    vl::LogError("Popup not found " + request.name);
    if (request.fullForm && request.onClose) request.onClose();
    co_return;
  }
  // Short form: the panel always catches touches (closing the popup or not); full form with
  // skipBlackButton: it lets them through.
  const bool catches = !(request.fullForm && request.skipBlackButton);
  vl::GameObject* panel = CreatePanel(request.fullForm && request.skipBlackField, catches);
  currentPanelsP_.push_back(panel);

  vl::Transform* parent = popupsParentToScale ? &popupsParentToScale->transform() : &transform();
  vl::GameObject* object = vl::Instantiate(ref, scene(), parent);
  Popup* popup = object ? object->GetComponent<Popup>() : nullptr;
  if (!popup) {
    // The template failed to build: take the panel back and let a waiting flow go on.
    currentPanelsP_.pop_back();
    scene().Destroy(*panel);
    if (object) scene().Destroy(*object);
    if (request.fullForm && request.onClose) request.onClose();
    co_return;
  }
  popup->ParentScreen = this;
  popup->fastOpen = request.fullForm && request.fastOpen;
  if (request.fullForm && request.onClose) popup->onClose.AddListener(request.onClose);
  if (request.onOpened) request.onOpened(*popup);
  if (!request.skipBlackButton) {
    auto& button = panel->AddComponent<vl::UiButton>();
    button.transition = false;
    button.normalColor = {0, 0, 0, 0};
    vl::Ref<Popup> target(popup);
    button.onClick.AddListener([target] {
      if (target) target->Close();
    });
  }
  CurrentPopupsP.push_back(popup);
  CountOpened(request.name);
}

void BaseScreen::CloseCurrentPopup() {
  if (Popup* p = TopPopup()) p->Close();
}

void BaseScreen::CloseCurrentFast() {
  if (Popup* p = TopPopup()) p->FastClose();
}

Popup* BaseScreen::TopPopup() const {
  for (auto it = CurrentPopupsP.rbegin(); it != CurrentPopupsP.rend(); ++it)
    if (Popup* p = it->Get()) return p;
  return nullptr;
}

Popup* BaseScreen::FindOpen(std::string_view name) const {
  for (auto it = CurrentPopupsP.rbegin(); it != CurrentPopupsP.rend(); ++it)
    if (Popup* p = it->Get(); p && !p->isClosed() && p->gameObject().name() == name) return p;
  return nullptr;
}

void BaseScreen::ClosePopup() {
  DropVanished();
  if (!CurrentPopupsP.empty()) RemoveAt(CurrentPopupsP.size() - 1, /*fadePanel=*/true);
}

void BaseScreen::FastClose() {
  DropVanished();
  if (!CurrentPopupsP.empty()) RemoveAt(CurrentPopupsP.size() - 1, /*fadePanel=*/false);
}

void BaseScreen::ClosePopup(const Popup& popup) {
  for (size_t i = CurrentPopupsP.size(); i-- > 0;)
    if (CurrentPopupsP[i].Get() == &popup) return RemoveAt(i, /*fadePanel=*/true);
}

void BaseScreen::FastClose(const Popup& popup) {
  for (size_t i = CurrentPopupsP.size(); i-- > 0;)
    if (CurrentPopupsP[i].Get() == &popup) return RemoveAt(i, /*fadePanel=*/false);
}

void BaseScreen::LateUpdate() { DropVanished(); }

void BaseScreen::DropVanished() {
  for (size_t i = CurrentPopupsP.size(); i-- > 0;)
    if (!CurrentPopupsP[i]) RemoveAt(i, /*fadePanel=*/false);
}

void BaseScreen::RemoveAt(size_t index, bool fadePanel) {
  // One open pushed one entry on each stack in the same frame, so an entry and its panel share an index.
  CurrentPopupsP.erase(CurrentPopupsP.begin() + static_cast<std::ptrdiff_t>(index));
  if (index >= currentPanelsP_.size()) return;
  vl::Ref<vl::GameObject> panel = currentPanelsP_[index];
  currentPanelsP_.erase(currentPanelsP_.begin() + static_cast<std::ptrdiff_t>(index));
  if (!panel) return;
  ScreenPanel* fader = fadePanel ? panel->GetComponent<ScreenPanel>() : nullptr;
  if (fader)
    fader->FadeOutAndDestroy(0.15);
  else
    scene().Destroy(*panel);
}

VL_REGISTER(BaseScreen) {
  vl::ComponentClass<BaseScreen>("BaseScreen")
      .Base<AsyncMono>()
      .Field("popupsParentToScale", &BaseScreen::popupsParentToScale);
}

}  // namespace game

namespace game {
VL_REGISTER(PopupsConfig) {
  vl::Record<PopupsConfig>("PopupsConfig").Base<ObjectConfig>().Field("popups", &PopupsConfig::popups);
}
}  // namespace game
