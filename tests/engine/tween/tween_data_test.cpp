// Tween types read from data: curves, eases by name, the parameter record; errors name file and path.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/data_node.h"
#include "engine/core/registry.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_parameters.h"

namespace vl {
namespace {

// The name passed to the parser returns in the error messages, which is why the expected texts
// begin with it.
AnimationCurve ReadCurve(std::string_view json) {
  const DataDocument doc = DataDocument::Parse(json, "curve.json");
  AnimationCurve curve;
  NoReferenceContext ctx;
  FieldTraits<AnimationCurve>::Read(doc.root(), curve, ctx);
  return curve;
}

// Only DataError becomes text; an exception of another type would escape and fail the test. The
// fallback text matches none of the expected errors, so a curve accepted by mistake is noticed.
std::string CurveError(std::string_view json) {
  try {
    ReadCurve(json);
  } catch (const DataError& e) {
    return e.what();
  }
  return "no error";
}

TEST(TweenData, CurvesReadFromArraysAndObjectsInAnyOrder) {
  const AnimationCurve c =
      ReadCurve(R"([[1, 10], {"time": 0, "value": 0, "outTangent": "Infinity"}, [2, 4, -1, 0.5]])");
  ASSERT_EQ(c.length(), 3);
  // The keys are given at times 1, 0 and 2 and come out sorted. Infinity is written as a string
  // because JSON has no number for it, and omitted tangents are read as 0.
  EXPECT_EQ(c.keys()[0], (Keyframe{0.0f, 0.0f, 0.0f, std::numeric_limits<float>::infinity()}));
  EXPECT_EQ(c.keys()[1], (Keyframe{1.0f, 10.0f, 0.0f, 0.0f}));
  EXPECT_EQ(c.keys()[2], (Keyframe{2.0f, 4.0f, -1.0f, 0.5f}));
  EXPECT_EQ(c.Evaluate(0.5f), 0.0f);  // the step
  EXPECT_TRUE(ReadCurve("[]").empty());
}

TEST(TweenData, BrokenCurvesNameTheFileAndTheKey) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Indexes in the paths count from 0, so [1][1] is the value of the second key. 1e39 is a
  // well-formed number but exceeds the range of a float, about 3.4e38, and so counts as not
  // finite.
  const Case cases[] = {
      {R"({"time": 0})", "curve.json: (root): expected an array of keys"},
      {R"([[0, 0], [1]])", "curve.json: [1]: expected [time, value] or [time, value, inTangent, outTangent]"},
      {R"([[0, 0], [1, "high"]])", "curve.json: [1][1]:"},
      {R"([{"time": 1}])", "curve.json: [0]:"},
      {R"([{"time": 1, "value": 2, "weight": 3}])", "curve.json: [0].weight: unknown key field 'weight'"},
      {R"([[0, 0, "steep", 0]])", "curve.json: [0][2]: expected a number, \"Infinity\" or \"-Infinity\""},
      {R"([[1e39, 0]])", "curve.json: [0][0]: expected a finite number"},
      {R"([7])", "curve.json: [0]: expected a key: [time, value] or an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Searching backwards from position 0 can match only at the start, so this compares a prefix.
    // Some cases give just the path and leave the wording after it open.
    EXPECT_EQ(CurveError(c.json).rfind(c.error, 0), 0u) << CurveError(c.json);
  }
}

TEST(TweenData, ParametersReadByFieldNameAndApplyToATween) {
  const DataDocument doc = DataDocument::Parse(
      R"({"duration": 0.8, "ease": "InOutSine", "updateMode": "Late", "unscaled": true, "delay": 0.1})",
      "p.json");
  const TypeRegistry& registry = TypeRegistry::Get();
  const RecordInfo* info = registry.FindByName("TweenParameters");
  // The pointer is dereferenced below, so the test has to stop here if the type is not registered.
  ASSERT_NE(info, nullptr);
  TweenParameters p;
  NoReferenceContext ctx;
  registry.ReadFields(*info, doc.root(), &p, ctx);
  EXPECT_FLOAT_EQ(p.duration, 0.8f);
  EXPECT_EQ(p.ease, Ease::InOutSine);
  EXPECT_EQ(p.updateMode, UpdateMode::Late);
  EXPECT_TRUE(p.unscaled);

  TweenManager tweens;
  float v = 0.0f;
  Tween t = tweens.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, p.duration);
  // The duration was already passed when the tween was made; the updates below show that the mode,
  // the clock, the delay and the ease arrive through this call.
  p.ApplyTo(t);
  // An update moves only tweens of its own mode. This full second must not use up the delay
  // either, or the value after the late update would be too far along.
  tweens.Update(UpdateMode::Normal, 1.0f, 1.0f);
  EXPECT_EQ(v, 0.0f);                           // a late tween
  // The arguments are the scaled and then the unscaled time: 0.5 - 0.1 = 0.4 s of play is half of
  // 0.8 s.
  tweens.Update(UpdateMode::Late, 0.0f, 0.5f);  // unscaled: 0.1 s of delay, then half of 0.8 s
  EXPECT_NEAR(v, EvaluateEase(Ease::InOutSine, 0.5f), 1e-5f);

  const DataDocument bad = DataDocument::Parse(R"({"ease": "Wobbly"})", "p.json");
  try {
    registry.ReadFields(*info, bad.root(), &p, ctx);
    // This line is reached only if the unknown ease name was accepted without an exception.
    ADD_FAILURE() << "no error";
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(), "p.json: ease: 'Wobbly' is not a value of Ease");
  }
}

}  // namespace
}  // namespace vl
