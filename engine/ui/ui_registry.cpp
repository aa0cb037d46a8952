// The UI components as templates author them.
#include "engine/core/registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

// Registers the UI enums and the UI component classes by name, tying each string a template can
// write to a C++ enum value or public member. The four enums come first, then the components with
// their fields. The strings stand apart from the C++ identifiers, so renaming a member leaves its
// key alone, while changing a string breaks templates that use it. Values that layout and pointer
// handling compute are left out.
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

  // Only the authored inputs are listed; scaleFactor_ is rewritten for each root canvas by
  // UiSystem::Layout.
  vl::ComponentClass<vl::UiCanvas>("UiCanvas")
      .Field("referenceResolution", &vl::UiCanvas::referenceResolution)
      .Field("sortingOrder", &vl::UiCanvas::sortingOrder);
  // These five members come from the UiAnchoring base, not from UiRect itself. The results of
  // layout, screenRect_ and laidOut_, are private and not authored.
  vl::ComponentClass<vl::UiRect>("UiRect")
      .Field("anchorMin", &vl::UiRect::anchorMin)
      .Field("anchorMax", &vl::UiRect::anchorMax)
      .Field("pivot", &vl::UiRect::pivot)
      .Field("anchoredPosition", &vl::UiRect::anchoredPosition)
      .Field("sizeDelta", &vl::UiRect::sizeDelta);
  vl::ComponentClass<vl::UiImage>("UiImage")
      .Field("color", &vl::UiImage::color)
      .Field("fillMethod", &vl::UiImage::fillMethod)
      .Field("fillOrigin", &vl::UiImage::fillOrigin)
      .Field("fillAmount", &vl::UiImage::fillAmount)
      .Field("rounding", &vl::UiImage::rounding)
      .Field("raycastTarget", &vl::UiImage::raycastTarget);
  // raycastTarget starts false in UiText, so a label takes the pointer itself only where this is
  // turned on.
  vl::ComponentClass<vl::UiText>("UiText")
      .Field("text", &vl::UiText::text)
      .Field("fontSize", &vl::UiText::fontSize)
      .Field("color", &vl::UiText::color)
      .Field("alignment", &vl::UiText::alignment)
      .Field("verticalAlignment", &vl::UiText::verticalAlignment)
      .Field("wrap", &vl::UiText::wrap)
      .Field("raycastTarget", &vl::UiText::raycastTarget);
  // Hover and press flags are not fields here, because UiSystem::ProcessPointer drives them while
  // the game runs.
  vl::ComponentClass<vl::UiButton>("UiButton")
      .Field("label", &vl::UiButton::label)
      .Field("labelSize", &vl::UiButton::labelSize)
      .Field("labelColor", &vl::UiButton::labelColor)
      .Field("normalColor", &vl::UiButton::normalColor)
      .Field("highlightedColor", &vl::UiButton::highlightedColor)
      .Field("pressedColor", &vl::UiButton::pressedColor)
      .Field("highlightedShade", &vl::UiButton::highlightedShade)
      .Field("pressedShade", &vl::UiButton::pressedShade)
      .Field("disabledColor", &vl::UiButton::disabledColor)
      .Field("rounding", &vl::UiButton::rounding)
      .Field("interactable", &vl::UiButton::interactable)
      .Field("transition", &vl::UiButton::transition);
  // UiSystem::Visit reads alpha and blocksRaycasts, and applies both to the whole subtree below
  // the group.
  vl::ComponentClass<vl::CanvasGroup>("CanvasGroup")
      .Field("alpha", &vl::CanvasGroup::alpha)
      .Field("interactable", &vl::CanvasGroup::interactable)
      .Field("blocksRaycasts", &vl::CanvasGroup::blocksRaycasts);
}
