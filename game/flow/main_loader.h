#pragma once
// MainLoader: the start-up loader of the first scene. Asks once for consent to the terms, then loads the game
// scene asynchronously behind a progress bar, and marks the first-open analytics ticks each second.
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

  vl::Ref<vl::UiImage> fillBar;           // fill amount follows the load, 0..1
  std::vector<vl::Ref<vl::UiText>> percents;  // "0%" .. "100%"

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

  bool isFirstStart_ = false;
  std::shared_ptr<vl::AsyncOperation> operation_;
};

}  // namespace game
