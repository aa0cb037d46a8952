// One naming rule for the data members of game/: the private and protected ones that are not authored
// fields end in an underscore. The check names each member that does not, and must see through the forms a
// class body takes (access labels, inline bodies, initialisers, nested types, registrations by name).
#include "tests/structure/member_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/structure/source_scan.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vl::structure::Joined;
using vl::structure::MembersBreakingTheNamingRule;

// Runs the rule over the real game folder; the joined findings in the message are the list of
// members to rename or register.
TEST(MemberNames, PrivateMembersOfTheGameEndInAnUnderscore) {
  const std::vector<std::string> found = MembersBreakingTheNamingRule(VL_SOURCE_ROOT, {"game"});
  EXPECT_TRUE(found.empty()) << "rename these (camelCase with a trailing underscore), or register them as "
                                "authored fields:\n"
                             << Joined(found);
}

class MemberNamesFixture : public ::testing::Test {
 protected:
  MemberNamesFixture() { fs::create_directories(root / "game"); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root / "game" / name) << text;
  }
  std::vector<std::string> Found() const { return MembersBreakingTheNamingRule(root, {"game"}); }
  vl::test::TempDir root{"vl_member_names"};
};

// Each name breaks the rule in its own way: a leading underscore, an underscore in the middle, a
// capital first letter or no underscore at the end. The nested struct checks that access is kept
// for each class: fine is public by default, hidden follows a private label, and _count is judged
// by Bad's own label once Inner has closed.
TEST_F(MemberNamesFixture, NamesEachBreakingMemberWithItsPlace) {
  Write("bad.h",
        "#pragma once\n"
        "class Bad : public Base {\n"
        " public:\n"
        "  int Visible = 0;          // public: the design's name\n"
        "  void Run() { int local = 0; (void)local; }\n"
        " private:\n"
        "  bool _canPlaySound = true;\n"
        "  std::vector<const Grid*> given_up_;\n"
        "  CallbackList<int> CountChanged_;\n"
        "  std::function<void(int, float)> onDone{};\n"
        "  struct Inner {\n"
        "    int fine = 0;            // a struct's members are public\n"
        "   private:\n"
        "    int hidden;\n"
        "  };\n"
        " protected:\n"
        "  mutable std::optional<int> _count;\n"
        "};\n");
  // All the findings come from one file, so they are in the order of its lines and the lists can
  // be compared directly.
  const std::vector<std::string> found = Found();
  const std::vector<std::string> expected = {
      "game/bad.h:7: Bad::_canPlaySound", "game/bad.h:8: Bad::given_up_", "game/bad.h:9: Bad::CountChanged_",
      "game/bad.h:10: Bad::onDone",       "game/bad.h:14: Inner::hidden", "game/bad.h:17: Bad::_count",
  };
  EXPECT_EQ(found, expected) << Joined(found);
}

// Collects forms that a text scan could misread. The string holding a semicolon and a brace must
// not split its declaration, the constructor's brace initialiser must not open a scope, and the
// default template argument must not hide the class name.
TEST_F(MemberNamesFixture, LeavesGoodNamesAuthoredFieldsFunctionsAndConstantsAlone) {
  Write("good.h",
        "#pragma once\n"
        "namespace game {\n"
        "template <class T, class U = int>\n"
        "class Good : public vl::Component {\n"
        "  int count_ = 0;  // private by default\n"
        " public:\n"
        "  vl::Ref<Good> _authoredRef;\n"
        "  Good() : count_(1), list_{1, 2} {}\n"
        "  int Count() const { return count_ > 0 ? count_ : 0; }\n"
        " private:\n"
        "  static constexpr int kLimit = 3;\n"
        "  static const int kOther;\n"
        "  enum class Mode : int { A, B };\n"
        "  using List = std::vector<int>;\n"
        "  friend class Helper;\n"
        "  struct Ahead;\n"
        "  void Step(int frames);\n"
        "  bool operator==(const Good&) const = default;\n"
        "  float _speed = 1.0f;  // authored below\n"
        "  std::vector<int> list_;\n"
        "  int bits_ : 3;\n"
        "  const char* text_ = \"a; b { c\";\n"
        "  vl::Tween scaleTween_;\n"
        "};\n"
        "}  // namespace game\n");
  // The registration stands in another file than the class and wraps over two lines, yet it must
  // still exempt _speed. Without it, the leading underscore would be reported.
  Write("good.cpp",
        "struct Local {\n"
        "  int value;  // a struct's members are public\n"
        "};\n"
        "VL_REGISTER(Good) {\n"
        "  vl::ComponentClass<Good>(\"Good\")\n"
        "      .Field(\"_speed\",\n"
        "             &Good::_speed);  // the registration may wrap\n"
        "}\n");
  const std::vector<std::string> found = Found();
  EXPECT_TRUE(found.empty()) << Joined(found);
}

}  // namespace
