/*
 * Draws prepared frames with OpenGL 3.3 and reads them back. Create runs Init, which builds the
 * two programs and shared buffers that later calls rely on. Meshes and textures sit in tables of
 * GL names whose ids are position plus one, so no resource gets id 0. BackendDrawFrame clears,
 * paints the optional gradient, uploads the instances once and walks the batches, then notes the
 * window's swap count. The pre-swap hook and ReadLastFrame compare that count to tell whether the
 * back buffer still holds the frame.
 */
#include "engine/render/gl_renderer.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cstddef>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/render_window.h"

namespace vl {
namespace {

// Attribute locations shared by the mesh layout and the shader.
constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2, kModel = 3 /* 3..6 */, kColor = 7;

// The model matrix arrives per instance as four columns. For a scale of (2, 1, 1) the cofactor
// matrix is diag(1, 2, 2), so a normal (1, 1, 0) becomes (1, 2, 0), still perpendicular to the
// stretched surface. The result is not unit length; the fragment shader normalizes it. A mirrored
// model has a negative determinant, hence the sign flip.
const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // The cofactor matrix is det * inverse-transpose: right for non-uniform scale, and no inverse per vertex.
  mat3 m = mat3(model);
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float det = dot(m[0], cofactor[0]);
  vNormal = cofactor * aNormal * (det < 0.0 ? -1.0 : 1.0);
  vWorldPosition = world.xyz;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

// Fog comes after lighting, so it also covers unlit surfaces. With start 10 and end 30, uFogRange
// is (10, 0.05), and a fragment 20 units away is half fog. A model scaled to zero can yield a zero
// normal; the length test then picks straight up instead of dividing by zero.
const char* kSceneFragment = R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform bool uHasTexture;
uniform float uAlphaClip;
uniform bool uLit;
uniform bool uOpaque;
uniform vec3 uLightDirection;  // towards the light, unit length
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform bool uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, 1 / (end - start)
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (uHasTexture) c *= texture(uTexture, vUv);
  if (c.a < uAlphaClip) discard;
  vec3 rgb = c.rgb;
  if (uLit) {
    float len = length(vNormal);
    vec3 n = len > 1e-12 ? vNormal / len : vec3(0.0, 1.0, 0.0);
    rgb *= uAmbient + uLightColor * max(dot(n, uLightDirection), 0.0);
  }
  if (uFogOn) {
    float f = clamp((length(vWorldPosition - uCameraPosition) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    rgb = mix(rgb, uFogColor, f);
  }
  fragColor = vec4(rgb, uOpaque ? 1.0 : c.a);
}
)";

// Needs no vertex buffer: ids 0, 1, 2 give p = (0,0), (2,0), (0,2), so clip corners (-1,-1),
// (3,-1), (-1,3), which enclose the screen. vHeight runs from 0 at the bottom edge to 1 at the top
// edge.
const char* kSkyVertex = R"(#version 330 core
out float vHeight;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);  // one triangle over the whole screen
  vHeight = p.y;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The blend follows screen height alone, so the gradient stays put when the camera turns.
const char* kSkyFragment = R"(#version 330 core
in float vHeight;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom, uTop, clamp(vHeight, 0.0, 1.0)), 1.0); }
)";

// Returns 0 with error set on failure, having deleted the shader, so the caller has nothing to
// free. The driver's log is cut to fit the buffer.
GLuint CompileShader(GLenum type, const char* source, const char* label, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = fmt::format("render: the {} shader does not compile: {}", label, log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns 0 with error set if either stage or the link fails; each exit frees what was made up to
// that point.
GLuint LinkProgram(const char* vertex, const char* fragment, const char* label, std::string& error) {
  const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex, label, error);
  if (!vs) return 0;
  const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment, label, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // A shader that is still attached is only marked for deletion; it goes when the program does, so
  // both exits below are covered.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = fmt::format("render: the {} program does not link: {}", label, log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Stores value and returns a one-based id, reusing the most recently freed one first. The first
// item gets id 1 at index 0; after id 2 is freed, the next item takes index 1 and id 2 again.
// Callers must therefore drop an id once it is destroyed.
template <typename T>
uint32_t TakeSlot(std::vector<T>& items, std::vector<uint32_t>& freeList, T value) {
  if (!freeList.empty()) {
    const uint32_t id = freeList.back();
    freeList.pop_back();
    items[id - 1] = value;
    return id;
  }
  items.push_back(value);
  return static_cast<uint32_t>(items.size());
}

}  // namespace

// The context must be current before Init makes any GL call. If Init fails, the destructor runs on
// the half-built object and its zero checks skip what was never created.
std::unique_ptr<GlRenderer> GlRenderer::Create(RenderWindow& window, std::string& error) {
  window.MakeCurrent();
  std::unique_ptr<GlRenderer> r(new GlRenderer(window));
  if (!r->Init(error)) {
    LogError(error);
    return nullptr;
  }
  GlRenderer* self = r.get();
  // The hook holds a raw pointer. It stays good when the unique_ptr is moved, because the object
  // itself does not move, and the destructor clears the hook.
  window.SetPreSwapHook([self] { self->KeepFrameBeforeSwap(); });
  return r;
}

// A uniform the driver does not find gets location -1, and GL silently ignores writes to it, so a
// misspelt name shows up as a wrong picture and not as an error here.
bool GlRenderer::Init(std::string& error) {
  sceneProgram_ = LinkProgram(kSceneVertex, kSceneFragment, "scene", error);
  if (!sceneProgram_) return false;
  skyProgram_ = LinkProgram(kSkyVertex, kSkyFragment, "sky", error);
  if (!skyProgram_) return false;
  const auto loc = [&](const char* n) { return glGetUniformLocation(sceneProgram_, n); };
  u_.viewProjection = loc("uViewProjection");
  u_.cameraPosition = loc("uCameraPosition");
  u_.lightDirection = loc("uLightDirection");
  u_.lightColor = loc("uLightColor");
  u_.ambient = loc("uAmbient");
  u_.fogOn = loc("uFogOn");
  u_.fogColor = loc("uFogColor");
  u_.fogRange = loc("uFogRange");
  u_.texture = loc("uTexture");
  u_.hasTexture = loc("uHasTexture");
  u_.alphaClip = loc("uAlphaClip");
  u_.lit = loc("uLit");
  u_.opaque = loc("uOpaque");
  skyTop_ = glGetUniformLocation(skyProgram_, "uTop");
  skyBottom_ = glGetUniformLocation(skyProgram_, "uBottom");
  // The core profile refuses to draw without a bound vertex array, even when the shader reads no
  // attributes, as the sky's does.
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceBuffer_);
  const GLenum e = glGetError();
  if (e != GL_NO_ERROR) {
    error = fmt::format("render: OpenGL error 0x{:x} while setting up the renderer", e);
    return false;
  }
  return true;
}

// The window must outlive the renderer. The hook goes first so that no later swap calls into a
// dead object, and the context must be current for the deletions. Resources are destroyed here
// because virtual calls made from the base destructor would no longer reach this class's
// overrides.
GlRenderer::~GlRenderer() {
  window_.SetPreSwapHook({});
  window_.MakeCurrent();
  if (keptFramebuffer_) glDeleteFramebuffers(1, &keptFramebuffer_);
  if (keptColor_) glDeleteRenderbuffers(1, &keptColor_);
  DestroyAllResources();
  if (sceneProgram_) glDeleteProgram(sceneProgram_);
  if (skyProgram_) glDeleteProgram(skyProgram_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

// --- Resources --------------------------------------------------------------------------------------------

uint32_t GlRenderer::BackendCreateMesh(const MeshData& data) {
  GlMesh m;
  m.indexCount = static_cast<int32_t>(data.indices.size());
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  // The index buffer binding is recorded in the bound vertex array, which is why drawing needs to
  // bind only the latter.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const auto attrib = [](GLuint loc, GLint n, size_t offset) {
    glEnableVertexAttribArray(loc);
    // Captures whichever buffer is bound to GL_ARRAY_BUFFER at this moment, so vbo must be bound
    // before attrib is called.
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
  };
  attrib(kPosition, 3, offsetof(Vertex, position));
  attrib(kNormal, 3, offsetof(Vertex, normal));
  attrib(kUv, 2, offsetof(Vertex, uv));
  // Instance attributes: enabled and stepped per instance here; their pointers are set per batch, because
  // GL 3.3 has no base instance and each batch starts at its own offset in the frame's instance buffer.
  for (GLuint i = 0; i < 5; ++i) {
    // kModel + 4 equals kColor, so the five steps cover the four matrix columns and the colour.
    glEnableVertexAttribArray(kModel + i);
    glVertexAttribDivisor(kModel + i, 1);
  }
  // The vertex array is released first, so that nothing bound afterwards can alter what it
  // recorded.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return TakeSlot(meshes_, freeMeshes_, m);
}

// id must be live. Destroying it twice would list it as free twice, and two later meshes would
// share one slot.
void GlRenderer::BackendDestroyMesh(uint32_t id) {
  GlMesh& m = meshes_[id - 1];
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  m = {};
  freeMeshes_.push_back(id);
}

uint32_t GlRenderer::BackendCreateTexture(int width, int height, const uint8_t* rgba,
                                          const TextureOptions& o) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t);
  // No mipmaps are created, so the minifying filter must be a plain one; GL's default expects
  // mipmaps and would leave the texture incomplete.
  const GLint filter = o.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
  const GLint wrap = o.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // Alignment is context-wide state that other code may have changed. With 8, a row 3 pixels wide
  // (12 bytes) would be read as 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindTexture(GL_TEXTURE_2D, 0);
  return TakeSlot(textures_, freeTextures_, static_cast<uint32_t>(t));
}

// pixels points at the rectangle's first pixel and rowLength is the distance between rows in
// pixels, not bytes. For a 16-wide patch inside a 256-wide image it is 256, so each row starts
// 1024 bytes after the last; 0 means rows are packed at w.
void GlRenderer::BackendUpdateTexture(uint32_t id, int x, int y, int w, int h, const uint8_t* pixels,
                                      int rowLength) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures_[id - 1]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // Row length also applies to full uploads: left set, it would skew the next
  // BackendCreateTexture.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// As with meshes, id must be live, or the slot would be handed out twice.
void GlRenderer::BackendDestroyTexture(uint32_t id) {
  GLuint t = textures_[id - 1];
  glDeleteTextures(1, &t);
  textures_[id - 1] = 0;
  freeTextures_.push_back(id);
}

// --- Frame ------------------------------------------------------------------------------------------------

void GlRenderer::BackendDrawFrame(const FrameData& frame) {
  const FrameSetup& setup = *frame.setup;
  const RenderSettings& s = setup.settings;
  const glm::ivec2 vp = setup.viewport;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, vp.x, vp.y);
  // glClear obeys the scissor, depth mask and colour mask, so all three are reset before it in
  // case earlier drawing changed them.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const glm::vec3 clear = s.sky.mode == SkyMode::Color ? s.sky.color : s.sky.bottom;
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (s.sky.mode == SkyMode::Gradient) {
    // Turning the depth test off also stops depth writes, so the buffer keeps its cleared value
    // and all scene geometry in range lands over the sky.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_);
    glUniform3fv(skyTop_, 1, glm::value_ptr(s.sky.top));
    glUniform3fv(skyBottom_, 1, glm::value_ptr(s.sky.bottom));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

  // The whole frame's instances in one upload; the buffer only grows.
  const size_t bytes = frame.instances.size() * sizeof(InstanceData);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  if (bytes > instanceCapacity_) {
    // Growth at least doubles: with 1000 bytes held, a need of 1100 allocates 2000 and a need of
    // 5000 allocates 5000.
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  } else if (bytes > 0) {
    // Asking for fresh storage of the same size lets the driver avoid waiting for draws that still
    // read the previous frame's instances.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                 GL_STREAM_DRAW);  // orphan
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.instances.data());

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the view matrix mirrors Z, so outward faces arrive clockwise
  glDisable(GL_BLEND);
  glUseProgram(sceneProgram_);
  const glm::mat4 viewProjection = frame.projection * frame.view;
  glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(u_.cameraPosition, 1, glm::value_ptr(setup.camera.position));
  // The light's direction is the way it travels, while the shader wants the way towards it. A
  // near-zero direction cannot be normalized and falls back to straight up.
  glm::vec3 toLight = -setup.light.direction;
  toLight = glm::dot(toLight, toLight) > 1e-12f ? glm::normalize(toLight) : glm::vec3(0, 1, 0);
  const glm::vec3 lightColor = setup.light.color * setup.light.intensity;
  glUniform3fv(u_.lightDirection, 1, glm::value_ptr(toLight));
  glUniform3fv(u_.lightColor, 1, glm::value_ptr(lightColor));
  glUniform3fv(u_.ambient, 1, glm::value_ptr(s.ambient));
  glUniform1i(u_.fogOn, s.fog.enabled ? 1 : 0);
  glUniform3fv(u_.fogColor, 1, glm::value_ptr(s.fog.color));
  const float span = s.fog.end - s.fog.start;
  // When end is not beyond start, the huge factor makes fog a step: clear up to start, full just
  // past it.
  glUniform2f(u_.fogRange, s.fog.start, span > 1e-6f ? 1.0f / span : 1e6f);
  glUniform1i(u_.texture, 0);
  glActiveTexture(GL_TEXTURE0);

  bool transparentPass = false;
  glUniform1i(u_.opaque, 1);
  MaterialHandle boundMaterial;
  for (const Batch& b : frame.batches) {
    // The switch happens once and is never undone, so the frame's batches must list every opaque
    // one before the first transparent one. The depth test stays on, so opaque surfaces still hide
    // what lies behind them.
    if (b.transparent && !transparentPass) {
      transparentPass = true;
      glEnable(GL_BLEND);
      // Keep the framebuffer's alpha at 1 so read-backs and screenshots stay opaque.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      glDepthMask(GL_FALSE);
      glUniform1i(u_.opaque, 0);
      // Forces the material block to run again, because the alpha clip it sends depends on the
      // pass.
      boundMaterial = {};
    }
    if (!(b.material == boundMaterial)) {
      boundMaterial = b.material;
      // The material, and the mesh below, are dereferenced unchecked, so a batch must name live
      // ones. The texture may be absent; the shader then uses the tinted colour alone.
      const MaterialDesc& mat = *material(b.material);
      const TextureRecord* tex = texture(mat.texture);
      glUniform1i(u_.hasTexture, tex ? 1 : 0);
      glBindTexture(GL_TEXTURE_2D, tex ? textures_[tex->backendId - 1] : 0);
      glUniform1f(u_.alphaClip, b.transparent ? 0.0f : mat.alphaClip);
      glUniform1i(u_.lit, mat.lit ? 1 : 0);
    }
    const GlMesh& m = meshes_[mesh(b.mesh)->backendId - 1];
    // Changing the vertex array leaves GL_ARRAY_BUFFER alone, so instanceBuffer_, bound before the
    // loop, is what the pointers below refer to. Binding another array buffer inside the loop
    // would break every later batch.
    glBindVertexArray(m.vao);
    const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(InstanceData);
    for (GLuint i = 0; i < 4; ++i)
      glVertexAttribPointer(
          kModel + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
          reinterpret_cast<const void*>(base + offsetof(InstanceData, model) + i * sizeof(glm::vec4)));
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instanceCount));
  }

  // Leave the defaults the UI pass expects (see the header).
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDepthMask(GL_TRUE);
  // The scene's viewport may differ from the drawable, so the full size is restored for whatever
  // draws next.
  const glm::ivec2 drawable = window_.drawableSize();
  glViewport(0, 0, drawable.x, drawable.y);

  // As long as the window's count equals this value, the frame has not been presented.
  swapAtLastFrame_ = window_.swapCount();
  lastFrameSize_ = drawable;
}

glm::ivec2 GlRenderer::targetSize() const { return window_.drawableSize(); }

// Runs just before the window swaps, while the back buffer is still defined, so the copy includes
// whatever was drawn over the scene. The swap count must not have moved yet, or the test below
// would reject the frame.
void GlRenderer::KeepFrameBeforeSwap() {
  // Only a frame rendered since the last swap is worth keeping; the copy is a GPU blit, no read-back.
  if (!keepLastFrame_ || frameCount() == 0 || window_.swapCount() != swapAtLastFrame_) return;
  const glm::ivec2 size = lastFrameSize_;
  if (size.x <= 0 || size.y <= 0) return;
  if (!keptFramebuffer_) {
    glGenFramebuffers(1, &keptFramebuffer_);
    glGenRenderbuffers(1, &keptColor_);
  }
  // Storage is reallocated only when the size changes; otherwise the blit overwrites the previous
  // copy.
  if (size != keptSize_) {
    glBindRenderbuffer(GL_RENDERBUFFER, keptColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, keptFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, keptColor_);
    keptSize_ = size;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, keptFramebuffer_);
  glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Ties the copy to its frame, so ReadLastFrame never returns an older one as the latest.
  keptFrame_ = frameCount();
}

// Say frame 7 was drawn at swap count 6. While the count is 6 the back buffer is read; once it is
// 7 the kept copy is used, but only if keptFrame_ is 7. Otherwise it logs and returns false.
bool GlRenderer::ReadLastFrame(Image& out) {
  if (frameCount() == 0) return false;
  window_.MakeCurrent();
  if (window_.swapCount() == swapAtLastFrame_)
    return ReadFramebuffer(0, GL_BACK, lastFrameSize_.x, lastFrameSize_.y, out);
  if (keptFrame_ == frameCount())
    return ReadFramebuffer(keptFramebuffer_, GL_COLOR_ATTACHMENT0, keptSize_.x, keptSize_.y, out);
  LogError("render: the last frame was presented without a kept copy; call SetKeepLastFrame(true) before it");
  return false;
}

// On failure out is left untouched, since it is written only after the error check. readback_ is a
// member so that repeated reads reuse its memory.
bool GlRenderer::ReadFramebuffer(uint32_t framebuffer, uint32_t buffer, int w, int h, Image& out) {
  if (w <= 0 || h <= 0) return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glReadBuffer(buffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  readback_.resize(rowBytes * h);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Runs with framebuffer 0 bound again, so it is the window's own read buffer that returns to the
  // back buffer.
  glReadBuffer(GL_BACK);
  const GLenum e = glGetError();
  if (e != GL_NO_ERROR) {
    LogError(fmt::format("render: reading back the frame failed with OpenGL error 0x{:x}", e));
    return false;
  }
  // GL rows run bottom to top; images top to bottom. The window is opaque whatever alpha was written.
  out.width = w;
  out.height = h;
  // For h = 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
  out.rgba.resize(readback_.size());
  for (int y = 0; y < h; ++y)
    std::memcpy(&out.rgba[static_cast<size_t>(y) * rowBytes],
                &readback_[static_cast<size_t>(h - 1 - y) * rowBytes], rowBytes);
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return true;
}

}  // namespace vl
