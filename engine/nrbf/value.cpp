#include "engine/nrbf/value.h"

#include <cstring>

namespace vl::nrbf {

const ClassShape* Schema::Find(std::string_view name) const {
  for (const ClassShape* shape : classes) {
    if (shape->name == name) return shape;
  }
  return nullptr;
}

const Value* Dictionary::Find(std::string_view key) const {
  for (const auto& [k, v] : entries) {
    if (k == key) return &v;
  }
  return nullptr;
}

Value* Dictionary::Find(std::string_view key) {
  for (auto& [k, v] : entries) {
    if (k == key) return &v;
  }
  return nullptr;
}

// The returned reference, like a pointer from Find, dangles once a later append reallocates the
// entries.
Value& Dictionary::Set(std::string_view key, Value value) {
  for (auto& [k, v] : entries) {
    if (k == key) {
      v = std::move(value);
      return v;
    }
  }
  entries.emplace_back(std::string(key), std::move(value));
  return entries.back().second;
}

namespace {
// Floats compare by their bits, so a round trip of NaN or -0 counts as equal only when it is exact.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

bool operator==(const Object& a, const Object& b) { return a.shape == b.shape && a.fields == b.fields; }
bool operator==(const List& a, const List& b) { return a.element == b.element && a.items == b.items; }
bool operator==(const Dictionary& a, const Dictionary& b) { return a.entries == b.entries; }
bool operator==(const Boxed& a, const Boxed& b) {
  return a.type == b.type && a.bits == b.bits && a.text == b.text;
}
bool operator==(const Array& a, const Array& b) {
  return a.of == b.of && (a.of != Array::Of::Primitive || a.primitive == b.primitive) && a.items == b.items;
}

bool operator==(const Value& a, const Value& b) {
  if (a.data.index() != b.data.index()) return false;
  // The index check above ensures b holds a float too, so its pointer is not null.
  if (const float* f = a.As<float>()) return SameBits(*f, *b.As<float>());
  return a.data == b.data;
}

}  // namespace vl::nrbf
