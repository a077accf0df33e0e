/*
 * Checks how AnimationCurve evaluates its keys and how ParseCurve builds one from JSON. The curve
 * tests cover the empty and one-key cases, clamping, cubic Hermite segments, sorting and steps.
 * The JSON tests feed text through simdjson, then ParseCurve, then Evaluate, so they reuse some of
 * the same shapes and expected values. A failed parse must leave the caller's curve as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <simdjson.h>

#include "engine/math/Curve.hpp"
#include "engine/math/CurveJson.hpp"

namespace pk {
namespace {

TEST(AnimationCurve, EmptyIsZeroAndOneKeyIsConstant) {
    AnimationCurve none;
    EXPECT_EQ(none.Evaluate(0.5f), 0.f);
    AnimationCurve one = AnimationCurve::Constant(3.f);
    for (float t : {-10.f, 0.f, 0.5f, 99.f}) EXPECT_EQ(one.Evaluate(t), 3.f);
    // The fields of a key run time, value, in tangent, out tangent.
    AnimationCurve off({{2.f, 7.f, 5.f, 5.f}});  // tangents of a lone key change nothing
    EXPECT_EQ(off.Evaluate(0.f), 7.f);
    EXPECT_EQ(off.Evaluate(2.5f), 7.f);
}

TEST(AnimationCurve, ClampsOutsideTheKeyRange) {
    AnimationCurve c = AnimationCurve::Linear(1.f, 10.f, 3.f, 20.f);
    EXPECT_EQ(c.Evaluate(0.f), 10.f);
    EXPECT_EQ(c.Evaluate(1.f), 10.f);
    EXPECT_EQ(c.Evaluate(3.f), 20.f);
    EXPECT_EQ(c.Evaluate(1e9f), 20.f);
    EXPECT_FLOAT_EQ(c.Evaluate(2.f), 15.f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 12.5f);  // a straight line between its ends
}

TEST(AnimationCurve, CubicHermiteWithTangentsScaledBySegmentLength) {
    // Flat tangents: the smoothstep 3s^2 - 2s^3.
    AnimationCurve flat = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    // 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_FLOAT_EQ(flat.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);
    // A hump: both values 0, out slope 2 at the start of a 2-long segment. At the middle
    // h10(0.5) * dt * m0 = 0.125 * 2 * 2 = 0.5.
    AnimationCurve hump({{0.f, 0.f, 0.f, 2.f}, {2.f, 0.f, 0.f, 0.f}});
    EXPECT_FLOAT_EQ(hump.Evaluate(1.f), 0.5f);
    // In tangent of the right key: h11(0.5) * dt * m1 = -0.125 * 2 * 4 = -1.
    AnimationCurve dip({{0.f, 0.f, 0.f, 0.f}, {2.f, 0.f, 4.f, 0.f}});
    EXPECT_FLOAT_EQ(dip.Evaluate(1.f), -1.f);
}

TEST(AnimationCurve, SeveralSegmentsAndUnsortedInput) {
    AnimationCurve c({{2.f, 0.f, 0.f, 0.f}, {0.f, 0.f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}});
    ASSERT_EQ(c.length(), 3);
    // The constructor sorts by time: keys given at 2, 0, 1 are stored as 0, 1, 2. Finding the
    // segment for a time depends on that order.
    EXPECT_EQ(c.keys[0].time, 0.f);
    EXPECT_EQ(c.keys[2].time, 2.f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.f), 1.f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 0.5f);
    // AddKey returns the index where the key landed: 0.5 falls between 0 and 1, so index 1.
    EXPECT_EQ(c.AddKey(0.5f, 9.f), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 9.f);
}

TEST(AnimationCurve, StepsJumpsAndNaN) {
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite out tangent holds the left value until the next key's time. Put through the
    // Hermite formula it would give infinity instead.
    AnimationCurve step({{0.f, 1.f, 0.f, inf}, {1.f, 5.f, 0.f, 0.f}});
    EXPECT_EQ(step.Evaluate(0.99f), 1.f);
    EXPECT_EQ(step.Evaluate(1.f), 5.f);
    // Two keys at one time: a jump, never a division by zero.
    AnimationCurve jump(
        {{0.f, 0.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}, {1.f, 3.f, 0.f, 0.f}, {2.f, 3.f, 0.f, 0.f}});
    EXPECT_TRUE(std::isfinite(jump.Evaluate(1.f)));
    EXPECT_EQ(jump.Evaluate(1.5f), 3.f);
    EXPECT_EQ(jump.Evaluate(std::nanf("")), 0.f);
}

struct JsonCase {
    const char* json;
    float t, expected;
};

TEST(CurveJson, ReadsEveryAuthoredForm) {
    // In order: a bare number as a constant, time and value pairs, an object with keys, the short
    // tangent name with keys out of order, keys of four numbers, and an empty list. Left-out
    // tangents count as 0 in the object forms, so the third case is the hump from above and gives
    // 0.5.
    const JsonCase cases[] = {
        {"2.5", 7.f, 2.5f},
        {"[[0, 0], [1, 10]]", 2.f, 10.f},
        {R"({"keys": [{"time": 0, "value": 0, "outTangent": 2}, {"time": 2, "value": 0}]})", 1.f,
         0.5f},
        {R"([{"time": 2, "value": 0, "in": 4}, {"time": 0, "value": 0}])", 1.f, -1.f},
        {"[[0, 0, 0, 0], [1, 1, 0, 0]]", 0.25f, 0.15625f},
        {"[]", 1.f, 0.f},
    };
    simdjson::dom::parser parser;
    for (const JsonCase& c : cases) {
        simdjson::dom::element doc;
        ASSERT_EQ(parser.parse(std::string(c.json)).get(doc), simdjson::SUCCESS) << c.json;
        AnimationCurve curve;
        std::string error;
        ASSERT_TRUE(ParseCurve(doc, curve, error)) << c.json << ": " << error;
        EXPECT_FLOAT_EQ(curve.Evaluate(c.t), c.expected) << c.json;
    }
}

TEST(CurveJson, RejectsMalformedCurvesAndKeepsTheOldOne) {
    // Each text is valid JSON, so the parse below succeeds and the refusal has to come from
    // ParseCurve. 1e300 fits a double but not a float.
    const char* bad[] = {
        R"("fast")",     R"({"points": []})", R"([[0]])",
        R"([[0, "a"]])", R"([{"time": 0}])",  R"([{"time": 0, "value": 1, "inTangent": "x"}])",
        R"([true])",     R"([[0, 1e300]])",
    };
    simdjson::dom::parser parser;
    for (const char* json : bad) {
        simdjson::dom::element doc;
        ASSERT_EQ(parser.parse(std::string(json)).get(doc), simdjson::SUCCESS) << json;
        // The 4 is a marker: if ParseCurve wrote to its output before failing, the last check
        // would see another value.
        AnimationCurve curve = AnimationCurve::Constant(4.f);
        std::string error;
        EXPECT_FALSE(ParseCurve(doc, curve, error)) << json;
        EXPECT_FALSE(error.empty()) << json;
        EXPECT_EQ(curve.Evaluate(0.f), 4.f) << json;
    }
}

}  // namespace
}  // namespace pk
