/*
 * Builds a Report from scalars, nested objects and arrays, writes it with ToJson and reads the
 * text back with nlohmann::json, so the checks rest on an independent parser. Key order and
 * invalid text get tests of their own.
 */
#include "engine/app/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace vl {
namespace {

TEST(Report, WritesNestedValuesThatParseBack) {
  Report r;
  r.Set("frames", 120);
  r.Set("simulatedSeconds", 2.0);
  r.Set("licenseAccepted", true);
  r.Set("seed", uint64_t{18446744073709551615ull});
  // A string literal converts to bool more readily than to a string_view, so this also pins that
  // text is stored as text.
  r.Set("level", "Остров 2");
  r.Set("nothing", std::nan(""));
  Report& stats = r.Object("stats");
  stats.Set("coins", int64_t{-5});
  ReportArray& levels = stats.Array("levels");
  levels.Add(1);
  levels.Add("two");
  levels.AddObject().Set("three", 3.5);
  levels.AddArray().Add(false);
  r.Object("stats").Set("gems", 7);  // the same object again

  const nlohmann::json j = nlohmann::json::parse(r.ToJson());
  EXPECT_EQ(j["frames"], 120);
  EXPECT_EQ(j["simulatedSeconds"], 2.0);
  EXPECT_EQ(j["licenseAccepted"], true);
  EXPECT_EQ(j["seed"].get<uint64_t>(), 18446744073709551615ull);
  EXPECT_EQ(j["level"], "Остров 2");
  EXPECT_TRUE(j["nothing"].is_null()) << "JSON has no NaN";
  EXPECT_EQ(j["stats"]["coins"], -5);
  EXPECT_EQ(j["stats"]["gems"], 7);
  EXPECT_EQ(j["stats"]["levels"], nlohmann::json::parse(R"([1, "two", {"three": 3.5}, [false]])"));
}

TEST(Report, KeysKeepTheirFirstPlaceAndTakeTheLastValue) {
  Report r;
  r.Set("b", 1);
  r.Set("a", 2);
  r.Set("b", "replaced");
  r.Object("a").Set("x", 1);  // a scalar turned into an object
  EXPECT_EQ(r.size(), 2u);
  const std::string json = r.ToJson();
  // Order is checked in the raw text because nlohmann::json sorts its keys when parsing.
  EXPECT_LT(json.find("\"b\""), json.find("\"a\""));
  const nlohmann::json j = nlohmann::json::parse(json);
  EXPECT_EQ(j["b"], "replaced");
  EXPECT_EQ(j["a"]["x"], 1);
}

TEST(Report, InvalidUtf8IsReplacedNotThrown) {
  Report r;
  // The byte 0xff never occurs in UTF-8. The space after it ends the escape, which would otherwise
  // swallow the 'b' as a hex digit.
  r.Set("name", std::string_view("bad \xff byte"));
  EXPECT_NO_THROW(nlohmann::json::parse(r.ToJson()));
}

}  // namespace
}  // namespace vl
