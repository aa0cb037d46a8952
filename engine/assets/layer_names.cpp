/*
 * Keeps a table of 32 layer names and looks it up in both directions, answering a miss with -1 or
 * an empty string. Read checks a whole data array first and hands it to Set only at the end, so
 * failing data leaves the current table unchanged.
 */
#include "engine/assets/layer_names.h"

#include <cassert>

#include "engine/core/data_node.h"

namespace vl {
namespace {
const std::string kNoName;
}

LayerNames::LayerNames() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

LayerNames& LayerNames::Global() {
  static LayerNames names;
  return names;
}

int LayerNames::Index(std::string_view name) const {
  // Unnamed layers hold empty strings, so without this test an empty name would match the first of
  // them, layer 3 in the starting table.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[i] == name) return i;
  return -1;
}

const std::string& LayerNames::Name(int layer) const {
  return layer >= 0 && layer < kCount ? names_[layer] : kNoName;
}

void LayerNames::SetName(int layer, std::string name) {
  assert(layer >= 0 && layer < kCount && "layer out of range");
  if (layer >= 0 && layer < kCount) names_[layer] = std::move(name);
}

void LayerNames::Set(const std::vector<std::string>& names) {
  assert(names.size() <= static_cast<size_t>(kCount) && "at most 32 layers");
  names_ = {};
  for (size_t i = 0; i < names.size() && i < static_cast<size_t>(kCount); ++i) names_[i] = names[i];
}

void LayerNames::Read(const DataNode& node) {
  if (!node.IsArray()) node.Fail("expected an array of layer names");
  if (node.Size() > static_cast<size_t>(kCount)) node.Fail("at most 32 layer names");
  std::vector<std::string> names;
  for (size_t i = 0; i < node.Size(); ++i) {
    const DataNode item = node.At(i);
    std::string name = item.IsNull() ? std::string() : item.AsString();
    // Empty names are exempt from the duplicate check, since several layers may stay unnamed.
    for (const std::string& earlier : names)
      if (!name.empty() && earlier == name) item.Fail("layer name '" + name + "' is used twice");
    names.push_back(std::move(name));
  }
  Set(names);
}

}  // namespace vl
