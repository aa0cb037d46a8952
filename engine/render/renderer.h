#pragma once
// The renderer: resources (meshes, textures, materials) and a per-frame draw list.
//
// One frame:
//   renderer.BeginFrame(setup);                  // camera, scene settings, light, viewport
//   renderer.Submit(mesh, material, model, tint) // any number of times, in any order
//   renderer.EndFrame();                         // groups, sorts and draws the scene pass
//   ... the UI draws (Dear ImGui) ...
//   window.Swap();
//
// EndFrame groups the draws by (transparency, material, mesh) and draws each group with one instanced draw
// call (per-instance model matrix and colour), so thousands of small pieces cost a few draw calls. Opaque
// groups are drawn first, ordered by material then mesh; transparent draws follow, back to front by the
// distance from the camera to each model's origin, with neighbouring draws of the same mesh and material
// merged into one group. Within an opaque group instances go near to far, so hidden fragments fail the depth
// test before they are shaded. Ties keep submission order, so a frame is deterministic.
//
// This class does all the CPU-side work (validation, sorting, batching, matrices, stats); a backend
// (GlRenderer, NullRenderer) only turns the finished frame into GPU work. Once the draw list and the instance
// buffers have grown to a scene's size, a frame allocates nothing.
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/detail/slot_pool.h"
#include "engine/render/handles.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"

namespace vl {

struct FrameSetup {
  CameraView camera;
  RenderSettings settings;
  DirectionalLight light;
  glm::ivec2 viewport{1280, 720};  // drawable size in pixels
};

// One instance as the GPU sees it: 80 bytes.
struct InstanceData {
  glm::mat4 model;
  glm::vec4 color;  // material colour * the draw's tint
};

// A run of instances drawn with one instanced draw call.
struct Batch {
  MeshHandle mesh;
  MaterialHandle material;
  uint32_t firstInstance = 0;  // index into the frame's instances
  uint32_t instanceCount = 0;
  bool transparent = false;
};

struct FrameStats {
  uint32_t drawCalls = 0;  // instanced draws plus the sky gradient pass
  uint32_t batches = 0;
  uint32_t opaqueBatches = 0;
  uint32_t transparentBatches = 0;
  uint32_t instances = 0;     // draws that made it into a batch
  uint32_t skippedDraws = 0;  // stale handles or non-finite matrices: left out of the frame
  uint64_t triangles = 0;
  uint32_t textureUploads = 0;  // UpdateTexture calls since the previous EndFrame
  uint64_t texelsUploaded = 0;
};

// A finished frame, handed to the backend.
struct FrameData {
  const FrameSetup* setup = nullptr;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  std::span<const InstanceData> instances;
  std::span<const Batch> batches;  // opaque first, then transparent
};

class Renderer {
 public:
  virtual ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  virtual const char* name() const = 0;  // "opengl" or "null"

  // --- Meshes ---------------------------------------------------------------------------------------------
  // Uploads the mesh. Empty data or an index past the vertices is an error: logged, null handle returned.
  MeshHandle CreateMesh(const MeshData& data);
  void DestroyMesh(MeshHandle mesh);  // a null or stale handle is ignored
  bool IsValid(MeshHandle mesh) const { return meshes_.Get(mesh) != nullptr; }
  uint32_t MeshIndexCount(MeshHandle mesh) const;  // 0 for a stale handle

  // --- Textures -------------------------------------------------------------------------------------------
  // width x height RGBA8 texels (rows of width * 4 bytes); rgba == nullptr gives opaque white. Sizes outside
  // 1..kMaxTextureSize are an error: logged, null handle returned.
  TextureHandle CreateTexture(int width, int height, const uint8_t* rgba, const TextureOptions& options = {});
  // Replaces the w x h region at (x, y). pixels points at the region's first texel; consecutive rows are
  // rowLength texels apart (rowLength 0 = w), so a region of a larger CPU image uploads without a copy. The
  // region is clipped to the texture.
  void UpdateTexture(TextureHandle texture, int x, int y, int w, int h, const uint8_t* pixels,
                     int rowLength = 0);
  void DestroyTexture(TextureHandle texture);
  bool IsValid(TextureHandle texture) const { return textures_.Get(texture) != nullptr; }
  glm::ivec2 TextureSize(TextureHandle texture) const;  // (0, 0) for a stale handle

  // --- Materials ------------------------------------------------------------------------------------------
  MaterialHandle CreateMaterial(const MaterialDesc& desc);
  void SetMaterial(MaterialHandle material, const MaterialDesc& desc);  // takes effect at the next EndFrame
  const MaterialDesc* GetMaterial(MaterialHandle material) const { return materials_.Get(material); }
  void DestroyMaterial(MaterialHandle material);
  bool IsValid(MaterialHandle material) const { return materials_.Get(material) != nullptr; }

  // --- Built-in resources (created on first use, shared by every user of this renderer)
  // ---------------------
  MeshHandle BuiltinMesh(MeshKind kind);  // MakeMesh(kind): unit box, sphere of diameter 1, 1 x 1 plane, ...
  // White materials for MeshRenderers without a material of their own (their colour is the per-draw tint).
  MaterialHandle BuiltinMaterial(bool transparent, bool lit = true);

  // --- Frame ----------------------------------------------------------------------------------------------
  void BeginFrame(const FrameSetup& setup);
  // Adds one draw to the frame. Handles are resolved at EndFrame: a draw whose mesh or material is stale by
  // then, or whose matrix holds a NaN or infinity, is left out and counted in FrameStats::skippedDraws.
  void Submit(MeshHandle mesh, MaterialHandle material, const glm::mat4& model,
              const glm::vec4& colorTint = glm::vec4(1.0f));
  void EndFrame();
  bool inFrame() const { return inFrame_; }

  // --- The last finished frame ----------------------------------------------------------------------------
  const FrameStats& stats() const { return stats_; }
  std::span<const Batch> batches() const { return batches_; }
  std::span<const InstanceData> instances() const { return instances_; }
  const FrameSetup& frameSetup() const { return setup_; }  // camera, settings and light, as sanitised
  const glm::mat4& viewMatrix() const { return frame_.view; }
  const glm::mat4& projectionMatrix() const { return frame_.projection; }
  uint64_t frameCount() const { return frameCount_; }  // finished frames

  // Pixel size of what this renderer draws into: the window's drawable for GlRenderer, settable for the null
  // one.
  virtual glm::ivec2 targetSize() const = 0;

  // Reads back the last rendered frame with whatever was drawn over it (the UI). Before the swap this reads
  // the frame as it stands; after the swap it needs the copy kept with SetKeepLastFrame. False, with the
  // reason logged, when there is no such frame (always so for a headless renderer).
  virtual bool ReadLastFrame(Image& out) = 0;
  // Keeps a copy of every presented frame (one framebuffer copy per swap) so that ReadLastFrame and
  // SaveScreenshot work after the swap: turn it on when a run will end with a screenshot. Off by default.
  virtual void SetKeepLastFrame(bool keep) {}
  // ReadLastFrame written as a PNG file. False, with the file named in the logged error, on failure.
  bool SaveScreenshot(const std::string& path);

  // Whether anything this renderer draws is ever looked at. False in a headless run that saves no picture:
  // painters then skip the texels that only show (nothing of the game reads them). On by default.
  bool texturesShown() const { return texturesShown_; }
  void SetTexturesShown(bool shown) { texturesShown_ = shown; }

 protected:
  Renderer();

  struct MeshRecord {
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t backendId = 0;  // the backend's own index for it
  };
  struct TextureRecord {
    int width = 0;
    int height = 0;
    uint32_t backendId = 0;
  };

  // Backend hooks. Create hooks return the backend's id for the resource.
  virtual uint32_t BackendCreateMesh(const MeshData& data) = 0;
  virtual void BackendDestroyMesh(uint32_t id) = 0;
  virtual uint32_t BackendCreateTexture(int width, int height, const uint8_t* rgba,
                                        const TextureOptions& o) = 0;
  virtual void BackendUpdateTexture(uint32_t id, int x, int y, int w, int h, const uint8_t* pixels,
                                    int rowLength) = 0;
  virtual void BackendDestroyTexture(uint32_t id) = 0;
  virtual void BackendDrawFrame(const FrameData& frame) = 0;

  const MeshRecord* mesh(MeshHandle h) const { return meshes_.Get(h); }
  const TextureRecord* texture(TextureHandle h) const { return textures_.Get(h); }
  const MaterialDesc* material(MaterialHandle h) const { return materials_.Get(h); }

  // Backends call this from their destructor, while they can still free GPU objects.
  void DestroyAllResources();

 private:
  struct DrawItem {
    MeshHandle mesh;
    MaterialHandle material;
    glm::mat4 model;
    glm::vec4 tint;
  };
  struct SortEntry {
    uint64_t key;    // opaque: material then mesh; transparent: distance, far first
    uint32_t depth;  // opaque: distance, near first (hidden fragments fail the depth test early)
    uint32_t item;   // submission index: the last tie-break
  };

  void BuildBatches();

  detail::SlotPool<MeshTag, MeshRecord> meshes_;
  detail::SlotPool<TextureTag, TextureRecord> textures_;
  detail::SlotPool<MaterialTag, MaterialDesc> materials_;

  FrameSetup setup_;
  FrameData frame_;
  bool inFrame_ = false;
  uint64_t frameCount_ = 0;
  FrameStats stats_;
  uint32_t pendingUploads_ = 0;
  uint64_t pendingTexels_ = 0;
  bool warnedSkipped_ = false;
  bool texturesShown_ = true;

  MeshHandle builtinMeshes_[5];
  MaterialHandle builtinMaterials_[4];  // by transparent * 2 + lit

  // Per-frame buffers: cleared each frame, never shrunk.
  std::vector<DrawItem> items_;
  std::vector<SortEntry> opaque_;
  std::vector<SortEntry> transparent_;
  std::vector<InstanceData> instances_;
  std::vector<Batch> batches_;
};

}  // namespace vl
