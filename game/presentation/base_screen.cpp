/*
 * Queues requests for popups and opens them in a later frame, each above a dimming panel, and
 * reuses both panels and closed popups. The public open methods just fill a Request; LateUpdate
 * clears out destroyed popups and then has OpenDue pass the waiting requests to Open, oldest
 * first. CurrentPopupsP and currentPanelsP_ are parallel stacks in which a popup and its panel
 * share an index, so both must shrink together, which RemoveAt does. A popup handed to Keep is
 * stored by name and switched off until TakeKept gives it out again.
 */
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
// One list for all screens, created on first use. It outlives them, so counts add up across scenes
// until ResetOpenedCounts clears them.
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

// Returns the live list, not a snapshot: later opens change what the caller sees. Entries stand in
// the order in which each name was first opened.
const std::vector<std::pair<std::string, int>>& BaseScreen::OpenedCounts() { return Opened(); }
void BaseScreen::ResetOpenedCounts() { Opened().clear(); }

// The first template whose root carries the name decides, so the order in the config matters when
// names repeat. A template that fails to load is logged and skipped, which keeps one bad entry
// from hiding those after it. An empty reference means not found.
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

// Requests still waiting here will never open, so they are taken out of the shared count, which
// would otherwise stay above zero for good.
BaseScreen::~BaseScreen() { pendingOpens_ -= pending_; }

// Used slots are recycled to keep their storage, so the values of an earlier request are still in
// them. A field added to Request must be reset here too, or it leaks into the next popup.
BaseScreen::Request& BaseScreen::NewRequest(std::string_view name) {
  Request* slot = nullptr;
  for (Request& r : requests_)
    if (!r.used) {
      slot = &r;
      break;
    }
  if (!slot) slot = &requests_.emplace_back();
  slot->name.assign(name);
  slot->onOpened = nullptr;
  slot->onOpenedPlain = nullptr;
  slot->onClosed = nullptr;
  slot->onClose = nullptr;
  slot->fullForm = slot->skipBlackButton = slot->fastOpen = slot->skipBlackField = false;
  slot->used = true;
  // The frame holds the request back until a later one; the order number settles which goes first
  // among requests from the same frame.
  slot->frame = engine().time().frameCount;
  slot->order = nextOrder_++;
  ++pending_;
  ++pendingOpens_;
  return *slot;
}

void BaseScreen::OpenShortPopup(std::string_view name, bool skipBlackButton, std::function<void()> onOpened,
                                std::function<void()> onClosed) {
  Request& r = NewRequest(name);
  r.skipBlackButton = skipBlackButton;
  r.onOpenedPlain = std::move(onOpened);
  r.onClosed = std::move(onClosed);
}

// In this full form onClose also runs when the popup cannot be opened, so a flow waiting for it
// goes on. The onClosed of the short form is called only for a popup that did open.
void BaseScreen::OpenFullPopup(std::string_view name, std::function<void()> onOpened,
                               std::function<void()> onClose, bool skipBlackButton) {
  Request& r = NewRequest(name);
  r.fullForm = true;
  r.skipBlackButton = skipBlackButton;
  r.onOpenedPlain = std::move(onOpened);
  r.onClose = std::move(onClose);
}

void BaseScreen::OpenPopup(std::string_view popupName, bool skipBlackButton, OnOpened onOpened) {
  Request& r = NewRequest(popupName);
  r.skipBlackButton = skipBlackButton;
  r.onOpened = std::move(onOpened);
}

// Also a full-form request. fastOpen and skipBlackField can be set through this overload alone,
// and Open honours them just for the full form.
void BaseScreen::OpenPopup(std::string_view popupName, OnOpened onOpened, std::function<void()> onClose,
                           bool skipBlackButton, bool fastOpen, bool skipBlackField) {
  Request& r = NewRequest(popupName);
  r.fullForm = true;
  r.onOpened = std::move(onOpened);
  r.onClose = std::move(onClose);
  r.skipBlackButton = skipBlackButton;
  r.fastOpen = fastOpen;
  r.skipBlackField = skipBlackField;
}

vl::GameObject* BaseScreen::TakePanel(bool transparent, bool catchesTouches) {
  vl::GameObject* panel = nullptr;
  // Being inactive is what marks a panel as free; one that is still active is left to the popup or
  // fade that uses it.
  for (const vl::Ref<vl::GameObject>& p : panels_)
    if (p && !p->activeSelf()) {
      panel = p.Get();
      break;
    }
  if (panel) {
    ToTop(panel->transform());
    panel->SetActive(true);
  } else {
    std::erase_if(panels_, [](const vl::Ref<vl::GameObject>& p) { return !p; });
    panel = &scene().CreateGameObject("Panel", &PopupsParent());
    panel->transform().SetLocalScale({5, 5, 1});
    panel->AddComponent<vl::UiRect>().StretchToParent();
    panel->AddComponent<vl::UiImage>();
    ScreenPanel& fader = panel->AddComponent<ScreenPanel>();
    auto& button = panel->AddComponent<vl::UiButton>();
    button.transition = false;
    button.normalColor = {0, 0, 0, 0};
    // The listener is added once and reads closes at the moment of the click, so the same panel
    // can serve one popup after another without new listeners.
    button.onClick.AddListener([&fader] {
      if (Popup* p = fader.closes.Get()) p->Close();
    });
    panels_.push_back(panel);
  }
  auto* image = panel->GetComponent<vl::UiImage>();
  // A reused panel still has the colour of its last use, so it is cleared before the fade to
  // kPanelAlpha starts.
  image->color = {0, 0, 0, 0};
  image->raycastTarget = catchesTouches;
  auto* fader = panel->GetComponent<ScreenPanel>();
  // Open fills this in once the popup exists; until then a click on the panel closes nothing.
  fader->closes = nullptr;
  if (!transparent) fader->FadeTo(kPanelAlpha, 0.2);
  return panel;
}

Popup* BaseScreen::TakeKept(const std::string& name) {
  // Keep makes one entry per name, so the first match settles the search. The popup kept last is
  // given out first, and dead references are dropped on the way.
  for (KeptKind& kind : kept_) {
    if (kind.name != name) continue;
    while (!kind.waiting.empty()) {
      Popup* popup = kind.waiting.back().Get();
      kind.waiting.pop_back();
      if (popup && popup->kept_) return popup;  // else destroyed meanwhile (the scene going)
    }
    return nullptr;
  }
  return nullptr;
}

vl::Transform& BaseScreen::PopupsParent() {
  return popupsParentToScale ? popupsParentToScale->transform() : transform();
}

// The last sibling is drawn on top: among 4 children the index becomes 3. The transform must have
// a parent.
void BaseScreen::ToTop(vl::Transform& t) {
  t.SetSiblingIndex(static_cast<int>(t.parent()->childCount()) - 1);
}

bool BaseScreen::Keep(Popup& popup) {
  // Reuse does not move a popup to a new parent, so one that hangs elsewhere is refused, as is any
  // popup while the screen is being destroyed. On false nothing has been changed and the popup
  // stays with the caller.
  if (isBeingDestroyed() || popup.gameObject().transform().parent() != &PopupsParent()) return false;
  // The object's name is the key under which TakeKept looks, so a popup is found again only if its
  // name equals the requested one.
  const std::string& name = popup.gameObject().name();
  KeptKind* kind = nullptr;
  for (KeptKind& k : kept_)
    if (k.name == name) kind = &k;
  if (!kind) kind = &kept_.emplace_back(KeptKind{name, {}});
  kind->waiting.emplace_back(&popup);
  popup.MarkKept();
  popup.gameObject().SetActive(false);
  return true;
}

// References whose popup was destroyed while waiting stay in the lists until TakeKept meets them,
// so they are left out of the count here.
int BaseScreen::keptCount() const {
  int n = 0;
  for (const KeptKind& kind : kept_)
    for (const vl::Ref<Popup>& p : kind.waiting) n += p && p->isKept() ? 1 : 0;
  return n;
}

// Shared by all screens: the sum of their pending_ values. The two counters must change together.
int BaseScreen::pendingOpens_ = 0;

void BaseScreen::OpenDue() {
  const int64_t frame = engine().time().frameCount;
  for (;;) {
    // The oldest request asked before this frame; requests are few (one or two at a time).
    Request* due = nullptr;
    // A callback run by Open may ask for another popup; that request bears the current frame,
    // fails the test and waits for the next frame, so the loop ends. Of two due requests numbered
    // 7 and 5, 5 opens first.
    for (Request& r : requests_)
      if (r.used && r.frame < frame && (!due || r.order < due->order)) due = &r;
    if (!due) return;
    std::swap(opening_, *due);  // both keep their storage; the slot is free for requests made meanwhile
    due->used = false;
    opening_.used = false;
    // Counted down before Open runs, so its callbacks no longer see this request as pending.
    --pending_;
    --pendingOpens_;
    Open(opening_);
  }
}

void BaseScreen::Open(Request& request) {
  Popup* popup = TakeKept(request.name);
  const bool reused = popup != nullptr;
  vl::TemplateRef ref;
  if (!reused) {
    ref = PopupsHandler::GetPopup(request.name);
    if (ref.empty()) {
      vl::LogError("Popup not found " + request.name);
      if (request.fullForm && request.onClose) request.onClose();
      return;
    }
  }
  // Short form: the panel always catches touches (closing the popup or not); full form with
  // skipBlackButton: it lets them through. The panel comes first, so the popup is drawn over it.
  const bool catches = !(request.fullForm && request.skipBlackButton);
  vl::GameObject* panel = TakePanel(request.fullForm && request.skipBlackField, catches);
  if (reused) {
    // A kept popup is prepared while still inactive, then raised above the panel just taken, and
    // started with OpenAgain after the callbacks below.
    popup->PrepareReuse();
    ToTop(popup->gameObject().transform());
    popup->gameObject().SetActive(true);
  } else {
    vl::GameObject* object = vl::Instantiate(ref, scene(), &PopupsParent());
    popup = object ? object->GetComponent<Popup>() : nullptr;
    if (!popup) {
      // The template failed to build: put the panel back and let a waiting flow go on.
      panel->SetActive(false);
      if (object) scene().Destroy(*object);
      if (request.fullForm && request.onClose) request.onClose();
      return;
    }
  }
  currentPanelsP_.push_back(panel);
  popup->ParentScreen = this;
  popup->fastOpen = request.fullForm && request.fastOpen;
  // Moved out only here, past both failure exits, because those still have to call it.
  if (request.fullForm && request.onClose) popup->onClose.AddListener(std::move(request.onClose));
  if (request.onClosed) popup->onClose.AddListener(std::move(request.onClosed));
  // With skipBlackButton the panel has no popup to close and its button is off, so a touch beside
  // the popup does not dismiss it.
  if (!request.skipBlackButton) panel->GetComponent<ScreenPanel>()->closes = popup;
  panel->GetComponent<vl::UiButton>()->SetEnabled(!request.skipBlackButton);
  // The callbacks can fill the popup with data before a reused one starts its opening. It is not
  // on the stack yet, so TopPopup and FindOpen do not return it to them.
  if (request.onOpened) request.onOpened(*popup);
  if (request.onOpenedPlain) request.onOpenedPlain();
  if (reused) popup->OpenAgain();
  CurrentPopupsP.push_back(popup);
  CountOpened(request.name);
}

// Only asks the popup to close; the stacks shrink when ClosePopup or FastClose is called, or in
// LateUpdate once the popup is destroyed.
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
  // Searched from the newest down. A popup that has closed but is still on the stack does not
  // count as open.
  for (auto it = CurrentPopupsP.rbegin(); it != CurrentPopupsP.rend(); ++it)
    if (Popup* p = it->Get(); p && !p->isClosed() && p->gameObject().name() == name) return p;
  return nullptr;
}

void BaseScreen::ClosePopup() {
  // Entries of destroyed popups go first, so the last index is a living popup and not a leftover.
  DropVanished();
  if (!CurrentPopupsP.empty()) RemoveAt(CurrentPopupsP.size() - 1, /*fadePanel=*/true);
}

void BaseScreen::FastClose() {
  DropVanished();
  if (!CurrentPopupsP.empty()) RemoveAt(CurrentPopupsP.size() - 1, /*fadePanel=*/false);
}

// Closes this popup wherever it stands in the stack. If it is not there, nothing happens, so a
// second call for the same popup does no harm.
void BaseScreen::ClosePopup(const Popup& popup) {
  for (size_t i = CurrentPopupsP.size(); i-- > 0;)
    if (CurrentPopupsP[i].Get() == &popup) return RemoveAt(i, /*fadePanel=*/true);
}

void BaseScreen::FastClose(const Popup& popup) {
  for (size_t i = CurrentPopupsP.size(); i-- > 0;)
    if (CurrentPopupsP[i].Get() == &popup) return RemoveAt(i, /*fadePanel=*/false);
}

void BaseScreen::LateUpdate() {
  // Done before opening, so a panel freed from a vanished popup can be taken again in the same
  // frame.
  DropVanished();
  if (pending_ > 0) OpenDue();
}

void BaseScreen::DropVanished() {
  // Walks backwards because RemoveAt shifts what follows: with entries 0 and 2 of three gone, 2 is
  // erased first and 0 keeps its place.
  for (size_t i = CurrentPopupsP.size(); i-- > 0;)
    if (!CurrentPopupsP[i]) RemoveAt(i, /*fadePanel=*/false);
}

void BaseScreen::RemoveAt(size_t index, bool fadePanel) {
  // One open pushed one entry on each stack in the same frame, so an entry and its panel share an index.
  CurrentPopupsP.erase(CurrentPopupsP.begin() + static_cast<std::ptrdiff_t>(index));
  if (index >= currentPanelsP_.size()) return;
  // Copied out before the erase, which would otherwise destroy the reference that is still needed
  // below.
  vl::Ref<vl::GameObject> panel = currentPanelsP_[index];
  currentPanelsP_.erase(currentPanelsP_.begin() + static_cast<std::ptrdiff_t>(index));
  if (!panel) return;
  ScreenPanel* fader = panel->GetComponent<ScreenPanel>();
  // Cut first, so a tap on the panel during its fade cannot reach the popup that just left.
  if (fader) fader->closes = nullptr;
  if (fader && fadePanel)
    fader->FadeOutAndHide(0.15);
  else
    panel->SetActive(false);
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
