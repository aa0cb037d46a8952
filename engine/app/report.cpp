/*
 * Builds a report as a tree of tagged values and turns it into JSON text. A report's setters go
 * through Slot, which finds or appends the key's entry and hands it back blank for the new kind
 * and payload, while an array appends a finished value. Writing copies the tree recursively into
 * an ordered JSON tree and dumps that.
 */
#include "engine/app/report.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace vl {
namespace {

using Json = nlohmann::ordered_json;

// Declared ahead because the overload for a single value recurses into both containers, and each
// container calls back into it.
Json ToTree(const Report& report);

Json ToTree(const ReportArray& array);

Json ToTree(const ReportValue& v) {
  switch (v.kind) {
    case ReportValue::Kind::Null:
      return nullptr;
    case ReportValue::Kind::Bool:
      return v.b;
    case ReportValue::Kind::Int:
      return v.i;
    case ReportValue::Kind::UInt:
      return v.u;
    case ReportValue::Kind::Double:
      return std::isfinite(v.d) ? Json(v.d) : Json(nullptr);
    case ReportValue::Kind::String:
      return v.s;
    case ReportValue::Kind::Object:
      return ToTree(*v.object);
    case ReportValue::Kind::Array:
      return ToTree(*v.array);
  }
  return nullptr;
}

Json ToTree(const Report& report) {
  Json j = Json::object();
  // Slot keeps keys unique, so each assignment adds a member, and the ordered JSON type keeps them
  // in that order.
  for (const auto& [key, value] : report.entries()) j[key] = ToTree(value);
  return j;
}

Json ToTree(const ReportArray& array) {
  Json j = Json::array();
  for (const ReportValue& v : array.items()) j.push_back(ToTree(v));
  return j;
}

ReportValue Scalar(ReportValue::Kind kind) {
  ReportValue v;
  v.kind = kind;
  return v;
}

}  // namespace

// Defined here, where ReportArray is a complete type: the entries own arrays through unique_ptr,
// and destroying those needs the full definition.
Report::Report() = default;
Report::~Report() = default;
Report::Report(Report&&) noexcept = default;
Report& Report::operator=(Report&&) noexcept = default;

// A replaced key keeps its place: setting a, b, then a again still writes a first. Blanking the
// entry frees a nested object or array it held, so references to that one dangle. The returned
// reference lasts only until another key is appended, which may move the vector's elements.
ReportValue& Report::Slot(std::string_view key) {
  for (auto& [k, v] : entries_)
    if (k == key) {
      v = ReportValue();
      return v;
    }
  return entries_.emplace_back(std::string(key), ReportValue()).second;
}

void Report::Set(std::string_view key, bool value) {
  ReportValue& v = Slot(key);
  v.kind = ReportValue::Kind::Bool;
  v.b = value;
}

void Report::SetInt(std::string_view key, int64_t value) {
  ReportValue& v = Slot(key);
  v.kind = ReportValue::Kind::Int;
  v.i = value;
}

void Report::SetUInt(std::string_view key, uint64_t value) {
  ReportValue& v = Slot(key);
  v.kind = ReportValue::Kind::UInt;
  v.u = value;
}

void Report::Set(std::string_view key, double value) {
  ReportValue& v = Slot(key);
  v.kind = ReportValue::Kind::Double;
  v.d = value;
}

void Report::Set(std::string_view key, std::string_view value) {
  ReportValue& v = Slot(key);
  v.kind = ReportValue::Kind::String;
  v.s = value;
}

// The blank value from Slot already has kind Null.
void Report::SetNull(std::string_view key) { Slot(key); }

Report& Report::Object(std::string_view key) {
  // An object already under the key is returned with its contents, so repeated calls add to it; a
  // value of another kind is replaced. The nested report lives on the heap, so its reference
  // survives growth of the entries.
  for (auto& [k, v] : entries_)
    if (k == key && v.kind == ReportValue::Kind::Object) return *v.object;
  ReportValue& v = Slot(key);
  v.kind = ReportValue::Kind::Object;
  v.object = std::make_unique<Report>();
  return *v.object;
}

ReportArray& Report::Array(std::string_view key) {
  for (auto& [k, v] : entries_)
    if (k == key && v.kind == ReportValue::Kind::Array) return *v.array;
  ReportValue& v = Slot(key);
  v.kind = ReportValue::Kind::Array;
  v.array = std::make_unique<ReportArray>();
  return *v.array;
}

bool Report::Has(std::string_view key) const { return Find(key) != nullptr; }

// A key set to null is still found, so Has is true for it. The pointer goes stale when a new key
// is appended.
const ReportValue* Report::Find(std::string_view key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}

std::string Report::ToJson(int indent) const {
  // Replace invalid UTF-8 rather than throw: a report must always be written.
  return ToTree(*this).dump(indent, ' ', false, Json::error_handler_t::replace) + "\n";
}

void ReportArray::Add(bool value) {
  ReportValue v = Scalar(ReportValue::Kind::Bool);
  v.b = value;
  items_.push_back(std::move(v));
}

void ReportArray::AddInt(int64_t value) {
  ReportValue v = Scalar(ReportValue::Kind::Int);
  v.i = value;
  items_.push_back(std::move(v));
}

void ReportArray::AddUInt(uint64_t value) {
  ReportValue v = Scalar(ReportValue::Kind::UInt);
  v.u = value;
  items_.push_back(std::move(v));
}

void ReportArray::Add(double value) {
  ReportValue v = Scalar(ReportValue::Kind::Double);
  v.d = value;
  items_.push_back(std::move(v));
}

void ReportArray::Add(std::string_view value) {
  ReportValue v = Scalar(ReportValue::Kind::String);
  v.s = value;
  items_.push_back(std::move(v));
}

Report& ReportArray::AddObject() {
  ReportValue v = Scalar(ReportValue::Kind::Object);
  v.object = std::make_unique<Report>();
  // Taken before the move, which leaves v.object empty. The report itself stays where it is on the
  // heap, so the reference remains good as the array grows.
  Report& ref = *v.object;
  items_.push_back(std::move(v));
  return ref;
}

ReportArray& ReportArray::AddArray() {
  ReportValue v = Scalar(ReportValue::Kind::Array);
  v.array = std::make_unique<ReportArray>();
  ReportArray& ref = *v.array;
  items_.push_back(std::move(v));
  return ref;
}

}  // namespace vl
