// Field reflection without any scene: the codecs of the plain types, enumerations by name,
// the reader's options (unknown members, flag masks) and printing.
#include "platform/fields/fields.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/fields/field_test_util.h"

namespace fields_test {

// Explicit values that are neither 0-based nor dense, and one value with no name.
enum class Gear : std::int8_t { Reverse = -1, Neutral = 0, First = 1, Fifth = 5, Unnamed = 9 };

// Covers enumerations nested in a class: an unscoped one, whose values are reached as
// Gearbox::Manual, and one with 64 unsigned bits. Huge is the largest such number and does not fit
// a signed 64-bit integer, so a codec that goes through one would lose it.
struct Gearbox {
    enum Mode { Manual, Automatic };
    enum class Wide : std::uint64_t { Small = 1, Huge = 0xFFFFFFFFFFFFFFFFull };
};

// Has 34 values, enough for the list of names in an error message to be cut short.
enum class Many {
    A0,
    A1,
    A2,
    A3,
    A4,
    A5,
    A6,
    A7,
    A8,
    A9,
    B0,
    B1,
    B2,
    B3,
    B4,
    B5,
    B6,
    B7,
    B8,
    B9,
    C0,
    C1,
    C2,
    C3,
    C4,
    C5,
    C6,
    C7,
    C8,
    C9,
    D0,
    D1,
    D2,
    D3,
};

}  // namespace fields_test

// Unnamed is left out, so 9 is a value of the type without a registered name; the tests for
// refused numbers and failed writes depend on that.
TRIKE_ENUM_NAMES(fields_test::Gear, Reverse, Neutral, First, Fifth);
// The trailing comma checks that the macro accepts one.
TRIKE_ENUM_NAMES(fields_test::Gearbox::Mode, Manual, Automatic, );
TRIKE_ENUM_NAMES(fields_test::Gearbox::Wide, Small, Huge);
TRIKE_ENUM_NAMES(fields_test::Many, A0, A1, A2, A3, A4, A5, A6, A7, A8, A9, B0, B1, B2, B3, B4, B5, B6, B7, B8, B9, C0,
                 C1, C2, C3, C4, C5, C6, C7, C8, C9, D0, D1, D2, D3);

namespace platform {
namespace {

using fields_test::Gear;
using fields_test::Gearbox;

// The flag bit that the masked reads and writes below select. In Settings it marks on, count and
// label.
constexpr unsigned kSaved = 1u << 0;

// Serves as a nested object and as a vector element. Fields is a template over the visitor, so
// this one listing drives reading, writing, printing and copying.
struct Widening {
    float Left = 0;
    float Right = 0;
    template <class V> void Fields(V& v) {
        v("Left", Left);
        v("Right", Right);
    }
};

// Holds a field of each kind the codecs are tested with. The order of the calls in Fields is the
// order of the written JSON and of the printed lines, so moving one changes the expected texts.
struct Settings {
    bool on = false;
    std::int32_t count = 0;
    std::uint8_t small = 0;
    float ratio = 0;
    double seconds = 0;
    std::string label;
    Gear gear = Gear::Neutral;
    Gearbox::Mode mode = Gearbox::Manual;
    std::vector<float> weights;
    // The elements of a vector<bool> are proxies and not real bool references, so this type cannot
    // be handled quite like the vector of floats above.
    std::vector<bool> flags;
    Widening widening;
    std::vector<Widening> zones;

    template <class V> void Fields(V& v) {
        // The third argument holds the field's flags. A field without it is left out as soon as a
        // reader or writer is given a mask.
        v("on", on, kSaved);
        v("count", count, kSaved);
        v("small", small);
        v("ratio", ratio);
        v("seconds", seconds);
        v("label", label, kSaved);
        v("gear", gear);
        v("mode", mode);
        v("weights", weights);
        v("flags", flags);
        v("widening", widening);
        v("zones", zones);
    }
};

// Reads `text` as the members of a Settings; returns the error, or "" when it read.
std::string ReadSettings(const std::string& text, Settings& s, UnknownMembers unknown = UnknownMembers::Refuse,
                         unsigned flags = kFieldNone) {
    FieldReadContext ctx;
    ctx.unknownMembers = unknown;
    const Json object = Json::parse(text);
    FieldReader reader(object, ctx, flags);
    try {
        s.Fields(reader);
        // Has to follow the visit: the top-level members count as known only once Fields has named
        // them.
        reader.CheckUnknown();
    } catch (const FieldError& e) {
        // Nothing is rolled back here, so after an error s may already hold the members read
        // before it.
        return e.what();
    }
    return "";
}

using platform::testing::ReadError;
using platform::testing::ReadValue;
using platform::testing::Written;

TEST(FieldCodecs, EveryKindRoundTrips) {
    Settings s;
    // The values sit where a codec could slip: the top of a byte, a negative enumerator, a line
    // break in the label, a double that float could not hold, and floats whose shortest text is
    // far shorter than their double expansion.
    s.on = true;
    s.count = -7;
    s.small = 255;
    s.ratio = 0.001f;
    s.seconds = 90.000000000001;
    s.label = "line\nbreak";
    s.gear = Gear::Reverse;
    s.mode = Gearbox::Automatic;
    s.weights = {0.1f, 1e-7f};
    s.flags = {true, false, true};
    s.widening = {1.5f, 2};
    s.zones = {{1, 2}, {3, 4}};

    FieldWriteContext wctx;
    FieldWriter writer(wctx);
    s.Fields(writer);
    const Json written = writer.Result();
    EXPECT_EQ(written.dump(),
              R"({"on":true,"count":-7,"small":255,"ratio":0.001,"seconds":90.000000000001,"label":"line\nbreak",)"
              R"("gear":"Reverse","mode":"Automatic","weights":[0.1,1e-07],"flags":[true,false,true],)"
              R"("widening":{"Left":1.5,"Right":2.0},"zones":[{"Left":1.0,"Right":2.0},{"Left":3.0,"Right":4.0}]})");

    // Settings has no equality operator, so the copy is compared by writing it out again; two
    // members are also compared directly.
    Settings back;
    EXPECT_EQ(ReadSettings(written.dump(), back), "");
    FieldWriteContext again;
    FieldWriter rewriter(again);
    back.Fields(rewriter);
    EXPECT_EQ(rewriter.Result(), written);
    EXPECT_EQ(back.flags, s.flags);
    EXPECT_EQ(back.ratio, s.ratio);
}

// The text before the colon in json picks the integer type to read; the rest is the JSON number
// itself.
struct IntegerCase {
    const char* json;
    std::string error;  // empty: read
};

class IntegerLimits : public ::testing::TestWithParam<IntegerCase> {};

// Each integer type holds exactly its own range; the message names the number as written.
TEST_P(IntegerLimits, AreExactAndRefusedWholeNumbers) {
    const IntegerCase& c = GetParam();
    const std::string json = c.json;
    // rfind with position 0 can match at the start alone, which makes it a prefix test. The prefix
    // i8: has three characters and the others four, hence the different substr arguments; whatever
    // is left over is read as u64.
    std::string error;
    if (json.rfind("i8:", 0) == 0) error = ReadError<std::int8_t>(json.substr(3));
    else if (json.rfind("u16:", 0) == 0) error = ReadError<std::uint16_t>(json.substr(4));
    else if (json.rfind("i64:", 0) == 0) error = ReadError<std::int64_t>(json.substr(4));
    else error = ReadError<std::uint64_t>(json.substr(4));
    EXPECT_EQ(error, c.error);
}

// The rows take range ends and numbers one past them. The messages must show the number as
// written: 9223372036854775808 is one past the signed range and must not wrap to a negative, and a
// negative given to u64 must not turn into a large positive. 1.0 is refused although its value is
// whole, because it is not written as an integer.
INSTANTIATE_TEST_SUITE_P(
    FieldCodecs, IntegerLimits,
    ::testing::Values(IntegerCase{"i8:-128", ""}, IntegerCase{"i8:127", ""},
                      IntegerCase{"i8:128", "/v: integer out of range: 128 is not in -128 to 127"},
                      IntegerCase{"i8:-129", "/v: integer out of range: -129 is not in -128 to 127"},
                      IntegerCase{"u16:65535", ""},
                      IntegerCase{"u16:-1", "/v: integer out of range: -1 is not in 0 to 65535"},
                      IntegerCase{"i64:-9223372036854775808", ""},
                      IntegerCase{"i64:9223372036854775808",
                                  "/v: integer out of range: 9223372036854775808 is not in -9223372036854775808 to "
                                  "9223372036854775807"},
                      IntegerCase{"u64:18446744073709551615", ""},
                      IntegerCase{"u64:-9223372036854775808",
                                  "/v: integer out of range: -9223372036854775808 is not in 0 to 18446744073709551615"},
                      IntegerCase{"i8:1.0", "/v: expected an integer, got a number"},
                      IntegerCase{"i8:\"1\"", "/v: expected an integer, got a string"}));

TEST(FieldCodecs, FloatsAreFiniteBothWays) {
    // 1e39 is a fine double but lies above the largest float, about 3.4e38. It must be refused and
    // not become infinity.
    EXPECT_EQ(ReadError<float>("1e39"), "/v: number 1e+39 is out of the float range");
    EXPECT_EQ(ReadValue<float>("3.4028234663852886e38"), std::numeric_limits<float>::max());
    EXPECT_EQ(Written(1.0f / 3.0f), "0.33333334") << "the float's shortest text, not its double widening";
    // The short text still has enough digits to give back exactly the same float.
    EXPECT_EQ(ReadValue<float>(Written(1.0f / 3.0f)), 1.0f / 3.0f);

    FieldWriteContext ctx;
    ctx.path = {"speed"};
    try {
        WriteField(std::numeric_limits<float>::infinity(), ctx);
        // Reached when the write does not throw. FAIL also leaves the test.
        FAIL() << "wrote infinity";
    } catch (const FieldError& e) {
        EXPECT_STREQ(e.what(), "/speed: cannot write the number inf: a file holds finite numbers only");
    }
    // NaN is refused like infinity, and for double as well as for float.
    EXPECT_THROW(WriteField(std::numeric_limits<double>::quiet_NaN(), ctx), FieldError);
}

// In rows with an error, read is a filler and is never compared.
struct EnumCase {
    const char* label;
    const char* json;
    Gear read;
    std::string error;  // empty: read as `read`
};

class EnumReading : public ::testing::TestWithParam<EnumCase> {};

TEST_P(EnumReading, ByNameOrByNumberOfAValue) {
    const EnumCase& c = GetParam();
    // An empty error text means the value was read, so this also checks that good rows do not
    // fail.
    EXPECT_EQ(ReadError<Gear>(c.json), c.error);
    if (c.error.empty()) {
        EXPECT_EQ(ReadValue<Gear>(c.json), c.read);
    }
}

// Two rows would pass if the number were narrowed first: 261 is 256 + 5 and would become Fifth in
// eight bits, and 18446744073709551615 would become −1, which is Reverse. The row with the escape
// character expects it as visible text in the message. The labels become test names, so they must
// hold letters and digits without spaces.
INSTANTIATE_TEST_SUITE_P(
    FieldCodecs, EnumReading,
    ::testing::Values(
        EnumCase{"Name", R"("Fifth")", Gear::Fifth, ""}, EnumCase{"Number", "5", Gear::Fifth, ""},
        EnumCase{"NegativeNumber", "-1", Gear::Reverse, ""},
        EnumCase{"NumberOfNoValue", "2", Gear::Neutral,
                 "/v: 2 is not a value of fields_test::Gear (Reverse, Neutral, First, Fifth)"},
        EnumCase{"NumberOfAValueWithoutAName", "9", Gear::Neutral,
                 "/v: 9 is not a value of fields_test::Gear (Reverse, Neutral, First, Fifth)"},
        EnumCase{"NumberPastTheUnderlyingType", "261", Gear::Neutral,
                 "/v: 261 is not a value of fields_test::Gear (Reverse, Neutral, First, Fifth)"},
        EnumCase{"SixtyFourBitNumber", "18446744073709551615", Gear::Neutral,
                 "/v: 18446744073709551615 is not a value of fields_test::Gear (Reverse, Neutral, First, Fifth)"},
        EnumCase{"UnknownName", R"("Sixth")", Gear::Neutral,
                 "/v: 'Sixth' is not a name of fields_test::Gear (Reverse, Neutral, First, Fifth)"},
        EnumCase{"NamesAreCaseSensitive", R"("fifth")", Gear::Neutral,
                 "/v: 'fifth' is not a name of fields_test::Gear (Reverse, Neutral, First, Fifth)"},
        EnumCase{"NameWithTerminalEscapes", "\"\\u001b[2J\\n\"", Gear::Neutral,
                 "/v: '\\x1B[2J\\n' is not a name of fields_test::Gear (Reverse, Neutral, First, Fifth)"},
        EnumCase{"Fraction", "1.5", Gear::Neutral,
                 "/v: expected a name of fields_test::Gear (Reverse, Neutral, First, Fifth) or its number, got a "
                 "number"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FieldCodecs, EnumerationsAreWrittenAndPrintedByName) {
    EXPECT_EQ(Written(Gear::First), R"("First")");
    EXPECT_EQ(PrintField(Gear::Reverse), "Reverse");
    // Only code can make a value without a name: writing it fails, naming the field, as no
    // reader would take it back.
    FieldWriteContext ctx;
    ctx.path = {"gear"};
    try {
        WriteField(Gear::Unnamed, ctx);
        ADD_FAILURE() << "wrote a value without a name";
    } catch (const FieldError& e) {
        EXPECT_STREQ(e.what(), "/gear: 9 (no value of fields_test::Gear): only named values can be written");
    }
    // Printing the same value does not throw: it shows the number with a note, so a dump for
    // people still works.
    EXPECT_EQ(PrintField(Gear::Unnamed), "9 (no value of fields_test::Gear)");
}

TEST(FieldCodecs, EnumerationsNestedInAClassAndOfAnyUnderlyingType) {
    EXPECT_EQ(ReadValue<Gearbox::Mode>(R"("Automatic")"), Gearbox::Automatic);
    EXPECT_EQ(Written(Gearbox::Manual), R"("Manual")");
    EXPECT_EQ(ReadValue<Gearbox::Wide>("18446744073709551615"), Gearbox::Wide::Huge);
    // Cast to the unsigned type, −1 would equal Huge, so the sign has to be checked before the
    // value is looked up.
    EXPECT_EQ(ReadError<Gearbox::Wide>("-1"), "/v: -1 is not a value of fields_test::Gearbox::Wide (Small, Huge)");
    EXPECT_EQ(ReadError<Gearbox::Wide>("9223372036854775807"),
              "/v: 9223372036854775807 is not a value of fields_test::Gearbox::Wide (Small, Huge)");
}

TEST(FieldCodecs, ALongListOfNamesIsCutInMessages) {
    // The value is not a known name, so the message lists the names. It stops after 32 of them: A,
    // B and C give 30, D0 and D1 the last two, then an ellipsis stands for D2 and D3.
    const std::string error = ReadError<fields_test::Many>(R"("E0")");
    EXPECT_NE(error.find("(A0, A1, "), std::string::npos) << error;
    EXPECT_NE(error.find(", D1, …)"), std::string::npos) << error;
    EXPECT_EQ(error.find("D2"), std::string::npos) << error;
    EXPECT_EQ(ReadValue<fields_test::Many>(R"("D3")"), fields_test::Many::D3) << "every name still reads";
}

TEST(FieldReader, UnknownMembersAreRefusedOrIgnoredAsTheContextSays) {
    Settings s;
    EXPECT_EQ(ReadSettings(R"({"count": 3, "cuont": 4})", s), "/cuont: unknown field 'cuont'");
    Settings nested;
    // The nested object refuses its own stray member, and the path leads through the outer field
    // to it.
    EXPECT_EQ(ReadSettings(R"({"widening": {"Left": 1, "Rihgt": 2}})", nested),
              "/widening/Rihgt: unknown field 'Rihgt'");

    Settings tolerant;
    // The choice holds for nested objects too: both misspelt members are passed over, and count is
    // still read.
    EXPECT_EQ(ReadSettings(R"({"count": 3, "cuont": 4, "widening": {"Rihgt": 2}})", tolerant, UnknownMembers::Ignore),
              "");
    EXPECT_EQ(tolerant.count, 3);

    // The key is outside text: quoted, escaped, cut.
    Settings odd;
    const std::string key(5000, 'k');
    // The JSON escape makes a real line break in the key, after 5000 letters. The message must
    // stay on one line and under 200 bytes, even though it carries the key in the path and again
    // in quotes.
    const std::string error = ReadSettings("{\"" + key + "\\n\": 1}", odd);
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_LT(error.size(), 200u) << error;
}

TEST(FieldReader, MissingMembersKeepTheirValues) {
    Settings s;
    // These are set to something other than their defaults, so a reader that reset absent members
    // would be caught.
    s.count = 5;
    s.label = "kept";
    s.weights = {1};
    EXPECT_EQ(ReadSettings(R"({"on": true})", s), "");
    EXPECT_TRUE(s.on);
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(s.label, "kept");
    EXPECT_EQ(s.weights, std::vector<float>{1});
}

TEST(FieldReader, AFlagMaskSelectsTheFieldsReadAndWritten) {
    Settings s;
    // label and count carry the flag and are read. ratio is in the text but is not selected; with
    // Ignore it is skipped silently, and the strict case below reports the same member as unknown.
    EXPECT_EQ(ReadSettings(R"({"on": true, "count": 2, "label": "x", "ratio": 9})", s, UnknownMembers::Ignore, kSaved),
              "");
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.ratio, 0.0f) << "not flagged: not read";
    Settings strict;
    EXPECT_EQ(ReadSettings(R"({"on": true, "ratio": 9})", strict, UnknownMembers::Refuse, kSaved),
              "/ratio: unknown field 'ratio'")
        << "a field the mask leaves out is no field of this reading";

    FieldWriteContext ctx;
    // The writer takes the same mask, so what it writes holds just the flagged fields, in visiting
    // order.
    FieldWriter writer(ctx, kSaved);
    s.Fields(writer);
    EXPECT_EQ(writer.Result().dump(), R"({"on":true,"count":2,"label":"x"})");
}

TEST(FieldReader, ErrorsNameThePathOfTheValue) {
    Settings s;
    // Array positions appear in the path as numbers counted from 0, so the second zone is 1.
    EXPECT_EQ(ReadSettings(R"({"zones": [{"Left": 1}, {"Right": "wide"}]})", s),
              "/zones/1/Right: expected a number, got a string");
    // 0 is not taken for false; a boolean must be written as one.
    EXPECT_EQ(ReadSettings(R"({"flags": [true, 0]})", s), "/flags/1: expected true or false, got an integer");
    // An object's members are matched by name, so an array with the right number of values is
    // still refused.
    EXPECT_EQ(ReadSettings(R"({"widening": [1, 2]})", s), "/widening: expected an object, got an array");
}

// A struct with ranges on its fields, as the track's components have.
struct Limited {
    // Lower bound, upper bound, then the words the error message uses for the quantity and its
    // unit.
    static constexpr FieldRange kGap{0.01, 5.0, "a gap", "m"};
    static constexpr FieldRange kCount{-3, 3, "a count", "laps"};
    float gap = 1;
    int laps = 0;
    template <class V> void Fields(V& v) {
        v("gap", gap, kGap);
        // A range can be followed by flags, so one field can have both.
        v("laps", laps, kCount, kSaved);
    }
};

TEST(FieldRanges, ReadersRefuseValuesOutsideAndEveryOtherVisitorIgnoresThem) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"gap": 0.01, "laps": -3})", ""},  // the bounds themselves, a float bound admitting 0.01f
        {R"({"gap": 5, "laps": 3})", ""},
        {R"({"gap": 0.005})", "/gap: 0.005 is out of range for a gap, which lies between 0.01 and 5 m"},
        {R"({"gap": 1e30})", "/gap: 1e+30 is out of range for a gap, which lies between 0.01 and 5 m"},
        {R"({"laps": 4})", "/laps: 4 is out of range for a count, which lies between -3 and 3 laps"},
    };
    // As a float, 0.01 is slightly less than the double bound 0.01, so the comparison must allow
    // for that or the bound itself would be refused. 1e30 fits a float, so it is the range and not
    // the float limit that turns it down.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Limited l;
        FieldReadContext ctx;
        const Json object = Json::parse(c.text);
        FieldReader reader(object, ctx);
        std::string error;
        try {
            l.Fields(reader);
        } catch (const FieldError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
    }

    Limited set;
    // The writer's mask selects laps alone, so gap is absent from the JSON. The printer and the
    // copier visit it and must pass 100 through unchanged.
    set.gap = 100;  // values set by code are not checked
    FieldWriteContext wctx;
    FieldWriter writer(wctx, kSaved);
    set.Fields(writer);
    EXPECT_EQ(writer.Result().dump(), R"({"laps":0})") << "flags still select with a range";
    FieldPrinter printer;
    set.Fields(printer);
    EXPECT_EQ(printer.Lines(), (std::vector<std::string>{"gap = 100", "laps = 0"}));
    Limited copy;
    FieldCopyContext cctx;
    CopyFields(copy, set, cctx);
    EXPECT_EQ(copy.gap, 100.0f);
}

TEST(FieldPrinter, OneLinePerFieldInVisitingOrder) {
    Settings s;
    s.count = -2;
    s.ratio = 0.1f;
    s.label = "two\nlines";
    s.gear = Gear::Fifth;
    s.weights = {0.5f, 2};
    s.flags = {true};
    s.widening = {1, 0.25f};
    s.zones = {{1, 2}};
    FieldPrinter printer;
    s.Fields(printer);
    // Printed text differs from the JSON: strings stand in single quotes with line breaks escaped,
    // enumeration names have no quotes, and whole floats lose their decimal part, so 2.0 in the
    // file is 2 here.
    EXPECT_EQ(printer.Text(),
              "on = false\n"
              "count = -2\n"
              "small = 0\n"
              "ratio = 0.1\n"
              "seconds = 0\n"
              "label = 'two\\nlines'\n"
              "gear = Fifth\n"
              "mode = Manual\n"
              "weights = [0.5, 2]\n"
              "flags = [true]\n"
              "widening = {Left = 1, Right = 0.25}\n"
              "zones = [{Left = 1, Right = 2}]\n");
}

TEST(FieldCopier, CopiesEveryField) {
    // The source sets a number, a vector<bool>, a vector of structs and an enumeration, so nested
    // and proxy-based elements are copied as well as plain values.
    Settings src;
    src.count = 4;
    src.flags = {false, true};
    src.zones = {{1, 2}};
    src.gear = Gear::First;
    Settings dst;
    FieldCopyContext ctx;
    CopyFields(dst, src, ctx);
    EXPECT_EQ(dst.count, 4);
    EXPECT_EQ(dst.flags, src.flags);
    // Stops the test here if the size is wrong, since the next line indexes the first element.
    ASSERT_EQ(dst.zones.size(), 1u);
    EXPECT_EQ(dst.zones[0].Right, 2.0f);
    EXPECT_EQ(dst.gear, Gear::First);
}

}  // namespace
}  // namespace platform
