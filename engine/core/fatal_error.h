#pragma once
// A failure the game cannot run past (a missing or broken configuration asset). It is logged where it
// happens; the application catches it at the top, shows what() and exits with a non-zero status.
#include <stdexcept>
#include <string>

namespace vl {

class FatalError : public std::runtime_error {
 public:
  // `message` is the fixed text shown to the player; `detail` says which file and where, for the log.
  explicit FatalError(const std::string& message, std::string detail = "")
      : std::runtime_error(message), detail_(std::move(detail)) {}
  const std::string& detail() const { return detail_; }

 private:
  std::string detail_;
};

// Logs the detail (when there is one) and the message as errors, then throws FatalError.
[[noreturn]] void Fatal(const std::string& message, const std::string& detail = "");

}  // namespace vl
