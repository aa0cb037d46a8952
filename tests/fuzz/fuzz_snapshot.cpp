// libFuzzer target for the snapshot decoder: the bytes are a snapshot file. Decoding must end with a value or
// an error, never a crash, a hang or an allocation beyond the limits; whatever decodes must encode again and
// decode to the same value.
//
// Built and run by `make fuzz` (VL_FUZZ=ON with clang; tests/fuzz/CMakeLists.txt), seeded from
// tests/fixtures/snapshot/*.sav.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/nrbf/codec.h"
#include "game/persistence/snapshot_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vl::nrbf::Schema& schema = game::SnapshotSchema();
  const vl::nrbf::DecodeResult decoded = vl::nrbf::Decode(std::span(data, size), schema);
  if (!decoded.ok()) {
    if (!decoded.value.IsNull()) __builtin_trap();  // an error carries no half value
    return 0;
  }
  std::vector<std::uint8_t> again;
  if (!vl::nrbf::Encode(decoded.value, schema, again).ok()) __builtin_trap();
  const vl::nrbf::DecodeResult twice = vl::nrbf::Decode(again, schema);
  if (!twice.ok() || !(twice.value == decoded.value)) __builtin_trap();
  return 0;
}
