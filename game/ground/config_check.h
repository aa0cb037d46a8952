#pragma once
// ConfigCheck: what a configuration asset does with values that cannot work, as it is loaded. A value
// outside its sane range is clamped into it with one warning naming the file and the field; a value with
// no sane stand-in is refused (a DataError naming file and field, fatal as any broken configuration).
//
// The same check serves the components of templates and levels (CheckedValues below): there each field is
// named by the file and data path of the value that set it, and a value met again as the template is
// instantiated once more is not warned about twice.
#include <string>
#include <string_view>

namespace vl {
class AuthoredPlace;
class Component;
}  // namespace vl

namespace game {

class ConfigCheck;

// A component whose authored values can fail to work (capacities, counts, speeds, durations): its
// CheckValues clamps them, or refuses the instance, as the template is instantiated.
class CheckedValues {
 public:
  virtual ~CheckedValues() = default;
  virtual void CheckValues(ConfigCheck& check) = 0;
};

// Makes every template instantiation run CheckValues on its CheckedValues components (composition root).
void InstallComponentChecks();

class ConfigCheck {
 public:
  explicit ConfigCheck(std::string file) : file_(std::move(file)) {}
  // For a component being instantiated: fields are located through `place`.
  explicit ConfigCheck(const vl::AuthoredPlace& place) : place_(&place) {}

  // Keeps value within [lo, hi]; true when it was already there.
  bool Clamp(std::string_view field, float& value, float lo, float hi);
  bool Clamp(std::string_view field, int& value, int lo, int hi);
  [[noreturn]] void Refuse(std::string_view field, std::string_view why) const;

  const std::string& file() const { return file_; }
  int warnings() const { return warnings_; }

 private:
  void Warn(std::string_view field, const std::string& was, const std::string& now, std::string_view range);
  void Locate(std::string_view field, std::string& file, std::string& path) const;
  std::string file_;
  const vl::AuthoredPlace* place_ = nullptr;
  int warnings_ = 0;
};

}  // namespace game
