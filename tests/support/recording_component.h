#pragma once
// A component that writes each hook it receives into a shared journal, so lifecycle tests read as one list.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace vl::testing {

using Journal = std::vector<std::string>;

class Recorder : public Component {
 public:
  Recorder() = default;
  Recorder(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) {
    if (journal_) journal_->push_back(label_ + "." + hook);
  }
  Journal* journal_ = nullptr;
  std::string label_;
};

}  // namespace vl::testing
