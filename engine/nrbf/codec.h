#pragma once
// Encoder and strict decoder of MS-NRBF streams (the .NET binary formatter format) for the graphs of value.h.
//
// The encoder lays the graph out as the .NET Framework writer does (record kinds, id order, metadata reuse,
// one library record, Dictionary and List internals), so a standard reader reads our files and the bytes of
// a graph built the same way on both sides are equal.
//
// The decoder reads every layout the standard writer makes for such graphs and stays strict in the manner of
// the safe modern readers of this format: it builds only the known library types, enums (as their values)
// and the schema's classes (found by name, with or without a namespace, from any library), checks every
// member list against the expected one, bounds counts, lengths, nesting and the values built in all (an
// object shared by several referrers is built for each, a cycle is refused), and allocates nothing from a
// declared size before the bytes are there. Damaged input is an error value, never a crash; a refusal names
// the byte, the record kind and the type.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/nrbf/value.h"

namespace vl::nrbf {

struct EncodeStatus {
  std::string error;  // empty on success; else what in the graph did not fit its shape
  bool ok() const { return error.empty(); }
};

// Appends the stream for root to out (which is cleared first; its capacity is reused). root is usually a
// Dictionary; any reference value (Dictionary, List, Object of a class) can be a root. Every Object must
// have its shape's field count with values of the declared kinds, and every shape must be in the schema.
[[nodiscard]] EncodeStatus Encode(const Value& root, const Schema& schema, std::vector<std::uint8_t>& out);

// The same encoder, keeping its working storage from one call to the next: once it has written a stream as
// large as the next one (and out has the room), encoding allocates nothing. One thread at a time.
class Encoder {
 public:
  Encoder();
  ~Encoder();
  Encoder(Encoder&&) noexcept;
  Encoder& operator=(Encoder&&) noexcept;

  [[nodiscard]] EncodeStatus Encode(const Value& root, const Schema& schema, std::vector<std::uint8_t>& out);
  // Room to encode a stream of up to `bytes` of the schema's classes without allocating (out aside), for
  // strings no more than in the streams encoded so far.
  void Reserve(const Schema& schema, std::size_t bytes);

  struct Scratch;

 private:
  std::unique_ptr<Scratch> scratch_;
};

struct DecodeLimits {
  std::size_t maxDepth = 32;              // nesting of objects inside objects
  std::size_t maxMembers = 64;            // members of one class record
  std::size_t maxArrayLength = 1u << 24;  // declared length of one array
  std::size_t maxStringBytes = 1u << 20;  // one string
  std::size_t maxTotalStringBytes = 64u
                                    << 20;  // strings materialised in all (shared strings count each time)
  std::size_t maxValues = 1u << 23;         // values built in all (a shared object counts each time)
};

struct DecodeResult {
  Value value;        // the root; null on error
  std::string error;  // empty on success; else e.g. "byte 1234: unknown record kind 0x12"
  bool ok() const { return error.empty(); }
};

[[nodiscard]] DecodeResult Decode(std::span<const std::uint8_t> bytes, const Schema& schema,
                                  const DecodeLimits& limits = {});

// The same decoder, keeping its working tables from one call to the next and decoding into `into`, whose
// value is refilled in place: vectors and strings of the old tree are reused wherever the new one has a value
// of the same kind at the same place. Decoding a stream of the shape decoded last allocates next to nothing.
// `into` ends as Decode would return it (a null value and the error on a refusal). One thread at a time.
class Decoder {
 public:
  Decoder();
  ~Decoder();
  Decoder(Decoder&&) noexcept;
  Decoder& operator=(Decoder&&) noexcept;

  void Decode(std::span<const std::uint8_t> bytes, const Schema& schema, DecodeResult& into,
              const DecodeLimits& limits = {});

  struct Scratch;

 private:
  std::unique_ptr<Scratch> scratch_;
};

}  // namespace vl::nrbf
