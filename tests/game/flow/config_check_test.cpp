/*
 * Covers ConfigCheck's two answers to a bad number: Clamp repairs it in place and logs a warning,
 * while Refuse throws a vl::DataError carrying file and field separately.
 */
#include "game/ground/config_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/data_node.h"
#include "engine/core/log.h"

namespace game {
namespace {

TEST(ConfigCheck, ValuesThatCannotWorkAreClampedWithOneWarningNamingFileAndField) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Both bounds are inclusive, so 0 and 60 pass silently. A finite 1e9 goes to the upper bound,
  // but infinity goes to 0 like NaN, not to 60.
  struct Case {
    float value, expect;
    bool warned;
  } const cases[] = {
      {3.0f, 3.0f, false}, {0.0f, 0.0f, false}, {60.0f, 60.0f, false}, {-1.0f, 0.0f, true},
      {1e9f, 60.0f, true}, {kNan, 0.0f, true},  {kInf, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ConfigCheck check("data/Configs/GameConfig.json");
    float v = c.value;
    vl::LogCapture log;
    EXPECT_EQ(check.Clamp("Delays.AfterWin", v, 0.0f, 60.0f), !c.warned);
    EXPECT_EQ(v, c.expect);
    // Must be an ASSERT: the checks below index entry 0, which an empty log does not have.
    ASSERT_EQ(log.Entries().size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(log.Entries()[0].level, vl::LogLevel::Warning);
      EXPECT_TRUE(log.ContainsSubstring("data/Configs/GameConfig.json: Delays.AfterWin: "))
          << log.Entries()[0].text;
    }
  }
}

TEST(ConfigCheck, AValueWithNoSaneStandInIsRefusedNamingFileAndField) {
  ConfigCheck check("data/Configs/PlayerConfig.json");
  try {
    check.Refuse("Lifting.Capacity", "must be above 0");
    // Reached when Refuse returns normally, which callers must never see.
    FAIL() << "no refusal";
  } catch (const vl::DataError& e) {
    EXPECT_EQ(e.file(), "data/Configs/PlayerConfig.json");
    EXPECT_EQ(e.path(), "Lifting.Capacity");
  }
}

}  // namespace
}  // namespace game
