/*
 * Checks that reading and writing a form loses nothing. The text is parsed into a FormDocument and
 * serialized again, or loaded and saved through host::Form, and the bytes are compared with the
 * canonical form. The serializer has one fixed layout, so a form that is already in it must come
 * back identical and any other layout is normalized to it. The last test covers the opposite case,
 * text that cannot be stored, and expects the file on disk to stay as it was.
 */
#include "FormFixture.h"
#include "host/frontend/FormDocument.h"
#include "host/Forms.h"
#include "host/HostError.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

namespace {

using host::FormDocument;

// An ASSERT cannot be used in a function that returns a value, so the failure is only recorded
// here and each caller must check the pointer before using it.
std::unique_ptr<FormDocument> parsed(std::string_view text)
{
    std::string error;
    auto document = host::parseForm(text, "FORM.FSL", error);
    EXPECT_TRUE(document) << error;
    return document;
}

TEST(FormRoundTrip, ParseThenSerializeGivesTheSameBytes)
{
    auto document = parsed(canonicalForm);
    ASSERT_TRUE(document);
    EXPECT_EQ(host::serializeForm(*document), canonicalForm);
}

TEST(FormRoundTrip, MethodSourceIsReadByteForByte)
{
    auto document = parsed(canonicalForm);
    ASSERT_TRUE(document);
    // The source mixes CRLF line ends, tabs, quotes, backslashes and UTF-8, none of which may be
    // normalized. The literal is split after \x9F so that the "e" is not taken as another hex
    // digit.
    EXPECT_EQ(document->root().methods[0].source,
              "method open(var eventInfo Event)\r\n\tif eventInfo.isPreFilter() then\r\n\t\treturn\r\n\tendIf\r\n"
              "\tmsgInfo(\"Gr\xC3\xBC\xC3\x9F" "e\", \"C:\\\\APP\\\\\")\r\nendMethod");
    const int box = document->find("boxOrder");
    ASSERT_GE(box, 0);
    EXPECT_EQ(document->method(box, "sysArrayLoad")->source,
              "method sysArrayLoad(csWhat String) Logical\n\t; \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \x01\x1F\nendMethod\n");
    EXPECT_EQ(document->title, "Orders \xE2\x80\x94 \xC3\x9C" "bersicht");
}

// Any JSON layout of the same form (here compact, with keys in alphabetical
// order) is written back in the fixed layout.
TEST(FormRoundTrip, OtherLayoutsAreWrittenInTheFixedLayout)
{
    // dump() without an indent writes everything on one line, and the library's default object
    // type sorts its keys.
    const std::string compact = nlohmann::json::parse(canonicalForm).dump();
    // Without this check the test would prove nothing if both layouts happened to be the same.
    ASSERT_NE(compact, canonicalForm);
    auto document = parsed(compact);
    ASSERT_TRUE(document);
    EXPECT_EQ(host::serializeForm(*document), canonicalForm);
}

class FormFileRoundTrip : public FormFileTest {};

TEST_F(FormFileRoundTrip, LoadAndSaveOfAnUnchangedFormKeepsTheFileByteForByte)
{
    writeBytes("ORDERS.FSL", canonicalForm);
    host::Form form;
    ASSERT_TRUE(form.load(":APP:ORDERS")) << host::lastError();
    ASSERT_TRUE(form.save()) << host::lastError();
    EXPECT_EQ(readBytes("ORDERS.FSL"), canonicalForm);
    // The directory must hold the form alone: a save leaves no temporary or backup file behind.
    EXPECT_EQ(entries(), std::vector<std::string>{"ORDERS.FSL"});
}

// A save after changes rewrites only what changed.
TEST_F(FormFileRoundTrip, SavedFileKeepsEverythingTheHostDidNotChange)
{
    writeBytes("ORDERS.FSL", canonicalForm);
    host::Form form;
    ASSERT_TRUE(form.load(":APP:ORDERS")) << host::lastError();
    form.object("btnDoIt").setName("btnRun");
    host::UIObject field = form.object("Source_Form");
    // The method is removed and then added anew under the same name. The expected text differs
    // only in the changed source line, so the method has to end up where it was.
    field.methodDelete("arrive");
    field.methodSet("arrive", "method arrive(var eventInfo MoveEvent)\r\n\t; \"neu\"\r\nendMethod");
    ASSERT_TRUE(form.save()) << host::lastError();

    std::string expected = replaced(std::string(canonicalForm), "\"name\": \"btnDoIt\"", "\"name\": \"btnRun\"");
    // The raw strings show the text as it is in the file, where a tab is the two characters \t and
    // a quote is \".
    expected = replaced(expected, R"(\tfldCtlgMsg = \"Enter 'ALL'\")", R"(\t; \"neu\")");
    EXPECT_EQ(readBytes("ORDERS.FSL"), expected);
}

TEST_F(FormFileRoundTrip, SaveKeepsTheFilePermissions)
{
    writeBytes("ORDERS.FSL", canonicalForm);
    // The mode is set explicitly, because the one a new file gets depends on the umask; a save
    // that creates a fresh file has to carry it over.
    ASSERT_EQ(::chmod(path("ORDERS.FSL").c_str(), 0640), 0);
    std::string error;
    auto document = host::readFormFile(path("ORDERS.FSL"), error);
    ASSERT_TRUE(document) << error;
    ASSERT_TRUE(host::writeFormFile(path("ORDERS.FSL"), *document, error)) << error;
    struct stat status {};
    ASSERT_EQ(::stat(path("ORDERS.FSL").c_str(), &status), 0);
    // The mask drops the file type bits from st_mode and keeps the permission bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}


// The example of docs/form-format.md is a form in the fixed layout.
TEST(FormRoundTrip, TheDocumentedExampleIsInTheFixedLayout)
{
    const std::string page = readFile(CORVANE_FORM_FORMAT_DOC);
    const std::size_t start = page.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    // The opening fence with its line end is 8 characters long. With start at 100 and the closing
    // fence at 150, the example is the 42 characters from 108 on, including its last line end.
    const std::size_t end = page.find("```\n", start + 8);
    const std::string example = page.substr(start + 8, end - start - 8);
    auto document = parsed(example);
    ASSERT_TRUE(document);
    EXPECT_EQ(host::serializeForm(*document), example);
}


class FormFileGuard : public FormFileTest {};

// Text that no form file may hold is refused where it comes in, and a save
// never writes a file the loader would refuse.
TEST_F(FormFileGuard, TextAFormFileCannotHoldIsNeverWritten)
{
    writeBytes("ORDERS.FSL", canonicalForm);
    std::string error;
    auto document = host::readFormFile(path("ORDERS.FSL"), error);
    ASSERT_TRUE(document) << error;
    const int button = document->find("btnDoIt");
    // The byte C3 announces a second byte that "(" cannot be. The next call passes the length 3,
    // as a string made from the plain literal would end at the NUL, and FF never occurs in UTF-8.
    EXPECT_THROW(document->setMethod(button, "pushButton", "\xC3("), host::HostError);
    EXPECT_THROW(document->setMethod(button, "pushButton", std::string("a\0b", 3)), host::HostError);
    EXPECT_THROW(document->setProperty(button, "caption", "\xFF"), host::HostError);
    EXPECT_EQ(host::serializeForm(*document), canonicalForm);

    // The title is a plain field, so no setter checks this cut-off three-byte character. The check
    // before writing has to find it, and it must do so before the old file is touched.
    document->title = "Orders \xE2\x80";
    EXPECT_FALSE(host::writeFormFile(path("ORDERS.FSL"), *document, error));
    EXPECT_NE(error.find("not saved, the form would not read back: "), std::string::npos) << error;
    EXPECT_NE(error.find("not valid UTF-8"), std::string::npos) << error;
    EXPECT_EQ(readBytes("ORDERS.FSL"), canonicalForm);
    EXPECT_EQ(entries(), std::vector<std::string>{"ORDERS.FSL"});
}

} // namespace
