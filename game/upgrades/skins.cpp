/*
 * Keeps scene objects in step with the selected skin and visual variant, and turns shop presses
 * and rewards into changes of that selection or of stored flags. SkinVariant and VisualVariant
 * listen to their managers from Awake to OnDestroy and switch their own object on or off.
 * SkinShopButton resolves its skin name to an index, buys or opens the skin through SkinsManager
 * and selects it with its SkinSelect. The rewards go through PlayerSkinChanger::Instance when
 * there is one and otherwise write the preferences that its Awake reads.
 */
#include "game/upgrades/skins.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_button.h"
#include "game/economy/skins_manager.h"
#include "game/toolkit/prefs.h"

namespace game {

PlayerSkinChanger* PlayerSkinChanger::Instance = nullptr;

// ========================================= SkinVariant, VisualVariant ======================================

void SkinVariant::Awake() {
  // Subscribed for the object's whole life rather than while it is enabled: a variant that has
  // hidden itself still has to hear the change that shows it again.
  SkinsManager::SelectedSkinChange().Add(MakeCallback<&SkinVariant::OnSkinChanged>(this));
  // The event reports changes, so the state at creation has to be applied by hand.
  OnSkinChanged(SkinsManager::ShownSkin());
}

void SkinVariant::OnDestroy() {
  // Builds the callback from the same method and object as in Awake, which is how the entry to
  // remove is identified; both lines must change together.
  SkinsManager::SelectedSkinChange().Remove(MakeCallback<&SkinVariant::OnSkinChanged>(this));
}

// An exact comparison of names. Several objects may carry the same skin name and then switch
// together, which lets one skin consist of many parts.
void SkinVariant::OnSkinChanged(const std::string& shown) { gameObject().SetActive(shown == _attachedSkin); }

bool VisualVariant::IsUsed() const { return VisualManager::SelectedVisual() == _visual; }

void VisualVariant::Awake() {
  VisualManager::OnChangeVisual().Add(MakeCallback<&VisualVariant::OnVisualChanged>(this));
  // Applies the current visual at once, for the same reason as in SkinVariant::Awake.
  gameObject().SetActive(IsUsed());
}

void VisualVariant::OnDestroy() {
  VisualManager::OnChangeVisual().Remove(MakeCallback<&VisualVariant::OnVisualChanged>(this));
}

void VisualVariant::OnVisualChanged(const std::string& selected) { gameObject().SetActive(selected == _visual); }

// ================================================ SkinSelect ===============================================

void SkinSelect::Select() {
  // Does not ask whether the skin is open; SkinShopButton::Press settles that beforehand. An
  // unknown name is logged and leaves the selection as it was.
  if (const std::optional<int> index = SkinsManager::Config().GetSkinIndex(Skin))
    SkinsManager::SetSelectedSkinIndex(*index);
  else
    vl::LogError("not found skin: " + Skin);
}

bool SkinSelect::IsSelected() const {
  const std::optional<int> index = SkinsManager::Config().GetSkinIndex(Skin);
  // A name that is not configured has no index and so is never reported as selected.
  return index && *index == SkinsManager::SelectedSkinIndex();
}

// ============================================== SkinShopButton =============================================

void SkinShopButton::Awake() {
  // Copied once: a Skin changed after Awake would reach Press and Refresh but not select_, and the
  // button would open one skin and select another.
  select_.Skin = Skin;
  if (vl::UiButton* button = _button.Get()) clickListener_ = button->onClick.AddListener([this] { Press(); });
}

void SkinShopButton::OnEnable() { Refresh(); }

void SkinShopButton::OnDestroy() {
  if (vl::UiButton* button = _button.Get()) button->onClick.RemoveListener(clickListener_);
}

void SkinShopButton::Press() {
  const std::optional<int> index = SkinsManager::Config().GetSkinIndex(Skin);
  // Checked before the purchase, so nothing is paid for a skin that is not configured.
  if (!index) {
    vl::LogError(gameObject().name() + ": no skin " + Skin + " in the skins configuration");
    return;
  }
  // The order of the two tests matters: an open skin short-circuits the condition, and TryBuy does
  // not charge for it again.
  if (!SkinsManager::IsSkinOpen(*index) && !Product.TryBuy()) return;  // not open and not affordable
  // Asked a second time because the product's reward may have opened the skin already during
  // TryBuy. If the product gave something else, the skin is opened here, so the selection below
  // always follows an opening.
  if (!SkinsManager::IsSkinOpen(*index)) SkinsManager::OpenSkin(*index);
  select_.Select();
  // Every entry of the row shows the new selection.
  if (vl::Transform* row = transform().parent())
    for (size_t i = 0; i < row->childCount(); ++i)
      if (auto* entry = row->GetChild(i)->gameObject().GetComponent<SkinShopButton>()) entry->Refresh();
}

void SkinShopButton::Refresh() {
  const std::optional<int> index = SkinsManager::Config().GetSkinIndex(Skin);
  // An unknown skin counts as not open, so its entry shows the locked mark and no selected mark.
  const bool open = index && SkinsManager::IsSkinOpen(*index);
  // Requires the skin to be open as well as selected, so the two marks are never shown together.
  if (vl::GameObject* mark = _selectedMark.Get()) mark->SetActive(open && select_.IsSelected());
  if (vl::GameObject* mark = _lockedMark.Get()) mark->SetActive(!open);
}

// ============================================ PlayerSkinChanger ============================================

void PlayerSkinChanger::Awake() {
  Instance = this;
  // The first balloon object is hidden whatever is stored; the key decides about the second one.
  if (vl::GameObject* first = balloon1Trans.Get()) first->SetActive(false);
  // A missing key reads as 0, which keeps the piece hidden until a reward has stored its flag.
  if (vl::GameObject* second = balloon2Trans.Get()) second->SetActive(Prefs().GetInt(balloonsVisualKey, 0) != 0);
  if (vl::GameObject* skin = skin2Trans.Get()) skin->SetActive(Prefs().GetInt(skin2VisualKey, 0) != 0);
}

void PlayerSkinChanger::OnDestroy() {
  // Leaves Instance alone if a newer vehicle's changer has already replaced this one.
  if (Instance == this) Instance = nullptr;
}

void PlayerSkinChanger::ShowBalloonsVisual() {
  // Written when the key is absent; a value already stored is kept. The piece is shown in either
  // case, so taking the reward twice does no more than taking it once.
  if (!Prefs().HasKey(balloonsVisualKey)) Prefs().SetInt(balloonsVisualKey, 1);
  if (vl::GameObject* second = balloon2Trans.Get()) second->SetActive(true);
}

void PlayerSkinChanger::ShowSkin2Visual() {
  // Follows the same rule as the balloons, with its own key.
  if (!Prefs().HasKey(skin2VisualKey)) Prefs().SetInt(skin2VisualKey, 1);
  if (vl::GameObject* skin = skin2Trans.Get()) skin->SetActive(true);
}

// A reward taken with no vehicle about (a popup over the loading cover) is kept for the next one.
void UnlockShovelBalloonReward::TakeReward() {
  // With a vehicle present its changer both stores the flag and shows the piece. Without one the
  // flag goes under the literal key, which has to equal the changer's balloonsVisualKey for the
  // next Awake to find it.
  if (PlayerSkinChanger* changer = PlayerSkinChanger::Instance)
    changer->ShowBalloonsVisual();
  else if (!Prefs().HasKey("balloonsVisual"))
    Prefs().SetInt("balloonsVisual", 1);
}

void UnlockRareSkinReward::TakeReward() {
  // The same two paths as above; here the literal has to equal skin2VisualKey.
  if (PlayerSkinChanger* changer = PlayerSkinChanger::Instance)
    changer->ShowSkin2Visual();
  else if (!Prefs().HasKey("skin2Visual"))
    Prefs().SetInt("skin2Visual", 1);
}

// select_ is not registered, as it gets its name from Skin in Awake. The two rewards have no
// fields and are registered as IReward implementations, so that data can choose them as a
// product's reward.
VL_REGISTER(Skins) {
  vl::ComponentClass<SkinVariant>("SkinVariant").Field("_attachedSkin", &SkinVariant::_attachedSkin);
  vl::ComponentClass<VisualVariant>("VisualVariant").Field("_visual", &VisualVariant::_visual);
  vl::ComponentClass<SkinShopButton>("SkinShopButton")
      .Field("Skin", &SkinShopButton::Skin)
      .Field("Product", &SkinShopButton::Product)
      .Field("_button", &SkinShopButton::_button)
      .Field("_selectedMark", &SkinShopButton::_selectedMark)
      .Field("_lockedMark", &SkinShopButton::_lockedMark);
  vl::ComponentClass<PlayerSkinChanger>("PlayerSkinChanger")
      .Field("balloon1Trans", &PlayerSkinChanger::balloon1Trans)
      .Field("balloon2Trans", &PlayerSkinChanger::balloon2Trans)
      .Field("skin2Trans", &PlayerSkinChanger::skin2Trans)
      .Field("balloonsVisualKey", &PlayerSkinChanger::balloonsVisualKey)
      .Field("skin2VisualKey", &PlayerSkinChanger::skin2VisualKey);
  vl::Record<UnlockShovelBalloonReward>("UnlockShovelBalloonReward").Implements<IReward>();
  vl::Record<UnlockRareSkinReward>("UnlockRareSkinReward").Implements<IReward>();
}

}  // namespace game
