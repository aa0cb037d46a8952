/*
 * Finds private and protected data members whose names break the naming rule, using a small
 * character scanner instead of a real C++ parser. All files are read first with their comments
 * blanked, then the members registered by name are gathered from all of them, and only then is
 * each file scanned. That order matters because a class in a header may be registered in a .cpp
 * file. The scanner keeps a stack of open classes and namespaces, collects text up to the next
 * semicolon or brace, and hands each finished non-public member statement to the name extraction.
 * Blanking puts spaces in place of text and keeps newlines, so line numbers stay those of the
 * file.
 */
#include "tests/structure/member_names.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <utility>

#include "tests/structure/source_scan.h"

namespace vl::structure {
namespace {

namespace fs = std::filesystem;

struct Source {
  fs::path path;
  std::string text;  // comments blanked, newlines kept
};

// The text with comments replaced by spaces (newlines kept, so that offsets still give line numbers).
// String and character literals stay: the registrations are read from them.
std::string WithoutComments(const std::string& in) {
  std::string out = in;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '"' || out[i] == '\'') {  // skip the literal
      const char quote = out[i];
      for (++i; i < out.size() && out[i] != quote && out[i] != '\n'; ++i)
        if (out[i] == '\\') ++i;
    } else if (out.compare(i, 2, "//") == 0) {
      for (; i < out.size() && out[i] != '\n'; ++i) out[i] = ' ';
    } else if (out.compare(i, 2, "/*") == 0) {
      // A block comment without an end blanks the rest of the text.
      std::size_t end = out.find("*/", i + 2);
      end = end == std::string::npos ? out.size() : end + 2;
      for (; i < end; ++i)
        if (out[i] != '\n') out[i] = ' ';
      // The inner loop stops just after the comment, and the outer loop adds one more, so this
      // step back keeps the next character from being missed.
      --i;
    }
  }
  return out;
}

// The literals' contents blanked: braces and semicolons inside them must not count.
std::string WithoutLiterals(std::string text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '"' && text[i] != '\'') continue;
    const char quote = text[i];
    for (++i; i < text.size() && text[i] != quote && text[i] != '\n'; ++i) {
      // Blanks the backslash and moves on to the escaped character, which the next line blanks
      // too, so an escaped quote doesn't end the literal.
      if (text[i] == '\\' && i + 1 < text.size()) text[i++] = ' ';
      text[i] = ' ';
    }
  }
  return text;
}

// Only comments go here. The literals must survive until the registrations have been read, and
// Scan blanks them in its own copy.
std::vector<Source> Read(const fs::path& root, const std::vector<std::string>& folders) {
  std::vector<Source> sources;
  for (const fs::path& file : SourceFiles(root, folders)) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sources.push_back({file, WithoutComments(text)});
  }
  return sources;
}

// (class, member) of every registration by name: "name", &Class::member.
std::set<std::pair<std::string, std::string>> Authored(const std::vector<Source>& sources) {
  // \s also matches newlines, so a registration wrapped after the comma is still found.
  static const std::regex kRegistration(R"re("[^"\n]*"\s*,\s*&\s*(\w+(?:::\w+)*)::(\w+))re");
  std::set<std::pair<std::string, std::string>> authored;
  for (const Source& source : sources) {
    for (auto it = std::sregex_iterator(source.text.begin(), source.text.end(), kRegistration);
         it != std::sregex_iterator(); ++it) {
      // Only the last class name is kept, because Scan knows a class by its innermost name:
      // &Outer::Inner::x is stored as (Inner, x).
      std::string owner = (*it)[1].str();
      if (const std::size_t colons = owner.rfind("::"); colons != std::string::npos)
        owner = owner.substr(colons + 2);
      authored.insert({owner, (*it)[2].str()});
    }
  }
  return authored;
}

std::string Trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t\n");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\n") - first + 1);
}

// Template arguments collapsed to "T", innermost first, so that commas and parentheses inside them vanish.
std::string WithoutTemplateArguments(std::string s) {
  // Each pass replaces the brackets that hold no others, until nothing changes: map<int,
  // vector<int>> m_ becomes map<int, vectorT> m_ and then mapT m_.
  static const std::regex kInnermost(R"(<[^<>]*>)");
  for (std::string next; (next = std::regex_replace(s, kInnermost, "T")) != s;) s = std::move(next);
  return s;
}

// The names a member declaration statement declares; empty for functions, types, aliases and constants.
std::vector<std::string> DeclaredNames(const std::string& statement) {
  static const std::regex kNotData(
      R"(^(using|friend|typedef|template|static_assert|enum|class|struct|union|namespace)\b)");
  // Takes the last word of a declarator, allowing array bounds or a bit-field width after it, so
  // "int bits_ : 3" gives bits_.
  static const std::regex kName(R"((\w+)\s*(\[[^\]]*\])*\s*(:\s*\d+)?\s*$)");
  std::string decl = Trimmed(statement);
  if (decl.empty() || std::regex_search(decl, kNotData) || decl.find("operator") != std::string::npos)
    return {};
  // The default value goes: "= ..." (not "==") or a trailing brace initialiser.
  for (std::size_t i = 0; i < decl.size(); ++i)
    if (decl[i] == '=' && (i + 1 == decl.size() || decl[i + 1] != '=')) {
      // Cutting here comes before the search for '(', so a call in a default value doesn't make a
      // data member look like a function.
      decl.resize(i);
      break;
    }
  // With template arguments collapsed, the parentheses of std::function<void(int, float)> are gone
  // and the member isn't taken for a function. Nor do commas inside the arguments split the list
  // below.
  decl = WithoutTemplateArguments(Trimmed(decl));
  // Scan leaves "{}" in place of a brace initialiser, and it has to go before the name can be
  // matched at the end.
  while (decl.size() >= 2 && decl.compare(decl.size() - 2, 2, "{}") == 0)
    decl = Trimmed(decl.substr(0, decl.size() - 2));
  if (decl.find('(') != std::string::npos) return {};  // a function, or a pointer to one
  static const std::regex kConstant(R"(\bconstexpr\b|\bstatic\s+const\b|\bconst\s+static\b)");
  if (std::regex_search(decl, kConstant)) return {};  // constants follow kPascalCase
  std::vector<std::string> names;
  std::stringstream parts(decl);
  for (std::string part; std::getline(parts, part, ',');) {
    std::smatch m;
    if (std::regex_search(part, m, kName)) names.push_back(m[1].str());
  }
  return names;
}

struct Scope {
  std::string className;  // empty for a namespace
  std::string access;
};

// Walks the text once. Only class and namespace braces open a scope; all other braces are skipped
// whole, so locals and statements in function bodies are never seen as members.
void Scan(const Source& source, const fs::path& root,
          const std::set<std::pair<std::string, std::string>>& authored, std::vector<std::string>& found) {
  static const std::regex kClassHead(R"(\b(class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+))");
  static const std::regex kGoodName(R"(^[a-z][A-Za-z0-9]*_$)");
  static const std::regex kEnum(R"(\benum\b)");
  static const std::regex kNamespace(R"((^|\s)namespace\b|^extern\b)");
  const std::string text = WithoutLiterals(source.text);
  std::vector<Scope> scopes;
  std::string statement;
  int line = 1, statementLine = 1;
  auto inClass = [&] { return !scopes.empty() && !scopes.back().className.empty(); };
  auto skipBraces = [&](std::size_t& i) {  // from just after a '{' to just after its match
    for (int depth = 1; i < text.size() && depth > 0; ++i) {
      if (text[i] == '{') ++depth;
      if (text[i] == '}') --depth;
      if (text[i] == '\n') ++line;
    }
  };
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    // While the statement is still blank its line follows the scan, so a finding names the line
    // where the declaration starts, even if it wraps.
    if (statement.find_first_not_of(" \t\n") == std::string::npos) statementLine = line;
    if (c == '\n') ++line;
    if (c == '#') {  // a preprocessor line
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '{') {
      ++i;
      const std::string head = Trimmed(statement);
      std::smatch last;
      // The last match is the class itself: in "template <class T, class U = int> class Good" the
      // earlier ones are template parameters.
      for (auto it = std::sregex_iterator(head.begin(), head.end(), kClassHead); it != std::sregex_iterator();
           ++it)
        last = *it;
      const std::string after = last.empty() ? "" : last.suffix().str();
      const bool isEnum = std::regex_search(head, kEnum);
      // A parenthesis after the name means a function, a leading '>' means the match was a
      // template parameter, and '=' means an initialiser. None of these opens a class body.
      if (!last.empty() && !isEnum && after.find('(') == std::string::npos &&
          Trimmed(after).rfind('>', 0) != 0 && after.find('=') == std::string::npos) {
        // Members before the first label get the language's default access: private for class,
        // public for struct and union.
        scopes.push_back({last[2].str(), last[1].str() == "class" ? "private" : "public"});
        statement.clear();
      } else if (std::regex_search(head, kNamespace)) {
        scopes.push_back({"", ""});
        statement.clear();
      } else {
        skipBraces(i);
        // A function body ends its statement; an initialiser's braces belong to the declaration.
        if (WithoutTemplateArguments(head).find('(') != std::string::npos || isEnum)
          statement.clear();
        else
          statement += "{}";
      }
      continue;
    }
    if (c == '}') {
      // Skipped blocks consume their own closing brace, so one met here ends the innermost open
      // scope, and the outer class gets its own access back.
      if (!scopes.empty()) scopes.pop_back();
      statement.clear();
      ++i;
      continue;
    }
    // A lone colon may end an access label; either half of "::" may not. Other colons, as in a
    // bit-field or a base list, fall through and stay in the statement.
    if (c == ':' && inClass() && (i + 1 >= text.size() || text[i + 1] != ':') &&
        (i == 0 || text[i - 1] != ':')) {
      const std::string label = Trimmed(statement);
      if (label == "public" || label == "private" || label == "protected") {
        scopes.back().access = label;
        statement.clear();
        ++i;
        continue;
      }
    }
    if (c == ';') {
      if (inClass() && scopes.back().access != "public") {
        const std::string& owner = scopes.back().className;
        for (const std::string& name : DeclaredNames(statement)) {
          if (std::regex_match(name, kGoodName) || authored.count({owner, name})) continue;
          std::string where = fs::relative(source.path, root).string();
          where += ":" + std::to_string(statementLine) + ": ";
          where += owner;
          where += "::";
          where += name;
          found.push_back(std::move(where));
        }
      }
      statement.clear();
      ++i;
      continue;
    }
    statement += c;
    ++i;
  }
}

}  // namespace

std::vector<std::string> MembersBreakingTheNamingRule(const fs::path& root,
                                                      const std::vector<std::string>& folders) {
  const std::vector<Source> sources = Read(root, folders);
  const auto authored = Authored(sources);
  std::vector<std::string> found;
  for (const Source& source : sources) Scan(source, root, authored, found);
  return found;
}

}  // namespace vl::structure
