#pragma once
// Amount fields: 32-bit counts that data may not make negative (the Count of a price or of a reward). A
// negative value in a data file is an error naming the file and the field's path.
#include <string>

#include "engine/core/registry.h"

namespace game {

struct AmountFieldReader final : vl::FieldReader {
  void Read(const vl::DataNode& node, void* value, vl::ReadContext& ctx) const override;
  std::string typeName() const override { return "amount"; }
  static const AmountFieldReader& Instance();
};

// Adds the int member as a field read through AmountFieldReader.
template <class T, class C>
vl::RecordBuilder<T>& AmountField(vl::RecordBuilder<T>& builder, std::string name, int C::*member) {
  static_assert(std::is_base_of_v<C, T>);
  vl::FieldInfo field;
  field.name = std::move(name);
  field.reader = &AmountFieldReader::Instance();
  field.access = [member](void* object) -> void* {
    return &(static_cast<C*>(static_cast<T*>(object))->*member);
  };
  builder.info().fields.push_back(std::move(field));
  return builder;
}

}  // namespace game
