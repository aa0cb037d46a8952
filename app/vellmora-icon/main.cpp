// vellmora-icon OUT_DIR NAME: draws the game's icon (a digger on a dune under the sun) into the hicolor
// layout, OUT_DIR/<N>x<N>/apps/NAME.png for each size desktops look for. The build runs it; the install
// copies OUT_DIR into share/icons/hicolor.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <system_error>

#include "engine/render/image.h"

namespace {

using glm::vec2;
using glm::vec3;

float Box(vec2 p, vec2 lo, vec2 hi, float radius) {  // signed distance to a rounded box
  const vec2 centre = (lo + hi) * 0.5f;
  const vec2 half = (hi - lo) * 0.5f - vec2(radius);
  const vec2 q = glm::abs(p - centre) - half;
  return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Disc(vec2 p, vec2 centre, float radius) { return glm::length(p - centre) - radius; }

float Segment(vec2 p, vec2 a, vec2 b, float halfWidth) {
  const vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t)) - halfWidth;
}

vec3 Hex(unsigned rgb) {
  return vec3((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF) / 255.0f;
}

struct Sample {
  vec3 colour{0.0f};
  float alpha = 0.0f;
};

// The picture at p, in [0,1]² with y down. Later shapes cover earlier ones.
Sample Shade(vec2 p) {
  Sample s;
  if (Box(p, vec2(0.03f), vec2(0.97f), 0.18f) > 0.0f) return s;  // outside the tile: transparent
  s.alpha = 1.0f;
  s.colour = glm::mix(Hex(0x4FAEEA), Hex(0xC4E9FB), p.y);  // sky
  if (Disc(p, vec2(0.73f, 0.26f), 0.12f) < 0.0f) s.colour = Hex(0xFFD447);
  const float dune = 0.66f + 0.05f * std::sin(p.x * 5.5f + 0.6f);
  if (p.y > dune) s.colour = glm::mix(Hex(0xF0C36A), Hex(0xC98B38), (p.y - dune) / (1.0f - dune));
  // The trench the digger leaves behind it.
  if (Box(p, vec2(0.02f, dune + 0.07f), vec2(0.30f, dune + 0.13f), 0.03f) < 0.0f) s.colour = Hex(0xA8722C);
  // The digger: arm and bucket, body, cabin with its window, wheels.
  const vec2 shoulder(0.56f, 0.50f), elbow(0.71f, 0.38f), wrist(0.82f, 0.55f);
  if (Segment(p, shoulder, elbow, 0.032f) < 0.0f || Segment(p, elbow, wrist, 0.028f) < 0.0f)
    s.colour = Hex(0xE0641E);
  if (Disc(p, wrist + vec2(0.0f, 0.03f), 0.075f) < 0.0f && p.y > wrist.y) s.colour = Hex(0x5A5F66);
  if (Box(p, vec2(0.18f, 0.47f), vec2(0.62f, 0.64f), 0.04f) < 0.0f) s.colour = Hex(0xF58A2C);
  if (Box(p, vec2(0.36f, 0.33f), vec2(0.56f, 0.49f), 0.03f) < 0.0f) s.colour = Hex(0xF58A2C);
  if (Box(p, vec2(0.40f, 0.36f), vec2(0.53f, 0.45f), 0.015f) < 0.0f) s.colour = Hex(0xDDF3FF);
  for (const float x : {0.28f, 0.52f}) {
    if (Disc(p, vec2(x, 0.66f), 0.075f) < 0.0f) s.colour = Hex(0x2E3136);
    if (Disc(p, vec2(x, 0.66f), 0.03f) < 0.0f) s.colour = Hex(0x9AA1AA);
  }
  return s;
}

vl::Image Draw(int size) {
  constexpr int kSub = 4;  // 4x4 samples a pixel smooth the edges
  vl::Image image;
  image.width = image.height = size;
  image.rgba.resize(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      vec3 colour(0.0f);
      float alpha = 0.0f;
      for (int j = 0; j < kSub; ++j)
        for (int i = 0; i < kSub; ++i) {
          const vec2 p((x + (i + 0.5f) / kSub) / size, (y + (j + 0.5f) / kSub) / size);
          const Sample s = Shade(p);
          colour += s.colour * s.alpha;
          alpha += s.alpha;
        }
      uint8_t* px = &image.rgba[(static_cast<size_t>(y) * size + x) * 4];
      const vec3 c = alpha > 0.0f ? colour / alpha : vec3(0.0f);  // straight, not premultiplied, alpha
      for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>(std::lround(c[k] * 255.0f));
      px[3] = static_cast<uint8_t>(std::lround(alpha / (kSub * kSub) * 255.0f));
    }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR NAME\n", argv[0]);
    return 2;
  }
  for (const int size : {48, 64, 128, 256}) {
    const std::string side = std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      std::fprintf(stderr, "vellmora-icon: cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
      return 1;
    }
    if (!vl::WritePng((folder / (std::string(argv[2]) + ".png")).string(), Draw(size))) return 1;
  }
  return 0;
}
