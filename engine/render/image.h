#pragma once
// CPU images and PNG files.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace vl {

// An RGBA8 image, rows from the top of the picture down.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  glm::u8vec4 At(int x, int y) const;  // x from the left, y from the top; asserts inside
};

// Writes image as a PNG file. False, with an error naming the file, when the image is empty or the file
// cannot be written.
bool WritePng(const std::string& path, const Image& image);

}  // namespace vl
