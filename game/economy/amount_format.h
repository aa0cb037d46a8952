#pragma once
// Amount texts: a format with "{0}" standing for the number, such as "x{0}" or "+{0}". Every "{0}" is
// replaced by the decimal value; the rest is copied as it is.
#include <string>
#include <string_view>

namespace game {

// Writes the text into `out`, reusing its storage (no allocation once it has held a text this long).
void FormatAmount(std::string& out, std::string_view format, long long value);
std::string FormatAmount(std::string_view format, long long value);

}  // namespace game
