/*
 * Reads the vehicle's load box once per frame and writes its filled and usable cell counts into a
 * HUD label and a fill bar. Refresh does the work for both LateUpdate and Clear, looking the
 * storage up anew through the player singleton, so nothing here holds a pointer to it between
 * frames. The label is rebuilt only when a number differs from the last one shown, while the bar
 * is written on every pass.
 */
#include "game/digging/resource_storage_filling_presenter.h"

#include <charconv>

#include "engine/core/registry.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/ground/player_config.h"

namespace game {
namespace {

// to_chars writes no terminating zero, so the end pointer it returns bounds the append; 16
// characters hold any 32-bit int with its sign.
void AppendInt(std::string& out, int value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// Any link of the chain may be absent; the result is then nullptr, which callers read as an empty
// box.
PlayerShovelResourcesStorage* VehicleStorage() {
  PlayerLogic* logic = PlayerLogic::Instance;
  Player* player = logic ? logic->player() : nullptr;
  PlayerShovel* shovel = player ? player->Shovel.Get() : nullptr;
  return shovel ? shovel->playerShovelResourcesStorage.Get() : nullptr;
}

}  // namespace

void ResourceStorageFillingPresenter::Format(const std::string& format, int current, int max,
                                             std::string& out) {
  out.clear();
  // One pass over the pattern: "{0}/{1}" with 12 and 50 gives "12/50". Anything else, such as
  // "{2}" or an unclosed brace, is copied as it stands.
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' &&
        (format[i + 1] == '0' || format[i + 1] == '1')) {
      AppendInt(out, format[i + 1] == '0' ? current : max);
      i += 2;
    } else {
      out.push_back(format[i]);
    }
  }
}

int ResourceStorageFillingPresenter::CurrentCount() const {
  PlayerShovelResourcesStorage* storage = VehicleStorage();
  return storage ? storage->GetFilledCellsCount() : 0;
}

void ResourceStorageFillingPresenter::Refresh(bool emptyBar) {
  const int current = CurrentCount();
  // The capacity in force is the box's open cells: a magnet opens more than the lifting capacity and they
  // stay open after it (155 of 116 would read as a broken box). Before the box has opened any, its own
  // lifting table when it has one (a level may give it its own), the asset's otherwise.
  const PlayerShovelResourcesStorage* storage = VehicleStorage();
  const int open = storage ? storage->GetCellsCount() : 0;
  const int max = open > 0                      ? open
                  : storage && storage->_config ? storage->MaxCapacity()
                                                : ObjectConfig::GetConfig<PlayerConfig>().Lifting.MaxCapacity;
  // Both remembered numbers start at -1, which no count equals, so the first refresh always writes
  // the label.
  if (current != shownCurrent_ || max != shownMax_) {
    shownCurrent_ = current;
    shownMax_ = max;
    Format(sf, current, max, label_);
    if (vl::UiText* text = _text.Get()) text->text = label_;
  }
  // Kept outside the change test, because after Clear the bar must be refilled even when the
  // counts are the same. 12 of 50 gives 0.24; a max of 0 would divide by zero, so it reads as
  // empty.
  if (vl::UiImage* bar = _progressVisualizer.Get())
    bar->fillAmount = emptyBar || max <= 0 ? 0.0f : static_cast<float>(current) / static_cast<float>(max);
}

void ResourceStorageFillingPresenter::LateUpdate() {
  if (GetIsReadyToUpdate()) Refresh(false);
}

void ResourceStorageFillingPresenter::Show() {
  if (vl::UiImage* bar = _progressVisualizer.Get()) bar->SetEnabled(true);
}

// Refresh goes on setting the fill amount of a disabled bar, so Show needs no refresh of its own.
void ResourceStorageFillingPresenter::Hide() {
  if (vl::UiImage* bar = _progressVisualizer.Get()) bar->SetEnabled(false);
}

// Skips the readiness test, and lasts only until the next LateUpdate that passes it.
void ResourceStorageFillingPresenter::Clear() { Refresh(true); }

VL_REGISTER(ResourceStorageFillingPresenter) {
  vl::ComponentClass<ResourceStorageFillingPresenter>("ResourceStorageFillingPresenter")
      .Base<AsyncMono>()
      .Field("_text", &ResourceStorageFillingPresenter::_text)
      .Field("_progressVisualizer", &ResourceStorageFillingPresenter::_progressVisualizer)
      .Field("sf", &ResourceStorageFillingPresenter::sf);
}

}  // namespace game
