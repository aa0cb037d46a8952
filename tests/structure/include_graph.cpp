/*
 * Reads a text that names libraries, their folders and the libraries each may use, then checks a
 * source tree's quoted includes against it. Parse builds the graph and works out what each library
 * reaches, directly or through others. CheckIncludes asks the graph for the owner of the including
 * file and of the included one, and reports a pair that is neither pending nor within reach. Both
 * collect their findings as lines of text instead of stopping at the first, so one run can show
 * many.
 */
#include "structure/include_graph.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace vl::structure {
namespace {

std::string Trimmed(const std::string& s) {
  const auto begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  const auto end = s.find_last_not_of(" \t\r");
  return s.substr(begin, end - begin + 1);
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

// The slash must follow the folder name: game/zones holds game/zones/a.h but not
// game/zones_old/a.h.
bool UnderFolder(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

}  // namespace

// Appends to errors and still returns a graph of the lines it could read, so a caller has to look
// at errors before relying on it.
IncludeGraph IncludeGraph::Parse(const std::string& text, const std::string& sourceName,
                                 std::vector<std::string>& errors) {
  IncludeGraph graph;
  graph.sourceName_ = sourceName;
  std::map<std::string, std::string> folderOwner;
  std::istringstream in(text);
  int lineNo = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++lineNo;
    const std::string line = Trimmed(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    const std::vector<std::string> words = Words(line);
    if (words[0] == "pending") {
      if (words.size() != 3)
        errors.push_back(Where(sourceName, lineNo) + "expected 'pending FILE HEADER', got '" + line + "'");
      else
        graph.pending_.emplace(std::make_pair(words[1], words[2]), lineNo);
      continue;
    }
    const auto colon = line.find(':');
    // Without a colon this takes the whole line, which the check below then rejects. An empty list
    // after the colon is valid: such a library may include only itself.
    const std::vector<std::string> head = Words(line.substr(0, colon));
    if (colon == std::string::npos || head.size() < 2) {
      errors.push_back(Where(sourceName, lineNo) + "expected 'library folder... : library...', got '" + line +
                       "'");
      continue;
    }
    Library lib{head[0], {head.begin() + 1, head.end()}, Words(line.substr(colon + 1)), lineNo};
    // Tested before the folders are claimed, so a rejected line takes no folder.
    if (std::any_of(graph.libraries_.begin(), graph.libraries_.end(),
                    [&](const Library& l) { return l.name == lib.name; })) {
      errors.push_back(Where(sourceName, lineNo) + "library " + lib.name + " is listed twice");
      continue;
    }
    // game/zones/ and game/zones must count as one folder here, and UnderFolder expects the name
    // without its slash.
    for (std::string& folder : lib.folders) {
      while (!folder.empty() && folder.back() == '/') folder.pop_back();
      const auto [it, fresh] = folderOwner.emplace(folder, lib.name);
      if (!fresh)
        errors.push_back(Where(sourceName, lineNo) + "folder " + folder + " already belongs to " +
                         it->second);
    }
    graph.libraries_.push_back(std::move(lib));
  }

  // The pointers are taken only now that libraries_ has stopped growing; a later push_back could
  // move the elements.
  std::map<std::string, const Library*> byName;
  for (const Library& lib : graph.libraries_) byName[lib.name] = &lib;
  for (const Library& lib : graph.libraries_)
    for (const std::string& dep : lib.deps) {
      if (!byName.count(dep))
        errors.push_back(Where(sourceName, lib.line) + lib.name + " lists unknown library " + dep);
      else if (dep == lib.name)
        errors.push_back(Where(sourceName, lib.line) + lib.name + " lists itself");
    }

  // Depth-first walk: a library met again while still on the path closes a cycle.
  enum class Mark { None, OnPath, Done };
  std::map<std::string, Mark> marks;
  std::vector<std::string> path;
  // Completes the reach of lib from that of its dependencies: if a lists b and b lists c, a ends
  // with {a, b, c}. The library itself is included, which lets its files include each other.
  std::function<void(const Library&)> visit = [&](const Library& lib) {
    marks[lib.name] = Mark::OnPath;
    path.push_back(lib.name);
    std::set<std::string>& reach = graph.reachable_[lib.name];
    reach.insert(lib.name);
    for (const std::string& depName : lib.deps) {
      const auto dep = byName.find(depName);
      if (dep == byName.end() || depName == lib.name) continue;
      if (marks[depName] == Mark::OnPath) {
        // With a -> b -> c on the path and c listing b, the text reads b -> c -> b. Skipping the
        // edge afterwards keeps the recursion finite.
        std::string cycle;
        for (auto it = std::find(path.begin(), path.end(), depName); it != path.end(); ++it)
          cycle += *it + " -> ";
        errors.push_back(Where(sourceName, lib.line) + "cycle: " + cycle + depName);
        continue;
      }
      if (marks[depName] == Mark::None) visit(*dep->second);
      const std::set<std::string>& below = graph.reachable_[depName];
      reach.insert(below.begin(), below.end());
    }
    path.pop_back();
    marks[lib.name] = Mark::Done;
  };
  for (const Library& lib : graph.libraries_)
    if (marks[lib.name] == Mark::None) visit(lib);
  return graph;
}

// The longest matching folder wins: with game and game/zones both listed, game/zones/a.h belongs
// to the owner of the second. Returns null when no folder matches; the pointer is into the graph
// and must not outlive it.
const Library* IncludeGraph::Owner(const std::string& relativePath) const {
  const Library* best = nullptr;
  std::size_t bestLength = 0;
  for (const Library& lib : libraries_)
    for (const std::string& folder : lib.folders)
      if (UnderFolder(relativePath, folder) && folder.size() > bestLength) {
        best = &lib;
        bestLength = folder.size();
      }
  return best;
}

bool IncludeGraph::IsPending(const std::string& file, const std::string& header) const {
  return pending_.count({file, header}) > 0;
}

// A name the graph does not know may include nothing.
bool IncludeGraph::Allows(const std::string& from, const std::string& to) const {
  const auto it = reachable_.find(from);
  return it != reachable_.end() && it->second.count(to) > 0;
}

std::vector<std::string> CheckIncludes(const IncludeGraph& graph, const std::filesystem::path& root,
                                       const std::vector<std::string>& scannedFolders) {
  namespace fs = std::filesystem;
  // First path parts only, game for game/zones: they tell an include written from the source root
  // from one beside the file.
  std::set<std::string> tops;
  for (const std::string& folder : scannedFolders) tops.insert(folder.substr(0, folder.find('/')));
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");

  std::vector<fs::path> files;
  for (const std::string& folder : scannedFolders) {
    if (!fs::is_directory(root / folder)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());  // faults in a stable order, whatever the file system's

  std::vector<std::string> faults;
  std::set<std::pair<std::string, std::string>> pendingSeen;
  for (const fs::path& file : files) {
    const std::string name = fs::relative(file, root).generic_string();
    const Library* owner = graph.Owner(name);
    if (!owner) {
      faults.push_back(name + ":1: is in no library of the include graph");
      continue;
    }
    std::ifstream in(file);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
      ++lineNo;
      std::smatch match;
      if (!std::regex_search(line, match, kInclude)) continue;
      std::string target = match[1].str();
      if (!tops.count(target.substr(0, target.find('/')))) {
        // Not written from the source root: a header beside the file, or a third-party one (not checked).
        const fs::path beside = file.parent_path() / target;
        if (!fs::exists(beside)) continue;
        target = fs::relative(fs::weakly_canonical(beside), fs::weakly_canonical(root)).generic_string();
      }
      const Library* included = graph.Owner(target);
      // Asked before the pending list, so a pending line cannot excuse a header that no library
      // owns.
      if (!included) {
        faults.push_back(Where(name, lineNo) + "includes " + target +
                         ", which is in no library of the graph");
      } else if (graph.IsPending(name, target)) {
        pendingSeen.insert({name, target});
      } else if (!graph.Allows(owner->name, included->name)) {
        faults.push_back(Where(name, lineNo) + "includes " + target + ": " + owner->name +
                         " may not include " + included->name);
      }
    }
  }
  // An entry that excused nothing in the scanned files is a fault of the graph's own text, so it
  // is reported at its line there.
  for (const auto& [entry, line] : graph.pending())
    if (!pendingSeen.count(entry))
      faults.push_back(Where(graph.sourceName(), line) + "pending " + entry.first + " " + entry.second +
                       " matches no include against the graph: remove the line");
  return faults;
}

}  // namespace vl::structure
