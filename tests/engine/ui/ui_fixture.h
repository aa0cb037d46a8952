#pragma once
// A scene with one canvas and a UiContext for a window of a chosen size; helpers that place UI objects by
// their box in reference pixels.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_context.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "support/engine_fixture.h"

namespace vl::testing {

class UiFixture : public EngineFixture {
 protected:
  UiFixture() {
    engine.Provide<UiContext>(&context);
    canvas = &scene().CreateGameObject("Canvas");
    canvas->AddComponent<UiCanvas>();
  }
  ~UiFixture() override { engine.scenes().UnloadAll(); }

  UiSystem& ui() { return UiSystem::Of(scene()); }

  // An object whose rect is the box (top-left corner and size, reference pixels) inside the parent's rect.
  GameObject& Box(const char* name, glm::vec2 topLeft, glm::vec2 size, GameObject* parent = nullptr) {
    GameObject& go = scene().CreateGameObject(name, &(parent ? parent : canvas)->transform());
    go.AddComponent<UiRect>().PlaceAt(glm::vec2(0.0f), size, topLeft);
    return go;
  }
  UiButton& Button(const char* name, glm::vec2 topLeft, glm::vec2 size, GameObject* parent = nullptr) {
    return Box(name, topLeft, size, parent).AddComponent<UiButton>();
  }
  UiImage& Panel(const char* name, glm::vec2 topLeft, glm::vec2 size, GameObject* parent = nullptr) {
    return Box(name, topLeft, size, parent).AddComponent<UiImage>();
  }

  // One frame of pointer input at a point (window pixels).
  bool Press(glm::vec2 p) { return ui().ProcessPointer({p, true, false, true}); }
  bool Release(glm::vec2 p) { return ui().ProcessPointer({p, false, true, false}); }
  bool Tap(glm::vec2 p) {
    Press(p);
    return Release(p);
  }

  UiContext context;
  GameObject* canvas = nullptr;
};

}  // namespace vl::testing
