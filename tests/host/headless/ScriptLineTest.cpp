#include "headless/ScriptLine.h"

#include <gtest/gtest.h>

namespace host::headless {

namespace {

struct QuoteCase {
    const char *name;
    std::string text;
    std::string quoted;
};

class Quote : public ::testing::TestWithParam<QuoteCase> {};

// What a transcript shows of a value is text, whatever bytes a damaged
// table holds, and a script reads it back as the same bytes.
TEST_P(Quote, ShowsBytesThatAreNotTextEscapedAndReadsThemBack)
{
    const QuoteCase &row = GetParam();
    EXPECT_EQ(quote(row.text), row.quoted);
    const Result<std::vector<std::string>> words = splitLine(quote(row.text));
    ASSERT_TRUE(words) << words.reason();
    ASSERT_EQ(words->size(), 1u);
    EXPECT_EQ(words->front(), row.text);
}

INSTANTIATE_TEST_SUITE_P(
    Text, Quote,
    ::testing::Values(QuoteCase{"Utf8", "Z\xC3\xA4hler \xE2\x82\xAC \xF0\x9F\x98\x80", "\"Z\xC3\xA4hler \xE2\x82\xAC \xF0\x9F\x98\x80\""},
                      QuoteCase{"Escapes", "a\"b\\c\td\re\nf", "\"a\\\"b\\\\c\\td\\re\\nf\""},
                      QuoteCase{"StrayByte", "A\xFF" "B", "\"A\\xFFB\""},
                      QuoteCase{"CutSequence", "A\xC3", "\"A\\xC3\""},
                      QuoteCase{"Overlong", "\xC0\xAF", "\"\\xC0\\xAF\""},
                      QuoteCase{"Surrogate", "\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},
                      QuoteCase{"ControlCharacters", std::string("\x01\x1B[2J\x7F\0", 7), "\"\\x01\\x1B[2J\\x7F\\x00\""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace host::headless
