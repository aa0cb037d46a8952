/*
 * Creates UI components by their registered class names, fills them from JSON through the type
 * registry, and checks either the resulting fields or the error raised. Both tests go through one
 * helper, which parses the text under a fixed file name that the error checks later expect to see
 * again.
 */
#include "engine/core/registry.h"

#include <gtest/gtest.h>

#include "engine/core/data_node.h"
#include "ui_fixture.h"

namespace vl::testing {
namespace {

// Templates author popups: every UI component must be creatable by name with its fields set from data.
class UiAuthoring : public UiFixture {
 protected:
  // The class name decides what is created and T only how it is returned, so the name must stand
  // for T or a type derived from it: the cast result is dereferenced directly.
  template <class T>
  T& Author(const char* className, std::string_view json) {
    GameObject& go = scene().CreateGameObject(className, &canvas->transform());
    Component* c = AddComponentByName(go, className);
    EXPECT_NE(c, nullptr) << className;
    // The path is only a label for the text passed in; errors report it as their file.
    const DataDocument doc = DataDocument::Parse(json, "Templates/Test.json");
    NoReferenceContext ctx;
    TypeRegistry::Get().ReadFields(*TypeRegistry::Get().FindByName(className), doc.root(), c, ctx);
    return *dynamic_cast<T*>(c);
  }
};

TEST_F(UiAuthoring, FieldsAreReadByName) {
  const auto& rect = Author<UiRect>(
      "UiRect", R"({"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -10],
                    "sizeDelta": [0, 80]})");
  EXPECT_EQ(rect.anchorMax, glm::vec2(1, 1));
  EXPECT_EQ(rect.sizeDelta, glm::vec2(0, 80));

  const auto& image = Author<UiImage>(
      "UiImage", R"({"color": "#00000080", "fillMethod": "Horizontal", "fillOrigin": "End", "fillAmount": 0.3,
                     "rounding": 12, "raycastTarget": false})");
  // The last hex pair is alpha: 80 is 128 of 255, about 0.502.
  EXPECT_NEAR(image.color.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(image.fillMethod, UiFillMethod::Horizontal);
  EXPECT_EQ(image.fillOrigin, UiFillOrigin::End);
  EXPECT_FALSE(image.raycastTarget);

  const auto& text = Author<UiText>(
      "UiText", R"({"text": "Принять", "fontSize": 36, "alignment": "Right", "verticalAlignment": "Top"})");
  // Text outside ASCII must come through parsing and field reading unchanged.
  EXPECT_EQ(text.text, "Принять");
  EXPECT_EQ(text.alignment, UiTextAlign::Right);
  EXPECT_EQ(text.verticalAlignment, UiTextVerticalAlign::Top);

  const auto& button =
      Author<UiButton>("UiButton", R"({"label": "OK", "interactable": false, "transition": false})");
  EXPECT_EQ(button.label, "OK");
  EXPECT_FALSE(button.interactable);

  const auto& group = Author<CanvasGroup>("CanvasGroup", R"({"alpha": 0, "blocksRaycasts": false})");
  EXPECT_EQ(group.alpha, 0.0f);
  EXPECT_FALSE(group.blocksRaycasts);

  const auto& canvasData =
      Author<UiCanvas>("UiCanvas", R"({"referenceResolution": [1920, 1080], "sortingOrder": 3})");
  EXPECT_EQ(canvasData.sortingOrder, 3);
}

TEST_F(UiAuthoring, BadValuesNameTheFileAndTheField) {
  // Asks for the base Component because the result is never used. Reaching the line after Author
  // means nothing was thrown, which is itself a failure; an exception of another type leaves the
  // lambda and fails the test.
  const auto expectError = [&](const char* className, std::string_view json, const char* part) {
    try {
      Author<Component>(className, json);
      ADD_FAILURE() << "no error for " << json;
    } catch (const DataError& e) {
      // Looks for the field name anywhere in the message, so the wording around it may change.
      EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
      EXPECT_EQ(e.file(), "Templates/Test.json");
    }
  };
  // Each row spoils one field: an unknown enum name, a fractional number for an enum, one number
  // where a vector needs two, and a list for onClick.
  expectError("UiImage", R"({"fillMethod": "Radial"})", "fillMethod");
  expectError("UiText", R"({"alignment": 3.5})", "alignment");
  expectError("UiRect", R"({"pivot": [0.5]})", "pivot");
  expectError("UiButton", R"({"onClick": []})", "onClick");
}

}  // namespace
}  // namespace vl::testing
