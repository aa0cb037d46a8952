/*
 * Registers the canvas while enabled; disabling looks the system up without creating one.
 */
#include "engine/ui/ui_canvas.h"

#include "engine/core/scene.h"
#include "engine/ui/ui_system.h"

namespace vl {

void UiCanvas::OnEnable() { UiSystem::Of(scene()).AddCanvas(*this); }

void UiCanvas::OnDisable() {
  if (UiSystem* ui = scene().GetSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

}  // namespace vl
