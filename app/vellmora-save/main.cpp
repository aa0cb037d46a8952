// vellmora-save: looks inside a player's saved data without changing it.
//   vellmora-save prefs [--data-dir DIR]   every preference as JSON, sorted by key
// Exit codes: 0 done, 1 nothing to show (no store, damaged store, no data folder), 2 bad command line.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/data_folder.h"
#include "engine/storage/preferences_store.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitNothingToShow = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: vellmora-save prefs [--data-dir DIR]\n"
    "       vellmora-save --help\n";

constexpr const char* kHelp =
    "vellmora-save: look inside Vellmora's saved data without changing it.\n"
    "\n"
    "usage: vellmora-save prefs [--data-dir DIR]\n"
    "\n"
    "  prefs            print every key of the preferences store as a JSON object, sorted by key:\n"
    "                   { \"key\": { \"kind\": \"int\" | \"float\" | \"string\", \"value\": ... }, ... }\n"
    "                   Floats are printed in their shortest exact form; NaN and infinities as the\n"
    "                   strings \"NaN\", \"Infinity\" and \"-Infinity\". Text that is not valid UTF-8 is\n"
    "                   shown with replacement characters.\n"
    "  --data-dir DIR   the game's data folder (default: $XDG_DATA_HOME/vellmora, else\n"
    "                   ~/.local/share/vellmora)\n"
    "  --help           this text\n"
    "\n"
    "The store is only read: nothing is created, changed or moved, even when it is damaged.\n"
    "Exit codes: 0 done, 1 no store, damaged store or no data folder, 2 bad command line.\n";

int UsageError(std::string_view message) {
  std::cerr << "vellmora-save: " << message << "\n" << kUsage;
  return kExitUsage;
}

// The shortest decimal that reads back as the same float, carried as the double of that decimal, so that 0.1f
// prints as 0.1 and not as 0.10000000149011612.
nlohmann::ordered_json FloatJson(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text - 1, value);
  if (ec != std::errc()) return static_cast<double>(value);
  *end = '\0';
  return std::strtod(text, nullptr);
}

nlohmann::ordered_json ValueJson(const vl::PreferenceValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
  if (const auto* f = std::get_if<float>(&value)) return FloatJson(*f);
  return std::get<std::string>(value);
}

int PrintPreferences(const std::filesystem::path& dataDir) {
  const vl::DataFolderPath folder = vl::DataFolder::Locate(dataDir);
  if (!folder.ok()) {
    std::cerr << "vellmora-save: " << folder.error << "\n";
    return kExitNothingToShow;
  }
  const std::filesystem::path file = folder.path / vl::PreferencesStore::kFileName;
  vl::PreferencesOpenResult opened =
      vl::PreferencesStore::Open(file, vl::PreferencesStore::OpenMode::ReadOnly);
  switch (opened.status) {
    case vl::PreferencesOpenStatus::Opened:
    case vl::PreferencesOpenStatus::Created:
      break;
    case vl::PreferencesOpenStatus::Missing:
      std::cerr << "vellmora-save: " << opened.error
                << " (the game has not saved preferences in this data folder)\n";
      return kExitNothingToShow;
    case vl::PreferencesOpenStatus::Damaged:
      std::cerr << "vellmora-save: " << opened.error
                << "\nvellmora-save: the file was left as it is; the game will "
                << "keep it aside and start with empty preferences\n";
      return kExitNothingToShow;
    case vl::PreferencesOpenStatus::Recovered:
    case vl::PreferencesOpenStatus::Failed:
      std::cerr << "vellmora-save: " << opened.error << "\n";
      return kExitNothingToShow;
  }

  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const vl::PreferenceEntry& entry : opened.store->Entries()) {
    out[entry.key] = {{"kind", std::string(vl::PreferenceKindName(vl::KindOf(entry.value)))},
                      {"value", ValueJson(entry.value)}};
  }
  std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "vellmora-save: cannot write the output\n";
    return kExitNothingToShow;
  }
  return kExitOk;
}

int Run(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  for (std::string_view arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return kExitOk;
    }
  }
  if (args.empty()) return UsageError("no command given");

  std::optional<std::string> verb;
  std::optional<std::filesystem::path> dataDir;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::optional<std::string_view> value;
    if (arg == "--data-dir") {
      if (i + 1 >= args.size()) return UsageError("--data-dir needs a folder");
      value = args[++i];
    } else if (arg.starts_with("--data-dir=")) {
      value = arg.substr(std::string_view("--data-dir=").size());
    } else if (arg.starts_with("-")) {
      return UsageError("unknown option '" + std::string(arg) + "'");
    } else if (!verb) {
      verb = std::string(arg);
      continue;
    } else {
      return UsageError("unexpected argument '" + std::string(arg) + "'");
    }
    if (dataDir) return UsageError("--data-dir given twice");
    if (value->empty()) return UsageError("--data-dir needs a folder");
    dataDir = std::filesystem::path(*value);
  }
  if (!verb) return UsageError("no command given");
  if (*verb != "prefs") return UsageError("unknown command '" + *verb + "'");
  return PrintPreferences(dataDir.value_or(std::filesystem::path()));
}
}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "vellmora-save: " << e.what() << "\n";
    return kExitNothingToShow;
  }
}
