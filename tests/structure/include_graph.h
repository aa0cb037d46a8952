#pragma once
// The allowed include graph of the source tree and the check of every quoted #include against it.
//
// The graph file has one line per library:   name  folder...  :  library...
// A library may include its own headers and those of every library reachable through its list (the lists
// are direct dependencies; what they depend on comes along, as it does for CMake's PUBLIC links). A source
// file belongs to the library whose folder is the longest prefix of its path. '#' starts a comment.
// A line   pending  FILE  HEADER   lets one named include run against the graph until it is replaced (by the
// bus, a callback handed down or an interface); a pending line that matches no include is itself a fault, so
// the list only shrinks.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vl::structure {

struct Library {
  std::string name;
  std::vector<std::string> folders;  // relative to the source root, '/'-separated, no trailing '/'
  std::vector<std::string> deps;     // direct dependencies, by name
  int line = 0;                      // where the graph file declares it
};

class IncludeGraph {
 public:
  // Reads the graph; a malformed line, a repeated library or folder, an unknown dependency or a cycle is
  // added to errors as "FILE:LINE: what is wrong" (sourceName stands for FILE).
  static IncludeGraph Parse(const std::string& text, const std::string& sourceName,
                            std::vector<std::string>& errors);

  const std::vector<Library>& libraries() const { return libraries_; }
  // The library owning a path relative to the source root; nullptr when no listed folder holds it.
  const Library* Owner(const std::string& relativePath) const;
  // Whether code of `from` may include headers of `to` (itself or reachable through the lists).
  bool Allows(const std::string& from, const std::string& to) const;
  // Whether FILE may include HEADER against the graph for now (a pending line), each path from the root.
  bool IsPending(const std::string& file, const std::string& header) const;
  const std::map<std::pair<std::string, std::string>, int>& pending() const { return pending_; }
  const std::string& sourceName() const { return sourceName_; }

 private:
  std::vector<Library> libraries_;
  std::map<std::string, std::set<std::string>> reachable_;      // library -> every library it may include
  std::map<std::pair<std::string, std::string>, int> pending_;  // (file, header) -> line of the graph file
  std::string sourceName_;
};

// Checks every .h/.cpp below the given folders of root (relative names such as "game"). An include is read
// as a path from the source root when its first component is one of the scanned folders' first components
// ("game/...", "engine/..."), otherwise relative to the including file; includes that resolve to no file of
// the tree (system and third-party headers) are not checked. Each fault is "FILE:LINE: what is wrong"; a
// pending line that matched nothing is reported at its line of the graph file.
std::vector<std::string> CheckIncludes(const IncludeGraph& graph, const std::filesystem::path& root,
                                       const std::vector<std::string>& scannedFolders);

}  // namespace vl::structure
