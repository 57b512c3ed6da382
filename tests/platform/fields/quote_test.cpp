// Outside text in messages: quoted, escaped where a terminal would act on it, and cut.
#include "platform/fields/quote.h"

#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

// The label becomes the test's name suffix, so it must be unique and hold only letters, digits or
// underscores.
struct QuoteCase {
    const char* label;
    // Held as std::string, not const char*, so that a text can carry a NUL byte: the NulAndDelete
    // case passes its length, 4, by hand.
    std::string text;
    std::string quoted;
};

class QuoteText : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteText, ShowsTextSafely) {
    EXPECT_EQ(Quoted(GetParam().text), GetParam().quoted);
    // The expected answer is derived from the case: escaping is needed exactly when the result
    // differs from the text in bare quotes. The empty text gives '' and so needs none.
    EXPECT_EQ(NeedsEscaping(GetParam().text), GetParam().quoted != "'" + GetParam().text + "'");
}

INSTANTIATE_TEST_SUITE_P(
    Quote, QuoteText,
    ::testing::Values(QuoteCase{"Plain", "Track/Curve 3", "'Track/Curve 3'"}, QuoteCase{"Empty", "", "''"},
                      QuoteCase{"PrintableUtf8", "Zoë → ☃", "'Zoë → ☃'"},
                      QuoteCase{"QuoteAndBackslash", R"(it's a\b)", R"('it\'s a\\b')"},
                      QuoteCase{"LineBreaksAndTabs", "a\nb\r\tc", R"('a\nb\r\tc')"},
                      QuoteCase{"TerminalEscape", "\x1b[2Jgone", R"('\x1B[2Jgone')"},
                      QuoteCase{"NulAndDelete", std::string("a\0b\x7f", 4), R"('a\x00b\x7F')"},
                      QuoteCase{"BytesThatAreNotUtf8", "\xff\xfe ok \xc3", R"('\xFF\xFE ok \xC3')"},
                      QuoteCase{"OverlongSlash", "\xc0\xaf", R"('\xC0\xAF')"},
                      QuoteCase{"EncodedSurrogate", "\xed\xa0\x80", R"('\xED\xA0\x80')"},
                      QuoteCase{"C1Control", "a\xc2\x85z", R"('a\u0085z')"},
                      QuoteCase{"DirectionOverride",
                                "abc\xe2\x80\xae"
                                "fed",
                                R"('abc\u202Efed')"},
                      QuoteCase{"LineSeparator", "a\xe2\x80\xa8z", R"('a\u2028z')"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Quote, LongTextIsCutAfterSixtyCharactersNotBytes) {
    const std::string sixty(60, 'x');
    EXPECT_EQ(Quoted(sixty), "'" + sixty + "'") << "exactly at the limit: nothing cut";
    EXPECT_EQ(Quoted(sixty + "y"), "'" + sixty + "…'");

    std::string letters;
    for (int i = 0; i < 70; ++i) letters += "ë";  // two bytes each
    std::string kept;
    for (int i = 0; i < 60; ++i) kept += "ë";
    // The 60 kept letters take 120 bytes, so a limit counted in bytes would stop at 30.
    EXPECT_EQ(Quoted(letters), "'" + kept + "…'");

    EXPECT_EQ(Quoted("abcdef", 3), "'abc…'");
}

TEST(Quote, SanitizedEscapesAndCutsWithoutQuoting) {
    // The inner quotes stay bare, where Quoted would put a backslash before each.
    EXPECT_EQ(Sanitized("last read: 'a\x1b'", 60), "last read: 'a\\x1B'");
    EXPECT_EQ(Sanitized("abcdef", 3), "abc…");
}

TEST(Quote, TenMegabytesOfKeyMakeAShortMessage) {
    const std::string huge(10u << 20, 'k');
    // Sixty letters, two quotes and a three-byte ellipsis make 65 bytes.
    EXPECT_LT(Quoted(huge).size(), 80u);
    // Escapes are bounded too: each shown character is at most a few bytes.
    const std::string controls(10u << 20, '\x01');
    // The limit counts characters of the input, not of the output: 60 controls at four bytes each,
    // plus 2 and 3, make 245.
    EXPECT_EQ(Quoted(controls).size(), 2 + 60 * 4 + std::string("…").size());
}

}  // namespace
}  // namespace platform
