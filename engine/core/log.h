#pragma once
// The engine's log: one line per message, written to stderr and to any active LogCapture.
// Game code logs fixed texts; tests assert on those texts through LogCapture.
// Warnings and errors always reach stderr; info and debug lines only in verbose mode (--verbose), so a
// normal run prints what a player or a maintainer has to act on and nothing else.
#include <string>
#include <string_view>
#include <vector>

namespace vl {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

void LogDebug(std::string_view text);    // chatter for whoever traces a subsystem
void Log(std::string_view text);         // an informational line
void LogWarning(std::string_view text);  // something unusual that the game survives
void LogError(std::string_view text);    // a failure: bad data, a failed load, a skipped operation
void LogAt(LogLevel level, std::string_view text);

// Silences stderr output (headless runs with --quiet, tests). Captures still receive every line.
void SetLogEchoToStderr(bool echo);
// Verbose: info and debug lines reach stderr too (off by default). Captures receive every line either way.
void SetLogVerbose(bool verbose);
bool LogVerbose();

// Records every line logged while it lives (innermost capture and all outer ones).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  bool Contains(std::string_view text) const;  // some line equals text exactly
  int Count(std::string_view text) const;      // lines equal to text
  bool ContainsSubstring(std::string_view part) const;
  void Clear() { entries_.clear(); }

 private:
  friend void LogAt(LogLevel, std::string_view);
  std::vector<LogEntry> entries_;
  LogCapture* outer_ = nullptr;
};

}  // namespace vl
