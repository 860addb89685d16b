/*
 * Checks the two delivered forms as documents, without opening a window. The files are read into
 * form documents, and tables of expectations name the objects by path with their class, size and
 * properties. Further tests compare what a list of single objects cannot show: the order of texts,
 * columns and pages, and the links of the data model. The last test writes each document out again
 * and compares it with the file, so a form edited by hand must keep the host's exact layout.
 */
#include "install/Install.h"

#include "host/frontend/FormDocument.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace corvane {
namespace {

// EXPECT is used because ASSERT cannot stand in a function that returns a value; after a failed
// read the result is null and the reason is in the test output.
std::unique_ptr<host::FormDocument> delivered(const std::string &form)
{
    std::string error;
    auto document = host::readFormFile(deliveredProjectDir() + "/" + form, error);
    EXPECT_TRUE(document) << error;
    return document;
}

const host::FormDocument &mainForm()
{
    // The form is read on first use and then shared by all tests of this program run, which is
    // sound because they get it as const.
    static const auto document = delivered("CORV&APP.FSL");
    return *document;
}

const host::FormDocument &helpForm()
{
    static const auto document = delivered("TIP$BOOK.FSL");
    return *document;
}

// One object the pages, the help lookup or the page boxes rely on.
struct Expected {
    // The path starts with the page or with the nearest name that is enough. The box belongs in it
    // where names repeat: fldCtlgMsg and btnDoIt occur in all four page boxes.
    const char *path;
    const char *objectClass;
    // A width of 0 switches off the height check too, so a height given beside it would go
    // unnoticed.
    int width; // 0: not checked
    int height;
    // Properties not listed here are not compared; an empty map checks class and size alone.
    std::map<std::string, std::string> properties;
};

void checkObject(const host::FormDocument &document, const Expected &expected)
{
    const int id = document.find(expected.path);
    // A path that is not found gives a negative id. The ASSERT leaves before that id is used to
    // reach an object.
    ASSERT_GE(id, 0) << expected.path;
    const host::FormObject &object = document.object(id);
    EXPECT_EQ(object.objectClass, expected.objectClass);
    if (expected.width) {
        EXPECT_EQ(object.width, expected.width);
        EXPECT_EQ(object.height, expected.height);
    }
    for (const auto &[property, value] : expected.properties)
        EXPECT_EQ(document.property(id, property), value) << property;
}

std::string objectTestName(const ::testing::TestParamInfo<Expected> &info)
{
    // Test names allow no dots or number signs, so "#Page1.boxCatalog" becomes "Page1boxCatalog".
    // Underscores go as well, so two paths in one group must differ in more than their
    // punctuation.
    std::string name;
    for (char c : std::string(info.param.path))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

void PrintTo(const Expected &expected, std::ostream *os)
{
    *os << expected.path;
}

class MainFormObject : public ::testing::TestWithParam<Expected> { };

TEST_P(MainFormObject, IsAsThePageNeedsIt)
{
    checkObject(mainForm(), GetParam());
}

// The check boxes are objects of class Field shown as a check box, so this property is what sets
// them apart from an entry field.
const std::map<std::string, std::string> checkBox = {{"display", "checkBox"}};
// The blanks belong to the label and are compared with it.
const std::map<std::string, std::string> messages = {{"label", "  Messages ->  "}};
// This map is not empty: it expects the caption "Empty", the button that clears the requests of a
// page.
const std::map<std::string, std::string> empty = {{"caption", "Empty"}};
const std::map<std::string, std::string> help = {{"caption", "Help"}};

// Names and captions part ways here: btnProperties is captioned "Empty" and btnProperties1 "Help".
// The button that starts the run reads "Do_it!" and measures 966 by 393, while the method and
// property pages have "Do_It!" at 870 by 390. Dummy_Key is a read-only field 30 units wide.
INSTANTIATE_TEST_SUITE_P(
    Catalog, MainFormObject,
    ::testing::Values(
        Expected{"#Page1.boxCatalog", "Box", 7809, 3963, {}},
        Expected{"boxCatalog.Dummy_Key", "Field", 30, 240,
                 {{"field", "Dummy Key"}, {"readOnly", "true"}}},
        Expected{"boxCatalog.btnAliasesGet", "Field", 0, 0, checkBox},
        Expected{"boxCatalog.btnAliasesReview", "Field", 0, 0, checkBox},
        Expected{"boxCatalog.btnTblsGet", "Field", 0, 0, checkBox},
        Expected{"boxCatalog.btnTblsUpdate", "Field", 0, 0, checkBox},
        Expected{"boxCatalog.btnTblsReview", "Field", 0, 0, checkBox},
        Expected{"boxCatalog.btnFormsGet", "Field", 0, 0, checkBox},
        Expected{"boxCatalog.btnFormsUpdate", "Field", 0, 0, checkBox},
        Expected{"boxCatalog.btnFormsReview", "Field", 0, 0, checkBox},
        Expected{"boxCatalog.btnFrmsSrcGet", "Field", 0, 0, checkBox},
        Expected{"boxCatalog.btnFrmsSrcUpdate", "Field", 0, 0, checkBox},
        Expected{"boxCatalog.btnFrmsSrcReview", "Field", 0, 0, checkBox},
        Expected{"boxCatalog.btnObjsGet", "Field", 0, 0, checkBox},
        Expected{"boxCatalog.btnObjsUpdate", "Field", 0, 0, checkBox},
        Expected{"boxCatalog.btnObjsReview", "Field", 0, 0, checkBox},
        Expected{"boxCatalog.SYS_EXCL", "TableFrame", 0, 0, {{"table", "PRJ$EXCL"}}},
        Expected{"SYS_EXCL.Aliases_to_Exclude", "Field", 0, 0, {{"field", "Aliases to Exclude"}}},
        Expected{"boxCatalog.fldCtlgMsg", "Field", 7287, 462, messages},
        Expected{"boxCatalog.btnProperties", "Button", 870, 390, empty},
        Expected{"boxCatalog.btnProperties1", "Button", 870, 390, help},
        Expected{"boxCatalog.btnDoIt", "Button", 966, 393, {{"caption", "Do_it!"}}}),
    objectTestName);

// The heading of Source_Method is shortened to "Source Meth", while the field it shows keeps its
// full name. A change to the heading must therefore not be carried over to the table field. The
// Empty button is called btnEmpty on this page alone.
INSTANTIATE_TEST_SUITE_P(
    Methods, MainFormObject,
    ::testing::Values(
        Expected{"#Page2.boxMethodReplace", "Box", 7875, 3915, {}},
        Expected{"boxMethodReplace.PRJ_METH", "TableFrame", 0, 0, {{"table", "PRJ$METH"}}},
        Expected{"PRJ_METH.Source_Method",
                 "Field",
                 0,
                 0,
                 {{"field", "Source Method"}, {"heading", "Source Meth"}}},
        Expected{"boxMethodReplace.fldCtlgMsg", "Field", 7239, 432, messages},
        Expected{"boxMethodReplace.btnEmpty", "Button", 870, 390, empty},
        Expected{"boxMethodReplace.btnProperties1", "Button", 870, 390, help},
        Expected{"boxMethodReplace.btnDoIt", "Button", 870, 390, {{"caption", "Do_It!"}}}),
    objectTestName);

// The table frame has its table checked here; its columns and their order are checked in
// RequestFrameColumnsLeftToRight.
INSTANTIATE_TEST_SUITE_P(
    Properties, MainFormObject,
    ::testing::Values(
        Expected{"#Page3.boxObjPropChange", "Box", 7845, 3930, {}},
        Expected{"boxObjPropChange.PRJ_PROP", "TableFrame", 0, 0, {{"table", "PRJ$PROP"}}},
        Expected{"boxObjPropChange.fldCtlgMsg", "Field", 7287, 462, messages},
        Expected{"boxObjPropChange.btnProperties", "Button", 870, 390, empty},
        Expected{"boxObjPropChange.btnProperties1", "Button", 870, 390, help},
        Expected{"boxObjPropChange.btnDoIt", "Button", 870, 390, {{"caption", "Do_It!"}}}),
    objectTestName);

// Each kind of element has a Get and a Review box but no Update box, and the list has no Empty
// button. The run button has the caption and size of the one on the catalog page.
INSTANTIATE_TEST_SUITE_P(
    Elements, MainFormObject,
    ::testing::Values(Expected{"#Page4.boxLangElements", "Box", 7809, 3963, {}},
                      Expected{"boxLangElements.btnRTLClassesGet", "Field", 0, 0, checkBox},
                      Expected{"boxLangElements.btnRTLClassesReview", "Field", 0, 0, checkBox},
                      Expected{"boxLangElements.btnRTLMethodsGet", "Field", 0, 0, checkBox},
                      Expected{"boxLangElements.btnRTLMethodsReview", "Field", 0, 0, checkBox},
                      Expected{"boxLangElements.btnRTLConstantsGet", "Field", 0, 0, checkBox},
                      Expected{"boxLangElements.btnRTLConstantsReview", "Field", 0, 0, checkBox},
                      Expected{"boxLangElements.btnUIClassesGet", "Field", 0, 0, checkBox},
                      Expected{"boxLangElements.btnUIClassesReview", "Field", 0, 0, checkBox},
                      Expected{"boxLangElements.btnSysFontsGet", "Field", 0, 0, checkBox},
                      Expected{"boxLangElements.btnSysFontsReview", "Field", 0, 0, checkBox},
                      Expected{"boxLangElements.fldCtlgMsg", "Field", 7287, 462, messages},
                      Expected{"boxLangElements.btnProperties1", "Button", 870, 390, help},
                      Expected{"boxLangElements.btnDoIt", "Button", 966, 393, {{"caption", "Do_it!"}}}),
    objectTestName);

// A class of its own, because the parameters of MainFormObject are looked up in the main form.
class HelpFormObject : public ::testing::TestWithParam<Expected> { };

TEST_P(HelpFormObject, IsAsTheHelpLookupNeedsIt)
{
    checkObject(helpForm(), GetParam());
}

// Level and Title are found through their table frame, whereas Memo and btnReturn are named
// without a box. The label of Memo is a single blank, which is compared exactly.
INSTANTIATE_TEST_SUITE_P(
    Help, HelpFormObject,
    ::testing::Values(
        Expected{"boxData", "Box", 3468, 4332, {}},
        Expected{"boxData.SYS_HELP", "TableFrame", 0, 0, {{"table", "TIP$BOOK"}}},
        Expected{"SYS_HELP.Level", "Field", 525, 240, {{"field", "Level"}, {"heading", "Level"}}},
        Expected{"SYS_HELP.Title", "Field", 2281, 240, {{"field", "Title"}, {"heading", "Title"}}},
        Expected{
            "Memo", "Field", 5186, 4365, {{"field", "Memo"}, {"display", "memo"}, {"label", " "}}},
        Expected{"btnReturn", "Button", 1071, 330, {{"caption", "Return"}}}),
    objectTestName);

// The texts of a box, in file order.
std::vector<std::string> captions(const host::FormDocument &document, const char *box)
{
    std::vector<std::string> texts;
    // walk goes through the box at any depth and in file order, so a text nested in another object
    // is found too; objects of other classes are passed over.
    for (int id : document.walk(document.find(box))) {
        if (document.object(id).objectClass == "Text")
            texts.push_back(document.property(id, "caption"));
    }
    return texts;
}

// The columns of a table frame: field object, table field, heading.
std::vector<std::string> columns(const host::FormDocument &document, const char *frame)
{
    std::vector<std::string> out;
    // The direct children of the frame are its columns. Each becomes one string, such as
    // "Source_Method|Source Method|Source Meth", so that a mismatch in any of the three parts
    // shows in one comparison.
    for (int id : document.object(document.find(frame)).children)
        out.push_back(document.object(id).name + "|" + document.property(id, "field") + "|" +
                      document.property(id, "heading"));
    return out;
}

TEST(MainFormLayout, WindowTitleModuleAndDataModel)
{
    const host::FormDocument &document = mainForm();
    EXPECT_EQ(document.title, "Corvane 1.0");
    EXPECT_EQ(document.module, "CORV&APP");
    EXPECT_EQ(document.dataModel.master, "PRJ$DMMY");
    std::vector<std::string> details;
    // Each detail table hangs from the master by Dummy Key on both sides. The names are gathered
    // on the way, so that the comparison after the loop also checks their number and order.
    for (const host::DetailLink &detail : document.dataModel.details) {
        EXPECT_EQ(detail.link, std::vector<std::string>{"Dummy Key"}) << detail.table;
        EXPECT_EQ(detail.masterLink, std::vector<std::string>{"Dummy Key"}) << detail.table;
        details.push_back(detail.table);
    }
    EXPECT_EQ(details, (std::vector<std::string>{"PRJ$EXCL", "PRJ$METH", "PRJ$PROP"}));
    std::vector<std::string> pages;
    // Object 0 is the root of the document, and its children are the pages.
    for (int id : document.object(0).children)
        pages.push_back(document.object(id).objectClass);
    // Exactly four children are expected, all pages, so a fifth page or a stray object at the top
    // fails.
    EXPECT_EQ(pages, std::vector<std::string>(4, "Page"));
}

// The title comes first in each box because the texts are compared in file order; moving an object
// within the file fails this test even when its place on the screen is unchanged.
TEST(MainFormLayout, PageTextsTitlesFirst)
{
    const host::FormDocument &document = mainForm();
    // Leading and trailing blanks are part of the captions, so trimming one of them counts as a
    // change. " Get  " and "  Review  " stand twice on the language page, once for each of its two
    // groups.
    EXPECT_EQ(
        captions(document, "boxCatalog"),
        (std::vector<std::string>{"  System Components Catalog  ", "  Entity        ", " Get  ",
                                  "  Update   ", "  Review  ", " Aliases", " Tables", " Forms",
                                  " ...Code", " ...UIObjects", "Exclude Aliases "}));
    EXPECT_EQ(captions(document, "boxMethodReplace"),
              std::vector<std::string>{"  Form UIObject Method Replacement"});
    EXPECT_EQ(captions(document, "boxObjPropChange"),
              std::vector<std::string>{"    Form UIObject Property Change"});
    EXPECT_EQ(
        captions(document, "boxLangElements"),
        (std::vector<std::string>{"  Language Elements  ", " Language ", " Get  ", "  Review  ",
                                  "Classes", "Methods", "Constants", " Misc.          ", " Get  ",
                                  "  Review  ", "UIObject Classes", "System Fonts"}));
}

// The order on the page is not that of the table: PRJ_METH shows the three source columns before
// the target ones, while PRJ$METH stores the target fields first. Fields without a column, Dummy
// Key and the Status of PRJ$PROP, must stay out of the frames, as the lists are compared whole.
TEST(MainFormLayout, RequestFrameColumnsLeftToRight)
{
    const host::FormDocument &document = mainForm();
    EXPECT_EQ(columns(document, "SYS_EXCL"),
              std::vector<std::string>{"Aliases_to_Exclude|Aliases to Exclude|Aliases to Exclude"});
    EXPECT_EQ(columns(document, "PRJ_METH"),
              (std::vector<std::string>{"Source_Form|Source Form|Source Form",
                                        "Source_Object|Source Object|Source Object",
                                        "Source_Method|Source Method|Source Meth",
                                        "Target_Form|Target Form|Target Form",
                                        "Target_Object|Target Object|Target Object"}));
    EXPECT_EQ(columns(document, "PRJ_PROP"),
              (std::vector<std::string>{"Target_Form|Target Form|Target Form",
                                        "Target_Object|Target Object|Target Object",
                                        "Target_Property|Target Property|Target Property",
                                        "New_Value|New Value|New Value"}));
}

TEST(HelpFormLayout, TitleModuleAndTable)
{
    EXPECT_EQ(helpForm().title, "Help");
    EXPECT_EQ(helpForm().module, "TIP$BOOK");
    // The help table is the master of this form, unlike in the main form, where the tables with
    // content are details of PRJ$DMMY.
    EXPECT_EQ(helpForm().dataModel.master, "TIP$BOOK");
}

// The delivered files are in the host's own layout, so a form saved by the
// host (a method replaced, an object renamed) differs only where it changed.
class DeliveredForm : public ::testing::TestWithParam<const char *> { };

TEST_P(DeliveredForm, IsInTheHostsLayout)
{
    const std::string path = deliveredProjectDir() + "/" + GetParam();
    // Binary mode brings in the bytes as they are, so a changed line end counts as a difference as
    // well.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A document of its own is read here instead of using the shared ones, since the parameter is
    // a file name; a failed read stops the test before the pointer is used.
    const auto document = delivered(GetParam());
    ASSERT_TRUE(document);
    // Reading and writing again must give the same text, so blanks, the order of properties and
    // anything the reader does not keep would show up here.
    EXPECT_EQ(host::serializeForm(*document), text.str());
}

INSTANTIATE_TEST_SUITE_P(Forms, DeliveredForm, ::testing::Values("CORV&APP.FSL", "TIP$BOOK.FSL"),
                         [](const auto &info) {
                             // The file names hold characters that a test name may not, so the
                             // first three letters choose a plain one: "COR" gives MainForm, and
                             // the other file, with "TIP", gives HelpForm.
                             return std::string(info.param).substr(0, 3) == "COR" ? "MainForm"
                                                                                  : "HelpForm";
                         });

} // namespace
} // namespace corvane
