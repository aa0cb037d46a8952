/*
 * Delivers each log line to the live captures and, when echo and level allow, to stderr. The level
 * helpers funnel into LogAt, which walks a linked stack of captures from the innermost outwards. A
 * capture links itself in when constructed and restores the previous top when destroyed, so
 * captures must die in reverse order of creation.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace vl {
namespace {
LogCapture* g_innermost = nullptr;  // captures form a stack; the log is main-thread only
bool g_echo = true;
bool g_verbose = false;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug: ";
    case LogLevel::Info:
      return "";
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
  }
  return "";
}
}  // namespace

void LogAt(LogLevel level, std::string_view text) {
  // Recording comes before the echo and verbosity checks, so a debug line hidden from stderr still
  // lands here.
  for (LogCapture* c = g_innermost; c; c = c->outer_) c->entries_.push_back({level, std::string(text)});
  const bool shown = g_verbose || level == LogLevel::Warning || level == LogLevel::Error;
  // A string_view need not end in a null, so its length is passed as the precision.
  if (g_echo && shown)
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void LogDebug(std::string_view text) { LogAt(LogLevel::Debug, text); }
void Log(std::string_view text) { LogAt(LogLevel::Info, text); }
void LogWarning(std::string_view text) { LogAt(LogLevel::Warning, text); }
void LogError(std::string_view text) { LogAt(LogLevel::Error, text); }
void SetLogEchoToStderr(bool echo) { g_echo = echo; }
void SetLogVerbose(bool verbose) { g_verbose = verbose; }
bool LogVerbose() { return g_verbose; }

LogCapture::LogCapture() : outer_(g_innermost) { g_innermost = this; }
LogCapture::~LogCapture() { g_innermost = outer_; }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& e : entries_) n += e.text == text;
  return n;
}

bool LogCapture::ContainsSubstring(std::string_view part) const {
  for (const auto& e : entries_)
    if (e.text.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace vl
