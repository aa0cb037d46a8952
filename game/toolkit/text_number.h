#pragma once
// Numbers kept as text in the preferences store ("LEVELNUM", the coin counters, saved date-times). Written
// and read in the invariant form (a dot, no grouping), whatever the machine's locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

std::string FormatTextNumber(double value);  // shortest text that reads back as the same double
std::string FormatTextNumber(int64_t value);
std::optional<double> ParseTextDouble(std::string_view text);  // nullopt unless the whole text is a number
std::optional<int64_t> ParseTextInt64(std::string_view text);

// A gain as the panels show it: "+25%", "+3 pcs". Built by appending: prepending a literal to a temporary
// (`"+" + text`) inserts at its front, which GCC 12 at -O3 misreads as an overlapping copy (-Wrestrict).
std::string GainText(std::string_view value, std::string_view unit = {});

}  // namespace game
