/*
 * Checks the tables that a form writes about itself: enumSource lists methods with their source,
 * and enumUIObjectNames lists objects with their class. The fixture loads canonicalForm through
 * the alias APP, each test writes a listing into the same directory, and a cursor reads it back
 * for comparison. The expected rows are in the table's own order, not the order of the form file.
 */
#include "FormFixture.h"
#include "host/Forms.h"
#include "host/HostError.h"
#include "host/Tables.h"

namespace {

// Every record of the table, its fields joined by "|", in table order.
std::vector<std::string> records(const std::string &table, const std::vector<std::string> &fields)
{
    std::vector<std::string> rows;
    host::TCursor cursor;
    // ADD_FAILURE records the problem without needing a void function. The empty result alone
    // would look like a table without records.
    if (!cursor.open(table)) {
        ADD_FAILURE() << host::lastError();
        return rows;
    }
    // Record numbers start at 1, so the last one equals nRecords().
    for (long i = 1; i <= cursor.nRecords(); ++i) {
        EXPECT_TRUE(cursor.moveToRecNo(i)) << host::lastError();
        std::string row;
        for (const std::string &field : fields)
            row += (row.empty() ? "" : "|") + cursor.fieldValue(field);
        rows.push_back(row);
    }
    return rows;
}

class FormListing : public FormFileTest {
protected:
    // The base must run first because it sets the alias that load uses. If an assertion fails
    // here, GoogleTest skips the test body.
    void SetUp() override
    {
        FormFileTest::SetUp();
        writeBytes("ORDERS.FSL", canonicalForm);
        ASSERT_TRUE(m_form.load(":APP:ORDERS")) << host::lastError();
    }

    host::Form m_form;
};

// Rows sort by path, then by method, so arrive precedes open although the file has them the other
// way round. Paths below the form leave out its name, and capitals sort before small letters,
// which puts PRJ_METH ahead of btnDoIt.
TEST_F(FormListing, EnumSourceListsEveryMethodOfTheFormAndItsObjectsByPath)
{
    ASSERT_TRUE(m_form.enumSource(":APP:WRK$CODE", true)) << host::lastError();
    EXPECT_EQ(records(":APP:WRK$CODE", {"Object", "MethodName"}),
              (std::vector<std::string>{"#Form1|arrive", "#Form1|open", "#Page1.boxOrder|sysArrayLoad",
                                        "#Page1.boxOrder.PRJ_METH.Source_Form|arrive",
                                        "#Page1.boxOrder.btnDoIt|pushButton"}));
}

TEST_F(FormListing, EnumSourceKeepsTheSourceByteForByte)
{
    std::string longSource = "method routine()\r\n";
    // Starts at 18 bytes and grows by 13 a round, ending at 300006 bytes. Each round holds
    // multi-byte characters, a quote, a backslash and CRLF.
    while (longSource.size() < 300000)
        longSource += "\t; \xC3\xA4\xE2\x80\x94 \"\\\r\n";
    // Set only in memory and never saved, so the listing has to come from the loaded form and not
    // from its file.
    m_form.object("#Page2").methodSet("routine", longSource);
    ASSERT_TRUE(m_form.enumSource(":APP:WRK$CODE", true)) << host::lastError();
    host::TCursor cursor;
    ASSERT_TRUE(cursor.open(":APP:WRK$CODE")) << host::lastError();
    // The three methods looked up here each occur once in the form; arrive would match two
    // records.
    ASSERT_TRUE(cursor.locate("MethodName", "open"));
    EXPECT_EQ(cursor.fieldValue("Source"), m_form.object("#Form1").methodGet("open"));
    ASSERT_TRUE(cursor.locate("MethodName", "sysArrayLoad"));
    EXPECT_EQ(cursor.fieldValue("Source"),
              "method sysArrayLoad(csWhat String) Logical\n\t; \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \x01\x1F\nendMethod\n");
    ASSERT_TRUE(cursor.locate("MethodName", "routine"));
    EXPECT_EQ(cursor.fieldValue("Source"), longSource);
}

TEST_F(FormListing, EnumSourceWithoutObjectsListsTheFormsOwnMethods)
{
    ASSERT_TRUE(m_form.enumSource(":APP:WRK$CODE", false)) << host::lastError();
    EXPECT_EQ(records(":APP:WRK$CODE", {"Object", "MethodName"}),
              (std::vector<std::string>{"#Form1|arrive", "#Form1|open"}));
}

// The first listing leaves five records, and the second, of a form without methods, must remove
// them all.
TEST_F(FormListing, EnumSourceWritesTheTableAnew)
{
    writeBytes("EMPTY.FSL", "{\"corvaneForm\": 1, \"name\": \"frmEmpty\"}");
    ASSERT_TRUE(m_form.enumSource(":APP:WRK$CODE", true)) << host::lastError();
    host::Form empty;
    ASSERT_TRUE(empty.load(":APP:EMPTY")) << host::lastError();
    ASSERT_TRUE(empty.enumSource(":APP:WRK$CODE", true)) << host::lastError();
    // records reports a table it cannot open, so this also requires the empty table to exist.
    EXPECT_EQ(records(":APP:WRK$CODE", {"Object"}), std::vector<std::string>{});
}

// Unlike the method listing, this includes the form itself and objects without methods, such as
// #Page2.
TEST_F(FormListing, EnumUIObjectNamesListsEveryObjectByPathWithItsClass)
{
    ASSERT_TRUE(m_form.enumUIObjectNames(":APP:WRK$UIOS")) << host::lastError();
    EXPECT_EQ(records(":APP:WRK$UIOS", {"ObjectName", "ObjectClass"}),
              (std::vector<std::string>{"#Form1|Form", "#Page1|Page", "#Page1.boxOrder|Box",
                                        "#Page1.boxOrder.#Ellipse8|Ellipse", "#Page1.boxOrder.#Graphic9|Graphic",
                                        "#Page1.boxOrder.#Line7|Line", "#Page1.boxOrder.PRJ_METH|TableFrame",
                                        "#Page1.boxOrder.PRJ_METH.Source_Form|Field",
                                        "#Page1.boxOrder.btnDoIt|Button", "#Page1.boxOrder.btnTblsGet|Field",
                                        "#Page1.boxOrder.txtTitle|Text", "#Page2|Page"}));
}

TEST_F(FormListing, ListingsOfAClosedFormFail)
{
    // Closing the original must also close the copy, so both have to refer to the same open form.
    host::Form copy = m_form;
    ASSERT_TRUE(m_form.close());
    EXPECT_FALSE(copy.enumSource(":APP:WRK$CODE", true));
    EXPECT_FALSE(copy.enumUIObjectNames(":APP:WRK$UIOS"));
    // The failed calls must not leave a table behind.
    EXPECT_FALSE(host::isFile(":APP:WRK$CODE.DB"));
}

} // namespace
