#pragma once
// Level generators: build a level from its data. The level manager asks every generator in its list.
#include <functional>
#include <typeinfo>
#include <vector>

#include "engine/assets/template_loader.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "game/flow/level_data.h"
#include "game/ground/async_mono.h"

namespace game {

class LevelGeneratorBase : public AsyncMono {
 public:
  virtual void Generate(LevelDataBase& data) = 0;
  virtual void CleanUp() = 0;
};

template <class T>
class LevelGenerator : public LevelGeneratorBase {
 public:
  vl::Ref<vl::GameObject> Root;  // levels are instantiated under it

  void Generate(LevelDataBase& data) final {
    T* typed = dynamic_cast<T*>(&data);
    if (!typed) {
      vl::LogError("этот уровень имеет другой тип");
      return;
    }
    StartRoutine(OnGenerated(*typed, [this, typed] { OnLoaded(*typed); }));
  }
  void CleanUp() final { OnCleanUp(); }

 protected:
  // Builds the level over several frames; calls onLoaded once its template is live and started.
  virtual vl::Routine OnGenerated(T& data, std::function<void()> onLoaded) = 0;
  virtual void OnCleanUp() = 0;

 private:
  // The previous level's dressing goes only now that the new level has loaded.
  void OnLoaded(T& data) {
    for (AdditionData& a : datas_ ? *datas_ : empty_)
      if (a.ExtensionData) a.ExtensionData->Clear();
    datas_ = &data.AdditionsData;
    for (AdditionData& a : *datas_)
      if (a.ExtensionData) a.ExtensionData->Apply();
  }
  std::vector<AdditionData>* datas_ = nullptr;
  std::vector<AdditionData> empty_;
};

// Builds levels that are object templates: loads the template asynchronously, instantiates it under Root
// and drives the staged start of every active staged component of the scene.
class SimpleLevelGenerator : public LevelGenerator<TemplateLevelData> {
 public:
  vl::Ref<vl::GameObject> CurrentLevel;
  int levelsBuilt() const { return levelsBuilt_; }
  bool lastLoadFailed() const { return lastLoadFailed_; }
  bool building() const { return building_ > 0; }  // from Generate until the level is built or failed
  const std::string& lastLoadError() const { return lastLoadError_; }  // names the file and the place

  void Update() override;  // the frame after a build: the level's physics room again (see OnGenerated)

 protected:
  vl::Routine OnGenerated(TemplateLevelData& data, std::function<void()> onLoaded) override;
  void OnCleanUp() override;

 private:
  vl::TemplateHandle prevHandle_;
  uint64_t latestRequest_ = 0;  // a load that is no longer the latest is released, never built
  int levelsBuilt_ = 0;
  bool lastLoadFailed_ = false;
  int building_ = 0;  // builds under way (a superseded one runs on until its template has loaded)
  bool reserveAgain_ = false;
  std::string lastLoadError_;
  void Failed(const std::string& error);
};

}  // namespace game
