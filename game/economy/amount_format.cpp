/*
 * Fills each placeholder of a format in one left-to-right pass; the overload that returns a string
 * delegates to the one that reuses a buffer.
 */
#include "game/economy/amount_format.h"

#include <charconv>

namespace game {

void FormatAmount(std::string& out, std::string_view format, long long value) {
  // The longest value is 19 digits and a sign, 20 characters, so to_chars has room for any input.
  char digits[24];
  [[maybe_unused]] const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  const std::string_view number(digits, static_cast<size_t>(end - digits));
  // `format` must not view into `out`, because `out` is emptied before the format is copied.
  out.clear();
  constexpr std::string_view kPlaceholder = "{0}";
  size_t from = 0;
  for (size_t at = format.find(kPlaceholder); at != std::string_view::npos;
       at = format.find(kPlaceholder, from)) {
    out.append(format.substr(from, at - from));
    out.append(number);
    // For "x{0}" and 5, "x" and "5" are appended and `from` becomes 4, the format's length, so the
    // tail is empty.
    from = at + kPlaceholder.size();
  }
  out.append(format.substr(from));
}

std::string FormatAmount(std::string_view format, long long value) {
  std::string out;
  FormatAmount(out, format, value);
  return out;
}

}  // namespace game
