/*
 * Feeds argument lists to the command line parser and checks what comes back: options to run with,
 * a request for help or the version, or a failure with its exact message. Most cases stand in
 * tables, one line of arguments each, so a new option or mistake usually needs just a new row. No
 * application is started, but the parser looks at the file system for output paths, so some rows
 * depend on /tmp being there and on /no/such/folder being absent.
 */
#include "engine/app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace vl {
namespace {

// Lets a test write its arguments as a braced list. The program's name is not among them, and the
// views point at string literals, so they stay valid for as long as the test needs them.
CommandLine Parse(std::vector<std::string_view> args) { return ParseCommandLine(args); }

TEST(CommandLine, ValidOptionsAreRead) {
  // Each row holds the arguments and a check of the options they should set. Values may follow as
  // the next argument or after "=", and the rows use both forms. The largest seed,
  // 18446744073709551615, is 2^64 - 1, so a seed must be read as an unsigned 64-bit number and not
  // by way of a double, which would round it.
  struct Case {
    std::vector<std::string_view> args;
    std::function<void(const AppOptions&)> check;
  };
  const Case cases[] = {
      {{},
       [](const AppOptions& o) {
         EXPECT_FALSE(o.headless);
         EXPECT_FALSE(o.frames);
         EXPECT_FALSE(o.seconds);
         // Not given is a state of its own, apart from zero: the row with --seed=0 expects a seed
         // that is present and equal to 0.
         EXPECT_FALSE(o.seed);
         EXPECT_TRUE(o.dataDir.empty());
       }},
      {{"--headless", "--frames", "10"},
       [](const AppOptions& o) {
         EXPECT_TRUE(o.headless);
         EXPECT_EQ(o.frames, 10);
       }},
      {{"--frames=250"}, [](const AppOptions& o) { EXPECT_EQ(o.frames, 250); }},
      {{"--seconds", "2.5"}, [](const AppOptions& o) { EXPECT_EQ(o.seconds, 2.5); }},
      {{"--seconds=90"}, [](const AppOptions& o) { EXPECT_EQ(o.seconds, 90.0); }},
      {{"--seed", "18446744073709551615"},
       [](const AppOptions& o) { EXPECT_EQ(o.seed, 18446744073709551615ull); }},
      {{"--seed=0"}, [](const AppOptions& o) { EXPECT_EQ(o.seed, 0u); }},
      {{"--data-dir", "/tmp/x y", "--report", "/tmp/r.json", "--screenshot=s.png", "--level", "Island2",
        "--autoplay", "--quiet", "--verbose", "--draw-every-frame"},
       [](const AppOptions& o) {
         // The space stays in the path, because an argument arrives whole and is not split again.
         EXPECT_EQ(o.dataDir, "/tmp/x y");
         EXPECT_EQ(o.reportFile, "/tmp/r.json");
         EXPECT_EQ(o.screenshotFile, "s.png");
         EXPECT_EQ(o.level, "Island2");
         EXPECT_TRUE(o.autoplay);
         EXPECT_TRUE(o.quiet);
         EXPECT_TRUE(o.verbose);
         EXPECT_TRUE(o.drawEveryFrame);
       }},
      {{"--trace", "/tmp/trace.jsonl"}, [](const AppOptions& o) { EXPECT_EQ(o.traceFile, "/tmp/trace.jsonl"); }},
      {{"--clock-offset", "-3600"},
       [](const AppOptions& o) { EXPECT_EQ(o.clockOffset, -3600.0) << "the past"; }},
      {{"--clock-offset=5400.5"}, [](const AppOptions& o) { EXPECT_EQ(o.clockOffset, 5400.5); }},
      {{"--fullscreen", "--window", "1920x1080"},
       [](const AppOptions& o) {
         EXPECT_TRUE(o.fullscreen);
         // The size is present only when --window was given, so this check has to come before it
         // is read.
         ASSERT_TRUE(o.window);
         EXPECT_EQ(o.window->width, 1920);
         EXPECT_EQ(o.window->height, 1080);
       }},
      {{"--window=640x360"},
       [](const AppOptions& o) {
         // Giving a window size does not by itself change the full-screen setting; the row above
         // sets both with two separate options.
         EXPECT_FALSE(o.fullscreen);
         ASSERT_TRUE(o.window);
         EXPECT_EQ(o.window->width, 640) << "the smallest window";
         EXPECT_EQ(o.window->height, 360);
       }},
      {{"--frame-jitter", "0.01"}, [](const AppOptions& o) { EXPECT_EQ(o.frameJitter, 0.01); }},
      {{"--frames", "5", "--frames", "7"},
       [](const AppOptions& o) { EXPECT_EQ(o.frames, 7) << "the last wins"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine line = Parse(c.args);
    // Fatal, unlike the checks in the table of mistakes: the options of a line that did not parse
    // say nothing, so there is no point in looking at them. The parser's own error is printed to
    // show why.
    ASSERT_EQ(line.action, CommandLineAction::Run) << line.error;
    c.check(line.options);
  }
}

// Where several apply, a mistake comes before help, and help before the version, even when
// --version stands first. The other options on the line do not matter: --help is found between
// --headless and --frames 3.
TEST(CommandLine, HelpAndVersionStopBeforeRunning) {
  EXPECT_EQ(Parse({"--help"}).action, CommandLineAction::Help);
  EXPECT_EQ(Parse({"--version"}).action, CommandLineAction::Version);
  EXPECT_EQ(Parse({"--version", "--help"}).action, CommandLineAction::Help);
  EXPECT_EQ(Parse({"--headless", "--help", "--frames", "3"}).action, CommandLineAction::Help);
  EXPECT_EQ(Parse({"--help", "--bogus"}).action, CommandLineAction::Fail) << "a bad line is reported anyway";
}

TEST(CommandLine, MistakesAreNamed) {
  // The whole message is compared, so a change of wording in the parser has to be made here too.
  // An argument that starts with "--" is not taken as a value, so "--report --frames 3" lacks a
  // path; one with a single dash is taken, so "--frames -3" is reported as a bad number. Window
  // sizes are tried just under the limits, with 639 wide and 359 high, and above them with 20000.
  // When --report is repeated, a good first path does not make up for a bad last one.
  struct Case {
    std::vector<std::string_view> args;
    const char* error;
  } const cases[] = {
      {{"--fly"}, "unknown option '--fly'"},
      {{"-h"}, "unexpected argument '-h'"},
      {{"level2"}, "unexpected argument 'level2'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--report", "--frames", "3"}, "--report needs a value"},
      {{"--frames", "ten"}, "--frames needs a whole number of at least 1, not 'ten'"},
      {{"--frames", "0"}, "--frames needs a whole number of at least 1, not '0'"},
      {{"--frames", "-3"}, "--frames needs a whole number of at least 1, not '-3'"},
      {{"--frames", "1.5"}, "--frames needs a whole number of at least 1, not '1.5'"},
      {{"--frames", "99999999999999999999"},
       "--frames needs a whole number of at least 1, not '99999999999999999999'"},
      {{"--seconds", "0"}, "--seconds needs a number of seconds above 0, not '0'"},
      {{"--seconds", "nan"}, "--seconds needs a number of seconds above 0, not 'nan'"},
      {{"--seconds", "inf"}, "--seconds needs a number of seconds above 0, not 'inf'"},
      {{"--seconds", "2s"}, "--seconds needs a number of seconds above 0, not '2s'"},
      {{"--seed", "-1"}, "--seed needs a whole number from 0 to 18446744073709551615, not '-1'"},
      {{"--clock-offset", "soon"},
       "--clock-offset needs a number of seconds from -3.1536e+09 to 3.1536e+09, not 'soon'"},
      {{"--clock-offset", "inf"},
       "--clock-offset needs a number of seconds from -3.1536e+09 to 3.1536e+09, not 'inf'"},
      {{"--clock-offset", "1e12"},
       "--clock-offset needs a number of seconds from -3.1536e+09 to 3.1536e+09, not '1e12'"},
      {{"--frame-jitter", "-0.01"}, "--frame-jitter needs a number of seconds from 0 to 0.1, not '-0.01'"},
      {{"--frame-jitter", "0.5"}, "--frame-jitter needs a number of seconds from 0 to 0.1, not '0.5'"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--fullscreen=1"}, "--fullscreen takes no value"},
      {{"--window"}, "--window needs a value"},
      {{"--window", "1280"}, "--window needs a size WIDTHxHEIGHT from 640x360 to 16384x16384, such as 1280x720, not '1280'"},
      {{"--window", "1280x"}, "--window needs a size WIDTHxHEIGHT from 640x360 to 16384x16384, such as 1280x720, not '1280x'"},
      {{"--window", "x720"}, "--window needs a size WIDTHxHEIGHT from 640x360 to 16384x16384, such as 1280x720, not 'x720'"},
      {{"--window", "639x480"}, "--window needs a size WIDTHxHEIGHT from 640x360 to 16384x16384, such as 1280x720, not '639x480'"},
      {{"--window", "1280x359"}, "--window needs a size WIDTHxHEIGHT from 640x360 to 16384x16384, such as 1280x720, not '1280x359'"},
      {{"--window", "1280X720"}, "--window needs a size WIDTHxHEIGHT from 640x360 to 16384x16384, such as 1280x720, not '1280X720'"},
      {{"--window", "1280x720x2"}, "--window needs a size WIDTHxHEIGHT from 640x360 to 16384x16384, such as 1280x720, not '1280x720x2'"},
      {{"--window", "20000x1000"}, "--window needs a size WIDTHxHEIGHT from 640x360 to 16384x16384, such as 1280x720, not '20000x1000'"},
      {{"--window", "-1280x720"}, "--window needs a size WIDTHxHEIGHT from 640x360 to 16384x16384, such as 1280x720, not '-1280x720'"},
      {{"--window", "1280 x 720"}, "--window needs a size WIDTHxHEIGHT from 640x360 to 16384x16384, such as 1280x720, not '1280 x 720'"},
      {{"--report="}, "--report needs a path"},
      {{"--level="}, "--level needs a level name"},
      {{"--report", "/no/such/folder/r.json"},
       "--report /no/such/folder/r.json: the folder /no/such/folder does not exist"},
      {{"--screenshot=/no/such/folder/s.png", "--headless"},
       "--screenshot /no/such/folder/s.png: the folder /no/such/folder does not exist"},
      {{"--trace", "/no/such/folder/t.jsonl"},
       "--trace /no/such/folder/t.jsonl: the folder /no/such/folder does not exist"},
      {{"--report", "/dev/null/r.json"}, "--report /dev/null/r.json: /dev/null is not a folder"},
      {{"--report", "/tmp/r.json", "--report", "/tmp/no-such-folder-vl/r.json"},
       "--report /tmp/no-such-folder-vl/r.json: the folder /tmp/no-such-folder-vl does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine line = Parse(c.args);
    // Not fatal, so one wrong row does not hide the results of the rows after it.
    EXPECT_EQ(line.action, CommandLineAction::Fail);
    // The text comes without the program's name; the program's entry puts that in front when it
    // prints, as in "tiny: --frames needs ...".
    EXPECT_EQ(line.error, c.error);
  }
}

TEST(CommandLine, UsageNamesEveryOptionAndTheHeadlessLimit) {
  const std::string usage = UsageText("vellmora", "vellmora");
  for (const char* option :
       {"--headless", "--frames", "--seconds", "--data-dir", "--report", "--screenshot", "--autoplay",
        "--seed", "--level", "--quiet", "--verbose", "--help", "--version", "--clock-offset", "--trace",
        "--fullscreen", "--window", "--frame-jitter"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  EXPECT_NE(usage.find("Usage: vellmora"), std::string::npos);
  // The usage text must state the limit that ends a headless run given no length of its own: 600
  // simulated seconds, or 36000 frames of 1/60 s.
  EXPECT_NE(usage.find("600 simulated"), std::string::npos);
}

}  // namespace
}  // namespace vl
