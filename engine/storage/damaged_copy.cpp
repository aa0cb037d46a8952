#include "engine/storage/damaged_copy.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace vl {
namespace {

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                     utc.tm_hour, utc.tm_min, utc.tm_sec);
}

// The copy a file of the folder belongs to: its name without a journal suffix.
std::string CopyOf(std::string name) {
  for (std::string_view suffix : kJournalSuffixes) {
    if (name.ends_with(suffix)) {
      name.resize(name.size() - suffix.size());
      break;
    }
  }
  return name;
}

// Orders copies by time, then by their "-n": "...Z" < "...Z-2" < "...Z-10".
bool Older(const std::string& a, const std::string& b) {
  const auto split = [](const std::string& s) {
    const std::size_t z = s.rfind('Z');
    long n = 1;
    if (z != std::string::npos && z + 1 < s.size() && s[z + 1] == '-')
      n = std::strtol(s.c_str() + z + 2, nullptr, 10);
    return std::pair(z == std::string::npos ? s : s.substr(0, z + 1), n);
  };
  return split(a) < split(b);
}

}  // namespace

std::filesystem::path DamagedCopyName(const std::filesystem::path& file) {
  // Past every copy of the same second, also one whose older siblings were pruned: a name is never reused,
  // so the order of the names stays the order of the copies.
  const std::string base = file.filename().string() + ".damaged-" + UtcStamp();
  long last = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
    const std::string name = CopyOf(entry.path().filename().string());
    if (name == base) last = std::max(last, 1L);
    if (name.starts_with(base + "-"))
      last = std::max(last, std::strtol(name.c_str() + base.size() + 1, nullptr, 10));
  }
  return file.parent_path() / (last == 0 ? base : fmt::format("{}-{}", base, last + 1));
}

void PruneDamagedCopies(const std::filesystem::path& file, std::size_t keep) {
  const std::string prefix = file.filename().string() + ".damaged-";
  std::map<std::string, std::vector<std::filesystem::path>> copies;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) copies[CopyOf(name)].push_back(entry.path());
  }
  if (copies.size() <= keep) return;
  std::vector<std::string> names;
  for (const auto& [name, files] : copies) names.push_back(name);
  std::sort(names.begin(), names.end(), Older);
  for (std::size_t i = 0; i + keep < names.size(); ++i)
    for (const auto& path : copies[names[i]]) std::filesystem::remove(path, ec);
}

}  // namespace vl
