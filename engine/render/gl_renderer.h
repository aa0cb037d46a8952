#pragma once
// The OpenGL 3.3 core backend (through libepoxy), drawing into a RenderWindow's default framebuffer.
//
// Order within a frame: EndFrame draws the scene pass (sky, opaque batches, transparent batches); the UI
// (ImGui_ImplOpenGL3_RenderDrawData) may draw after it in the same frame; then RenderWindow::Swap.
// After EndFrame the GL state is left at its defaults, as ImGui's backend expects: program 0, vertex array 0,
// array buffer 0, texture unit 0 active with no texture bound, blending, depth test, face culling and scissor
// off, depth writes on, unpack row length 0, the viewport covering the drawable.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace vl {

class RenderWindow;

class GlRenderer final : public Renderer {
 public:
  // Compiles the shaders in window's context (made current). nullptr, with error set and logged, on failure.
  static std::unique_ptr<GlRenderer> Create(RenderWindow& window, std::string& error);
  ~GlRenderer() override;

  const char* name() const override { return "opengl"; }
  // Reads the back buffer if the last frame is not yet swapped, else the copy kept at the swap.
  bool ReadLastFrame(Image& out) override;
  void SetKeepLastFrame(bool keep) override { keepLastFrame_ = keep; }
  glm::ivec2 targetSize() const override;

 protected:
  uint32_t BackendCreateMesh(const MeshData& data) override;
  void BackendDestroyMesh(uint32_t id) override;
  uint32_t BackendCreateTexture(int width, int height, const uint8_t* rgba, const TextureOptions& o) override;
  void BackendUpdateTexture(uint32_t id, int x, int y, int w, int h, const uint8_t* pixels,
                            int rowLength) override;
  void BackendDestroyTexture(uint32_t id) override;
  void BackendDrawFrame(const FrameData& frame) override;

 private:
  explicit GlRenderer(RenderWindow& window) : window_(window) {}
  bool Init(std::string& error);
  void KeepFrameBeforeSwap();
  bool ReadFramebuffer(uint32_t framebuffer, uint32_t buffer, int w, int h, Image& out);

  struct GlMesh {
    uint32_t vao = 0, vbo = 0, ibo = 0;
    int32_t indexCount = 0;
  };
  struct SceneUniforms {
    int viewProjection = -1, cameraPosition = -1, lightDirection = -1, lightColor = -1, ambient = -1;
    int fogOn = -1, fogColor = -1, fogRange = -1;
    int texture = -1, hasTexture = -1, alphaClip = -1, lit = -1, opaque = -1;
  };

  RenderWindow& window_;
  uint32_t sceneProgram_ = 0;
  uint32_t skyProgram_ = 0;
  int skyTop_ = -1, skyBottom_ = -1;
  uint32_t emptyVao_ = 0;
  uint32_t instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;  // bytes
  SceneUniforms u_;
  uint64_t swapAtLastFrame_ = 0;
  glm::ivec2 lastFrameSize_{0};
  bool keepLastFrame_ = false;
  uint32_t keptFramebuffer_ = 0, keptColor_ = 0;
  glm::ivec2 keptSize_{0};
  uint64_t keptFrame_ = 0;  // frameCount() of the copy; 0 = none

  std::vector<GlMesh> meshes_;  // by backend id - 1
  std::vector<uint32_t> freeMeshes_;
  std::vector<uint32_t> textures_;  // GL names by backend id - 1
  std::vector<uint32_t> freeTextures_;
  std::vector<uint8_t> readback_;
};

}  // namespace vl
