#pragma once
// The names templates may use for an object's layer ("layer": "UI" as well as "layer": 5). The engine
// starts with the usual small table; the game replaces it from its data (the physics layer table, say).
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

class DataNode;

class LayerNames {
 public:
  static constexpr int kCount = 32;

  // 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI"; the rest unnamed.
  LayerNames();
  static LayerNames& Global();  // main thread only

  int Index(std::string_view name) const;     // -1 when no layer has that name
  const std::string& Name(int layer) const;   // "" for an unnamed or out-of-range layer
  void SetName(int layer, std::string name);  // layer in 0..31 (a programming error otherwise)
  // Replaces the table: names[i] names layer i, "" leaves it unnamed.
  void Set(const std::vector<std::string>& names);
  // Replaces the table from data: an array of at most 32 strings, no name twice (DataError otherwise).
  void Read(const DataNode& names);

 private:
  std::array<std::string, kCount> names_;
};

}  // namespace vl
