/*
 * Checks which values a field type takes, how they read back, and which table definitions are
 * refused. Both halves are driven by lists of cases: a value case goes through a cursor into a
 * one-field table, a layout case through the table builder. A refusal must give a reason
 * containing the text named in the case and must leave nothing stored.
 */
#include "TableTestSupport.h"

#include "host/Tables.h"

#include <gtest/gtest.h>

using tabletest::TableTest;

namespace {

struct ValueCase {
    const char *name;
    const char *type;
    // A std::string and not a C string, because some inputs contain NUL characters.
    std::string input;
    bool fits;
    std::string stored; // what the cursor reads back; for a misfit, a piece of the reason
};

// Lets gtest name the case in its messages; without it gtest would print the bytes of the struct.
std::ostream &operator<<(std::ostream &out, const ValueCase &c)
{
    return out << c.name;
}

class FieldValues : public TableTest, public ::testing::WithParamInterface<ValueCase> {};

// Each value is written into a one-field table through a cursor and read
// back; one that does not fit raises a host error naming the field and
// leaves the stored record as it was.
TEST_P(FieldValues, AreKeptOrRefusedWholeNeverCut)
{
    const ValueCase &c = GetParam();
    makeTable(":WORK:T", {{"Field", c.type}}, {});
    host::TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:T"));
    ASSERT_TRUE(cursor.edit());
    ASSERT_TRUE(cursor.insertRecord());
    if (c.fits) {
        cursor.setFieldValue("Field", c.input);
        // Closing posts the record and ends the edit, so the column is read from what was stored.
        ASSERT_TRUE(cursor.close()) << host::lastError();
        EXPECT_EQ(column(":WORK:T", "Field"), (std::vector<std::string>{c.stored}));
        return;
    }
    // The exception is caught by hand because its text is checked too, for the field with its type
    // and for the piece of reason in the case.
    try {
        cursor.setFieldValue("Field", c.input);
        // FAIL also leaves the test, so the checks below are not reached after a value was wrongly
        // taken.
        FAIL() << "a value that does not fit " << c.type << " was taken";
    } catch (const host::HostError &error) {
        std::string reason = error.what();
        EXPECT_NE(reason.find("\"Field\" (" + std::string(c.type) + ")"), std::string::npos) << reason;
        EXPECT_NE(reason.find(c.stored), std::string::npos) << reason;
    }
    ASSERT_TRUE(cursor.close());
    // The refused write left the inserted record untouched, and such a record is dropped on close,
    // so the table stays empty.
    EXPECT_TRUE(column(":WORK:T", "Field").empty());
}

// Sizes count characters: the three-character sample takes 2 + 2 + 3 = 7 bytes, yet it fits A3 and
// fails A2. Strings with a NUL are built with an explicit length, as they would otherwise end at
// it. Several types read back in one standard form, so "2.50" returns as "2.5" and "true" as
// "True", while long integers are tried at both ends of the signed 32-bit range and one past the
// upper end.
INSTANTIATE_TEST_SUITE_P(
    HostTypes, FieldValues,
    ::testing::Values(
        ValueCase{"AlphaAtItsSize", "A5", "abcde", true, "abcde"},
        ValueCase{"AlphaOneTooLong", "A5", "abcdef", false, "6 characters"},
        ValueCase{"AlphaCountsCharactersNotBytes", "A3", "\xc3\xa4\xc3\xb6\xe2\x82\xac", true,
                  "\xc3\xa4\xc3\xb6\xe2\x82\xac"},
        ValueCase{"AlphaMultibyteTooLong", "A2", "\xc3\xa4\xc3\xb6\xe2\x82\xac", false, "3 characters"},
        ValueCase{"AlphaInvalidUtf8", "A10", "ab\xff", false, "UTF-8"},
        ValueCase{"AlphaNulCharacter", "A10", std::string("a\0b", 3), false, "NUL"},
        ValueCase{"AlphaBlank", "A10", "", true, ""},
        ValueCase{"MemoLongerThanItsSize", "M4", std::string(100000, 'x'), true, std::string(100000, 'x')},
        ValueCase{"MemoKeepsBytesAsTheyAre", "M64", std::string("a\0\xff\r\n", 5), true,
                  std::string("a\0\xff\r\n", 5)},
        ValueCase{"FormattedMemo", "F16", "<b>bold</b>", true, "<b>bold</b>"},
        ValueCase{"NumberCanonical", "N", "2.50", true, "2.5"},
        ValueCase{"NumberWhole", "N", "-3e2", true, "-300"},
        ValueCase{"NumberText", "N", "12abc", false, "not a number"},
        ValueCase{"NumberOverflow", "N", "1e999", false, "not a number"},
        ValueCase{"NumberBlank", "N", "", true, ""},
        ValueCase{"LongIntLargest", "I", "2147483647", true, "2147483647"},
        ValueCase{"LongIntSmallest", "I", "-2147483648", true, "-2147483648"},
        ValueCase{"LongIntTooLarge", "I", "2147483648", false, "long integer"},
        ValueCase{"LongIntFraction", "I", "1.5", false, "long integer"},
        ValueCase{"LogicalAnyCase", "L", "true", true, "True"},
        ValueCase{"LogicalFalse", "L", "FALSE", true, "False"},
        ValueCase{"LogicalOtherWord", "L", "yes", false, "logical"},
        ValueCase{"DateLeapDay", "D", "2024-02-29", true, "2024-02-29"},
        ValueCase{"DateNoLeapDay", "D", "2023-02-29", false, "date"},
        ValueCase{"DateOtherNotation", "D", "29.02.2024", false, "date"}),
    [](const auto &info) { return std::string(info.param.name); });

// CursorTest.cpp has a different struct of this name; the unnamed namespaces keep the two apart
// when both are linked into one program.
struct LayoutCase {
    const char *name;
    std::vector<host::FieldDef> fields;
    std::vector<std::string> key;
    // A piece of the expected message, so a definition refused for some other reason fails the
    // test.
    const char *reason;
};

std::ostream &operator<<(std::ostream &out, const LayoutCase &c)
{
    return out << c.name;
}

class TableLayouts : public TableTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TableLayouts, ThatAreInvalidCreateNothing)
{
    const LayoutCase &c = GetParam();
    host::TableCreate creation = host::create(":WORK:BAD");
    // Fields are added in the order of the case, which matters for the rule that key fields come
    // first. Bad fields are not reported here but by endCreate, which answers false.
    for (const auto &field : c.fields)
        creation.with(field.name, field.type);
    EXPECT_FALSE(creation.key(c.key).endCreate());
    EXPECT_NE(host::lastError().find(c.reason), std::string::npos) << host::lastError();
    // A refused definition must not leave a file behind.
    EXPECT_FALSE(host::isFile(":WORK:BAD.DB"));
}

// Each definition breaks a single rule, so the reason is unambiguous. "A256" and a bare "A" both
// count as unknown types, "Name" and "NAME" as the same field, and B cannot be the key while A
// stands before it.
INSTANTIATE_TEST_SUITE_P(
    Definitions, TableLayouts,
    ::testing::Values(
        LayoutCase{"NoFields", {}, {}, "at least one field"},
        LayoutCase{"UnknownType", {{"A", "X9"}}, {}, "unknown field type \"X9\""},
        LayoutCase{"AlphaTooWide", {{"A", "A256"}}, {}, "unknown field type"},
        LayoutCase{"AlphaWithoutSize", {{"A", "A"}}, {}, "unknown field type"},
        LayoutCase{"NameTwiceInOtherCase", {{"Name", "A5"}, {"NAME", "A5"}}, {}, "defined twice"},
        LayoutCase{"EmptyName", {{"", "A5"}}, {}, "1 to 64 characters"},
        LayoutCase{"NulInName", {{std::string("a\0b", 3), "A5"}}, {}, "NUL"},
        LayoutCase{"KeyNotFirst", {{"A", "A5"}, {"B", "A5"}}, {"B"}, "must come first"},
        LayoutCase{"KeyUnknown", {{"A", "A5"}}, {"Z"}, "not a field"},
        LayoutCase{"MemoKey", {{"A", "M5"}}, {"A"}, "memo cannot be a key"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
