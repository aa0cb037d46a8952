#pragma once
// ConfigCheck: what a configuration asset does with values that cannot work, as it is loaded. A value
// outside its sane range is clamped into it with one warning naming the file and the field; a value with
// no sane stand-in is refused (a DataError naming file and field, fatal as any broken configuration).
#include <string>
#include <string_view>

namespace game {

class ConfigCheck {
 public:
  explicit ConfigCheck(std::string file) : file_(std::move(file)) {}

  // Keeps value within [lo, hi]; true when it was already there.
  bool Clamp(std::string_view field, float& value, float lo, float hi);
  bool Clamp(std::string_view field, int& value, int lo, int hi);
  [[noreturn]] void Refuse(std::string_view field, std::string_view why) const;

  const std::string& file() const { return file_; }
  int warnings() const { return warnings_; }

 private:
  void Warn(std::string_view field, const std::string& was, const std::string& now, std::string_view range);
  std::string file_;
  int warnings_ = 0;
};

}  // namespace game
