// libFuzzer target for the configuration reader: the bytes are read as the file of every configuration
// class the game has (Configs/<Class>.json), beside the rest of the shipped configuration. Each read must
// end in the asset, its values checked, or in a fatal error naming the file; never a crash, a hang or a leak.
//
// Built and run by `make fuzz` (VL_FUZZ=ON with clang; tests/fuzz/CMakeLists.txt), seeded from the shipped
// data/Configs/*.json.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/core/data_node.h"
#include "engine/core/fatal_error.h"
#include "engine/core/log.h"
#include "game/ground/object_config.h"

#ifndef VL_SOURCE_DATA
#error "the target needs the path of the shipped data folder"
#endif

namespace {

struct Setup {
  std::filesystem::path root;        // a copy of the shipped configuration, in memory where possible
  std::vector<std::string> classes;  // every configuration class: the stems of Configs/*.json
};

const Setup& Prepare() {
  static const Setup setup = [] {
    Setup s;
    char pattern[] = "/dev/shm/vl-fuzz-config-XXXXXX";
    char fallback[] = "/tmp/vl-fuzz-config-XXXXXX";
    s.root = mkdtemp(pattern) ? pattern : mkdtemp(fallback) ? fallback : "/tmp";
    const std::filesystem::path configs = std::filesystem::path(VL_SOURCE_DATA) / "Configs";
    std::filesystem::copy(configs, s.root / "Configs", std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::directory_iterator(configs))
      if (entry.path().extension() == ".json") s.classes.push_back(entry.path().stem().string());
    vl::SetLogEchoToStderr(false);
    vl::AssetDatabase::Global().SetRoot(s.root);
    game::ObjectConfig::InstallInto(vl::ConfigStore::Global());
    return s;
  }();
  return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Setup& setup = Prepare();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const std::string& name : setup.classes) {
    const std::filesystem::path file = setup.root / vl::ConfigStore::AssetPathOf(name);
    const std::filesystem::path original =
        std::filesystem::path(VL_SOURCE_DATA) / vl::ConfigStore::AssetPathOf(name);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    vl::ConfigStore::Global().Clear();
    try {
      (void)vl::ConfigStore::Global().Load(name);
    } catch (const vl::FatalError&) {
    } catch (const vl::DataError&) {
    }
    std::filesystem::copy_file(original, file, std::filesystem::copy_options::overwrite_existing);
  }
  vl::ConfigStore::Global().Clear();
  return 0;
}
