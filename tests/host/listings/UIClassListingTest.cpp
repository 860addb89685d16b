/*
 * Tests the listing of UI classes by building forms from it and giving them to the host. SetUp
 * writes the listing and sorts its rows into one entry per class; pathTo then finds the chain of
 * containers from the form to a class, and formText turns that chain into the text of a form file.
 * Classes and properties are tried by loading such a file. Events are tried by opening it with a
 * module whose bindings come from a global that the test sets before each attempt.
 */
#include "TempDir.h"
#include "TableRows.h"

#include "host/Events.h"
#include "host/Forms.h"
#include "host/HostError.h"
#include "host/Listings.h"
#include "host/Tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>

namespace {

// The UI class listing read back, class by class.
struct ListedClass {
    // Set when the class's own row has a non-empty Type; formText then gives the object a position
    // and size.
    bool hasGeometry = false;
    std::vector<std::pair<std::string, std::string>> properties; // name, type
    std::vector<std::string> events;
    std::vector<std::string> children;
};

// A form file holding one object of each class along the path, each inside
// the one before; the last object carries the given properties (JSON text).
std::string formText(const std::vector<std::string> &path, const std::map<std::string, ListedClass> &classes,
                     const std::string &properties, const std::string &module = "")
{
    std::string objects;
    // Built from the innermost object outwards, each one wrapping the text made so far. A path of
    // three runs i = 2, then 1; index 0 is the form itself, which is the top level of the file. A
    // path holding just the form therefore yields an empty object list, and its properties are not
    // written.
    for (std::size_t i = path.size(); i-- > 1;) {
        const std::string &name = path[i];
        std::string object = "{\"name\": \"obj" + name + "\", \"class\": \"" + name + "\"";
        if (classes.at(name).hasGeometry)
            object += ", \"x\": 120, \"y\": 120, \"width\": 1440, \"height\": 360";
        if (i == path.size() - 1 && !properties.empty())
            object += ", \"properties\": {" + properties + "}";
        if (!objects.empty())
            object += ", \"objects\": [" + objects + "]";
        objects = object + "}";
    }
    std::string form = "{\"corvaneForm\": 1, \"name\": \"#Form1\", \"title\": \"Listing\", "
                       "\"width\": 8000, \"height\": 4000, ";
    // The data model names the table LISTING, which a test that passes a module has to create
    // first.
    if (!module.empty())
        form += "\"module\": \"" + module + "\", \"dataModel\": {\"master\": \"LISTING\"}, ";
    return form + "\"objects\": [" + objects + "]}";
}

// A JSON value that a property of the listed type takes: "choice: left,
// center, right" takes "left".
std::string sampleValue(const std::string &type)
{
    if (type == "whole number")
        return "2";
    if (type == "logical")
        return "true";
    if (type == "colour")
        return "\"Red\"";
    // The prefix "choice: " is 8 characters long. In "choice: left, center, right" the comma is at
    // 12, so 4 characters are taken. With a single choice and no comma, the rest of the string is
    // taken.
    if (type.rfind("choice: ", 0) == 0)
        return "\"" + type.substr(8, type.find(',') - 8) + "\"";
    // An unknown type fails the test without stopping it, and the text value below is still tried.
    EXPECT_EQ(type, "text") << "a property type the test does not know";
    return "\"text\"";
}

class UIClassListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host::enumUIClasses(m_dir.file("RTL$UICL")));
        for (const TableRow &row : readTable(m_dir.file("RTL$UICL"))) {
            // The entry is created by whichever row of a class comes first, so the order of the
            // kinds does not matter.
            ListedClass &c = m_classes[row.at("ClassName")];
            const std::string &kind = row.at("Kind");
            if (kind == "Class")
                c.hasGeometry = !row.at("Type").empty();
            else if (kind == "Property")
                c.properties.emplace_back(row.at("Element"), row.at("Type"));
            else if (kind == "Event")
                c.events.push_back(row.at("Element"));
            else if (kind == "Contains")
                c.children.push_back(row.at("Element"));
            else
                ADD_FAILURE() << "unknown kind " << kind;
        }
        // pathTo starts its search at this entry and would throw without it.
        ASSERT_TRUE(m_classes.count("Form"));
    }

    // The classes from the form down to the class, by what each contains.
    std::vector<std::string> pathTo(const std::string &target) const
    {
        // A breadth-first search that remembers the container each class was first reached from.
        // emplace refuses a class already seen, so classes that contain each other do not loop and
        // the path found is a shortest one.
        std::map<std::string, std::string> parent{{"Form", ""}};
        std::vector<std::string> queue{"Form"};
        // Goes by index because the queue grows inside the loop, which would invalidate iterators.
        for (std::size_t i = 0; i < queue.size(); ++i) {
            for (const std::string &child : m_classes.at(queue[i]).children) {
                if (parent.emplace(child, queue[i]).second)
                    queue.push_back(child);
            }
        }
        std::vector<std::string> path;
        // A class that cannot be reached from the form gives an empty path.
        if (!parent.count(target))
            return path;
        // Follows the containers back up; the form's own container is "", which ends the walk.
        for (std::string c = target; !c.empty(); c = parent.at(c))
            path.insert(path.begin(), c);
        return path;
    }

    // Loads the form without opening it. The file is overwritten on each call, so one name serves
    // many attempts.
    bool loads(const std::string &text, const std::string &file = "LISTING.FSL")
    {
        write(text, file);
        host::Form form;
        const bool loaded = form.load(m_dir.file(file));
        if (loaded)
            form.close();
        return loaded;
    }

    // Unlike loads, this opens the form, hidden, which is what the event test relies on to have
    // its bindings accepted or refused.
    bool opens(const std::string &text)
    {
        write(text, "EVENTS.FSL");
        host::Form form;
        const bool opened = form.open(m_dir.file("EVENTS.FSL"), host::WinStyleHidden);
        if (opened)
            form.close();
        return opened;
    }

    void write(const std::string &text, const std::string &file)
    {
        // The stream closes on return, so the text is on disk before the host reads the file.
        std::ofstream out(m_dir.file(file), std::ios::binary);
        out << text;
    }

    corvane::testing::TempDir m_dir{"listings"};
    std::map<std::string, ListedClass> m_classes;
};

TEST_F(UIClassListing, EveryListedClassCanBePutIntoAForm)
{
    for (const auto &[name, listed] : m_classes) {
        if (name == "Form")
            continue;
        const std::vector<std::string> path = pathTo(name);
        ASSERT_FALSE(path.empty()) << name << " is in no listed class";
        EXPECT_TRUE(loads(formText(path, m_classes, ""))) << name << ": " << host::lastError();
    }
}

TEST_F(UIClassListing, EveryListedPropertyIsAccepted)
{
    for (const auto &[name, listed] : m_classes) {
        if (name == "Form")
            continue;
        for (const auto &[property, type] : listed.properties) {
            const std::string text =
                formText(pathTo(name), m_classes, "\"" + property + "\": " + sampleValue(type));
            EXPECT_TRUE(loads(text)) << name << "." << property << ": " << host::lastError();
        }
    }
}

TEST_F(UIClassListing, AClassOrPropertyNotListedIsRefused)
{
    const std::vector<std::string> pageBox = pathTo("Box");
    // Form, one container and Box; the container is reused below to hold the unlisted class.
    ASSERT_EQ(pageBox.size(), 3u);
    // formText looks each class up with at() and would throw for Slider, so a copy of the map gets
    // an entry for it.
    std::map<std::string, ListedClass> withSlider = m_classes;
    withSlider["Slider"].hasGeometry = true;
    EXPECT_FALSE(loads(formText({"Form", pageBox[1], "Slider"}, withSlider, "")));
    EXPECT_FALSE(loads(formText(pageBox, m_classes, "\"colour\": \"Red\"")));
}

// The bindings that the next form of the module LISTINGEVENTS gets.
std::vector<host::Binding> g_bindings;

// Reads the global when asked, so a single registration serves all the combinations tried below.
class BindingsModule : public host::Module {
public:
    std::vector<host::Binding> bindings() override { return g_bindings; }
};

TEST_F(UIClassListing, EveryListedEventAndNoOtherCanBeBound)
{
    host::registerModule("LISTINGEVENTS", [](host::Form) { return std::make_unique<BindingsModule>(); });
    // A running table frame shows a table of the form's data model.
    ASSERT_TRUE(host::create(m_dir.file("LISTING")).with("Name", "A16").endCreate()) << host::lastError();
    ASSERT_TRUE(host::enumRTLConstants(m_dir.file("RTL$CONT")));
    std::vector<host::EventKind> allEvents;
    for (const TableRow &row : readTable(m_dir.file("RTL$CONT"))) {
        // Named constants may repeat an enumerator's value; keeping just the qualified names tries
        // each enumerator once.
        if (row.at("TypeName") == "EventKind" && row.at("ConstantName").find("::") != std::string::npos)
            allEvents.push_back(static_cast<host::EventKind>(std::stoi(row.at("Value"))));
    }
    ASSERT_FALSE(allEvents.empty());

    for (const auto &[name, listed] : m_classes) {
        // An empty object name binds the event to the form itself.
        const std::string object = name == "Form" ? "" : "obj" + name;
        const std::string properties = name == "TableFrame" ? "\"table\": \"LISTING\"" : "";
        const std::string text = formText(pathTo(name), m_classes, properties, "LISTINGEVENTS");
        for (host::EventKind event : allEvents) {
            const std::string eventText = host::eventName(event);
            const bool isListed =
                std::find(listed.events.begin(), listed.events.end(), eventText) != listed.events.end();
            g_bindings = {{object, event, [](host::Event &) {}}};
            // Compares both ways: a listed event must let the form open, and an unlisted one must
            // stop it.
            EXPECT_EQ(opens(text), isListed) << name << " " << eventText << ": " << host::lastError();
        }
    }
    // The global outlives the test, so it is emptied for whatever uses the module next.
    g_bindings.clear();
}

} // namespace
