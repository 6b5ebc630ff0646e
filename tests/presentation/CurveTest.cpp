#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Archive.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::AnimationCurve;
using engine::Json;
using engine::Keyframe;

struct CurveCase {
    float time;
    float expected;
};

// A rise from 0 to 2 over one second with a flat start and a slope of 3 at the top,
// then a linear fall to 0 at t = 3. Expected values are the Hermite polynomial by hand:
// h00 v0 + h10 dt m0 + h01 v1 + h11 dt m1 with s = (t - t0) / dt.
AnimationCurve RiseAndFall() {
    return AnimationCurve({Keyframe(0.0f, 0.0f, 0.0f, 0.0f), Keyframe(1.0f, 2.0f, 3.0f, -1.0f),
                           Keyframe(3.0f, 0.0f, -1.0f, 0.0f)});
}

TEST(AnimationCurve, EvaluatesHermiteSegmentsBetweenKeysAndClampsOutside) {
    const AnimationCurve curve = RiseAndFall();
    const CurveCase cases[] = {
        {-1.0f, 0.0f},    // before the first key: its value
        {0.0f, 0.0f},     // on a key
        {0.25f, 0.171875f},  // s=.25: h01=.15625, h11=-.046875 -> .3125 - .140625
        {0.5f, 0.625f},      // s=.5: h01=.5, h11=-.125 -> 1 - .375
        {0.75f, 1.265625f},  // s=.75: h01=.84375, h11=-.140625 -> 1.6875 - .421875
        {1.0f, 2.0f},
        {2.0f, 1.0f},     // a straight segment: both tangents equal the chord's slope
        {2.5f, 0.5f},
        {3.0f, 0.0f},
        {10.0f, 0.0f},    // after the last key: its value
    };
    for (const CurveCase& c : cases) {
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f) << "t = " << c.time;
    }
    EXPECT_FLOAT_EQ(curve.lastKeyTime(), 3.0f);
    EXPECT_FLOAT_EQ(curve.firstKeyTime(), 0.0f);
}

TEST(AnimationCurve, KeysAreKeptInTimeOrder) {
    AnimationCurve curve({Keyframe(2.0f, 4.0f), Keyframe(0.0f, 0.0f)});
    EXPECT_FLOAT_EQ(curve.lastKeyTime(), 2.0f);
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 9.0f)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 5.0f)), -1) << "one key per time";
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 9.0f);
    EXPECT_EQ(curve.length(), 3);
}

TEST(AnimationCurve, HelpersEmptyCurvesAndSteps) {
    const AnimationCurve linear = AnimationCurve::Linear(1.0f, 10.0f, 3.0f, 20.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(2.0f), 15.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(2.5f), 17.5f);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.0f), 10.0f);
    const AnimationCurve constant = AnimationCurve::Constant(0.0f, 2.0f, 7.0f);
    EXPECT_FLOAT_EQ(constant.Evaluate(1.3f), 7.0f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve().lastKeyTime(), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve({Keyframe(4.0f, 3.0f)}).Evaluate(-2.0f), 3.0f);

    const AnimationCurve step({Keyframe(0.0f, 1.0f, 0.0f, INFINITY), Keyframe(1.0f, 5.0f)});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, ReadsAndWritesItsDesignerForm) {
    const Json designer = Json::parse(R"({"keys": [
        {"time": 0, "value": 0},
        [1, 2, 3, -1],
        {"time": 3, "value": 0, "inTangent": -1, "outTangent": "inf"}]})");
    const AnimationCurve read = designer.get<AnimationCurve>();
    ASSERT_EQ(read.length(), 3);
    EXPECT_NEAR(read.Evaluate(0.5f), 0.625f, 1e-5f);
    EXPECT_TRUE(std::isinf(read.keys()[2].outTangent));

    const Json written = read;
    EXPECT_EQ(written.get<AnimationCurve>(), read);
    EXPECT_EQ(written["keys"][2]["outTangent"], "inf");

    // As a designer field: a malformed curve is reported and the default kept.
    AnimationCurve field = AnimationCurve::Constant(0.0f, 1.0f, 2.0f);
    const Json bad = Json::parse(R"({"_riseAnimationCurve": {"keys": [{"time": "soon"}]}})");
    vtest::LogRecorder log;
    engine::Archive archive = engine::Archive::Reader(bad, "test");
    archive.Field("_riseAnimationCurve", field);
    EXPECT_EQ(archive.errorCount(), 1);
    EXPECT_EQ(field, AnimationCurve::Constant(0.0f, 1.0f, 2.0f));
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "_riseAnimationCurve"));
}

} // namespace
