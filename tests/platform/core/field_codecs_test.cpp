// The field codecs of the maths types: the forms files may use, what is written, and the
// messages for what is refused.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/color.h"
#include "platform/core/curve.h"
#include "platform/core/quaternion.h"
#include "platform/core/vector2.h"
#include "platform/core/vector4.h"
#include "platform/fields/fields.h"
#include "tests/platform/core/core_test_util.h"
#include "tests/platform/fields/field_test_util.h"

namespace platform {
namespace {

using platform::testing::ReadError;
using platform::testing::Written;
// Checks the text form of each maths type in both directions. Read turns text into a value,
// Written gives the text for a value, and ReadError gives the message for text that is refused.
// Messages begin with the path to the faulty part, where /v is the value itself and further steps
// are array indices. The last test calls WriteField directly with its own context, to show that
// failed writes carry a path too.
template <class T> T Read(const std::string& text) { return platform::testing::ReadValue<T>(text); }

TEST(CoreFieldCodecs, VectorsAreArraysOfTheirFloats) {
    EXPECT_EQ(Read<Vector2>("[1, -2.5]"), Vector2(1, -2.5f));
    EXPECT_EQ(Read<Vector3>("[0.1, 0, 3]"), Vector3(0.1f, 0, 3));
    EXPECT_EQ(Read<Vector4>("[1, 2, 3, 4]"), Vector4(1, 2, 3, 4));
    // Floats are written in a short form that reads back as the same float, so 0.1f gives 0.1 and
    // not the longer digits of its double value.
    EXPECT_EQ(Written(Vector3(0.1f, 0.001f, 1e-7f)), "[0.1,0.001,1e-07]");
    EXPECT_EQ(Written(Vector2(1, 2)), "[1.0,2.0]");
    EXPECT_EQ(ReadError<Vector3>("[1, 2]"), "/v: expected [x, y, z], got an array");
    EXPECT_EQ(ReadError<Vector2>("[1, \"2\"]"), "/v/1: expected a number, got a string");
    // The number is a valid double but lies above the largest float, about 3.4e38, so it is
    // refused and doesn't turn into infinity.
    EXPECT_EQ(ReadError<Vector4>("[0, 0, 0, 1e39]"), "/v/3: number 1e+39 is out of the float range");
    // PrintField has its own layout: spaces after commas, and whole numbers without the \".0\"
    // that Written gives them.
    EXPECT_EQ(PrintField(Vector3(0.5f, -1, 2)), "[0.5, -1, 2]");
}

TEST(CoreFieldCodecs, QuaternionsFromEulerDegreesOrComponents) {
    EXPECT_TRUE(testing::SameRotation(Read<Quaternion>("[0, 90, 0]"), Quaternion::Euler(0, 90, 0)));
    EXPECT_EQ(Read<Quaternion>("[0, 0, 0, 2]"), Quaternion::Identity()) << "normalised";
    // A unit quaternion keeps its bits, so reading and writing a scene never drifts.
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    // The comparison is exact, with no tolerance, since normalising again on each read could shift
    // the last bits.
    EXPECT_EQ(Read<Quaternion>(Written(q)), q);
    EXPECT_EQ(ReadError<Quaternion>("[0, 0, 0, 0]"), "/v: a rotation quaternion cannot be zero");
    EXPECT_EQ(ReadError<Quaternion>("[1, 2]"),
              "/v: expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got an array");
}

TEST(CoreFieldCodecs, ColoursFromHexTextOrChannels) {
    EXPECT_EQ(Read<Color>(R"("#FF0080")"), Color(Color32(255, 0, 128, 255)));
    EXPECT_EQ(Read<Color>(R"("#ff008040")"), Color(Color32(255, 0, 128, 64)));
    EXPECT_EQ(Read<Color>("[1, 0.5, 0]"), Color(1, 0.5f, 0, 1)) << "three channels: opaque";
    EXPECT_EQ(Read<Color>("[1, 0.5, 0, 0.25]"), Color(1, 0.5f, 0, 0.25f));
    EXPECT_EQ(Written(Color(1, 0.5f, 0, 0.25f)), "[1.0,0.5,0.0,0.25]");
    EXPECT_EQ(ReadError<Color>(R"("#12345G")"), "/v: bad hex digit in colour '#12345G'");
    EXPECT_EQ(ReadError<Color>(R"("red")"), "/v: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got 'red'");
    // The text is the file's: a long or strange one is quoted and cut, never echoed whole.
    std::string escapes;
    // Each step adds the six characters of a JSON escape, which the parser decodes to one ESC
    // character, so the colour text is 5000 control characters long.
    for (int i = 0; i < 5000; ++i) escapes += "\\u001b";
    const std::string error = ReadError<Color>("\"#" + escapes + "\"");
    EXPECT_LT(error.size(), 400u);
    EXPECT_EQ(error.find('\x1b'), std::string::npos);
}

TEST(CoreFieldCodecs, CurvesAreKeysWithInfiniteTangentsAsText) {
    const Curve c = Read<Curve>(R"([[0, 1], [1, 2, "inf", "-inf"], [2, 0, 0.5, -0.5]])");
    ASSERT_EQ(c.Length(), 3);
    EXPECT_EQ(c[0], Keyframe(0, 1));
    // std::isinf accepts either sign, so the sign is checked separately to catch swapped tangents.
    EXPECT_TRUE(std::isinf(c[1].inTangent) && c[1].inTangent > 0);
    EXPECT_TRUE(std::isinf(c[1].outTangent) && c[1].outTangent < 0);
    EXPECT_EQ(Written(c), R"([[0.0,1.0,0.0,0.0],[1.0,2.0,"inf","-inf"],[2.0,0.0,0.5,-0.5]])");
    EXPECT_EQ(Read<Curve>(Written(c)), c);
    EXPECT_EQ(ReadError<Curve>("[[0, 1, 2]]"),
              "/v/0: expected a key [time, value] or [time, value, inTangent, outTangent]");
    // The path reads as key 1, number 0, which is that key's time.
    EXPECT_EQ(ReadError<Curve>(R"([[0, 1], ["never", 1]])"), "/v/1/0: expected a number, got a string");
    // Any number of a key may be "inf"; what reads as infinite is written so again.
    const Curve endless = Read<Curve>(R"([[0, 1], ["inf", "-inf"]])");
    EXPECT_EQ(Written(endless), R"([[0.0,1.0,0.0,0.0],["inf","-inf",0.0,0.0]])");
    EXPECT_EQ(PrintField(Curve{{0, 1}}), "[[0, 1, 0, 0]]");
}

TEST(CoreFieldCodecs, ANonFiniteComponentFailsTheWriteNamingIt) {
    FieldWriteContext ctx;
    // The write starts below a path that is already set, and the codec adds the index of the
    // failing component, giving /position/1.
    ctx.path = {"position"};
    try {
        WriteField(Vector3(0, NAN, 0), ctx);
        // Reaching this line means that nothing was thrown; without it the test would pass when
        // NaN is written.
        FAIL() << "wrote NaN";
    } catch (const FieldError& e) {
        EXPECT_STREQ(e.what(), "/position/1: cannot write the number nan: a file holds finite numbers only");
    }
}

}  // namespace
}  // namespace platform
