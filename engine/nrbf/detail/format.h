#pragma once
// Record kinds, type codes and the .NET library type names the encoder and decoder share.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vl::nrbf::detail {

enum Record : std::uint8_t {
  kHeader = 0x00,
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
  kObjectNullMultiple256 = 0x0D,
  kObjectNullMultiple = 0x0E,
  kArraySinglePrimitive = 0x0F,
  kArraySingleObject = 0x10,
  kArraySingleString = 0x11,
};

enum BinaryType : std::uint8_t {
  kTypePrimitive = 0,
  kTypeString = 1,
  kTypeObject = 2,
  kTypeSystemClass = 3,
  kTypeClass = 4,
  kTypeObjectArray = 5,
  kTypeStringArray = 6,
  kTypePrimitiveArray = 7,
};

enum Primitive : std::uint8_t {
  kBoolean = 1,
  kByte = 2,
  kChar = 3,
  kDecimal = 5,
  kDouble = 6,
  kInt16 = 7,
  kInt32 = 8,
  kInt64 = 9,
  kSByte = 10,
  kSingle = 11,
  kTimeSpan = 12,
  kDateTime = 13,
  kUInt16 = 14,
  kUInt32 = 15,
  kUInt64 = 16,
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

// Bytes a primitive takes raw, at least: Char is one to three bytes of UTF-8 and Decimal a string, both at
// least one byte. 0 for a code that is no primitive a stream holds raw.
inline std::size_t PrimitiveSize(std::uint8_t type) {
  switch (type) {
    case kBoolean:
    case kByte:
    case kSByte:
    case kChar:
    case kDecimal:
      return 1;
    case kInt16:
    case kUInt16:
      return 2;
    case kInt32:
    case kUInt32:
    case kSingle:
      return 4;
    case kInt64:
    case kUInt64:
    case kDouble:
    case kTimeSpan:
    case kDateTime:
      return 8;
    default:
      return 0;
  }
}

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
