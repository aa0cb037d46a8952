#pragma once
// The .NET peer of the snapshot file: builds tests/fixtures/snapshot/GameData.cs with Debian's mono (mcs)
// into a temporary folder once per process and runs it. Available() is false when mono or mcs is not
// installed; callers skip then.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef VL_FIXTURES_DIR
#define VL_FIXTURES_DIR "tests/fixtures"
#endif

namespace vl::testing {

class MonoPeer {
 public:
  static MonoPeer& Get() {
    static MonoPeer peer;
    return peer;
  }
  bool Available() const { return !exe_.empty(); }
  const std::string& Why() const { return why_; }

  // Runs "mono GameData.exe args..." and returns its standard output; exitCode gets the status.
  std::string Run(const std::string& args, int& exitCode) const {
    return Capture("mono " + exe_ + " " + args + " 2>/dev/null", exitCode);
  }

  static std::string Capture(const std::string& command, int& exitCode) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
      exitCode = -1;
      return out;
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    const int status = pclose(pipe);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  }

  static std::filesystem::path Source() {
    const char* fixtures = std::getenv("VL_FIXTURES");
    const std::filesystem::path root = fixtures ? fixtures : VL_FIXTURES_DIR;
    return root / "snapshot" / "GameData.cs";
  }

 private:
  MonoPeer() {
    int code = 0;
    Capture("command -v mono >/dev/null && command -v mcs >/dev/null", code);
    if (code != 0) {
      why_ = "mono or mcs is not installed (apt-get install mono-mcs mono-runtime)";
      return;
    }
    const auto dir = std::filesystem::temp_directory_path() / ("vellmora-mono-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string exe = (dir / "GameData.exe").string();
    Capture("mcs -out:" + exe + " " + Source().string() + " >/dev/null 2>&1", code);
    if (code != 0) {
      why_ = "mcs could not build " + Source().string();
      return;
    }
    exe_ = exe;
  }
  std::string exe_;
  std::string why_;
};

}  // namespace vl::testing
