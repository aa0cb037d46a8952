#pragma once
// One run of the vellmora program for the end-to-end tests: its exit status, everything it wrote to stdout
// and stderr, and the JSON report it was told to write (null when there is none).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace vl::testing {

struct GameRun {
  int status = -1;  // as pclose gives it: 0 for a clean exit
  nlohmann::json report;
  std::string output;
};

// Runs the shell command (which should end in "2>&1" to keep stderr), then reads `report`.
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

}  // namespace vl::testing
