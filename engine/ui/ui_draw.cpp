#include "engine/ui/detail/ui_draw.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

namespace vl::detail {
namespace {

ImU32 Color(const glm::vec4& c, float alpha) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}

bool Visible(ImU32 color) { return (color & IM_COL32_A_MASK) != 0; }

ImVec2 Im(glm::vec2 v) { return ImVec2(v.x, v.y); }

float Rounding(const UiElement& e, float referencePixels) {
  const glm::vec2 size = e.screen.size();
  const float r = referencePixels * std::min(e.pixelScale.x, e.pixelScale.y);
  return std::clamp(r, 0.0f, 0.5f * std::min(size.x, size.y));
}

// Skips one UTF-8 sequence (a malformed byte counts as one character).
const char* NextChar(const char* p, const char* end) {
  ++p;
  while (p < end && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
  return p;
}

}  // namespace

UiDrawer::UiDrawer(ImFont* font) {
  if (!ImGui::GetCurrentContext()) return;
  list_ = ImGui::GetBackgroundDrawList();
  font_ = font ? font : ImGui::GetFont();
}

void UiDrawer::Image(const UiElement& e, const UiImage& image) {
  const ImU32 color = Color(image.color, e.alpha);
  const glm::vec2 size = e.screen.size();
  if (!Visible(color) || size.x <= 0.0f || size.y <= 0.0f) return;
  const float rounding = Rounding(e, image.rounding);
  if (image.fillMethod == UiFillMethod::None) {
    list_->AddRectFilled(Im(e.screen.min), Im(e.screen.max), color, rounding);
    return;
  }
  const float amount = std::isfinite(image.fillAmount) ? std::clamp(image.fillAmount, 0.0f, 1.0f) : 0.0f;
  if (amount <= 0.0f) return;
  // The full shape clipped to the filled part: a rounded bar stays rounded at its ends as it fills.
  UiBox clip = e.screen;
  const bool start = image.fillOrigin == UiFillOrigin::Start;
  if (image.fillMethod == UiFillMethod::Horizontal) {
    if (start)
      clip.max.x = clip.min.x + size.x * amount;
    else
      clip.min.x = clip.max.x - size.x * amount;
  } else {
    if (start)
      clip.min.y = clip.max.y - size.y * amount;  // from the bottom up
    else
      clip.max.y = clip.min.y + size.y * amount;
  }
  list_->PushClipRect(Im(clip.min), Im(clip.max), true);
  list_->AddRectFilled(Im(e.screen.min), Im(e.screen.max), color, rounding);
  list_->PopClipRect();
}

void UiDrawer::Button(const UiElement& e, const UiButton& button) {
  const ImU32 color = Color(button.StateColor(), e.alpha);
  const glm::vec2 size = e.screen.size();
  if (size.x <= 0.0f || size.y <= 0.0f) return;
  if (Visible(color))
    list_->AddRectFilled(Im(e.screen.min), Im(e.screen.max), color, Rounding(e, button.rounding));
  if (!button.label.empty()) {
    const ImU32 labelColor = Color(button.labelColor, e.alpha);
    if (Visible(labelColor))
      Label(e.screen, button.labelSize * e.pixelScale.y, button.label.data(),
            button.label.data() + button.label.size(), UiTextAlign::Center, UiTextVerticalAlign::Middle, true,
            labelColor);
  }
}

void UiDrawer::Text(const UiElement& e, const UiText& text) {
  const ImU32 color = Color(text.color, e.alpha);
  if (!Visible(color) || text.text.empty()) return;
  Label(e.screen, text.fontSize * e.pixelScale.y, text.text.data(), text.text.data() + text.text.size(),
        text.alignment, text.verticalAlignment, text.wrap, color);
}

void UiDrawer::Label(const UiBox& box, float sizePx, const char* text, const char* end, UiTextAlign h,
                     UiTextVerticalAlign v, bool wrap, unsigned int color) {
  if (!(sizePx >= 1.0f) || !std::isfinite(sizePx)) return;
  const float wrapWidth = wrap ? box.size().x : 0.0f;
  const float scale = sizePx / font_->FontSize;

  // Walks the lines: hard breaks at '\n', soft ones where a word would cross the rect's width. Done twice
  // (count, then draw) rather than keeping a list, so a label costs no allocation.
  const auto forEachLine = [&](auto&& visit) {
    const char* s = text;
    while (s <= end) {
      const char* lineEnd = static_cast<const char*>(std::memchr(s, '\n', static_cast<size_t>(end - s)));
      if (!lineEnd) lineEnd = end;
      const char* p = s;
      if (p == lineEnd) visit(p, p);
      while (p < lineEnd) {
        const char* brk = lineEnd;
        if (wrapWidth > 0.0f) {
          brk = font_->CalcWordWrapPositionA(scale, p, lineEnd, wrapWidth);
          if (brk <= p) brk = NextChar(p, lineEnd);  // a single glyph wider than the rect: place it anyway
        }
        visit(p, brk);
        p = brk;
        while (p < lineEnd && (*p == ' ' || *p == '\t')) ++p;  // a wrapped line starts at its next word
      }
      if (lineEnd == end) break;
      s = lineEnd + 1;
    }
  };

  int lines = 0;
  forEachLine([&](const char*, const char*) { ++lines; });
  const float height = static_cast<float>(lines) * sizePx;
  float y = box.min.y;
  if (v == UiTextVerticalAlign::Middle) y = box.min.y + 0.5f * (box.size().y - height);
  if (v == UiTextVerticalAlign::Bottom) y = box.max.y - height;

  forEachLine([&](const char* a, const char* b) {
    if (a != b) {
      // Trailing spaces of a soft-wrapped line would push a centred or right-aligned line off centre.
      const char* visibleEnd = b;
      while (visibleEnd > a && (visibleEnd[-1] == ' ' || visibleEnd[-1] == '\t')) --visibleEnd;
      const float width = font_->CalcTextSizeA(sizePx, FLT_MAX, 0.0f, a, visibleEnd).x;
      float x = box.min.x;
      if (h == UiTextAlign::Center) x = box.min.x + 0.5f * (box.size().x - width);
      if (h == UiTextAlign::Right) x = box.max.x - width;
      list_->AddText(font_, sizePx, ImVec2(std::floor(x + 0.5f), std::floor(y + 0.5f)), color, a, visibleEnd);
    }
    y += sizePx;
  });
}

}  // namespace vl::detail
