/*
 * Turns a value graph into one line of text by walking it recursively and appending to the
 * caller's string. Containers write their kind and then their children in stored order; boxed
 * scalars carry a type prefix, so equal numbers of different types stay different. Any change of
 * format here has to be made in the C# writer too.
 */
#pragma once
// The canonical text of a snapshot graph, the same as Dump in tests/fixtures/snapshot/GameData.cs writes for
// what the standard reader read: comparing the two compares what each reader understood, kind for kind.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/nrbf/value.h"

namespace game {

// These names are part of the compared text. With no default case a compiler can warn of an
// unlisted enumerator; such a value gets "?".
inline const char* PrimitiveName(vl::nrbf::PrimitiveType type) {
  using P = vl::nrbf::PrimitiveType;
  switch (type) {
    case P::Boolean:
      return "Boolean";
    case P::Byte:
      return "Byte";
    case P::Char:
      return "Char";
    case P::Decimal:
      return "Decimal";
    case P::Double:
      return "Double";
    case P::Int16:
      return "Int16";
    case P::Int32:
      return "Int32";
    case P::Int64:
      return "Int64";
    case P::SByte:
      return "SByte";
    case P::Single:
      return "Single";
    case P::TimeSpan:
      return "TimeSpan";
    case P::DateTime:
      return "DateTime";
    case P::UInt16:
      return "UInt16";
    case P::UInt32:
      return "UInt32";
    case P::UInt64:
      return "UInt64";
  }
  return "?";
}

// The cast to the exact type gives the stored bits their sign and width: 0xFF is "u8:255" as Byte
// but "i8:-1" as SByte.
inline std::string BoxedText(const vl::nrbf::Boxed& b) {
  using P = vl::nrbf::PrimitiveType;
  char text[64] = {};
  switch (b.type) {
    case P::Byte:
      return "u8:" + std::to_string(static_cast<std::uint8_t>(b.bits));
    case P::SByte:
      return "i8:" + std::to_string(static_cast<std::int8_t>(b.bits));
    case P::Int16:
      return "i16:" + std::to_string(static_cast<std::int16_t>(b.bits));
    case P::UInt16:
      return "u16:" + std::to_string(static_cast<std::uint16_t>(b.bits));
    case P::UInt32:
      return "u32:" + std::to_string(static_cast<std::uint32_t>(b.bits));
    case P::Int64:
      return "i64:" + std::to_string(static_cast<std::int64_t>(b.bits));
    case P::UInt64:
      return "u64:" + std::to_string(b.bits);
    case P::Double:
      // Raw bits avoid differences in rounding and number formatting: 1.0 is "d:3ff0000000000000".
      std::snprintf(text, sizeof text, "d:%016llx", static_cast<unsigned long long>(b.bits));
      return text;
    case P::Char:
      std::snprintf(text, sizeof text, "c:%04x", static_cast<unsigned>(b.bits));
      return text;
    case P::Decimal:
      return "m:" + b.text;
    case P::DateTime:
      // The low 62 bits are the ticks and the top two the kind, so the same ticks in UTC end in
      // ":1" and without a kind in ":0".
      return "t:" + std::to_string(static_cast<std::int64_t>(b.bits & 0x3FFFFFFFFFFFFFFFull)) + ":" +
             std::to_string(b.bits >> 62);
    case P::TimeSpan:
      return "ts:" + std::to_string(static_cast<std::int64_t>(b.bits));
    // Boolean, Int32 and Single end here if boxed; Dump expects them as plain values, and the "?"
    // makes the difference show.
    default:
      return std::string("?") + PrimitiveName(b.type);
  }
}

inline void Dump(const vl::nrbf::Value& v, std::string& out) {
  // The longest text is "f:" with eight hex digits and the terminator, 11 bytes.
  char bits[16];
  if (v.IsNull()) {
    out += "null";
  } else if (const bool* b = v.As<bool>()) {
    out += *b ? "true" : "false";
  } else if (const std::int32_t* i = v.As<std::int32_t>()) {
    out += std::to_string(*i);
  } else if (const float* f = v.As<float>()) {
    std::uint32_t u = 0;
    // Copies the bits unchanged: 1.0f becomes "f:3f800000".
    std::memcpy(&u, f, 4);
    std::snprintf(bits, sizeof bits, "f:%08x", u);
    out += bits;
  } else if (const std::string* s = v.As<std::string>()) {
    out += '"' + *s + '"';
  } else if (const auto* boxed = v.As<vl::nrbf::Boxed>()) {
    out += BoxedText(*boxed);
  } else if (const auto* d = v.As<vl::nrbf::Dictionary>()) {
    out += '{';
    for (const auto& [k, e] : d->entries) {
      out += '"' + k + "\"=";
      Dump(e, out);
      out += ';';
    }
    out += '}';
  } else if (const auto* a = v.As<vl::nrbf::Array>()) {
    using Of = vl::nrbf::Array::Of;
    // The element kind comes first, so empty arrays of different types differ. Two Int32 items 1
    // and 2 give "Int32[][1,2,]", with a comma after the last one too.
    out += a->of == Of::Object ? "Object" : a->of == Of::String ? "String" : PrimitiveName(a->primitive);
    out += "[][";
    for (const vl::nrbf::Value& e : a->items) {
      Dump(e, out);
      out += ',';
    }
    out += ']';
  } else if (const auto* l = v.As<vl::nrbf::List>()) {
    out += "List<" + l->element->name + ">[";
    for (const vl::nrbf::Value& e : l->items) {
      Dump(e, out);
      out += ',';
    }
    out += ']';
  } else if (const auto* o = v.As<vl::nrbf::Object>()) {
    out += o->shape->name + '(';
    for (std::size_t i = 0; i < o->fields.size(); ++i) {
      // Names come from the shape and values from the object, matched by index, so both lists must
      // run in the same order.
      out += o->shape->fields[i].name + '=';
      Dump(o->fields[i], out);
      out += ',';
    }
    out += ')';
  }
}

}  // namespace game
