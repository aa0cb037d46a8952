/*
 * Doubles are written with to_chars and both parsers read with from_chars, which ignore the
 * locale. The parsers drop outer spaces and one plus sign, then accept only text that is consumed
 * to its end.
 */
#include "game/toolkit/text_number.h"

#include <charconv>
#include <cmath>

namespace game {

std::string FormatTextNumber(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string FormatTextNumber(int64_t value) { return std::to_string(value); }

std::string GainText(std::string_view value, std::string_view unit) {
  std::string text;
  text.reserve(1 + value.size() + unit.size());
  text += '+';
  text += value;
  text += unit;
  return text;
}

std::optional<double> ParseTextDouble(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // from_chars takes no leading plus, so it is removed first: " +5 " reads as 5.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12.5x" stops at the x and is refused; from_chars accepts "inf" and "nan", so isfinite turns
  // them away.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int64_t> ParseTextInt64(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "3.5" stops at the dot and a value beyond 64 bits sets ec, so both give nullopt.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace game
