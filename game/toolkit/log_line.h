#pragma once
// LogLine: an informational log line formatted into a buffer on the stack, for lines written in frames of
// play (autoplay notes, purchases), where a std::string would allocate. A line longer than kLogLineLength
// characters is cut there.
#include <fmt/format.h>

#include <cstddef>
#include <string_view>
#include <utility>

#include "engine/core/log.h"

namespace game {

inline constexpr std::size_t kLogLineLength = 255;

template <typename... Args>
void LogLineAt(vl::LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
  char line[kLogLineLength];
  const auto end = fmt::format_to_n(line, sizeof line, format, std::forward<Args>(args)...);
  const std::size_t length = end.size < sizeof line ? end.size : sizeof line;
  vl::LogAt(level, std::string_view(line, length));
}

template <typename... Args>
void LogLine(fmt::format_string<Args...> format, Args&&... args) {
  LogLineAt(vl::LogLevel::Info, format, std::forward<Args>(args)...);
}

}  // namespace game
