/*
 * Checks how objects in a form are found, named and renamed, and how handles to them behave. The
 * lower half works on FormDocument, where objects are integer ids, id 0 is the form itself and a
 * negative id means that nothing was found. The upper half goes through host::Form and
 * host::UIObject, which share one FormInstance, so a change through one handle is seen by the
 * others and a close ends them all. The documents come from the canonical form text or from a
 * small form with twin pages, built in memory.
 */
#include "FormFixture.h"
#include "host/frontend/FormDocument.h"
#include "forms/FormInstance.h"
#include "host/Forms.h"
#include "host/HostError.h"

namespace {

using host::FormDocument;
using host::HostError;

// A parse failure is thrown, so that a broken form text fails the test that asked for it with the
// parser's reason instead of dereferencing a null document.
FormDocument canonicalDocument()
{
    std::string error;
    auto document = host::parseForm(canonicalForm, "FORM.FSL", error);
    if (!document)
        throw std::runtime_error(error);
    return std::move(*document);
}

// Two pages that both hold a box "boxA" with a button "btnOk".
FormDocument twinPages()
{
    // A new document already has its form object with id 0, which is the parent given for the
    // pages.
    FormDocument document;
    for (const char *page : {"#Page1", "#Page2"}) {
        host::FormObject pageObject;
        pageObject.name = page;
        pageObject.objectClass = "Page";
        // The returned id is the parent for the next level: the box is added under pageId and the
        // button under boxId.
        const int pageId = document.addObject(0, pageObject);
        host::FormObject box;
        box.name = "boxA";
        box.objectClass = "Box";
        const int boxId = document.addObject(pageId, box);
        host::FormObject button;
        button.name = "btnOk";
        button.objectClass = "Button";
        document.addObject(boxId, button);
    }
    return document;
}

host::Form formOf(FormDocument document)
{
    // The path serves only as the file name to report; the document is moved in from memory and
    // nothing is read from disk.
    return host::Form(std::make_shared<host::FormInstance>(std::move(document), "/tmp/FORM.FSL"));
}

// Both within and found are full paths, so that a wrong object with the same bare name would be
// noticed.
struct FindCase {
    const char *name;
    const char *query;
    const char *within; // path of the object searched in, "" for the form
    const char *found;  // path of the object found, "" for none

    friend void PrintTo(const FindCase &c, std::ostream *out) { *out << c.name; }
};

class FindObject : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindObject, FindsByBareNameOrPathIgnoringCase)
{
    const FindCase &c = GetParam();
    const FormDocument document = canonicalDocument();
    // An empty path selects id 0, so the search covers the whole form.
    const int within = *c.within ? document.find(c.within) : 0;
    ASSERT_GE(within, 0);
    const int id = document.find(c.query, within);
    EXPECT_EQ(id < 0 ? std::string() : document.path(id), c.found);
}

// A query is a chain of names in which each part must be a direct child of the part before it. The
// chain may start at any level: "prj_meth.source_form" is found below boxOrder, but
// "#Page1.PRJ_METH" is not, because it leaves out boxOrder. A search inside an object may start
// with that object's own name, though not with one above it. An empty query or an empty part finds
// nothing and is no error.
INSTANTIATE_TEST_SUITE_P(
    Names, FindObject,
    ::testing::Values(FindCase{"BareName", "btnDoIt", "", "#Page1.boxOrder.btnDoIt"},
                      FindCase{"LetterCaseIgnored", "BTNdoIT", "", "#Page1.boxOrder.btnDoIt"},
                      FindCase{"PathFromTheForm", "#Page1.boxOrder.PRJ_METH.Source_Form", "",
                               "#Page1.boxOrder.PRJ_METH.Source_Form"},
                      FindCase{"PathBelowThePage", "prj_meth.source_form", "", "#Page1.boxOrder.PRJ_METH.Source_Form"},
                      FindCase{"PathWithTheFormsName", "#form1.#Page1.boxOrder", "", "#Page1.boxOrder"},
                      FindCase{"TheFormItself", "#FORM1", "", "#Form1"},
                      FindCase{"PathThatSkipsALevel", "#Page1.PRJ_METH", "", ""},
                      FindCase{"AncestorsInTheWrongOrder", "boxOrder.#Page1.PRJ_METH", "", ""},
                      FindCase{"Absent", "btnMissing", "", ""},
                      FindCase{"Empty", "", "", ""},
                      FindCase{"EmptyPart", "boxOrder..btnDoIt", "", ""},
                      FindCase{"InsideAnObject", "Source_Form", "PRJ_METH", "#Page1.boxOrder.PRJ_METH.Source_Form"},
                      FindCase{"InsideAnObjectFromItsName", "PRJ_METH.Source_Form", "PRJ_METH",
                               "#Page1.boxOrder.PRJ_METH.Source_Form"},
                      FindCase{"NotAboveTheObject", "boxOrder.PRJ_METH.Source_Form", "PRJ_METH", ""},
                      FindCase{"OutsideTheObject", "btnDoIt", "PRJ_METH", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ObjectNames, PathJoinsTheNamesBelowTheForm)
{
    const FormDocument document = canonicalDocument();
    // Only the form's own path holds its name; paths of the objects below start at the page.
    EXPECT_EQ(document.path(0), "#Form1");
    EXPECT_EQ(document.path(document.find("Source_Form")), "#Page1.boxOrder.PRJ_METH.Source_Form");
    EXPECT_EQ(document.path(document.find("#Page2")), "#Page2");
}

TEST(ObjectNames, AnAmbiguousBareNameIsAnErrorNamingTheMatches)
{
    const FormDocument document = twinPages();
    try {
        // The message repeats the query as it was typed, in lower case, but lists the matches by
        // full path in their stored spelling.
        document.find("btnok");
        FAIL() << "no error for an ambiguous name";
    } catch (const HostError &e) {
        EXPECT_STREQ(e.what(), "the object name \"btnok\" is ambiguous: #Page1.boxA.btnOk, #Page2.boxA.btnOk");
    }
    EXPECT_EQ(document.path(document.find("#Page2.boxA.btnOk")), "#Page2.boxA.btnOk");
    // A partial path can be ambiguous as well: "boxA.btnOk" fits below both pages, and only the
    // page name decides.
    EXPECT_THROW(document.find("boxA.btnOk"), HostError);
}

// Asking a form for an object throws on a bad name, while attach returns false and leaves the
// reason in lastError. A handle whose attach failed stays unassigned, and using it throws, but it
// can be attached again.
TEST(ObjectNames, HandlesRefuseAnAmbiguousOrAbsentName)
{
    host::Form form = formOf(twinPages());
    EXPECT_THROW(form.object("btnOk"), HostError);
    EXPECT_THROW(form.object("btnNone"), HostError);
    host::UIObject button;
    EXPECT_FALSE(button.attach(form, "btnOk"));
    EXPECT_NE(host::lastError().find("ambiguous"), std::string::npos) << host::lastError();
    EXPECT_FALSE(button.isAssigned());
    EXPECT_THROW(button.name(), HostError);
    ASSERT_TRUE(button.attach(form, "#Page1.boxA.btnOk"));
    EXPECT_EQ(button.path(), "#Page1.boxA.btnOk");
    // A search from a handle covers only what lies below it, so the name that is ambiguous in the
    // form is unique inside this box.
    EXPECT_EQ(form.object("#Page2.boxA").object("BTNOK").path(), "#Page2.boxA.btnOk");
}

struct RenameCase {
    const char *name;
    const char *object;
    // A std::string, unlike the other names, because the length cases build theirs at run time.
    std::string newName;
    bool accepted;

    friend void PrintTo(const RenameCase &c, std::ostream *out) { *out << c.name; }
};

class RenameObject : public ::testing::TestWithParam<RenameCase> {};

TEST_P(RenameObject, TakesOnlyValidNamesFreeAmongTheSiblings)
{
    const RenameCase &c = GetParam();
    FormDocument document = canonicalDocument();
    const int id = document.find(c.object);
    ASSERT_GE(id, 0);
    // The serialized text stands for the whole document, so a refused rename that had changed
    // anything would show in the comparison.
    const std::string before = host::serializeForm(document);
    if (c.accepted) {
        document.rename(id, c.newName);
        EXPECT_EQ(document.object(id).name, c.newName);
        // After the rename, the new path must lead back to the same id: ids survive a change of
        // name.
        EXPECT_EQ(document.find(document.path(id)), id);
    } else {
        EXPECT_THROW(document.rename(id, c.newName), HostError);
        EXPECT_EQ(host::serializeForm(document), before);
    }
}

// A name must be free among the siblings, ignoring case, but may be used elsewhere in the form,
// and an object never conflicts with itself. The form counts as a sibling of its pages, so neither
// may take the other's name. The length limit is 64 characters: 64 pass and 65 fail. A "#" is
// accepted in front, as in "#Button3", but not inside. The literal with \x9F is split, since the
// "e" after it would otherwise be read as a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Names, RenameObject,
    ::testing::Values(RenameCase{"Valid", "btnDoIt", "btnRun_2", true},
                      RenameCase{"OwnNameInOtherCase", "btnDoIt", "BTNDOIT", true},
                      RenameCase{"NameOfAnObjectElsewhere", "Source_Form", "btnDoIt", true},
                      RenameCase{"DefaultNameForm", "btnDoIt", "#Button3", true},
                      RenameCase{"LongestName", "btnDoIt", std::string(64, 'b'), true},
                      RenameCase{"TakenBySibling", "btnDoIt", "txtTitle", false},
                      RenameCase{"TakenBySiblingInOtherCase", "btnDoIt", "TXTTITLE", false},
                      RenameCase{"PageTakesTheFormsName", "#Page2", "#form1", false},
                      RenameCase{"FormTakesAPagesName", "#Form1", "#PAGE2", false},
                      RenameCase{"Empty", "btnDoIt", "", false},
                      RenameCase{"Blank", "btnDoIt", " ", false},
                      RenameCase{"WithADot", "btnDoIt", "btn.DoIt", false},
                      RenameCase{"WithABlank", "btnDoIt", "btn DoIt", false},
                      RenameCase{"LeadingDigit", "btnDoIt", "1btn", false},
                      RenameCase{"HashInside", "btnDoIt", "btn#1", false},
                      RenameCase{"NonAscii", "btnDoIt", "btnSchlie\xC3\x9F" "en", false},
                      RenameCase{"TooLong", "btnDoIt", std::string(65, 'b'), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ObjectNames, SetNameRenamesThroughTheHandle)
{
    host::Form form = formOf(canonicalDocument());
    host::UIObject button = form.object("btnDoIt");
    button.setName("btnRun");
    EXPECT_EQ(form.object("btnRun").path(), "#Page1.boxOrder.btnRun");
    EXPECT_THROW(form.object("btnDoIt"), HostError);
    // PRJ_METH is a sibling of the button inside boxOrder; the refused name must leave the handle
    // on "btnRun".
    EXPECT_THROW(button.setName("PRJ_METH"), HostError);
    EXPECT_EQ(button.name(), "btnRun");
}

TEST(ObjectMethods, MethodGetAnswersEmptyForAnEmptyOrMissingMethod)
{
    host::Form form = formOf(canonicalDocument());
    host::UIObject self = form.object("#Form1");
    // An empty string is the answer both for an empty method and for one that does not exist, so a
    // caller cannot tell them apart by methodGet.
    EXPECT_EQ(self.methodGet("arrive"), "");
    EXPECT_EQ(self.methodGet("close"), "");
    EXPECT_EQ(form.object("btnDoIt").methodGet("PUSHBUTTON"),
              "method pushButton(var eventInfo Event)\n\tmethodReplace()\nendMethod");
}

TEST(ObjectMethods, MethodDeleteOfAMissingMethodSucceedsAndChangesNothing)
{
    host::Form form = formOf(canonicalDocument());
    const std::string before = host::serializeForm(form.instance()->document);
    form.object("btnDoIt").methodDelete("newValue");
    EXPECT_EQ(host::serializeForm(form.instance()->document), before);
}

TEST(ObjectMethods, MethodSetReplacesOrAddsAndDeleteRemoves)
{
    host::Form form = formOf(canonicalDocument());
    host::UIObject button = form.object("btnDoIt");
    // The method names are matched without regard to case, and a replaced method keeps its stored
    // spelling and its place. So "pushbutton" changes the existing "pushButton" at index 0, and
    // "depart" is appended at index 1.
    button.methodSet("pushbutton", "replaced");
    button.methodSet("depart", "added");
    EXPECT_EQ(button.methodGet("pushButton"), "replaced");
    EXPECT_EQ(button.methodGet("depart"), "added");
    const auto &methods = form.instance()->document.object(button.id()).methods;
    ASSERT_EQ(methods.size(), 2u);
    EXPECT_EQ(methods[0].name, "pushButton");
    EXPECT_EQ(methods[1].name, "depart");
    button.methodDelete("PushButton");
    EXPECT_EQ(button.methodGet("pushButton"), "");
    // The name is checked before a method is added; one with blanks throws.
    EXPECT_THROW(button.methodSet("not a name", "x"), HostError);
}

TEST(FormHandles, CloseUnassignsEveryHandleOnTheForm)
{
    host::Form form = formOf(canonicalDocument());
    // The copy refers to the same open form, not to a second document, which is why closing one
    // handle unassigns the other.
    host::Form copy = form;
    host::UIObject button = form.object("btnDoIt");
    EXPECT_EQ(copy.fileName(), "/tmp/FORM.FSL");
    ASSERT_TRUE(form.close());
    EXPECT_FALSE(form.isAssigned());
    EXPECT_FALSE(copy.isAssigned());
    EXPECT_FALSE(button.isAssigned());
    EXPECT_THROW(button.methodGet("pushButton"), HostError);
    EXPECT_THROW(copy.object("btnDoIt"), HostError);
    // On a closed form, close and save report failure by returning false, whereas access to its
    // objects throws.
    EXPECT_FALSE(copy.close());
    EXPECT_FALSE(copy.save());
}

} // namespace
