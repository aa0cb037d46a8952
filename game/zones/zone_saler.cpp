/*
 * Sells a plot for coins, restores an earlier purchase and keeps the price bubble in step with the
 * offer. Awake settles the locker and the price, Start then reads the stored key and takes a past
 * purchase back through TrySale, and Update shows or hides the bubble. The ZoneLocker decides
 * whether the plot is locked, while isSaled here is what the locker reads as bought, so TrySale
 * ends by having the locker check itself again.
 */
#include "game/zones/zone_saler.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_text.h"
#include "game/economy/currency.h"
#include "game/toolkit/log_line.h"
#include "game/toolkit/prefs.h"
#include "game/zones/gui_zone_info.h"
#include "game/zones/zone_coins.h"
#include "game/zones/zone_locker.h"
#include "game/zones/zone_stats.h"

namespace game {
namespace {

// Puts each parent's name in front, giving a path such as "Root/Plot/Saler" that finds the object
// in the log.
std::string PathOf(const vl::GameObject& object) {
  std::string path = object.name();
  for (const vl::Transform* t = object.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

}  // namespace

void GuiZonePriceBubble::SetPrice(int count) {
  if (vl::UiText* label = priceLabel.Get()) label->text = std::to_string(count);
}

void GuiZonePriceBubble::Show() {
  vl::GameObject* target = root ? root.Get() : &gameObject();
  if (!target->activeSelf()) target->SetActive(true);
}

void GuiZonePriceBubble::Hide() {
  vl::GameObject* target = root ? root.Get() : &gameObject();
  if (target->activeSelf()) target->SetActive(false);
}

bool GuiZonePriceBubble::IsShown() const {
  const vl::GameObject* target = root ? root.Get() : &gameObject();
  return target->activeSelf();
}

void ZoneSaler::Awake() {
  if (!zoneLocker) zoneLocker = gameObject().GetComponent<ZoneLocker>();
  // A price of 0 would make every balance sufficient, and a negative one would add coins on
  // purchase, as the price is subtracted.
  if (salePrice <= 0) {
    vl::LogError(fmt::format("{}: ZoneSaler: salePrice {} is not a price; {} coins are asked",
                             PathOf(gameObject()), salePrice, kDefaultSalePrice));
    salePrice = kDefaultSalePrice;
  }
}

void ZoneSaler::Start() {
  if (GuiZonePriceBubble* bubble = priceBubble.Get()) bubble->SetPrice(salePrice);
  if (const ZoneLocker* locker = zoneLocker.Get(); locker && Prefs().GetInt(locker->GetPrefsKey(), 0) == 1)
    TrySale(true);
}

bool ZoneSaler::CanAfford() const { return ZoneCoinsCount() >= salePrice; }

bool ZoneSaler::TrySale(bool isSaleFree) {
  // A second call reports success without charging again.
  if (isSaled) return true;
  ZoneLocker* locker = zoneLocker.Get();
  // A free sale skips the lock, the coins and ZoneStats, so a purchase restored in Start is not
  // counted as a new one.
  if (isSaleFree) {
    isSaled = true;
  } else if (Currency* coins = ZoneCoins();
             coins && coins->Count() >= salePrice && locker && !locker->GetIsLocked()) {
    // The key and the coins change in the same frame: one commit of the store holds both.
    Prefs().SetInt(locker->GetPrefsKey(), 1);
    isSaled = true;
    if (GuiZoneInfo* panel = GuiZoneInfo::Instance) panel->HideAllBlocks();
    coins->SetCount(coins->Count() - salePrice);
    ZoneStats::Get().OnZoneBought(salePrice);
    LogLine("Zone {} bought for {}", locker->lockerId, salePrice);
  }
  // Must follow the change of isSaled, which the locker reads to choose its look. A refused sale
  // gets here too and refreshes the lock state.
  if (locker) locker->CheckIsLocked(false);
  return isSaled;
}

void ZoneSaler::Update() {
  GuiZonePriceBubble* bubble = priceBubble.Get();
  if (!bubble) return;
  const ZoneLocker* locker = zoneLocker.Get();
  // The bubble is driven from here because hiding it may switch off its own object.
  const bool offered = !isSaled && locker && !locker->GetIsLocked();
  if (offered != bubble->IsShown()) offered ? bubble->Show() : bubble->Hide();
}

VL_REGISTER(ZoneSaler) {
  vl::ComponentClass<GuiZonePriceBubble>("GuiZonePriceBubble")
      .Field("priceLabel", &GuiZonePriceBubble::priceLabel)
      .Field("root", &GuiZonePriceBubble::root);
  vl::ComponentClass<ZoneSaler>("ZoneSaler")
      .Field("zoneLocker", &ZoneSaler::zoneLocker)
      .Field("priceBubble", &ZoneSaler::priceBubble)
      .Field("salePrice", &ZoneSaler::salePrice);
}

}  // namespace game
