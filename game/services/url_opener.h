#pragma once
// Opens a web address with the desktop's opener (xdg-open), without a shell: the address is one argument,
// so nothing in it can run a command. Only http and https addresses are opened.
#include <string>
#include <string_view>

namespace game {

bool IsOpenableUrl(std::string_view url);  // http(s)://, no control characters
bool OpenUrlInBrowser(const std::string& url);

}  // namespace game
