#include "structure/include_graph.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace vl::structure {
namespace {

namespace fs = std::filesystem;

// Ends every entry with a newline, so an empty list gives an empty string and one error gives that
// error plus "\n". The comparisons below rely on this.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// A file that can't be opened reads as an empty string, so callers that need the file check that
// it exists first.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The real tree against the real graph: the check that keeps the libraries in one direction.
// VL_INCLUDE_CHECK_ROOT points it at another checkout (with its own cmake/include_graph.txt).
TEST(IncludeGraph, TheSourceTreeIncludesOnlyAlongTheGraph) {
  const char* other = std::getenv("VL_INCLUDE_CHECK_ROOT");
  const fs::path root = other ? fs::path(other) : fs::path(VL_SOURCE_ROOT);
  const fs::path graphFile = root / "cmake" / "include_graph.txt";
  // Without this a missing file would be parsed as empty text, and the failure would not name the
  // path.
  ASSERT_TRUE(fs::exists(graphFile)) << graphFile;
  std::vector<std::string> errors;
  const IncludeGraph graph = IncludeGraph::Parse(ReadFile(graphFile), "cmake/include_graph.txt", errors);
  ASSERT_TRUE(errors.empty()) << Joined(errors);
  // These are also the first path components by which an include such as "game/..." is read from
  // the root instead of beside the including file.
  const std::vector<std::string> faults = CheckIncludes(graph, root, {"engine", "game", "app"});
  EXPECT_TRUE(faults.empty()) << faults.size() << " includes against the graph in cmake/include_graph.txt:\n"
                              << Joined(faults);
}

// A small tree of its own in a temporary folder, removed afterwards.
class TempTree {
 public:
  void Write(const std::string& name, const std::string& text) const {
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name) << text;
  }
  const fs::path& root() const { return root_; }

 private:
  vl::test::TempDir root_{"vl_include_graph"};
};

// side lies inside mid's folder, yet neither lists the other, so includes between them are faults
// in both directions. top names only mid and reaches low through it.
constexpr const char* kGraph = R"(# bottom to top
low   src/low          :
mid   src/mid          : low
top   src/top          : mid
side  src/mid/side     : low      # a subfolder with a library of its own
)";

struct IncludeCase {
  const char* what;
  std::map<std::string, std::string> files;
  std::vector<std::string> faults;  // exactly these, in file order
};

class IncludeCheck : public ::testing::TestWithParam<IncludeCase> {};

// Each case has its own tree, so files of one case can't resolve includes of another. Comparing
// the joined text also catches a surplus fault, a missing one or a changed order.
TEST_P(IncludeCheck, ReportsEachIncludeAgainstTheGraphByFileAndLine) {
  const IncludeCase& c = GetParam();
  TempTree tree;
  for (const auto& [name, text] : c.files) tree.Write(name, text);
  std::vector<std::string> errors;
  const IncludeGraph graph = IncludeGraph::Parse(kGraph, "graph.txt", errors);
  ASSERT_TRUE(errors.empty()) << Joined(errors);
  EXPECT_EQ(Joined(CheckIncludes(graph, tree.root(), {"src"})), Joined(c.faults)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeCheck,
    ::testing::Values(
        IncludeCase{"a lower library including a higher one is named with its line",
                    {{"src/low/a.h", "#pragma once\n\n#include \"src/top/t.h\"\n"}, {"src/top/t.h", ""}},
                    {"src/low/a.h:3: includes src/top/t.h: low may not include top"}},
        IncludeCase{"dependencies of dependencies are allowed, and so is the library itself",
                    {{"src/top/t.cpp", "#include \"src/top/t.h\"\n#include \"src/low/a.h\"\n"},
                     {"src/top/t.h", ""},
                     {"src/low/a.h", ""}},
                    {}},
        IncludeCase{"the longest folder decides: a subfolder library is not its parent folder's",
                    {{"src/mid/side/s.cpp", "#include \"src/mid/m.h\"\n"},
                     {"src/mid/m.cpp", "  #  include \"src/mid/side/s.h\"\n"},
                     {"src/mid/m.h", ""},
                     {"src/mid/side/s.h", ""}},
                    {"src/mid/m.cpp:1: includes src/mid/side/s.h: mid may not include side",
                     "src/mid/side/s.cpp:1: includes src/mid/m.h: side may not include mid"}},
        IncludeCase{"a file outside every library, and an include of one, are faults",
                    {{"src/stray/x.cpp", "#include \"src/low/a.h\"\n"},
                     {"src/low/a.cpp", "#include \"src/other/y.h\"\n"},
                     {"src/low/a.h", ""}},
                    {"src/low/a.cpp:1: includes src/other/y.h, which is in no library of the graph",
                     "src/stray/x.cpp:1: is in no library of the include graph"}},
        IncludeCase{"a header beside the file counts; system, third-party and commented-out ones do not",
                    {{"src/low/a.cpp",
                      "#include <vector>\n#include \"imgui.h\"\n// #include \"src/top/t.h\"\n#include "
                      "\"../top/t.h\"\n"},
                     {"src/top/t.h", ""}},
                    {"src/low/a.cpp:4: includes src/top/t.h: low may not include top"}}));

struct GraphCase {
  const char* what;
  const char* text;
  std::string error;  // the one error expected
};

class GraphErrors : public ::testing::TestWithParam<GraphCase> {};

// Only the errors matter here, so the returned graph is dropped. The comparison is with exactly
// one line, so a fault that set off a second message would fail the case.
TEST_P(GraphErrors, NameTheGraphFileAndLine) {
  const GraphCase& c = GetParam();
  std::vector<std::string> errors;
  IncludeGraph::Parse(c.text, "graph.txt", errors);
  EXPECT_EQ(Joined(errors), c.error + "\n") << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GraphErrors,
    ::testing::Values(
        GraphCase{"a cycle", "a x : c\nb y : a\nc z : b\n", "graph.txt:2: cycle: a -> c -> b -> a"},
        GraphCase{"an unknown dependency", "a x :\nb y : a q\n", "graph.txt:2: b lists unknown library q"},
        GraphCase{"a library twice", "a x :\n\na y :\n", "graph.txt:3: library a is listed twice"},
        GraphCase{"a folder in two libraries", "a x :\nb x/ :\n",
                  "graph.txt:2: folder x already belongs to a"},
        GraphCase{"no folder", "# comment\na : \n",
                  "graph.txt:2: expected 'library folder... : library...', got 'a :'"},
        GraphCase{"no colon", "a x b\n",
                  "graph.txt:1: expected 'library folder... : library...', got 'a x b'"}));

// The graph is a diamond: d lists b and c, and both list a. So a is reached by two paths without
// being taken for a cycle, and a name the graph doesn't hold is simply refused.
TEST(IncludeGraph, ReachesThroughEveryPathButNotUpwards) {
  std::vector<std::string> errors;
  const IncludeGraph graph = IncludeGraph::Parse("a x :\nb y : a\nc z : a\nd w : b c\n", "graph.txt", errors);
  ASSERT_TRUE(errors.empty()) << Joined(errors);
  EXPECT_TRUE(graph.Allows("d", "a"));
  EXPECT_TRUE(graph.Allows("d", "c"));
  EXPECT_FALSE(graph.Allows("b", "c")) << "siblings do not see each other";
  EXPECT_FALSE(graph.Allows("a", "d"));
  EXPECT_FALSE(graph.Allows("unknown", "a"));
}

}  // namespace
}  // namespace vl::structure
