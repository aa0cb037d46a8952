/*
 * Fixes the byte values and exact strings that go into a .NET binary-format stream, so changing
 * one changes the encoded output. The encoder writes a record kind, then ids, then type names and
 * codes. The two size functions reproduce .NET growth, since bucket counts and array lengths are
 * part of the stream too.
 */
#pragma once
// Record kinds, type codes and the .NET library type names the encoder and decoder share.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vl::nrbf::detail {

enum Record : std::uint8_t {
  kHeader = 0x00,
  // Carries its own id and that of an earlier record whose metadata it reuses.
  kClassWithId = 0x01,
  kSystemClassWithMembersAndTypes = 0x04,
  kClassWithMembersAndTypes = 0x05,
  kBinaryObjectString = 0x06,
  kBinaryArray = 0x07,
  kMemberPrimitiveTyped = 0x08,
  kMemberReference = 0x09,
  kObjectNull = 0x0A,
  kMessageEnd = 0x0B,
  kBinaryLibrary = 0x0C,
  // The run length is one byte, so the encoder uses this for 2 to 255 nulls; a single null is
  // kObjectNull.
  kObjectNullMultiple256 = 0x0D,
  kObjectNullMultiple = 0x0E,
};

// The encoder writes the codes of all members first, then their extra type details; strings and
// objects have none.
enum BinaryType : std::uint8_t {
  kTypePrimitive = 0,
  kTypeString = 1,
  kTypeObject = 2,
  kTypeSystemClass = 3,
  kTypeClass = 4,
};

enum Primitive : std::uint8_t {
  kBoolean = 1,
  kInt32 = 8,
  kSingle = 11,
};

inline constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

inline constexpr std::string_view kDictionaryName =
    "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089],[System.Object, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
inline constexpr std::string_view kComparerName =
    "System.Collections.Generic.GenericEqualityComparer`1[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
inline constexpr std::string_view kPairName =
    "System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089],[System.Object, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
// Declares the dictionary's KeyValuePairs member; the array record itself names the element type,
// kPairName.
inline constexpr std::string_view kPairArrayName =
    "System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089],[System.Object, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]][]";
inline constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
inline constexpr std::string_view kListSuffix = "]]";

// Grows to the first suitable prime at or above double: 8 entries go 3, 7, then 17 (from 14).
std::int32_t DictionaryHashSize(std::size_t count);  // buckets after count Adds: 0, 3, 7, 17, 37, 89 ...
// Five items give 8, so the encoder pads the item array with 3 nulls.
std::int32_t ListCapacity(std::size_t count);        // capacity after count Adds: 0, 4, 8, 16 ...

// "System.Collections.Generic.List`1[[T, library]]"
inline std::string ListName(std::string_view element, std::string_view library) {
  std::string name;
  // The 4 covers ", " and the closing "]]".
  name.reserve(kListPrefix.size() + element.size() + library.size() + 4);
  name.append(kListPrefix).append(element).append(", ").append(library).append(kListSuffix);
  return name;
}

}  // namespace vl::nrbf::detail
