/*
 * Writes small table descriptions into a temporary directory and reads them with readTableText.
 * Two tests check the accepted syntax in full, first with rows inside the description and then
 * with a record kept in a file of its own beside it. The refusal cases check that no table comes
 * back and that the message tells the reason, in most of them with file and line.
 */
#include "TableText.h"

#include "ProjectFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace corvane {
namespace {

using testing::TempDir;

std::string write(const TempDir &dir, const std::string &name, const std::string &text)
{
    // Binary mode keeps line ends such as \r\n as given. The stream is a temporary, so the file is
    // closed before its path is returned to the reader.
    std::ofstream(dir.file(name), std::ios::binary) << text;
    return dir.file(name);
}

TEST(TableText, ReadsFieldsKeyAndRowsWithEscapes)
{
    TempDir dir;
    std::string error;
    // The tabs between values are real ones, while the value itself is written in the file as
    // a\tb\nc\\d. Decoding turns it into a, tab, b, newline, c, one backslash, d.
    const auto table = readTableText(
        write(dir, "PRJ$DMMY.table",
              "# comment\nfield\tDummy Key\tA1\nfield\tNote\tM10\nkey\tDummy Key\nkeepRows\n"
              "row\t1\ta\\tb\\nc\\\\d\nrow\t2\n"),
        error);
    ASSERT_TRUE(table) << error;
    EXPECT_EQ(table->name, "PRJ$DMMY");
    EXPECT_EQ(table->fields.size(), 2u);
    EXPECT_EQ(table->key, std::vector<std::string>{"Dummy Key"});
    EXPECT_TRUE(table->keepRows);
    ASSERT_EQ(table->records.size(), 2u);
    EXPECT_EQ(table->records[0][1].second, "a\tb\nc\\d");
    // The second row gives one value for two fields; the record then holds one pair, with no empty
    // value added for Note.
    EXPECT_EQ(table->records[1].size(), 1u);
}

TEST(TableText, RecordFileGivesTheRestToItsLastField)
{
    TempDir dir;
    write(dir, "topic.txt",
          "Level: Page 1\r\nTitle:  Two blanks\nMemo:\nFirst line\n\nThird: line\n\n");
    std::string error;
    const auto table = readTableText(
        write(dir, "T.table",
              "field\tLevel\tA15\nfield\tTitle\tA35\nfield\tMemo\tF10\nrecord\ttopic.txt\n"),
        error);
    ASSERT_TRUE(table) << error;
    ASSERT_EQ(table->records.size(), 1u);
    // The carriage return after "Page 1" is dropped, and so is one blank after a colon, which
    // leaves one of the two before "Two blanks". From Memo on everything is text: "Third: line"
    // starts no new field, the inner blank line stays, and the line ends at the close are cut.
    const TableText::Record expected = {
        {"Level", "Page 1"}, {"Title", " Two blanks"}, {"Memo", "First line\n\nThird: line"}};
    EXPECT_EQ(table->records[0], expected);
}

struct BadText {
    const char *name;
    const char *table;
    const char *record; // the file topic.txt, or nullptr
    const char *reason;
};

void PrintTo(const BadText &text, std::ostream *os)
{
    *os << text.name;
}

class TableTextRefuses : public ::testing::TestWithParam<BadText> { };

TEST_P(TableTextRefuses, NamingTheLine)
{
    TempDir dir;
    // A null record writes no topic.txt. MissingRecordFile needs no such file, since it refers to
    // none.txt.
    if (GetParam().record)
        write(dir, "topic.txt", GetParam().record);
    std::string error;
    EXPECT_FALSE(readTableText(write(dir, "T.table", GetParam().table), error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableTextRefuses,
    ::testing::Values(BadText{"UnknownDirective", "field\tA\tA1\nfeild\tB\tA1\n", nullptr,
                              "T.table:2: unknown directive"},
                      BadText{"FieldWithoutType", "field\tA\n", nullptr,
                              "T.table:1: field needs a name and a type"},
                      BadText{"FieldTwice", "field\tA\tA1\nfield\tA\tA2\n", nullptr,
                              "defined twice"},
                      BadText{"KeyOnNoField", "field\tA\tA1\nkey\tB\n", nullptr,
                              "key field \"B\" is not a field"},
                      BadText{"TooManyValues", "field\tA\tA1\nrow\tx\ty\n", nullptr,
                              "T.table:2: more values than fields"},
                      BadText{"BadEscape", "field\tA\tA1\nrow\ta\\q\n", nullptr, "bad escape"},
                      BadText{"NoField", "# nothing\n", nullptr, "defines no field"},
                      BadText{"MissingRecordFile", "field\tA\tA1\nrecord\tnone.txt\n", nullptr,
                              "none.txt cannot be read"},
                      BadText{"RecordFieldUnknown", "field\tA\tA1\nrecord\ttopic.txt\n",
                              "A: 1\nB: 2\n", "topic.txt:2: \"B\" is not a field of T"},
                      BadText{"RecordLineWithoutColon", "field\tA\tA1\nrecord\ttopic.txt\n",
                              "just text\n", "topic.txt:1: expected \"Field: value\""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane
