#pragma once
// The UI font: a TrueType file loaded into Dear ImGui's font atlas with Latin and Cyrillic glyphs, so texts
// in either script draw properly; ImGui's built-in font (Latin only) when no file can be loaded.
#include <string>
#include <vector>

struct ImFont;

namespace vl {

inline constexpr float kUiFontPixels = 48.0f;  // rasterised size (a 1024x1024 atlas); other sizes scale it

// Files tried in order: DejaVu Sans from Debian's fonts-dejavu-core first, then other common sans fonts.
const std::vector<std::string>& DefaultUiFontFiles();

struct UiFontResult {
  ImFont* font = nullptr;  // always set after a load into a live ImGui context
  std::string file;        // the TTF used; empty for ImGui's built-in font
};

// Adds the first file of `files` that is a readable TrueType font to the current ImGui context's atlas and
// builds the atlas. A damaged file is reported and skipped; with none left, ImGui's built-in font is used
// and a warning says so. Call before the renderer backend makes the font texture (its first NewFrame).
UiFontResult LoadUiFont(const std::vector<std::string>& files, float sizePixels = kUiFontPixels);

}  // namespace vl
