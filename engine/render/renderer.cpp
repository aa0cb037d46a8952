/*
 * Keeps the mesh, texture and material records and turns each frame's submitted draws into sorted,
 * instanced batches for a backend. Resource calls validate their input on the CPU before a backend
 * hook runs, and the record keeps the id the hook returned. Between BeginFrame and EndFrame draws
 * are only collected; EndFrame resolves the handles, builds batches and matrices, and passes them
 * on as views into this object's own buffers. Those buffers are reused, so what the accessors
 * return describes the last frame only until the next one is built.
 */
#include "engine/render/renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace vl {
namespace {

bool Finite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

// Non-negative floats order like their bit patterns.
uint32_t NearFirstKey(float distanceSquared) {
  // Copying the bits avoids an aliasing violation. 1.0f is 0x3F800000 and 4.0f is 0x40800000, so
  // comparing the integers puts the nearer one first.
  uint32_t bits;
  std::memcpy(&bits, &distanceSquared, sizeof bits);
  return bits;
}
// Inverting the 32 bits reverses the order: 4.0f gives 0xBF7FFFFF, which sorts before 1.0f's
// 0xC07FFFFF. The upper half of the result stays zero.
uint64_t FarFirstKey(float distanceSquared) { return ~NearFirstKey(distanceSquared); }

}  // namespace

Renderer::Renderer() {
  // A dressed level with its sand out draws about 1,200 objects a frame: room for a few times that from the
  // start, so a busier frame later in a session does not grow the buffers while it is drawn.
  constexpr size_t kStartingDraws = 4096;
  items_.reserve(kStartingDraws);
  opaque_.reserve(kStartingDraws);
  transparent_.reserve(kStartingDraws);
  instances_.reserve(kStartingDraws);
  // Room for 512 batches; a frame with more still works, the vector just grows.
  batches_.reserve(kStartingDraws / 8);
}
// Frees no backend resources: by now the derived part is gone and its hooks can no longer be
// called. That is why backends run DestroyAllResources in their own destructors.
Renderer::~Renderer() = default;

// --- Meshes -----------------------------------------------------------------------------------------------

MeshHandle Renderer::CreateMesh(const MeshData& data) {
  if (data.vertices.empty() || data.indices.empty() || data.indices.size() % 3 != 0) {
    LogError(
        fmt::format("render: mesh rejected: {} vertices and {} indices (need a whole number of triangles)",
                    data.vertices.size(), data.indices.size()));
    return {};
  }
  // Checked here so that an out-of-range index never reaches a backend, where it would read past
  // the vertex buffer.
  for (size_t i = 0; i < data.indices.size(); ++i) {
    if (data.indices[i] >= data.vertices.size()) {
      LogError(fmt::format("render: mesh rejected: index {} at position {} is past its {} vertices",
                           data.indices[i], i, data.vertices.size()));
      return {};
    }
  }
  for (size_t i = 0; i < data.vertices.size(); ++i) {
    const Vertex& v = data.vertices[i];
    // One test covers all eight floats: a NaN or infinity carries through the sum, and opposite
    // infinities add up to NaN.
    const float sum =
        v.position.x + v.position.y + v.position.z + v.normal.x + v.normal.y + v.normal.z + v.uv.x + v.uv.y;
    if (!std::isfinite(sum)) {
      LogError(fmt::format("render: mesh rejected: vertex {} has a non-finite value", i));
      return {};
    }
  }
  MeshRecord r;
  r.vertexCount = static_cast<uint32_t>(data.vertices.size());
  r.indexCount = static_cast<uint32_t>(data.indices.size());
  r.backendId = BackendCreateMesh(data);
  return meshes_.Add(r);
}

// The backend id is read from the record before Remove gives up the slot. Draws already submitted
// with this handle are skipped at EndFrame, since handles are resolved there.
void Renderer::DestroyMesh(MeshHandle h) {
  if (const MeshRecord* r = meshes_.Get(h)) {
    BackendDestroyMesh(r->backendId);
    meshes_.Remove(h);
  }
}

uint32_t Renderer::MeshIndexCount(MeshHandle h) const {
  const MeshRecord* r = meshes_.Get(h);
  return r ? r->indexCount : 0;
}

// --- Textures ---------------------------------------------------------------------------------------------

TextureHandle Renderer::CreateTexture(int width, int height, const uint8_t* rgba,
                                      const TextureOptions& options) {
  if (width < 1 || height < 1 || width > kMaxTextureSize || height > kMaxTextureSize) {
    LogError(
        fmt::format("render: texture rejected: size {}x{} is outside 1..{}", width, height, kMaxTextureSize));
    return {};
  }
  // Declared outside the if because rgba may point into it until BackendCreateTexture returns.
  std::vector<uint8_t> white;
  if (!rgba) {
    white.assign(static_cast<size_t>(width) * height * 4, 255);
    rgba = white.data();
  }
  TextureRecord r;
  r.width = width;
  r.height = height;
  r.backendId = BackendCreateTexture(width, height, rgba, options);
  return textures_.Add(r);
}

void Renderer::UpdateTexture(TextureHandle h, int x, int y, int w, int h2, const uint8_t* pixels,
                             int rowLength) {
  const TextureRecord* r = textures_.Get(h);
  if (!r || !pixels || w <= 0 || h2 <= 0) return;
  if (rowLength <= 0) rowLength = w;
  assert(rowLength >= w);
  // Clip to the texture, moving the source pointer along with the region's origin.
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // Example: a 10x3 region at (-4, -1) with rowLength 10 on a 64x64 texture clips to x 0..6 and y
  // 0..2. The source then skips one row and four texels, (1 * 10 + 4) * 4 = 56 bytes, and 6x2
  // texels are uploaded. rowLength stays 10, as the source rows are still that far apart.
  int x1 = std::min(x + w, r->width), y1 = std::min(y + h2, r->height);
  if (x0 >= x1 || y0 >= y1) return;
  pixels += (static_cast<size_t>(y0 - y) * rowLength + (x0 - x)) * 4;
  BackendUpdateTexture(r->backendId, x0, y0, x1 - x0, y1 - y0, pixels, rowLength);
  // Only uploads that reach the backend count, with their clipped size; EndFrame moves both totals
  // into the stats.
  ++pendingUploads_;
  pendingTexels_ += static_cast<uint64_t>(x1 - x0) * (y1 - y0);
}

void Renderer::DestroyTexture(TextureHandle h) {
  if (const TextureRecord* r = textures_.Get(h)) {
    BackendDestroyTexture(r->backendId);
    textures_.Remove(h);
  }
}

glm::ivec2 Renderer::TextureSize(TextureHandle h) const {
  const TextureRecord* r = textures_.Get(h);
  return r ? glm::ivec2(r->width, r->height) : glm::ivec2(0);
}

// --- Materials --------------------------------------------------------------------------------------------

MaterialHandle Renderer::CreateMaterial(const MaterialDesc& desc) { return materials_.Add(desc); }

void Renderer::SetMaterial(MaterialHandle h, const MaterialDesc& desc) {
  // Overwrites the record in place, so the handle stays valid. Draws already submitted this frame
  // use the new values too.
  if (MaterialDesc* m = materials_.Get(h)) *m = desc;
}

void Renderer::DestroyMaterial(MaterialHandle h) { materials_.Remove(h); }

MeshHandle Renderer::BuiltinMesh(MeshKind kind) {
  const int i = static_cast<int>(kind);
  assert(i >= 0 && i < 5);
  // Created on first use, and again if someone has destroyed the shared mesh in the meantime.
  if (!IsValid(builtinMeshes_[i])) builtinMeshes_[i] = CreateMesh(MakeMesh(kind));
  return builtinMeshes_[i];
}

MaterialHandle Renderer::BuiltinMaterial(bool transparent, bool lit) {
  // Transparent and lit gives 2 + 1 = 3; opaque and unlit gives 0.
  const int i = (transparent ? 2 : 0) + (lit ? 1 : 0);
  if (!IsValid(builtinMaterials_[i])) {
    MaterialDesc d;
    d.transparent = transparent;
    d.lit = lit;
    builtinMaterials_[i] = CreateMaterial(d);
  }
  return builtinMaterials_[i];
}

void Renderer::DestroyAllResources() {
  // The backend objects go first, because their ids are lost once the pools are replaced.
  meshes_.ForEach([&](MeshHandle, MeshRecord& r) { BackendDestroyMesh(r.backendId); });
  textures_.ForEach([&](TextureHandle, TextureRecord& r) { BackendDestroyTexture(r.backendId); });
  meshes_ = {};
  textures_ = {};
  materials_ = {};
}

// --- Frame ------------------------------------------------------------------------------------------------

void Renderer::BeginFrame(const FrameSetup& setup) {
  assert(!inFrame_ && "BeginFrame called twice without EndFrame");
  inFrame_ = true;
  setup_ = setup;
  setup_.camera.params = SanitizedCameraParams(setup.camera.params);
  // At least 1x1, so the aspect ratio in EndFrame never divides by zero when the drawable has no
  // area.
  setup_.viewport = glm::max(setup.viewport, glm::ivec2(1));
  items_.clear();
}

void Renderer::Submit(MeshHandle mesh, MaterialHandle material, const glm::mat4& model,
                      const glm::vec4& tint) {
  assert(inFrame_ && "Submit outside BeginFrame/EndFrame");
  items_.push_back({mesh, material, model, tint});
}

// Works in three steps: filter the submitted draws into two lists of sort entries, sort them, then
// walk them in order to write instances and batches. The entries hold an index into items_, so
// sorting does not move the large matrices.
void Renderer::BuildBatches() {
  opaque_.clear();
  transparent_.clear();
  instances_.clear();
  batches_.clear();
  stats_.skippedDraws = 0;

  const glm::vec3 eye = setup_.camera.position;
  for (uint32_t i = 0; i < items_.size(); ++i) {
    const DrawItem& it = items_[i];
    const MaterialDesc* mat = materials_.Get(it.material);
    // The dot product of the tint with itself adds squares, so infinities cannot cancel and a
    // single bad component is enough to fail the test.
    if (!mat || !meshes_.Get(it.mesh) || !Finite(it.model) || !std::isfinite(glm::dot(it.tint, it.tint))) {
      ++stats_.skippedDraws;
      continue;
    }
    // Column 3 of the matrix is the model's origin. The squared distance sorts the same as the
    // distance and needs no square root.
    const glm::vec3 d = glm::vec3(it.model[3]) - eye;
    const float distanceSquared = glm::dot(d, d);
    if (mat->transparent) {
      // Blending depends on draw order, so distance alone is the key and material and mesh stay
      // out of it. Depth is unused, and ties fall through to the submission index.
      transparent_.push_back({FarFirstKey(distanceSquared), 0, i});
    } else {
      // Material in the high half, mesh in the low half: material 2 with mesh 5 gives
      // 0x0000000200000005. Equal pairs end up side by side and can share a batch.
      opaque_.push_back({(static_cast<uint64_t>(it.material.index) << 32) | it.mesh.index,
                         NearFirstKey(distanceSquared), i});
    }
  }
  if (stats_.skippedDraws > 0 && !warnedSkipped_) {
    warnedSkipped_ = true;  // once per renderer: a stale handle tends to repeat every frame
    LogWarning(
        fmt::format("render: {} draws skipped: stale mesh or material, or a non-finite matrix or colour",
                    stats_.skippedDraws));
  }

  const auto byKeyThenOrder = [](const SortEntry& a, const SortEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    // The item index is unique, so no two entries compare equal and the result is fixed although
    // std::sort is not stable.
    return a.depth != b.depth ? a.depth < b.depth : a.item < b.item;
  };
  std::sort(opaque_.begin(), opaque_.end(), byKeyThenOrder);
  std::sort(transparent_.begin(), transparent_.end(), byKeyThenOrder);

  const auto emit = [&](const std::vector<SortEntry>& entries, bool transparent) {
    for (const SortEntry& e : entries) {
      const DrawItem& it = items_[e.item];
      // Dereferenced without a check because the filter above let through only draws whose
      // material is live.
      const MaterialDesc& mat = *materials_.Get(it.material);
      const uint32_t index = static_cast<uint32_t>(instances_.size());
      instances_.push_back({it.model, mat.color * it.tint});
      Batch* last = batches_.empty() ? nullptr : &batches_.back();
      // Only the last batch can grow, which keeps its instances contiguous from firstInstance.
      // Transparent draws in the order A, B, A therefore make three batches, as joining the two As
      // would break back-to-front order.
      if (last && last->transparent == transparent && last->mesh == it.mesh &&
          last->material == it.material) {
        ++last->instanceCount;
      } else {
        batches_.push_back({it.mesh, it.material, index, 1, transparent});
      }
    }
  };
  emit(opaque_, false);
  // Taken between the two calls, this marks where the opaque batches end.
  const size_t opaqueBatches = batches_.size();
  emit(transparent_, true);

  stats_.batches = static_cast<uint32_t>(batches_.size());
  stats_.opaqueBatches = static_cast<uint32_t>(opaqueBatches);
  stats_.transparentBatches = static_cast<uint32_t>(batches_.size() - opaqueBatches);
  stats_.instances = static_cast<uint32_t>(instances_.size());
  stats_.triangles = 0;
  // Widened to 64 bits before multiplying. A mesh of 36 indices drawn 100 times adds 12 * 100 =
  // 1200 triangles.
  for (const Batch& b : batches_)
    stats_.triangles += static_cast<uint64_t>(meshes_.Get(b.mesh)->indexCount / 3) * b.instanceCount;
  stats_.drawCalls = stats_.batches + (setup_.settings.sky.mode == SkyMode::Gradient ? 1u : 0u);
}

void Renderer::EndFrame() {
  assert(inFrame_ && "EndFrame without BeginFrame");
  // Must come before the spans below are taken, since filling the vectors can move their storage.
  BuildBatches();
  const glm::ivec2 vp = setup_.viewport;
  frame_.setup = &setup_;
  frame_.view = ViewMatrixFromPose(setup_.camera.position, setup_.camera.rotation);
  frame_.projection =
      ProjectionMatrix(setup_.camera.params, static_cast<float>(vp.x) / static_cast<float>(vp.y));
  frame_.instances = instances_;
  frame_.batches = batches_;
  // The upload totals are handed over and reset before drawing, so uploads made after this point
  // count towards the next frame.
  stats_.textureUploads = pendingUploads_;
  stats_.texelsUploaded = pendingTexels_;
  pendingUploads_ = 0;
  pendingTexels_ = 0;
  BackendDrawFrame(frame_);
  inFrame_ = false;
  ++frameCount_;
}

bool Renderer::SaveScreenshot(const std::string& path) {
  Image image;
  // The backend decides whether a frame can be read; a failure in WritePng is passed on through
  // its return value.
  if (!ReadLastFrame(image)) {
    LogError(fmt::format("screenshot: {}: no rendered frame to save ({} renderer)", path, name()));
    return false;
  }
  return WritePng(path, image);
}

}  // namespace vl
