#pragma once
// ResourceStorageFillingPresenter: the load box counter of the HUD, "12/50" and a fill bar, refreshed after
// every frame's updates once the staged start is complete.
#include <string>

#include "engine/core/ref.h"
#include "game/ground/async_mono.h"

namespace vl {
class UiText;
class UiImage;
}  // namespace vl

namespace game {

class ResourceStorageFillingPresenter : public AsyncMono {
 public:
  // Authored.
  vl::Ref<vl::UiText> _text;
  vl::Ref<vl::UiImage> _progressVisualizer;  // a filled image; fillAmount = current / max
  std::string sf = "{0}/{1}";                // {0} the filled cells, {1} the capacity

  void Show();   // enables the bar
  void Hide();   // disables the bar
  void Clear();  // empties the bar; the label keeps the current count

  void LateUpdate() override;

  // The label for `current` of `max` with the pattern `format` ("{0}" and "{1}" replaced).
  static void Format(const std::string& format, int current, int max, std::string& out);

 private:
  int CurrentCount() const;
  void Refresh(bool emptyBar);
  std::string label_;  // reused: the label text is rebuilt only when a number changes
  int shownCurrent_ = -1;
  int shownMax_ = -1;
};

}  // namespace game
