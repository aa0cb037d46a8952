/*
 * Looks up pixels in a CPU image and saves it as a PNG, logging the reason when that fails.
 */
#include "engine/render/image.h"

#include <fmt/format.h>
#include <stb/stb_image_write.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"

namespace vl {

// In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
glm::u8vec4 Image::At(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width && y < height);
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool WritePng(const std::string& path, const Image& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
    LogError(fmt::format("screenshot: {}: nothing to write (image {}x{})", path, image.width, image.height));
    return false;
  }
  // stb reports failure without a reason; probe the file first so the error says why.
  std::FILE* probe = std::fopen(path.c_str(), "wb");
  if (!probe) {
    LogError(fmt::format("screenshot: {}: cannot open for writing: {}", path, std::strerror(errno)));
    return false;
  }
  // Closed before stb opens the path itself. The probe has already emptied any existing file, so a
  // failure below does not bring the old picture back.
  std::fclose(probe);
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    LogError(fmt::format("screenshot: {}: writing the PNG failed", path));
    return false;
  }
  return true;
}

}  // namespace vl
