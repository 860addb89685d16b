/*
 * Loads forms with 20000 buttons side by side on a page and checks that each sibling is kept, can
 * be found by path and has a unique name. The form text is generated from lists of button names,
 * one list per page, so a case can add a repeated name at the very end. The last test renames and
 * adds objects in such a form, which shows that the check for taken names follows every change.
 */
#include "FormFixture.h"
#include "host/frontend/FormDocument.h"
#include "forms/FormInstance.h"
#include "host/Forms.h"
#include "host/HostError.h"
#include "host/Strings.h"

#include <cstdio>

namespace {

constexpr int siblings = 20000;

// The number is padded to six digits: 1 gives "btn000001" and 20000 gives "btn020000". That is
// nine characters and the terminating NUL, which fits the 16 bytes.
std::string buttonName(int n)
{
    char name[16];
    std::snprintf(name, sizeof name, "btn%06d", n);
    return name;
}

// A form of pages that each hold the named buttons side by side.
std::string formOfPages(const std::vector<std::vector<std::string>> &pages)
{
    std::string text = "{\"corvaneForm\": 1, \"name\": \"#Form1\", \"objects\": [";
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // The separator goes before each element but the first. The std::string is needed because
        // two character pointers cannot be added. Page names count from 1, so index 0 is "#Page1".
        text += (p ? ", " : "") + std::string("{\"name\": \"#Page") + std::to_string(p + 1)
                + "\", \"class\": \"Page\", \"objects\": [";
        for (std::size_t b = 0; b < pages[p].size(); ++b)
            text += (b ? ", " : "") + std::string("{\"name\": \"") + pages[p][b] + "\", \"class\": \"Button\"}";
        text += "]}";
    }
    return text + "]}";
}

std::vector<std::string> buttons(int count)
{
    std::vector<std::string> names;
    for (int n = 1; n <= count; ++n)
        names.push_back(buttonName(n));
    return names;
}

struct WideCase {
    const char *name;
    std::vector<std::vector<std::string>> pages;
    const char *refused; // the reason the load gives, nullptr when it loads

    friend void PrintTo(const WideCase &c, std::ostream *out) { *out << c.name; }
};

// Takes the list by value and returns it longer, so the repeated name comes after all the others
// and is compared with names far back.
std::vector<std::string> withLast(std::vector<std::string> names, std::string last)
{
    names.push_back(std::move(last));
    return names;
}

class WideForm : public FormFileTest, public ::testing::WithParamInterface<WideCase> {};

TEST_P(WideForm, LoadsEverySiblingAndRefusesARepeatedName)
{
    const WideCase &c = GetParam();
    writeBytes("WIDE.FSL", formOfPages(c.pages));
    host::Form form;
    const bool loaded = form.load(":APP:WIDE");
    if (c.refused) {
        EXPECT_FALSE(loaded);
        EXPECT_NE(host::lastError().find(c.refused), std::string::npos) << host::lastError();
        return;
    }
    ASSERT_TRUE(loaded) << host::lastError();
    const host::FormDocument &document = form.instance()->document;
    // Starts at 1 for the form itself; each page adds itself and its buttons. One page gives 1 + 1
    // + 20000 = 20002 objects, two full pages give 40003.
    std::size_t objects = 1;
    for (const auto &page : c.pages)
        objects += 1 + page.size();
    EXPECT_EQ(document.objectCount(), objects);
    const int page = document.find("#Page1");
    ASSERT_GE(page, 0);
    // The first, a middle and the last button are looked up in upper case, and the path must come
    // back in the stored spelling.
    for (int n : {1, siblings / 2, siblings}) {
        const int id = document.find("#page1." + host::upper(buttonName(n)));
        ASSERT_GE(id, 0) << n;
        EXPECT_EQ(document.path(id), "#Page1." + buttonName(n));
    }
}

// A name may return on another page, since only siblings are compared. The refusals name the
// repeated button, the later of the two, as it is spelled there, and the page that holds it.
INSTANTIATE_TEST_SUITE_P(
    Siblings, WideForm,
    ::testing::Values(WideCase{"Distinct", {buttons(siblings)}, nullptr},
                      WideCase{"SameNamesOnAnotherPage", {buttons(siblings), buttons(siblings)}, nullptr},
                      WideCase{"RepeatedLast", {withLast(buttons(siblings), buttonName(1))},
                               "\"btn000001\": the name \"btn000001\" is already taken in \"#Page1\""},
                      WideCase{"RepeatedInOtherCase", {withLast(buttons(siblings), "BTN010000")},
                               "\"BTN010000\": the name \"BTN010000\" is already taken in \"#Page1\""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FormFileTest, RenamingAmongManySiblingsKeepsNamesUnique)
{
    writeBytes("WIDE.FSL", formOfPages({buttons(siblings), {"btn000002"}}));
    host::Form form;
    ASSERT_TRUE(form.load(":APP:WIDE")) << host::lastError();
    // A reference into the open form, so it is valid only as long as the form stays open.
    host::FormDocument &document = form.instance()->document;
    const int first = document.find("#Page1.btn000001");
    ASSERT_GE(first, 0);

    EXPECT_TRUE(document.nameTaken(first, "BTN000002"));
    EXPECT_THROW(document.rename(first, "Btn020000"), host::HostError);
    EXPECT_EQ(document.object(first).name, "btn000001");
    // An object's own name does not count as taken, nor does the form's name for a button, which
    // is not a sibling of the form.
    EXPECT_FALSE(document.nameTaken(first, "btn000001")) << "its own name";
    EXPECT_FALSE(document.nameTaken(first, "#FORM1"));
    EXPECT_TRUE(document.nameTaken(document.find("#Page2"), "#FORM1")) << "the form is a sibling of its pages";
    EXPECT_TRUE(document.nameTaken(0, "#page2"));

    // The rename has to give up the old name as well as take the new one. Otherwise adding
    // "BTN000001" below would be refused although no button has that name any more.
    document.rename(first, "btnFirst");
    EXPECT_EQ(document.find("btnfirst"), first);
    host::FormObject again;
    again.name = "BTN000001";
    again.objectClass = "Button";
    const int added = document.addObject(document.find("#Page1"), again);
    EXPECT_EQ(document.path(added), "#Page1.BTN000001") << "the old name is free";
    // The name has just been given to the added button, so the same object cannot be added twice.
    EXPECT_THROW(document.addObject(document.find("#Page1"), again), host::HostError);
    // The only button with this name, ignoring case, is the renamed one itself, so the change is
    // allowed.
    document.rename(first, "BTNFIRST");
    EXPECT_EQ(document.object(first).name, "BTNFIRST") << "a change of letter case only";
}

} // namespace
