// vellmora-save: looks inside a player's saved data without changing it.
//   vellmora-save prefs [--data-dir DIR]              every preference as JSON, sorted by key
//   vellmora-save snapshot [--data-dir DIR | FILE]    the scene snapshot as JSON
//   vellmora-save check [--data-dir DIR]              whether the preferences and the snapshot are readable
// Exit codes: 0 done, 1 nothing to show (no store, damaged store, no data folder), 2 bad command line.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nrbf/codec.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences_store.h"
#include "game/persistence/snapshot_records.h"

namespace {

// The game's data folder name (its AppInfo::folderName).
constexpr std::string_view kGameFolder = "vellmora";

constexpr int kExitOk = 0;
constexpr int kExitNothingToShow = 1;
constexpr int kExitUsage = 2;

// The command lines stand here and again in kHelp, so a new command or option has to be added to
// both. This one goes to stderr with an error, kHelp to stdout on request.
constexpr const char* kUsage =
    "usage: vellmora-save prefs [--data-dir DIR]\n"
    "       vellmora-save snapshot [--data-dir DIR | FILE]\n"
    "       vellmora-save check [--data-dir DIR]\n"
    "       vellmora-save --help\n";

constexpr const char* kHelp =
    "vellmora-save: look inside Vellmora's saved data without changing it.\n"
    "\n"
    "usage: vellmora-save prefs [--data-dir DIR]\n"
    "       vellmora-save snapshot [--data-dir DIR | FILE]\n"
    "       vellmora-save check [--data-dir DIR]\n"
    "\n"
    "  snapshot         print the scene snapshot (Saves/SaveData.sav, or FILE) as JSON:\n"
    "                   { \"lastSceneBuildIndex\": n, \"entities\": { id: { saver: record } } }\n"
    "                   records are objects of their fields, lists are arrays; exits 1 with the reason\n"
    "                   when the file is missing or cannot be read\n"
    "  check            say whether the preferences and the snapshot can be read; exits 1 if not\n"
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
    "Exit codes: 0 done, 1 no store or snapshot, a damaged one or no data folder, 2 bad command line.\n";

// Returns the exit code so that a caller can report and leave in one statement. Messages go to
// stderr, which keeps them out of JSON piped from stdout.
int UsageError(std::string_view message) {
  std::cerr << "vellmora-save: " << message << "\n" << kUsage;
  return kExitUsage;
}

// The shortest decimal that reads back as the same float, carried as the double of that decimal, so that 0.1f
// prints as 0.1 and not as 0.10000000149011612.
nlohmann::ordered_json FloatJson(float value) {
  // JSON has no number for NaN or infinity, and the library would write null for them, so they
  // leave here as strings before any digits are made.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char text[64];
  // to_chars writes no terminator, so one byte of the buffer is held back for the zero that strtod
  // needs.
  const auto [end, ec] = std::to_chars(text, text + sizeof text - 1, value);
  if (ec != std::errc()) return static_cast<double>(value);
  *end = '\0';
  // strtod expects the decimal point of the current C locale, while to_chars writes a dot in any
  // locale. The two agree as long as the program stays in the "C" locale it starts in.
  return std::strtod(text, nullptr);
}

// Whatever is neither an int nor a float is taken for a string. A further alternative in the
// variant needs its own branch, or std::get throws and main ends the run with exit code 1.
nlohmann::ordered_json ValueJson(const vl::PreferenceValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
  if (const auto* f = std::get_if<float>(&value)) return FloatJson(*f);
  return std::get<std::string>(value);
}

// An empty dataDir means that no --data-dir was given.
int PrintPreferences(const std::filesystem::path& dataDir) {
  const vl::DataFolderPath folder = vl::DataFolder::Locate(dataDir, kGameFolder);
  if (!folder.ok()) {
    std::cerr << "vellmora-save: " << folder.error << "\n";
    return kExitNothingToShow;
  }
  const std::filesystem::path file = folder.path / vl::PreferencesStore::kFileName;
  vl::PreferencesOpenResult opened =
      vl::PreferencesStore::Open(file, vl::PreferencesStore::OpenMode::ReadOnly);
  // Opened and Created go on to the printing and the other statuses return, so opened.store is
  // touched only after those two. There is no default, which lets a compiler warn when a new
  // status is not handled.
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

  // ordered_json keeps the order of insertion and does not sort, so the order of the printed keys
  // is the order in which Entries() yields them.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const vl::PreferenceEntry& entry : opened.store->Entries()) {
    // A braced list of pairs that each start with a string becomes a JSON object, not an array: an
    // int preference of 3 gives { "kind": "int", "value": 3 }.
    out[entry.key] = {{"kind", std::string(vl::PreferenceKindName(vl::KindOf(entry.value)))},
                      {"value", ValueJson(entry.value)}};
  }
  // With the library's default handler, dump throws on text that is not valid UTF-8; replace puts
  // U+FFFD in its place, so one bad string does not cost the whole listing.
  std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  // Output may still sit in the buffer, so a full disk or a closed pipe might not show until the
  // flush. The stream is tested after it for that reason.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "vellmora-save: cannot write the output\n";
    return kExitNothingToShow;
  }
  return kExitOk;
}

// Relative to the data folder; SnapshotPath and Check join the two.
constexpr const char* kSnapshotFile = "Saves/SaveData.sav";
// 64 << 20 is 67,108,864 bytes (64 MiB), the size limit handed to ReadFileBytes.
constexpr std::size_t kMaxSnapshotBytes = std::size_t{64} << 20;

// A primitive another writer boxed: integers and times as numbers (ticks for times), a double as a number or
// the names of its specials, a char as its code unit, a decimal as its text.
nlohmann::ordered_json BoxedJson(const vl::nrbf::Boxed& b) {
  using P = vl::nrbf::PrimitiveType;
  // The bits are one 64-bit pattern, and the type decides how many low bits count and whether they
  // are signed: low byte 0xFF prints 255 as Byte and -1 as SByte.
  switch (b.type) {
    case P::Byte:
      return static_cast<std::uint8_t>(b.bits);
    case P::SByte:
      return static_cast<std::int8_t>(b.bits);
    case P::Int16:
      return static_cast<std::int16_t>(b.bits);
    case P::UInt16:
    case P::Char:
      return static_cast<std::uint16_t>(b.bits);
    case P::UInt32:
      return static_cast<std::uint32_t>(b.bits);
    case P::Int64:
    case P::TimeSpan:
      return static_cast<std::int64_t>(b.bits);
    case P::DateTime:
      // The top two bits of a .NET DateTime carry its kind, not time. The mask keeps the low 62
      // bits, so equal times of different kinds print the same ticks.
      return static_cast<std::int64_t>(b.bits & 0x3FFFFFFFFFFFFFFFull);
    case P::UInt64:
      return b.bits;
    case P::Double: {
      double d = 0;
      // The pattern is reinterpreted, not converted: 0x3FF0000000000000 must come out as 1.0,
      // where a cast would give 4607182418800017408.
      std::memcpy(&d, &b.bits, sizeof d);
      if (std::isnan(d)) return "NaN";
      if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
      return d;
    }
    case P::Decimal:
      return b.text;
    // Types without a case print as null, which in the output looks the same as a real null.
    default:
      return nullptr;
  }
}

// Turns a value into JSON by trying one type after another and calling itself for nested values,
// so it recurses as deep as the data is nested. The last step takes the value for a Dictionary and
// dereferences the result unchecked; a new kind of value therefore needs a branch above it.
nlohmann::ordered_json SnapshotJson(const vl::nrbf::Value& v) {
  if (v.IsNull()) return nullptr;
  if (const auto* boxed = v.As<vl::nrbf::Boxed>()) return BoxedJson(*boxed);
  if (const auto* array = v.As<vl::nrbf::Array>()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const vl::nrbf::Value& item : array->items) out.push_back(SnapshotJson(item));
    return out;
  }
  if (const bool* b = v.As<bool>()) return *b;
  if (const std::int32_t* i = v.As<std::int32_t>()) return *i;
  if (const float* f = v.As<float>()) return FloatJson(*f);
  if (const std::string* s = v.As<std::string>()) return *s;
  // A List prints just as an Array does, so the output does not tell the two apart.
  if (const auto* list = v.As<vl::nrbf::List>()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const vl::nrbf::Value& item : list->items) out.push_back(SnapshotJson(item));
    return out;
  }
  if (const auto* object = v.As<vl::nrbf::Object>()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // An object holds only its values; the names come from its shape by the same index, so the
    // shape must have a name for each field.
    for (std::size_t i = 0; i < object->fields.size(); ++i) {
      out[object->shape->fields[i].name] = SnapshotJson(object->fields[i]);
    }
    return out;
  }
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [key, value] : v.As<vl::nrbf::Dictionary>()->entries) out[key] = SnapshotJson(value);
  return out;
}

// The result of ReadSnapshot: either map is set, or error says why it is not. missing is set only
// along with an error, and lets Check tell an absent file from an unreadable one.
struct SnapshotRead {
  std::optional<vl::nrbf::Dictionary> map;
  std::string error;
  bool missing = false;
};

// Goes through four steps, each returning its own error: the file exists, its bytes can be read
// within the limit, they decode against the game's schema, and the top value is a map.
SnapshotRead ReadSnapshot(const std::filesystem::path& file) {
  SnapshotRead read;
  std::error_code ec;
  // The error_code overload does not throw; it returns false on an error too, so a path that
  // cannot be queried is also reported as missing.
  if (!std::filesystem::exists(file, ec)) {
    read.missing = true;
    read.error = file.string() + ": no such file (the game writes it once the tutorial is completed)";
    return read;
  }
  const vl::FileBytes bytes = vl::ReadFileBytes(file, kMaxSnapshotBytes);
  if (!bytes.ok()) {
    read.error = bytes.error;
    return read;
  }
  vl::nrbf::DecodeResult decoded = vl::nrbf::Decode(bytes.bytes, game::SnapshotSchema());
  if (!decoded.ok()) {
    read.error = file.string() + ": " + decoded.error;
    return read;
  }
  auto* map = decoded.value.As<vl::nrbf::Dictionary>();
  if (!map) {
    read.error = file.string() + ": the snapshot is not a map";
    return read;
  }
  // decoded is local and about to go, so its map is moved out instead of copying the whole tree of
  // entities.
  read.map = std::move(*map);
  return read;
}

// Prints the reason itself when there is no data folder, so on nullopt the caller only has to
// return the exit code.
std::optional<std::filesystem::path> SnapshotPath(const std::filesystem::path& dataDir) {
  const vl::DataFolderPath folder = vl::DataFolder::Locate(dataDir, kGameFolder);
  if (!folder.ok()) {
    std::cerr << "vellmora-save: " << folder.error << "\n";
    return std::nullopt;
  }
  return folder.path / kSnapshotFile;
}

int PrintSnapshot(const std::filesystem::path& file) {
  SnapshotRead read = ReadSnapshot(file);
  if (!read.map) {
    std::cerr << "vellmora-save: " << read.error << "\n";
    return kExitNothingToShow;
  }
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  const vl::nrbf::Value* index = read.map->Find("lastSceneBuildIndex");
  // The key is printed even when the snapshot lacks it, as null, so readers of the JSON can count
  // on it.
  out["lastSceneBuildIndex"] = index ? SnapshotJson(*index) : nlohmann::ordered_json(nullptr);
  // ordered_json keeps its members in a vector, so adding another key to out could move this
  // object and leave the reference dangling. lastSceneBuildIndex goes in first, and nothing may be
  // added to out while entities is in use.
  nlohmann::ordered_json& entities = out["entities"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : read.map->entries) {
    if (key != "lastSceneBuildIndex") entities[key] = SnapshotJson(value);
  }
  std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "vellmora-save: cannot write the output\n";
    return kExitNothingToShow;
  }
  return kExitOk;
}

// Reports on both stores even when the first is unreadable, and on stdout, since the verdict is
// this command's output. One bad or missing store is enough for exit code 1, so readable
// preferences without a snapshot still give 1.
int Check(const std::filesystem::path& dataDir) {
  const vl::DataFolderPath folder = vl::DataFolder::Locate(dataDir, kGameFolder);
  if (!folder.ok()) {
    std::cerr << "vellmora-save: " << folder.error << "\n";
    return kExitNothingToShow;
  }
  bool good = true;
  vl::PreferencesOpenResult opened = vl::PreferencesStore::Open(folder.path / vl::PreferencesStore::kFileName,
                                                                vl::PreferencesStore::OpenMode::ReadOnly);
  if (opened.status == vl::PreferencesOpenStatus::Opened ||
      opened.status == vl::PreferencesOpenStatus::Created) {
    std::cout << "preferences: readable, " << opened.store->Entries().size() << " keys\n";
  } else {
    good = false;
    std::cout << "preferences: not readable: " << opened.error << "\n";
  }
  const SnapshotRead snapshot = ReadSnapshot(folder.path / kSnapshotFile);
  if (snapshot.map) {
    // The scene index shares the map with the entities and is not counted: 5 entries with it make
    // 4 entities, 5 without it make 5. The subtraction cannot go below zero, because finding the
    // key means there is at least one entry.
    const std::size_t entities =
        snapshot.map->entries.size() - (snapshot.map->Find("lastSceneBuildIndex") ? 1 : 0);
    std::cout << "snapshot: readable, " << entities << " entities\n";
  } else {
    good = false;
    std::cout << "snapshot: " << (snapshot.missing ? "missing: " : "not readable: ") << snapshot.error
              << "\n";
  }
  return good ? kExitOk : kExitNothingToShow;
}

int Run(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // Help is looked for before anything is parsed, so it wins wherever it stands: "prefs --bogus
  // --help" prints the help and returns 0.
  for (std::string_view arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return kExitOk;
    }
  }
  if (args.empty()) return UsageError("no command given");

  std::optional<std::string> verb;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> file;
  // A positional argument is stored and continues the loop; an error returns. Only the two forms
  // of --data-dir reach the checks at the bottom, so value is set there.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::optional<std::string_view> value;
    if (arg == "--data-dir") {
      if (i + 1 >= args.size()) return UsageError("--data-dir needs a folder");
      // The next argument is taken whatever it looks like, even with a leading dash, and the
      // increment keeps the loop from reading it again.
      value = args[++i];
    } else if (arg.starts_with("--data-dir=")) {
      // "--data-dir=saves" yields "saves"; "--data-dir=" yields an empty value, which is refused
      // below.
      value = arg.substr(std::string_view("--data-dir=").size());
    } else if (arg.starts_with("-")) {
      return UsageError("unknown option '" + std::string(arg) + "'");
    } else if (!verb) {
      verb = std::string(arg);
      continue;
    } else if (*verb == "snapshot" && !file) {
      file = std::filesystem::path(arg);
      continue;
    } else {
      return UsageError("unexpected argument '" + std::string(arg) + "'");
    }
    if (dataDir) return UsageError("--data-dir given twice");
    // An empty folder would be passed on as an empty path, which stands for "not given", and would
    // silently select the default folder.
    if (value->empty()) return UsageError("--data-dir needs a folder");
    dataDir = std::filesystem::path(*value);
  }
  // Reached when the arguments held nothing but --data-dir and its value.
  if (!verb) return UsageError("no command given");
  if (*verb == "snapshot") {
    if (file && dataDir) return UsageError("give --data-dir or FILE, not both");
    if (file) return PrintSnapshot(*file);
    const auto path = SnapshotPath(dataDir.value_or(std::filesystem::path()));
    return path ? PrintSnapshot(*path) : kExitNothingToShow;
  }
  if (*verb == "check") return Check(dataDir.value_or(std::filesystem::path()));
  // The command's name is checked after all arguments are parsed, so "foo bar" complains about
  // "bar" and only "foo" alone about the command.
  if (*verb != "prefs") return UsageError("unknown command '" + *verb + "'");
  return PrintPreferences(dataDir.value_or(std::filesystem::path()));
}
}  // namespace

int main(int argc, char** argv) {
  // Turns exceptions from the calls below, such as a failed allocation, into a message and exit
  // code 1 instead of an abort.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "vellmora-save: " << e.what() << "\n";
    return kExitNothingToShow;
  }
}
