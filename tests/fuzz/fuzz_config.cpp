// libFuzzer target for the configuration reader: the bytes are a configuration asset, Configs/<Class>.json,
// read by the configuration store into a class with a field of every kind an asset uses (numbers, text,
// flags, enums, nested records, lists of them, an interface chosen by "type"), with a value check that
// clamps and refuses as the game's do. A read ends in the asset or in a fatal error naming the file; never
// a crash, a hang or a leak.
//
// Built and run by `make fuzz` (VL_FUZZ=ON with clang; tests/fuzz/CMakeLists.txt), seeded from the shipped
// data/Configs/*.json. (The game's own configuration classes live in libraries whose coroutines the
// fuzzer's instrumentation cannot build; these stand in for them.)
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/core/data_node.h"
#include "engine/core/fatal_error.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "tests/fuzz/scratch_folder.h"

namespace {

enum class GradeKind { Soft, Hard };
struct PriceBase {
  virtual ~PriceBase() = default;
};
struct CoinPrice : PriceBase {
  std::string Currency;
  int Count = 0;
};
struct Level {
  float DefaultValue = 0.0f;
  float Increment = 0.0f;
};
struct Item {
  std::string Name;
  std::vector<Level> Levels;
  std::unique_ptr<PriceBase> Price;
};
struct FuzzConfig {
  virtual ~FuzzConfig() = default;
};
struct TuningConfig : FuzzConfig {
  int TargetFrameRate = 60;
  float Delay = 3.0f;
  bool Enabled = true;
  std::string Title;
  GradeKind Grade = GradeKind::Soft;
  Level Speed;
  std::vector<Item> Items;
  std::vector<std::string> Names;
  std::vector<int> Counts;
};

VL_REGISTER(FuzzConfigTypes) {
  vl::RegisterEnum<GradeKind>("Grade", {{"Soft", GradeKind::Soft}, {"Hard", GradeKind::Hard}});
  vl::Record<PriceBase>("Price");
  vl::Record<CoinPrice>("CoinPrice")
      .Implements<PriceBase>()
      .Field("Currency", &CoinPrice::Currency)
      .Field("Count", &CoinPrice::Count);
  vl::Record<Level>("Level")
      .Field("DefaultValue", &Level::DefaultValue)
      .Field("Increment", &Level::Increment);
  vl::Record<Item>("Item")
      .Field("Name", &Item::Name)
      .Field("Levels", &Item::Levels)
      .Field("Price", &Item::Price);
  vl::Record<FuzzConfig>("FuzzConfig");
  vl::Record<TuningConfig>("TuningConfig")
      .Base<FuzzConfig>()
      .Field("TargetFrameRate", &TuningConfig::TargetFrameRate)
      .Field("Delay", &TuningConfig::Delay)
      .Field("Enabled", &TuningConfig::Enabled)
      .Field("Title", &TuningConfig::Title)
      .Field("Grade", &TuningConfig::Grade)
      .Field("Speed", &TuningConfig::Speed)
      .Field("Items", &TuningConfig::Items)
      .Field("Names", &TuningConfig::Names)
      .Field("Counts", &TuningConfig::Counts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (vl::SetLogEchoToStderr(false), true);
  (void)quiet;
  static const std::filesystem::path root = [] {
    const std::filesystem::path& dir = vl::fuzz::ScratchFolder("vl-fuzz-config");
    std::filesystem::create_directories(dir / "Configs");
    return dir;
  }();
  std::ofstream(root / "Configs" / "TuningConfig.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  vl::AssetDatabase database(root);
  vl::ConfigStore store(database);
  store.SetConfigBase(typeid(FuzzConfig));
  store.SetWrongKindMessage([](const std::string& name) { return "no configuration " + name; });
  store.SetCheck([](const vl::RecordInfo&, void* object, const std::string& file) {
    auto* config = static_cast<TuningConfig*>(object);               // the most derived object
    if (config->TargetFrameRate < 10) config->TargetFrameRate = 10;  // clamped, as the game's checks do
    for (const Item& item : config->Items)
      if (item.Levels.size() > 1000) throw vl::DataError(file, "Items", "too many levels");
  });
  try {
    (void)store.Load("TuningConfig");
  } catch (const vl::FatalError&) {
  } catch (const vl::DataError&) {
  }
  return 0;
}
