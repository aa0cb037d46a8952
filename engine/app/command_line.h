#pragma once
// The command line of the game's executable.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vl {

// --window WxH: the window's size in screen pixels.
struct WindowSize {
  int width = 0;
  int height = 0;
};

struct AppOptions {
  bool headless = false;              // no window, no audio device, fixed steps as fast as possible
  std::optional<int64_t> frames;      // stop after this many frames (>= 1)
  std::optional<double> seconds;      // stop after this many simulated seconds (> 0)
  std::string dataDir;                // the persistent data folder; empty: the XDG default
  std::string reportFile;             // JSON summary written at exit; empty: none
  std::string screenshotFile;         // PNG of the last frame written at exit; empty: none
  std::string audioOutFile;           // WAV of everything the mixer plays; empty: none
  std::string traceFile;              // one JSON line per simulated second, written by the game; empty: none
  bool autoplay = false;              // the game's built-in player plays
  std::optional<uint64_t> seed;       // the game's random seed; empty: chosen at start and reported
  std::string level;                  // development: the level to open directly (the game interprets it)
  bool quiet = false;                 // no log lines on stderr
  bool verbose = false;               // info and debug lines on stderr too (else warnings and errors only)
  std::optional<double> clockOffset;  // development: seconds added to the wall clock (negative: the past)
  bool fullscreen = false;            // start in desktop fullscreen (else as the last run left the window)
  std::optional<WindowSize> window;   // start windowed at this size (else the last run's)
  bool drawEveryFrame = false;        // development: a headless run draws and paints every frame, as a
                                      // window does (slower; the same game)
  double frameJitter = 0.0;  // development: frames paced as a busy window's, 1/60 s +- this many seconds
};

enum class CommandLineAction {
  Run,      // options are set
  Help,     // --help: print UsageText and exit 0
  Version,  // --version: print the version and exit 0
  Fail,     // error says why: print it with the usage and exit 2
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::Run;
  AppOptions options;
  std::string error;  // for Fail, one line such as "--frames needs a whole number of at least 1, not 'ten'"
};

inline constexpr int kUsageExitCode = 2;
inline constexpr double kHeadlessSafetyLimitSeconds = 600.0;    // a headless run without --frames/--seconds
inline constexpr double kMaxClockOffsetSeconds = 3153600000.0;  // 100 years either way
inline constexpr int kMaxWindowSide = 16384;
inline constexpr double kMaxFrameJitterSeconds = 0.1;

// Parses the arguments after the program name. Options take their value as the next argument or after '='
// ("--frames 10", "--frames=10"); a later repetition wins. Paths are taken as written; a --report or
// --screenshot or --audio-out whose folder does not exist is refused here (the folder is never created for it).
CommandLine ParseCommandLine(std::span<const std::string_view> args);

// The --help text for `program`.
std::string UsageText(std::string_view program, std::string_view dataFolderName);

}  // namespace vl
