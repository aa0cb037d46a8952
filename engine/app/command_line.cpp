/*
 * Turns the program's arguments into a CommandLine: options, an action and, on failure, one error
 * line. ParseCommandLine looks each argument up in kOptions, takes its value from after '=' or
 * from the next argument, and hands both to Apply, which checks the value by the option's Kind and
 * stores it. The first error ends the parse. Output paths are checked only after the loop, when
 * the final values are known. UsageText is separate prose, so a new option has to be added to the
 * table, to Apply and to the help text.
 */
#include "engine/app/command_line.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>

#include "engine/render/window_placement.h"

namespace vl {
namespace {

// Decides two things: whether an option takes a value (all but Flag do) and which check in Apply
// that value must pass.
enum class Kind { Flag, Text, Frames, Seconds, Seed, Offset, Size, Jitter };

struct OptionSpec {
  std::string_view name;
  Kind kind;
};

// Apply tells options of the same Kind apart by comparing these names again. A Flag or Text entry
// added here with no matching line there would be accepted and change nothing.
constexpr OptionSpec kOptions[] = {
    {"--headless", Kind::Flag},   {"--autoplay", Kind::Flag},       {"--quiet", Kind::Flag},
    {"--help", Kind::Flag},       {"--version", Kind::Flag},        {"--frames", Kind::Frames},
    {"--seconds", Kind::Seconds}, {"--seed", Kind::Seed},           {"--data-dir", Kind::Text},
    {"--report", Kind::Text},     {"--screenshot", Kind::Text},     {"--level", Kind::Text},
    {"--verbose", Kind::Flag},    {"--clock-offset", Kind::Offset}, {"--audio-out", Kind::Text},
    {"--draw-every-frame", Kind::Flag}, {"--trace", Kind::Text},    {"--fullscreen", Kind::Flag},
    {"--window", Kind::Size},
    {"--frame-jitter", Kind::Jitter},
};

// Matches the whole name, case included, so "--frame" does not find "--frames". The pointer leads
// into the static table and stays valid; null means an unknown option.
const OptionSpec* Find(std::string_view name) {
  for (const OptionSpec& o : kOptions)
    if (o.name == name) return &o;
  return nullptr;
}

// Reads an integer that must fill the whole text. from_chars skips no leading spaces and stops at
// the first character it cannot use, so "12abc" converts to 12 but fails because end is not at the
// end of the text. A value too large for T fails through ec. A minus sign is accepted only when T
// is signed.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
  if (text.empty() || text.front() == '+') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Accepts decimals and exponents, so "1e3" is 1000. from_chars also reads "inf" and "nan" as
// doubles, hence the isfinite test. Range limits differ by option and are left to the caller.
bool ParseSeconds(std::string_view text, double& out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// Sets the option's value; returns an error line, or "" when it is acceptable.
std::string Apply(const OptionSpec& option, std::string_view value, CommandLine& result) {
  AppOptions& o = result.options;
  const std::string_view name = option.name;
  switch (option.kind) {
    // Flags leave the switch and are set by the name tests below it; the other kinds return from
    // inside their case.
    case Kind::Flag:
      break;
    case Kind::Text:
      // Reached by "--report=", where the '=' is present but nothing follows it.
      if (value.empty()) return fmt::format("{} needs a {}", name, name == "--level" ? "level name" : "path");
      if (name == "--data-dir") o.dataDir = value;
      if (name == "--report") o.reportFile = value;
      if (name == "--screenshot") o.screenshotFile = value;
      if (name == "--audio-out") o.audioOutFile = value;
      if (name == "--trace") o.traceFile = value;
      if (name == "--level") o.level = value;
      return "";
    case Kind::Frames: {
      int64_t n = 0;
      // "0" and "-3" parse as numbers and are turned away by n < 1; a count beyond int64_t already
      // fails in ParseWhole.
      if (!ParseWhole(value, n) || n < 1)
        return fmt::format("--frames needs a whole number of at least 1, not '{}'", value);
      o.frames = n;
      return "";
    }
    case Kind::Seconds: {
      double s = 0;
      if (!ParseSeconds(value, s) || !(s > 0.0))
        return fmt::format("--seconds needs a number of seconds above 0, not '{}'", value);
      o.seconds = s;
      return "";
    }
    case Kind::Offset: {
      double s = 0;
      // Both limits are inclusive and the sign is kept, so a negative offset passes. The message
      // numbers its arguments because the limit appears twice in it.
      if (!ParseSeconds(value, s) || std::abs(s) > kMaxClockOffsetSeconds)
        return fmt::format("--clock-offset needs a number of seconds from -{1:g} to {1:g}, not '{0}'", value,
                           kMaxClockOffsetSeconds);
      o.clockOffset = s;
      return "";
    }
    case Kind::Size: {
      // "1280x720": two whole numbers around one 'x'.
      constexpr glm::ivec2 kMin = WindowPlacement::kMinimumSize;
      // Splits at the first 'x': "1280x720" gives x = 4, then "1280" and "720". In "1280x720x2"
      // the height text is "720x2", which ParseWhole refuses. The npos test must come first, since
      // x + 1 would wrap to 0. The option is assigned only once both sides are parsed and within
      // limits.
      const size_t x = value.find('x');
      WindowSize size;
      if (x == std::string_view::npos || !ParseWhole(value.substr(0, x), size.width) ||
          !ParseWhole(value.substr(x + 1), size.height) || size.width < kMin.x || size.height < kMin.y ||
          size.width > kMaxWindowSide || size.height > kMaxWindowSide)
        return fmt::format("--window needs a size WIDTHxHEIGHT from {}x{} to {}x{}, such as 1280x720, not '{}'",
                           kMin.x, kMin.y, kMaxWindowSide, kMaxWindowSide, value);
      o.window = size;
      return "";
    }
    case Kind::Jitter: {
      double s = 0;
      if (!ParseSeconds(value, s) || s < 0.0 || s > kMaxFrameJitterSeconds)
        return fmt::format("--frame-jitter needs a number of seconds from 0 to {:g}, not '{}'",
                           kMaxFrameJitterSeconds, value);
      o.frameJitter = s;
      return "";
    }
    case Kind::Seed: {
      // Being unsigned, n makes ParseWhole refuse "-1" rather than wrap it to a huge seed.
      uint64_t n = 0;
      if (!ParseWhole(value, n))
        return fmt::format("--seed needs a whole number from 0 to {}, not '{}'",
                           std::numeric_limits<uint64_t>::max(), value);
      o.seed = n;
      return "";
    }
  }
  if (name == "--headless") o.headless = true;
  if (name == "--autoplay") o.autoplay = true;
  if (name == "--quiet") o.quiet = true;
  if (name == "--verbose") o.verbose = true;
  if (name == "--fullscreen") o.fullscreen = true;
  if (name == "--draw-every-frame") o.drawEveryFrame = true;
  // Help wins over Version in either order: it overwrites Version here, and the next test keeps
  // Version from overwriting it. Parsing goes on after both, so a later bad argument still turns
  // the result into Fail.
  if (name == "--help") result.action = CommandLineAction::Help;
  if (name == "--version" && result.action != CommandLineAction::Help)
    result.action = CommandLineAction::Version;
  return "";
}

}  // namespace

// The arguments hold options only, without the program name, as anything not starting with "--" is
// an error. When an option is repeated the last value stays, but each one must be valid when it is
// read.
CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine result;
  // Returns the result with whatever options were stored before the error, so callers have to look
  // at the action first.
  const auto fail = [&](std::string error) {
    result.action = CommandLineAction::Fail;
    result.error = std::move(error);
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!arg.starts_with("--")) return fail(fmt::format("unexpected argument '{}'", arg));
    // Only the first '=' separates, so "--report=a=b" names the file "a=b". With no '=' eq is
    // npos, and substr then yields the whole argument as the name.
    const size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    const OptionSpec* option = Find(name);
    if (!option) return fail(fmt::format("unknown option '{}'", name));
    std::string_view value;
    if (eq != std::string_view::npos) {
      // Tests for the '=' itself, so "--quiet=" is refused as well as "--quiet=1".
      if (option->kind == Kind::Flag) return fail(fmt::format("{} takes no value", name));
      value = arg.substr(eq + 1);
    } else if (option->kind != Kind::Flag) {
      // "--report --frames 5" forgot the report's file: say so rather than write a file named "--frames".
      if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
        return fail(fmt::format("{} needs a value", name));
      // Moves i past the value so that the loop does not read it as an option. A single dash is
      // allowed here, which lets "--clock-offset -3600" work; a value starting with "--" has to be
      // given with '='.
      value = args[++i];
    }
    if (std::string error = Apply(*option, value, result); !error.empty()) return fail(std::move(error));
  }
  // Checked once all are read, so a later repetition of the option is what counts. The folder is not made:
  // a mistyped folder would otherwise leave files where nobody looks for them.
  for (const auto& [option, file] : {std::pair{"--report", &result.options.reportFile},
                                     std::pair{"--screenshot", &result.options.screenshotFile},
                                     std::pair{"--audio-out", &result.options.audioOutFile},
                                     std::pair{"--trace", &result.options.traceFile}}) {
    if (file->empty()) continue;
    // "out/run.json" gives "out", while a bare "run.json" gives an empty parent, meaning the
    // current folder, and passes. The error_code overloads report a failed lookup as false instead
    // of throwing.
    const std::filesystem::path parent = std::filesystem::path(*file).parent_path();
    std::error_code ec;
    if (parent.empty() || std::filesystem::is_directory(parent, ec)) continue;
    // Only chooses the wording: a parent that exists but is no folder, such as a regular file,
    // gets a different message from a missing one.
    const bool exists = std::filesystem::exists(parent, ec);
    return fail(exists ? fmt::format("{} {}: {} is not a folder", option, *file, parent.string())
                       : fmt::format("{} {}: the folder {} does not exist", option, *file, parent.string()));
  }
  return result;
}

// The placeholders are numbered because the data folder name {2} is used twice; the numbers follow
// the argument order at the end of the call. The limit and the exit code come from the constants,
// so the text follows them when they change. A literal brace added to this text would have to be
// doubled for fmt.
std::string UsageText(std::string_view program, std::string_view dataFolderName) {
  return fmt::format(
      "Usage: {0} [options]\n"
      "\n"
      "  --headless         run with no window and no audio device, at fixed steps of 1/60 s, as fast as\n"
      "                     the machine allows\n"
      "  --frames N         stop after N frames\n"
      "  --seconds S        stop after S simulated seconds (whichever of --frames and --seconds comes "
      "first)\n"
      "                     A headless run given neither stops when the game quits, or after {1:g} "
      "simulated\n"
      "                     seconds at the latest.\n"
      "  --data-dir DIR     keep the player's data in DIR (default: $XDG_DATA_HOME/{2}, else\n"
      "                     ~/.local/share/{2})\n"
      "  --report FILE      write a JSON summary of the run to FILE at exit (its folder must exist)\n"
      "  --screenshot FILE  write the last frame to FILE as a PNG at exit (its folder must exist; headless\n"
      "                     runs render that one frame offscreen)\n"
      "  --audio-out FILE   write everything the game plays to FILE, a 16-bit stereo WAV, also headless (its\n"
      "                     folder must exist)\n"
      "  --trace FILE       write one JSON line per simulated second to FILE, what the game measures for\n"
      "                     balancing (its folder must exist)\n"
      "  --autoplay         let the built-in player play\n"
      "  --fullscreen       start in fullscreen (F11 or Alt+Enter toggles it while playing)\n"
      "  --window WxH       start in a window of W by H pixels, such as 1280x720 (else the window opens\n"
      "                     where, as large and as fullscreen as the last run left it; a headless\n"
      "                     --screenshot is taken at that size)\n"
      "  --seed N           seed for the game's random choices (default: chosen at start, see the report)\n"
      "  --level NAME       development: open the level NAME directly\n"
      "  --clock-offset S   development: the game's wall clock reads the real one plus S seconds (negative:\n"
      "                     the past), to show what idle buildings make while the game is closed\n"
      "  --draw-every-frame development: a headless run draws (and paints the ground) every frame, as a\n"
      "                     window does, instead of only the frame it saves; slower, the same game\n"
      "  --frame-jitter S   development: frames come as a busy window's do, 1/60 s give or take up to S\n"
      "                     seconds with an occasional hitch (simulated headless, slept in a window); the\n"
      "                     game still steps whole frames of 1/60 s, so it plays the same\n"
      "  --quiet            write no log lines to stderr\n"
      "  --verbose          write info and debug lines to stderr too (else only warnings and errors)\n"
      "  --help             show this text\n"
      "  --version          show the version and the commit it was built from\n"
      "\n"
      "Exit status: 0 on success, 1 when the run failed, {3} for a bad command line.\n",
      program, kHeadlessSafetyLimitSeconds, dataFolderName, kUsageExitCode);
}

}  // namespace vl
