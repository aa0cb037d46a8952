#pragma once
// A fuzz target's folder for the files it reads, in memory where there is one (/dev/shm): thousands of files
// a second would wear a disk for nothing. Made at the first call, removed with its contents at exit.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace vl::fuzz {

inline const std::filesystem::path& ScratchFolder(const char* name) {
  struct Folder {
    std::filesystem::path path;
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder{[name] {
    for (const char* base : {"/dev/shm", "/tmp"}) {
      std::string pattern = std::string(base) + "/" + name + "-XXXXXX";
      if (mkdtemp(pattern.data())) return std::filesystem::path(pattern);
    }
    __builtin_trap();  // no folder to work in: nothing this run could find would mean anything
  }()};
  return folder.path;
}

}  // namespace vl::fuzz
