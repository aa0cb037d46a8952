#pragma once
// Internal: turns laid-out UI elements into Dear ImGui draw commands (the background draw list of the
// current ImGui frame). Allocates nothing once ImGui's buffers have grown to the UI's size.
#include <glm/vec2.hpp>

struct ImDrawList;
struct ImFont;

namespace vl {

struct UiBox;
struct UiElement;
class UiButton;
class UiImage;
class UiText;
enum class UiTextAlign;
enum class UiTextVerticalAlign;

namespace detail {

class UiDrawer {
 public:
  explicit UiDrawer(ImFont* font);  // null: ImGui's current font
  bool ready() const { return list_ != nullptr && font_ != nullptr; }

  void Image(const UiElement& e, const UiImage& image);
  void Button(const UiElement& e, const UiButton& button);
  void Text(const UiElement& e, const UiText& text);

 private:
  void Label(const UiBox& box, float sizePx, const char* text, const char* end, UiTextAlign h,
             UiTextVerticalAlign v, bool wrap, unsigned int color);

  ImDrawList* list_ = nullptr;
  ImFont* font_ = nullptr;
};

}  // namespace detail
}  // namespace vl
