#include "engine/ui/ui_font.h"

#include <fmt/format.h>
#include <imgui.h>

#include <cstring>
#include <fstream>

#include "engine/core/log.h"

namespace vl {
namespace {

// Latin with its extensions, Cyrillic with its supplement, general punctuation (dashes, quotes, ellipsis),
// currency signs, letter-like symbols, arrows and geometric shapes.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x024F, 0x0400, 0x052F, 0x2000, 0x206F, 0x20A0, 0x20CF,
    0x2100, 0x214F, 0x2190, 0x21FF, 0x25A0, 0x25FF, 0,
};

constexpr std::streamoff kMaxFontBytes = 64 << 20;

// TrueType, OpenType (CFF), Apple 'true' and collections start with one of these tags.
bool LooksLikeTrueType(const char* data, size_t size) {
  if (size < 12) return false;
  static const char* const kTags[] = {"\x00\x01\x00\x00", "true", "OTTO", "ttcf"};
  for (const char* tag : kTags)
    if (std::memcmp(data, tag, 4) == 0) return true;
  return false;
}

// The file's bytes in ImGui's allocator (the atlas frees them); null with `error` set on failure.
void* ReadFont(const std::string& file, int& size, std::string& error) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot be opened";
    return nullptr;
  }
  const std::streamoff length = in.tellg();
  if (length <= 0 || length > kMaxFontBytes) {
    error = fmt::format("has an implausible size ({} bytes)", static_cast<long long>(length));
    return nullptr;
  }
  void* data = ImGui::MemAlloc(static_cast<size_t>(length));
  in.seekg(0);
  if (!in.read(static_cast<char*>(data), length)) {
    ImGui::MemFree(data);
    error = "cannot be read";
    return nullptr;
  }
  if (!LooksLikeTrueType(static_cast<const char*>(data), static_cast<size_t>(length))) {
    ImGui::MemFree(data);
    error = "is not a TrueType font";
    return nullptr;
  }
  size = static_cast<int>(length);
  return data;
}

}  // namespace

const std::vector<std::string>& DefaultUiFontFiles() {
  static const std::vector<std::string> files = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
  };
  return files;
}

UiFontResult LoadUiFont(const std::vector<std::string>& files, float sizePixels) {
  UiFontResult result;
  if (!ImGui::GetCurrentContext()) return result;
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  for (const std::string& file : files) {
    std::ifstream probe(file, std::ios::binary);
    if (!probe) continue;  // not installed: try the next one quietly
    probe.close();
    int size = 0;
    std::string error;
    void* data = ReadFont(file, size, error);
    if (!data) {
      LogWarning(fmt::format("ui: font {} {}; trying the next one", file, error));
      continue;
    }
    ImFontConfig config;
    config.OversampleH = 1;  // labels are drawn at many scaled sizes: subpixel placement buys nothing
    config.OversampleV = 1;
    config.FontDataOwnedByAtlas = true;
    ImFont* font = atlas.AddFontFromMemoryTTF(data, size, sizePixels, &config, kGlyphRanges);
    if (font && atlas.Build()) {
      result.font = font;
      result.file = file;
      return result;
    }
    LogWarning(fmt::format("ui: font {} could not be rasterised; trying the next one", file));
    atlas.Clear();
  }
  LogWarning(
      "ui: no TrueType font could be loaded (install fonts-dejavu-core); using Dear ImGui's built-in font, "
      "which has no Cyrillic glyphs");
  result.font = atlas.AddFontDefault();
  atlas.Build();
  return result;
}

}  // namespace vl
