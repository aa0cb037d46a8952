#pragma once
// MainLoader: the start-up loader of the first scene. Asks once for consent to the terms, then loads the game
// scene asynchronously behind a progress bar, and marks the first-open analytics ticks each second.
// The ticks belong to the first open: they stop at the first second already marked by an earlier launch,
// and after maxTickSeconds, so a player who leaves the terms open adds no key per second for ever.
// Terms that cannot be shown (no "LicensePopup" template) are a fatal error: consent is never assumed.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace game {

class MainLoader : public vl::Component {
 public:
  static MainLoader* Instance;
  static constexpr int kGameSceneIndex = 1;

  vl::Ref<vl::UiImage> fillBar;               // fill amount follows the load, 0..1
  std::vector<vl::Ref<vl::UiText>> percents;  // "0%" .. "100%"
  int maxTickSeconds = 60;                    // the last "AppFirstOpen:loaderTick:{n}sec" marked

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  void StartLoading();
  bool isFirstStart() const { return isFirstStart_; }
  bool loading() const { return operation_ != nullptr; }

 private:
  vl::Routine Ticks();
  vl::Routine Load();
  void ShowProgress(float progress);

  void TermsCannotBeShown();

  bool isFirstStart_ = false;
  bool termsShown_ = false;
  std::shared_ptr<vl::AsyncOperation> operation_;
};

}  // namespace game
