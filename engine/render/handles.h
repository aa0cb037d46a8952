#pragma once
// Handles to renderer resources. A handle is an index into the renderer's table plus the generation of the
// slot when it was created: once the resource is destroyed the slot's generation moves on and the old handle
// no longer resolves, so a stale handle is detected instead of drawing whatever took its place.
#include <cstdint>

namespace vl {

template <typename Tag>
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = the null handle; live slots start at 1

  bool valid() const { return generation != 0; }  // not null (it may still be stale: ask the renderer)
  friend bool operator==(Handle a, Handle b) = default;
};

struct MeshTag;
struct MaterialTag;
struct TextureTag;
using MeshHandle = Handle<MeshTag>;
using MaterialHandle = Handle<MaterialTag>;
using TextureHandle = Handle<TextureTag>;

}  // namespace vl
