// libFuzzer target for the preferences store's reader: the bytes are a preferences.db file. A tool's
// read-only open must read it or report it damaged, leaving it as it is; the game's open must read it, or
// keep it aside and start afresh, and a store that opened must take a change and commit it. Never a crash,
// a hang or a leak.
//
// Built and run by `make fuzz` (VL_FUZZ=ON with clang; tests/fuzz/CMakeLists.txt), seeded from
// tests/fixtures/preferences/*.db, stores the game wrote.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/storage/preferences_store.h"
#include "tests/fuzz/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (vl::SetLogEchoToStderr(false), true);
  (void)quiet;
  std::error_code ec;
  const std::filesystem::path dir = vl::fuzz::ScratchFolder("vl-fuzz-prefs") / "store";
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  const std::filesystem::path file = dir / vl::PreferencesStore::kFileName;
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  {
    vl::PreferencesOpenResult tool =
        vl::PreferencesStore::Open(file, vl::PreferencesStore::OpenMode::ReadOnly);
    if (tool.store) (void)tool.store->Entries();
  }
  vl::PreferencesOpenResult game = vl::PreferencesStore::Open(file, vl::PreferencesStore::OpenMode::ReadWrite,
                                                              vl::PreferencesStore::EmptyFile::IsDamaged);
  if (game.store) {
    for (const vl::PreferenceEntry& entry : game.store->Entries()) (void)game.store->GetStringView(entry.key);
    game.store->SetInt("fuzz", static_cast<std::int32_t>(size));
    game.store->SetString("fuzz.text", "after");
    (void)game.store->Save();
  }
  return 0;
}
