/*
 * Runs one zone errand at a time on top of the dig and sell loop. While no errand is on, Tick
 * looks up the level's objects with Find and lets Choose pick one; afterwards it steers to target_
 * and calls OnArrived each frame until that ends the errand. Begin switches both drivers off and
 * End switches them on again, so an early way out of a running errand should go through End. The
 * waits per errand kind sit in cooldownLeft_, indexed by the Errand value, so a new kind needs a
 * new slot.
 */
#include "game/presentation/autoplay/zone_autoplay.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/time/time.h"
#include "engine/ui/ui_button.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/vehicle/dig_autoplay.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/sale/sell_autoplay.h"
#include "game/toolkit/log_line.h"
#include "game/zones/collectable_sand_stacks_manager.h"
#include "game/zones/gui_sand_cleaner_panel.h"
#include "game/zones/gui_sand_generation_panel.h"
#include "game/zones/gui_zone_info.h"
#include "game/zones/upgrade_panel_blocks.h"
#include "game/zones/zone_coins.h"
#include "game/zones/zone_locker.h"
#include "game/zones/zone_saler.h"
#include "game/zones/zone_sand_cleaner_handler.h"
#include "game/zones/zone_sand_generator_handler.h"

namespace game {
namespace {

// Distance on the ground, with height left out, so a target whose origin lies above or below the
// vehicle can still be reached: from (0,0,0) to (3,5,4) is 5.
float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

vl::ScriptedInput* Script(vl::Engine& engine) {
  vl::Input* input = engine.Get<vl::Input>();
  return input ? input->Script() : nullptr;
}

void Note(const char* what) { LogLine("autoplay: {}", what); }

}  // namespace

// The scene-wide searches walk every object (thousands with a pile of sand out): they run when what was
// found is gone, and otherwise every kRefindSeconds, for zones that opened since.
bool ZoneAutoplay::Find(Level& level) {
  level.vehicle = ZoneVehicle();
  vl::Scene* scene = engine_.activeScene();
  if (!level.vehicle || !scene) return false;
  auto active = [](const vl::Component* c) { return c && c->gameObject().activeInHierarchy(); };
  // A missing driver forces a new search at once. Zones that are missing do not, since a level may
  // have none open yet; they wait for the timer.
  if (refindIn_ <= 0.0f || !digger_ || !seller_) {
    refindIn_ = kRefindSeconds;
    digger_ = scene->FindObjectOfType<DigAutoplay>(true);
    seller_ = scene->FindObjectOfType<SellAutoplay>(true);
    generator_ = scene->FindObjectOfType<ZoneSandGeneratorHandler>(false);
    cleaner_ = scene->FindObjectOfType<ZoneSandCleanerHandler>(false);
    // found_ holds raw pointers that are good only during this refresh. They are copied into
    // salers_ as Refs, and later code reads salers_ alone.
    found_.clear();
    scene->FindObjectsOfType(found_, false);
    salers_.clear();
    for (ZoneSaler* saler : found_) salers_.emplace_back(saler);
  }
  level.digger = digger_.Get();
  level.seller = seller_.Get();
  // The cached zone can be up to two seconds old, so its activity is checked on each call; one
  // that was switched off since the search counts as absent.
  level.generator = active(generator_.Get()) ? generator_.Get() : nullptr;
  level.cleaner = active(cleaner_.Get()) ? cleaner_.Get() : nullptr;
  return level.digger && level.seller;
}

// A missing shovel or storage gives 0, which reads as a full load: no collecting errand is chosen,
// and one under way ends.
int ZoneAutoplay::FreeCells(const Level& level) const {
  const PlayerShovel* shovel = level.vehicle->playerShovel.Get();
  const PlayerShovelResourcesStorage* storage = shovel ? shovel->playerShovelResourcesStorage.Get() : nullptr;
  return storage ? storage->GetEmptyCellsCount(true) : 0;
}

int ZoneAutoplay::FilledCells(const Level& level) const {
  const PlayerShovel* shovel = level.vehicle->playerShovel.Get();
  const PlayerShovelResourcesStorage* storage = shovel ? shovel->playerShovelResourcesStorage.Get() : nullptr;
  return storage ? storage->GetFilledCellsCount() : 0;
}

bool ZoneAutoplay::Choose(const Level& level) {
  const bool selling = level.seller->phase() == SellAutoplay::Phase::Selling;
  const bool driving = level.seller->phase() != SellAutoplay::Phase::Digging;
  // A disabled seller means the stick is already in other hands, as when ShopAutoplay is on a
  // trip, so no errand may start. Past this line, driving means the seller has left digging but is
  // not selling yet, and handing in is the one errand allowed then.
  if (selling || !level.seller->enabled()) return false;
  const auto ready = [this](Errand e) { return cooldownLeft_[static_cast<int>(e)] <= 0.0f; };

  // A full load goes to the cleaner first when it has room for a batch.
  if (driving && level.cleaner && level.cleaner->IsBought() && ready(Errand::HandIn) &&
      level.cleaner->CanHandIn(20)) {
    Begin(Errand::HandIn, level.cleaner->transform().position(), level);
    return true;
  }
  if (driving) return false;
  // Zones the coins pay for.
  if (ready(Errand::Buy)) {
    for (const vl::Ref<ZoneSaler>& ref : salers_) {
      ZoneSaler* saler = ref.Get();
      if (!saler || !saler->gameObject().activeInHierarchy()) continue;
      const ZoneLocker* zone = saler->zoneLocker.Get();
      // The first zone in search order that passes is taken, not the cheapest.
      if (!saler->GetIsSaled() && zone && !zone->GetIsLocked() && saler->CanAfford()) {
        // Begin keeps just a position, so the seller of the plot is remembered here for OnArrived
        // to buy from.
        buying_ = saler;
        Begin(Errand::Buy, saler->transform().position(), level);
        return true;
      }
    }
  }
  const int room = FreeCells(level);
  if (level.generator && ready(Errand::CollectGenerator) && level.generator->IsBought()) {
    const int waiting = level.generator->GetGeneratedSandCount();
    // The smaller of the two numbers is the threshold, so a generator that can never hold
    // collectAtLeast units is still visited when full: with 10 wanted and a capacity of 6, 6
    // waiting units are enough. The room in the load box must still be 10.
    if (waiting >= std::min(collectAtLeast, level.generator->GetCurrentCapacity()) && room >= collectAtLeast)
      if (const CollectableSandStacksManager* stacks = level.generator->sandStacksManager.Get()) {
        Begin(Errand::CollectGenerator, stacks->transform().position(), level);
        return true;
      }
  }
  // Unlike the generator, the cleaner is visited for any amount, but the load box must take all of
  // it: 8 waiting units need 8 free cells.
  if (level.cleaner && ready(Errand::CollectCleaner) && level.cleaner->IsBought() &&
      level.cleaner->GetGeneratedCleanSandCount() > 0 && room >= level.cleaner->GetGeneratedCleanSandCount())
    if (const CollectableSandStacksManager* stacks = level.cleaner->sandStacksManager.Get()) {
      Begin(Errand::CollectCleaner, stacks->transform().position(), level);
      return true;
    }
  return false;
}

void ZoneAutoplay::Begin(Errand errand, const glm::vec3& target, const Level& level) {
  errand_ = errand;
  target_ = target;
  elapsed_ = 0.0f;
  // Zero also marks "still driving" for Tick, so it must be cleared for each errand or the vehicle
  // would act as if it had arrived.
  waited_ = 0.0f;
  level.seller->SetEnabled(false);  // hands the stick to the digger, which is stopped next
  level.digger->SetEnabled(false);
  // Indexed by the Errand value, so the order must follow the enum; the empty text fills the slot
  // of None.
  static const char* const kNames[] = {"", "buying a zone", "collecting the generator's sand",
                                       "collecting the cleaner's sand", "handing sand to the cleaner"};
  Note(kNames[static_cast<int>(errand)]);
}

void ZoneAutoplay::End(const Level& level, bool done) {
  if (vl::ScriptedInput* script = Script(engine_)) script->SetAxes(glm::vec2(0.0f));
  // The cooldown needs errand_, so it is set before errand_ is cleared below. A finished purchase
  // is the one outcome without a cooldown, which lets the next affordable zone be bought straight
  // away.
  if (!done) cooldownLeft_[static_cast<int>(errand_)] = cooldown;
  if (done) ++done_;
  // Even a finished errand waits a little before it is chosen again, so the loop goes back to digging.
  if (done && errand_ != Errand::Buy) cooldownLeft_[static_cast<int>(errand_)] = cooldown;
  errand_ = Errand::None;
  buying_.Reset();
  level.digger->SetEnabled(true);
  level.seller->SetEnabled(true);
}

void ZoneAutoplay::OnArrived(const Level& level, float dt) {
  // Added before the switch, so waited_ is above zero from the first call on, and Tick then treats
  // the vehicle as arrived.
  waited_ += dt;
  switch (errand_) {
    case Errand::Buy: {
      ZoneSaler* saler = buying_.Get();
      // A seller that vanished ends the errand as failed, with a cooldown; a plot that was sold
      // meanwhile counts as done.
      if (!saler || saler->GetIsSaled()) return End(level, saler != nullptr);
      GuiZoneInfo* panel = GuiZoneInfo::Instance;
      vl::UiButton* buy = panel ? panel->zoneSaleButton.Get() : nullptr;
      // The panel must show this very zone, or the click would buy another one. This runs again
      // each frame until the sale is seen, with the direct purchase tried after 1 s and the errand
      // closed after 2 s.
      if (buy && panel->IsSaleBlockShown() && panel->CurrentZone() == saler->zoneLocker.Get())
        buy->Click();
      else if (waited_ > 1.0f)
        saler->TrySale(false);  // the plot's panel never came: buy as the panel would
      if (waited_ > 2.0f) End(level, saler->GetIsSaled());
      return;
    }
    case Errand::CollectGenerator: {
      ZoneSandGeneratorHandler* g = level.generator;
      // Upgrades are looked at on arrival, not throughout the stay: with steady frames waited_
      // equals dt on the first call and passes, and is 2 dt on the second, above the 1.5 dt limit.
      if (GuiSandGenerationPanel* panel = GuiSandGenerationPanel::Instance;
          panel && panel->IsShown() && waited_ < dt * 1.5f) {
        const ZoneUpgradeBase* cheaper = nullptr;
        UpgradeComponentsInfoBase* block = nullptr;
        // Speed is tried first and the comparison is strict, so it wins a tie with capacity. A
        // track that is at its end or locked by a collection drops out.
        for (auto [track, info] : {std::pair<const ZoneUpgradeBase*, UpgradeComponentsInfoBase*>{
                                       &g->speedUpgrades, panel->upgradeSpeedInfo.Get()},
                                   {&g->capacityUpgrades, panel->upgradeCapacityInfo.Get()}})
          if (track->GetIsCanUpgrade() && info && !info->IsLockedByCollection() && (!cheaper || track->GetCurrentZoneUpgradeValue().price <
                                                           cheaper->GetCurrentZoneUpgradeValue().price)) {
            cheaper = track;
            block = info;
          }
        // With speed at 200 and capacity at 150 the capacity track is chosen, and at a margin of
        // 150 it takes 300 coins to buy it.
        if (cheaper && block &&
            ZoneCoinsCount() >= cheaper->GetCurrentZoneUpgradeValue().price + upgradeMargin)
          if (vl::UiButton* buy = block->buyButton.Get()) {
            buy->Click();
            Note("bought a generator upgrade");
          }
      }
      // Nothing is pressed to collect; the vehicle just stands at the stacks. The stay ends when
      // they are empty, when the load box is full, or after 10 s, and counts as done in each case.
      if (!g || g->GetGeneratedSandCount() == 0 || FreeCells(level) == 0 || waited_ > 10.0f) End(level, true);
      return;
    }
    case Errand::CollectCleaner: {
      ZoneSandCleanerHandler* c = level.cleaner;
      if (!c || c->GetGeneratedCleanSandCount() == 0 || FreeCells(level) == 0 || waited_ > 10.0f)
        End(level, true);
      return;
    }
    case Errand::HandIn: {
      ZoneSandCleanerHandler* c = level.cleaner;
      if (!c) return End(level, false);
      if (waited_ < 0.5f) return;  // the panel opens as the shovel meets the building
      GuiSandCleanerPanel* panel = GuiSandCleanerPanel::Instance;
      GuiSandGenerationAddMPButton* best = nullptr;
      if (panel && panel->IsShown())
        for (const vl::Ref<GuiSandGenerationAddMPButton>& ref : panel->addMPButtons)
          if (GuiSandGenerationAddMPButton* b = ref.Get();
              b && c->CanHandIn(b->meshParticlesCount) &&
              (!best || b->meshParticlesCount > best->meshParticlesCount))
            best = b;
      // The largest batch the cleaner accepts wins: with buttons of 20, 50 and 100, of which it
      // takes the first two, 50 is pressed. Without a usable button, the fallback hands in 20, the
      // amount Choose tested before the drive.
      if (best) {
        best->Click();
        Note("handed a batch to the cleaner");
      } else if (c->CanHandIn(20)) {
        c->AddInsideMeshParticlesInCount(20);
      }
      return End(level, true);
    }
    case Errand::None:
      return;
  }
}

void ZoneAutoplay::Tick() {
  // Unscaled time keeps cooldowns and timeouts running while the game's time scale is slowed or
  // zero.
  const float dt = static_cast<float>(engine_.time().unscaledDeltaTime);
  for (float& left : cooldownLeft_) left -= dt;
  refindIn_ -= dt;
  vl::ScriptedInput* script = Script(engine_);
  if (!script) return;
  // The target and the cached drivers came from the old scene, so the errand is forgotten and the
  // zeroed timer makes Find search the new scene.
  if (engine_.activeScene() != scene_) {
    scene_ = engine_.activeScene();
    errand_ = Errand::None;
    refindIn_ = 0.0f;
  }
  Level level;
  if (errand_ == Errand::None) {
    // Errands are looked for a few times a second: the search walks the scene.
    searchIn_ -= dt;
    if (searchIn_ > 0.0f) return;
    searchIn_ = 0.25f;
    if (!Find(level) || !level.vehicle->GetIsReadyToUpdate()) return;
    Choose(level);
    return;
  }
  if (!Find(level)) {
    errand_ = Errand::None;
    return;
  }
  elapsed_ += dt;
  // Counted from Begin over the drive and the stay together, so a vehicle that is moving but too
  // slow is dropped as well.
  if (elapsed_ > errandTimeout) {
    Note("an errand to a zone made no headway, dropped");
    return End(level, false);
  }
  const glm::vec3 position = level.vehicle->transform().position();
  // The waited_ test latches the arrival: a vehicle pushed back out of arriveDistance while it
  // waits does not start driving again.
  if (Flat(position, target_) > arriveDistance && waited_ == 0.0f) {
    script->SetAxes(DigAutoplay::SteerAxes(position, target_));
    return;
  }
  script->SetAxes(glm::vec2(0.0f));
  // A frame of zero length is passed on as 1/60 s, so that waited_ still leaves zero and the waits
  // in OnArrived can run out.
  OnArrived(level, dt > 0.0f ? dt : 1.0f / 60.0f);
}

}  // namespace game
