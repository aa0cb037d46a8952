/*
 * Fills the chest popup with the keys and coins held and wires its two buttons. The wiring is done
 * once in OnAwake, while the amounts are read anew in OnStart, because a kept popup is opened
 * again with whatever the player holds by then.
 */
#include "game/presentation/popups/chest_popup.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/economy/currency.h"
#include "game/economy/currency_assets.h"
#include "game/toolkit/text_number.h"

namespace game {
namespace {

// An unset reference, or an object without a UiButton, is passed over, so the popup also opens
// without that button.
void Wire(const vl::Ref<vl::GameObject>& object, std::function<void()> action) {
  if (auto* button = object ? object->GetComponent<vl::UiButton>() : nullptr)
    button->onClick.AddListener(std::move(action));
}

// A currency that is not found counts as 0.
int64_t Held(const char* currency) {
  const Currency* c = CurrencyAssets::Find(currency);
  return c ? c->Count() : 0;
}

}  // namespace

void ChestPopup::OnAwake() {
  Wire(nextButton, [this] { Next(); });
  Wire(adsButton, [this] { ADSAddKey(); });
}

void ChestPopup::OnStart() {
  startKeysCount = static_cast<double>(Held("Keys"));
  if (KeyCount) KeyCount->text = FormatTextNumber(Held("Keys"));
  if (CoinsCount) CoinsCount->text = FormatTextNumber(Held("Coins"));
}

void ChestPopup::Next() { Close(); }

void ChestPopup::ADSAddKey() { vl::Log("Invoke ADS"); }

VL_REGISTER(ChestPopup) {
  vl::ComponentClass<ChestPopup>("ChestPopup")
      .Base<Popup>()
      .Field("KeyCount", &ChestPopup::KeyCount)
      .Field("CoinsCount", &ChestPopup::CoinsCount)
      .Field("AddKeysCountText", &ChestPopup::AddKeysCountText)
      .Field("nextButton", &ChestPopup::nextButton)
      .Field("adsButton", &ChestPopup::adsButton)
      .Field("startKeysCount", &ChestPopup::startKeysCount);
}

}  // namespace game
