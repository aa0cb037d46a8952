#pragma once
// The headless renderer: the full CPU side of every frame (validation, sorting, batching, matrices, stats)
// with no GPU work, for --headless runs and tests. What it would have drawn is in batches(), instances() and
// stats().
#include "engine/render/renderer.h"

namespace vl {

class NullRenderer final : public Renderer {
 public:
  NullRenderer() = default;
  ~NullRenderer() override;

  const char* name() const override { return "null"; }
  bool ReadLastFrame(Image& out) override;  // always false: there are no pixels
  glm::ivec2 targetSize() const override { return size_; }
  void SetTargetSize(glm::ivec2 size) { size_ = glm::max(size, glm::ivec2(1)); }  // default 1280 x 720

  uint64_t framesDrawn() const { return framesDrawn_; }

 protected:
  uint32_t BackendCreateMesh(const MeshData&) override { return nextId_++; }
  void BackendDestroyMesh(uint32_t) override {}
  uint32_t BackendCreateTexture(int, int, const uint8_t*, const TextureOptions&) override {
    return nextId_++;
  }
  void BackendUpdateTexture(uint32_t, int, int, int, int, const uint8_t*, int) override {}
  void BackendDestroyTexture(uint32_t) override {}
  void BackendDrawFrame(const FrameData&) override { ++framesDrawn_; }

 private:
  uint32_t nextId_ = 1;
  uint64_t framesDrawn_ = 0;
  glm::ivec2 size_{1280, 720};
};

}  // namespace vl
