// The UI components as templates author them.
#include "engine/core/registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace {

// ComponentClass<T>(name) built in place: the registry's helper returns its builder by value, which the
// builder's deleted copy constructor does not allow yet.
template <class T>
struct ComponentBuilder : vl::RecordBuilder<T> {
  explicit ComponentBuilder(std::string name) : vl::RecordBuilder<T>(std::move(name)) {
    vl::RecordInfo& info = this->info();
    info.upcasts[typeid(vl::Component)] = [](void* p) -> void* {
      return static_cast<vl::Component*>(static_cast<T*>(p));
    };
    info.createComponent = []() -> std::unique_ptr<vl::Component> { return std::make_unique<T>(); };
    info.hooks = vl::HooksOf<T>();
  }
};

}  // namespace

VL_REGISTER(UiComponents) {
  vl::RegisterEnum<vl::UiFillMethod>("UiFillMethod", {{"None", vl::UiFillMethod::None},
                                                      {"Horizontal", vl::UiFillMethod::Horizontal},
                                                      {"Vertical", vl::UiFillMethod::Vertical}});
  vl::RegisterEnum<vl::UiFillOrigin>("UiFillOrigin",
                                     {{"Start", vl::UiFillOrigin::Start}, {"End", vl::UiFillOrigin::End}});
  vl::RegisterEnum<vl::UiTextAlign>("UiTextAlign", {{"Left", vl::UiTextAlign::Left},
                                                    {"Center", vl::UiTextAlign::Center},
                                                    {"Right", vl::UiTextAlign::Right}});
  vl::RegisterEnum<vl::UiTextVerticalAlign>("UiTextVerticalAlign",
                                            {{"Top", vl::UiTextVerticalAlign::Top},
                                             {"Middle", vl::UiTextVerticalAlign::Middle},
                                             {"Bottom", vl::UiTextVerticalAlign::Bottom}});

  ComponentBuilder<vl::UiCanvas>("UiCanvas")
      .Field("referenceResolution", &vl::UiCanvas::referenceResolution)
      .Field("sortingOrder", &vl::UiCanvas::sortingOrder);
  ComponentBuilder<vl::UiRect>("UiRect")
      .Field("anchorMin", &vl::UiRect::anchorMin)
      .Field("anchorMax", &vl::UiRect::anchorMax)
      .Field("pivot", &vl::UiRect::pivot)
      .Field("anchoredPosition", &vl::UiRect::anchoredPosition)
      .Field("sizeDelta", &vl::UiRect::sizeDelta);
  ComponentBuilder<vl::UiImage>("UiImage")
      .Field("color", &vl::UiImage::color)
      .Field("fillMethod", &vl::UiImage::fillMethod)
      .Field("fillOrigin", &vl::UiImage::fillOrigin)
      .Field("fillAmount", &vl::UiImage::fillAmount)
      .Field("rounding", &vl::UiImage::rounding)
      .Field("raycastTarget", &vl::UiImage::raycastTarget);
  ComponentBuilder<vl::UiText>("UiText")
      .Field("text", &vl::UiText::text)
      .Field("fontSize", &vl::UiText::fontSize)
      .Field("color", &vl::UiText::color)
      .Field("alignment", &vl::UiText::alignment)
      .Field("verticalAlignment", &vl::UiText::verticalAlignment)
      .Field("wrap", &vl::UiText::wrap)
      .Field("raycastTarget", &vl::UiText::raycastTarget);
  ComponentBuilder<vl::UiButton>("UiButton")
      .Field("label", &vl::UiButton::label)
      .Field("labelSize", &vl::UiButton::labelSize)
      .Field("labelColor", &vl::UiButton::labelColor)
      .Field("normalColor", &vl::UiButton::normalColor)
      .Field("highlightedColor", &vl::UiButton::highlightedColor)
      .Field("pressedColor", &vl::UiButton::pressedColor)
      .Field("disabledColor", &vl::UiButton::disabledColor)
      .Field("rounding", &vl::UiButton::rounding)
      .Field("interactable", &vl::UiButton::interactable)
      .Field("transition", &vl::UiButton::transition);
  ComponentBuilder<vl::CanvasGroup>("CanvasGroup")
      .Field("alpha", &vl::CanvasGroup::alpha)
      .Field("interactable", &vl::CanvasGroup::interactable)
      .Field("blocksRaycasts", &vl::CanvasGroup::blocksRaycasts);
}
