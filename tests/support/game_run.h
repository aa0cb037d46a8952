#pragma once
// One run of the vellmora program, headless, as the end-to-end tests make it: its exit status, its report
// and what it wrote on stdout and stderr. The test program defines VL_VELLMORA_BINARY.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace vl::testing {

struct GameRun {
  int status = -1;
  nlohmann::json report;
  std::string output;
};

// Runs the shell command (which should end in "2>&1" to keep stderr), then reads the report it was told to
// write (removed first, so a run that writes none leaves the report null).
inline GameRun RunAndReadReport(const std::string& command, const std::filesystem::path& report) {
  std::filesystem::remove(report);
  GameRun run;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    run.status = pclose(pipe);
  }
  std::ifstream in(report);
  if (in) run.report = nlohmann::json::parse(in, nullptr, false);
  return run;
}

#ifdef VL_VELLMORA_BINARY
// Runs vellmora --headless with the arguments in the data folder (made when missing) and reads its report.
inline GameRun RunGame(const std::string& args, const std::filesystem::path& dataDir) {
  const std::filesystem::path report = dataDir / "report.json";
  std::filesystem::create_directories(dataDir);  // the report's folder must exist
  return RunAndReadReport(std::string(VL_VELLMORA_BINARY) + " --headless --quiet --data-dir '" +
                              dataDir.string() + "' --report '" + report.string() + "' " + args + " 2>&1",
                          report);
}
#endif

}  // namespace vl::testing
