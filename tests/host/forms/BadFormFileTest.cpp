/*
 * Feeds broken form files to host::readFormFile and checks that it returns null, gives the reason
 * with its place, and leaves the file as it was. Each case is a BadFile record whose bytes come
 * from an edit to canonicalForm or are written or generated here, and one parameterized test
 * writes them into the fixture's temporary directory and loads them. Two plain tests add the
 * deepest nesting that must still load and paths that are not regular files. The expected lines
 * and columns depend on the exact layout of canonicalForm.
 */
#include "FormFixture.h"
#include "host/frontend/FormDocument.h"

#include <random>
#include <sys/stat.h>

namespace {

std::string replaced(std::string_view from, std::string_view to)
{
    // The leading :: is needed because this two-argument overload hides the global one inside the
    // namespace.
    return ::replaced(std::string(canonicalForm), from, to);
}

// The members go straight after the name, so they must be empty or begin with a comma.
std::string minimal(std::string_view members)
{
    return "{\"corvaneForm\": 1, \"name\": \"#Form1\"" + std::string(members) + "}";
}

std::string junk(std::size_t size)
{
    // A fixed seed gives the same bytes on every run, so a failing case can be repeated.
    std::mt19937 random(20240611);
    std::string bytes(size, '\0');
    for (char &c : bytes)
        c = char(random());
    return bytes;
}

// The form, its array, the page and its array make 4 JSON levels, and each box adds 2, one for its
// object and one for its array. 47 boxes therefore reach 98 levels and 49 boxes reach 102.
std::string nestedBoxes(int depth)
{
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        // The boxes are numbered from the outside in, so the innermost is box(depth - 1). Its
        // array stays empty.
        open += R"({"name": "box)" + std::to_string(i) + R"(", "class": "Box", "objects": [)";
        close += "]}";
    }
    return minimal(R"(, "objects": [{"name": "#Page1", "class": "Page", "objects": [)" + open + close + "]}]");
}

struct BadFile {
    // Also becomes the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char *name;
    // A std::string carries its own length, so a case may hold NUL bytes or no bytes at all.
    std::string bytes;
    // Each must appear in the message, after the file's path and ": ".
    std::vector<std::string> says;

    // GoogleTest finds this through the argument's type when it prints a parameter. Showing just
    // the name keeps megabytes of input out of the test output.
    friend void PrintTo(const BadFile &c, std::ostream *out) { *out << c.name; }
};

class BadFormFile : public FormFileTest, public ::testing::WithParamInterface<BadFile> {};

// Writes the case's bytes, loads them, then checks the message first and the directory afterwards.
TEST_P(BadFormFile, LoadFailsWithTheReasonAndItsPlaceAndLeavesTheFile)
{
    const BadFile &bad = GetParam();
    writeBytes("FORM.FSL", bad.bytes);
    std::string error;
    EXPECT_EQ(host::readFormFile(path("FORM.FSL"), error), nullptr);
    const std::string prefix = path("FORM.FSL") + ": ";
    // A message shorter than the prefix simply compares unequal, since substr stops at its end.
    // The assertion ends the test here, so the parts are looked for only in a message that starts
    // with the path.
    ASSERT_EQ(error.substr(0, prefix.size()), prefix) << error;
    for (const std::string &part : bad.says)
        EXPECT_NE(error.find(part), std::string::npos) << "\"" << part << "\" not in: " << error;
    // Keeps a message from quoting the input at length, which matters for the cases of several
    // megabytes. The path counts towards the 400 characters.
    EXPECT_LT(error.size(), 400u) << error;
    EXPECT_EQ(readBytes("FORM.FSL"), bad.bytes);
    // A failed load must not leave a second file, such as a copy, beside the form.
    EXPECT_EQ(entries(), std::vector<std::string>{"FORM.FSL"});
}

// The place of boxOrder, the first object of the first page, counted from 0. It is a std::string
// so that the cases can append literals with +.
const std::string boxPlace = "/objects/0/objects/0 \"boxOrder\": ";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFormFile,
    ::testing::Values(
        BadFile{"Empty", "", {"empty"}},
        BadFile{"NotJson", "FORM Orders\nend\n", {"line 1, column 1: not valid JSON"}},
        BadFile{"Truncated", std::string(canonicalForm.substr(0, 1000)), {"line ", "not valid JSON"}},
        BadFile{"TrailingText", std::string(canonicalForm) + "x", {"line 168, column 1: not valid JSON"}},
        BadFile{"ByteOrderMark", "\xEF\xBB\xBF" + std::string(canonicalForm), {"line 1, column 1", "byte-order mark"}},
        BadFile{"InvalidUtf8", replaced("\xC3\x9C" "bersicht", "\xC3\x28" "bersicht"),
                {"line 4, column 22: not valid UTF-8"}},
        BadFile{"Utf16Surrogate", replaced("Orders", "\\ud800rders"), {"line 4, column ", "not valid JSON"}},
        BadFile{"NulByte", replaced("Orders", std::string("Ord\0ers", 7)), {"line 4, column 16: a control character"}},
        BadFile{"EscapedNul", replaced("Orders", "Ord\\u0000ers"), {"/ \"#Form1\": \"title\" holds a NUL character"}},
        BadFile{"HugeInteger", replaced("\"width\": 8100", "\"width\": 123456789012345678901234567890"),
                {"line 5, column 12: a number out of range"}},
        BadFile{"HugeFloat", replaced("\"width\": 8100", "\"width\": 1e400"), {"line 5, column 12: a number out of range"}},
        BadFile{"BeyondAnInt", replaced("\"width\": 8100", "\"width\": 4294967296"),
                {"/ \"#Form1\": \"width\" must be a whole number from 0"}},
        BadFile{"FractionalGeometry", replaced("\"x\": 120", "\"x\": 120.5"), {boxPlace + "\"x\" must be a whole number"}},
        BadFile{"NegativeWidth", replaced("\"width\": 7809", "\"width\": -1"), {boxPlace + "\"width\" must be a whole number from 0"}},
        BadFile{"NotAnObject", "[1, 2]", {"/: a form file must be a JSON object"}},
        BadFile{"NotAForm", R"({"name": "x"})", {"\"corvaneForm\" is missing"}},
        BadFile{"LaterVersion", replaced("\"corvaneForm\": 1", "\"corvaneForm\": 2"), {"\"corvaneForm\" must be 1"}},
        BadFile{"DuplicateKey", replaced("\"title\": ", "\"module\": \"X\", \"title\": "), {"/ \"#Form1\": the key \"module\" is given twice"}},
        BadFile{"UnknownKey", replaced("\"title\": ", "\"colour\": 1, \"title\": "), {"/ \"#Form1\": unknown key \"colour\""}},
        BadFile{"UnknownClass", replaced("\"class\": \"Box\"", "\"class\": \"Widget\""), {boxPlace + "unknown class \"Widget\""}},
        BadFile{"FormInsideAForm", replaced("\"class\": \"Box\"", "\"class\": \"Form\""), {boxPlace + "unknown class \"Form\""}},
        BadFile{"UnknownProperty", replaced("\"color\": \"Gray\"", "\"colour\": \"Gray\""),
                {boxPlace + "unknown property \"colour\" of a Box"}},
        BadFile{"PropertyOfAnotherClass", replaced("\"color\": \"Gray\"", "\"caption\": \"Gray\""),
                {boxPlace + "unknown property \"caption\""}},
        BadFile{"DuplicateProperty", replaced("\"color\": \"Gray\"", "\"color\": \"Gray\", \"color\": \"Red\""),
                {boxPlace + "the property \"color\" is given twice"}},
        BadFile{"UnknownColour", replaced("\"color\": \"Gray\"", "\"color\": \"Mauve\""),
                {boxPlace + "the property \"color\" takes a colour value, not \"Mauve\""}},
        BadFile{"UnknownChoice", replaced("\"display\": \"edit\"", "\"display\": \"slider\""),
                {"/objects/0/objects/0/objects/1/objects/0 \"Source_Form\": the property \"display\" takes a choice"}},
        BadFile{"NumberAsText", replaced("\"rows\": 6", "\"rows\": \"6\""), {"\"PRJ_METH\": \"rows\" must be a whole number"}},
        BadFile{"LogicalAsText", replaced("\"readOnly\": false", "\"readOnly\": \"false\""),
                {"\"Source_Form\": the property \"readOnly\" must be true or false"}},
        BadFile{"TextAsNumber", replaced("\"caption\": \"Do_It!\"", "\"caption\": 7"), {"\"btnDoIt\": \"caption\" must be a string"}},
        BadFile{"DuplicateSiblingNames", replaced("\"name\": \"txtTitle\"", "\"name\": \"BTNDOIT\""),
                {"/objects/0/objects/0/objects/3 \"btnDoIt\": the name \"btnDoIt\" is already taken in \"#Page1.boxOrder\""}},
        BadFile{"PageNamedLikeTheForm", replaced("\"name\": \"#Page2\"", "\"name\": \"#FORM1\""),
                {"/objects/1 \"#FORM1\": the name \"#FORM1\" is already taken"}},
        BadFile{"InvalidName", replaced("\"name\": \"boxOrder\"", "\"name\": \"box Order\""),
                {"/objects/0/objects/0 \"box Order\": \"box Order\" is not a valid object name"}},
        BadFile{"NamelessObject", replaced("\"name\": \"boxOrder\",", ""), {"/objects/0/objects/0: an object has a \"name\""}},
        BadFile{"PageInsideABox", replaced("\"class\": \"Text\"", "\"class\": \"Page\""),
                {"\"txtTitle\": a Page cannot be inside a Box"}},
        BadFile{"ButtonInsideATableFrame", replaced("\"name\": \"Source_Form\",\n                  \"class\": \"Field\"",
                                                     "\"name\": \"Source_Form\",\n                  \"class\": \"Button\""),
                {"\"Source_Form\": a Button cannot be inside a TableFrame"}},
        BadFile{"PageWithGeometry", replaced("\"class\": \"Page\"", "\"class\": \"Page\", \"x\": 5"),
                {"/objects/0 \"#Page1\": a Page has no \"x\""}},
        BadFile{"DuplicateMethod", replaced("\"name\": \"arrive\",\n      \"source\": \"\"", "\"name\": \"OPEN\",\n      \"source\": \"\""),
                {"/ \"#Form1\": the method \"OPEN\" is given twice"}},
        BadFile{"InvalidMethodName", replaced("\"name\": \"sysArrayLoad\"", "\"name\": \"sys.ArrayLoad\""),
                {boxPlace + "\"sys.ArrayLoad\" is not a valid method name"}},
        BadFile{"MethodWithoutSource", replaced(",\n      \"source\": \"\"", ""), {"/methods/1 \"#Form1\": a method has"}},
        BadFile{"UnlinkedDetail", replaced("\"masterLink\": [\"Order No\", \"Line\"]", "\"masterLink\": [\"Order No\"]"),
                {"/dataModel/details/0 \"#Form1\": a detail names its table"}},
        BadFile{"NoMaster", replaced("\"master\": \"ORDERS\",", ""), {"/dataModel \"#Form1\": \"master\""}},
        BadFile{"ObjectsNotAnArray", minimal(R"(, "objects": {"name": "#Page1"})"), {"\"objects\" must be an array"}},
        BadFile{"HundredThousandArrays", std::string(100000, '[') + std::string(100000, ']'),
                {"line 1, column 100: nested more than 99 levels deep"}},
        BadFile{"HundredThousandObjects", [] {
                    // Each round opens an object and an array, two levels, so the limit of 99 is
                    // passed in the 50th round.
                    std::string text;
                    for (int i = 0; i < 100000; ++i)
                        text += "{\"objects\":[";
                    // Closing everything keeps the text well-formed JSON, so its depth is what the
                    // reader has to object to first.
                    for (int i = 0; i < 100000; ++i)
                        text += "]}";
                    return text;
                }(), {"line 1, column ", "nested more than 99 levels deep"}},
        BadFile{"BoxesNestedTooDeep", nestedBoxes(49), {"nested more than 99 levels deep"}},
        BadFile{"MegabytesOfJunk", junk(4 << 20), {"line "}},
        BadFile{"MegabytesOfBraces", std::string(3 << 20, '{'), {"line 1, column 2: not valid JSON"}},
        BadFile{"MegabytesOfText", "{\"corvaneForm\": 1, \"name\": \"" + std::string(3 << 20, 'x'), {"not valid JSON"}}),
    [](const auto &info) { return std::string(info.param.name); });

// The counterpart of BoxesNestedTooDeep: the limit itself must still be accepted.
TEST_F(FormFileTest, BoxesNestedAsDeepAsAllowedLoad)
{
    // One level less than the limit, because the page takes up the first level below the form.
    writeBytes("FORM.FSL", nestedBoxes(host::FormDocument::maxObjectDepth - 1));
    std::string error;
    auto document = host::readFormFile(path("FORM.FSL"), error);
    ASSERT_TRUE(document) << error;
    // With the page at depth 1 and box0 at depth 2, box46 is at depth 48. The name is written out,
    // so a change of maxObjectDepth needs a new one here.
    EXPECT_EQ(document->depth(document->find("box46")), host::FormDocument::maxObjectDepth);
}

// Covers a missing file, a directory and a FIFO. Each must come back as an error with its own
// reason, not as an empty form.
TEST_F(FormFileTest, OnlyARegularFileIsAForm)
{
    std::string error;
    EXPECT_EQ(host::readFormFile(path("NONE.FSL"), error), nullptr);
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    EXPECT_EQ(host::readFormFile(dir(), error), nullptr);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // A FIFO nobody writes into would block a plain open for ever.
    ASSERT_EQ(::mkfifo(path("PIPE.FSL").c_str(), 0644), 0);
    EXPECT_EQ(host::readFormFile(path("PIPE.FSL"), error), nullptr);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

} // namespace
