#pragma once
// A reference to an object template file by its path inside data/ ("Templates/Player.json"). The asset
// module loads and instantiates it; an empty path means "none".
#include <string>

namespace vl {

struct TemplateRef {
  std::string path;
  bool empty() const { return path.empty(); }
  friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

}  // namespace vl
