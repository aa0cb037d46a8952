/*
 * Keeps the descriptions of registered classes and enums, finds them by name or C++ type, and uses
 * them to fill objects from data nodes and to convert object pointers up a class's base chain. Add
 * stores each record once and points both indexes at its position. A record knows its base only by
 * type, and the walks look that base up when they run, so a class may be registered before its
 * base.
 */
#include "engine/core/registry.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace vl {

TypeRegistry& TypeRegistry::Get() {
  // Built on the first call, so registrations running during static initialisation find it ready
  // whatever order the source files initialise in.
  static TypeRegistry registry;
  return registry;
}

const std::string* EnumInfo::NameOf(int64_t value) const {
  for (const auto& [n, v] : values)
    if (v == value) return &n;
  return nullptr;
}

void TypeRegistry::Add(RecordInfo info) {
  if (byName_.count(info.name)) {
    LogError("type registered twice: " + info.name);
    return;
  }
  const size_t index = records_.size();
  // Both indexes are filled before info is moved from below.
  byName_[info.name] = index;
  byType_[info.type] = index;
  // Held by pointer, so record addresses handed out earlier stay valid when the vector grows.
  records_.push_back(std::make_unique<RecordInfo>(std::move(info)));
}

void TypeRegistry::AddEnum(std::type_index type, EnumInfo info) { enums_[type] = std::move(info); }

const RecordInfo* TypeRegistry::FindByName(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : records_[it->second].get();
}

const RecordInfo* TypeRegistry::FindByType(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : records_[it->second].get();
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

const FieldInfo* TypeRegistry::FindField(const RecordInfo& record, std::string_view name) const {
  // The nearest class wins: a field hides one of the same name further up.
  for (const RecordInfo* r = &record; r;) {
    for (const FieldInfo& f : r->fields)
      if (f.name == name) return &f;
    r = r->base ? FindByType(*r->base) : nullptr;
  }
  return nullptr;
}

void* TypeRegistry::Upcast(const RecordInfo& record, void* object, std::type_index target) const {
  if (record.type == target) return object;
  auto it = record.upcasts.find(target);
  if (it != record.upcasts.end()) return it->second(object);
  if (record.base) {
    const RecordInfo* base = FindByType(*record.base);
    if (base) return Upcast(*base, record.upcasts.at(*record.base)(object), target);
  }
  return nullptr;
}

bool TypeRegistry::DerivesFrom(const RecordInfo& record, std::type_index target) const {
  for (const RecordInfo* r = &record; r;) {
    if (r->type == target || r->upcasts.count(target)) return true;
    r = r->base ? FindByType(*r->base) : nullptr;
  }
  return false;
}

void TypeRegistry::ReadFields(const RecordInfo& record, const DataNode& node, void* object, ReadContext& ctx,
                              std::initializer_list<std::string_view> skip) const {
  if (!node.IsObject()) node.Fail("expected an object with the fields of " + record.name);
  node.ForEachMember([&](std::string_view name, const DataNode& value) {
    if (std::find(skip.begin(), skip.end(), name) != skip.end()) return;
    const FieldInfo* field = FindField(record, name);
    if (!field) value.Fail("unknown field '" + std::string(name) + "' of " + record.name);
    // Fields of a base class live in the base subobject: reach it through the base chain's casts.
    void* holder = object;
    for (const RecordInfo* r = &record; r;) {
      // Matched by address, not name, so the walk stops at the class that declared this field, the
      // type its accessor expects.
      if (std::any_of(r->fields.begin(), r->fields.end(), [&](const FieldInfo& f) { return &f == field; }))
        break;
      if (!r->base) break;
      holder = r->upcasts.at(*r->base)(holder);
      r = FindByType(*r->base);
    }
    field->reader->Read(value, field->access(holder), ctx);
  });
}

std::vector<std::string> TypeRegistry::ClassNames() const {
  std::vector<std::string> names;
  for (const auto& r : records_) names.push_back(r->name);
  // Records lie in registration order, which can vary between builds; sorting makes the result
  // stable.
  std::sort(names.begin(), names.end());
  return names;
}

bool ParseHexColor(std::string_view text, glm::vec4& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  float v[4] = {0, 0, 0, 1};
  // Seven characters give three rounds and leave alpha at 1; nine give a fourth for alpha. In
  // "#FF8000" the pair "80" becomes 8 * 16 + 0 = 128, about 0.502. On failure out is untouched.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = hex(text[1 + i * 2]), lo = hex(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = glm::vec4(v[0], v[1], v[2], v[3]);
  return true;
}

Component* AddComponentByName(GameObject& object, std::string_view className) {
  const RecordInfo* info = TypeRegistry::Get().FindByName(className);
  // Abstract component classes have no factory, so they are refused here like plain records.
  if (!info || !info->isComponent()) {
    LogError("unknown component class '" + std::string(className) + "'");
    return nullptr;
  }
  return &object.AddComponent(info->createComponent(), info->hooks);
}

}  // namespace vl
