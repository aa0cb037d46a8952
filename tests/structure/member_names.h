#pragma once
// The naming rule for the data members of game/ (CONTRIBUTING.md): a private or protected data member that is
// not an authored field is camelCase with a trailing underscore (lastPlacementFilledBox_). Authored fields
// are the members registered by name with the registry ("name", &Class::member, as .Field and AmountField
// take them); they and public members keep the names the game's design gives them.
//
// The scan reads declarations as clang-formatted code writes them: class bodies by their braces, access by
// the labels, function bodies and enumerations skipped. It sees members of classes written in .cpp files too.
#include <filesystem>
#include <string>
#include <vector>

namespace vl::structure {

// Each private or protected data member under root/folder (each folder that exists) that breaks the rule, as
// "file:line: Class::member".
std::vector<std::string> MembersBreakingTheNamingRule(const std::filesystem::path& root,
                                                      const std::vector<std::string>& folders);

}  // namespace vl::structure
