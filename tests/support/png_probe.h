#pragma once
// Pixel probes on a saved PNG: the colour at a point, compared with the data's own colours by a distance,
// not by pictures. One source file of the test program defines STB_IMAGE_IMPLEMENTATION before including it.
#include <stb_image.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <filesystem>

namespace vl::testing {

using Rgb = std::array<int, 3>;

// The sum of the channel differences (0..765).
inline int Distance(const Rgb& a, const Rgb& b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

class Picture {
 public:
  explicit Picture(const std::filesystem::path& png) {
    int channels = 0;
    pixels_ = stbi_load(png.c_str(), &width_, &height_, &channels, 3);
  }
  ~Picture() { stbi_image_free(pixels_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool ok() const { return pixels_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  Rgb At(int x, int y) const {  // window pixels, y down
    const unsigned char* p = pixels_ + (static_cast<std::size_t>(y) * width_ + x) * 3;
    return {p[0], p[1], p[2]};
  }

 private:
  unsigned char* pixels_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace vl::testing
