/*
 * Checks the class, method and constant tables that the host writes about itself against the
 * declarations read from its public headers, in both directions. SetUp writes the three tables
 * into a temporary directory, reads them back as rows and scans the headers, so each test starts
 * from its own copy of both sides. The tests then look up a row for a declaration, or a
 * declaration for a row, through the fixture's helpers. The parameterised test at the end compares
 * chosen rows with the exact text expected for their arguments and result.
 */
#include "PublicHeaders.h"
#include "TempDir.h"
#include "TableRows.h"

#include "listings/RtlMethods.h"

#include "host/Listings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The listings as the host writes them, beside the public headers as
// declared, so that each can be checked against the other.
class RtlListings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tables must be written before they are read, because readTable throws when one does
        // not open. A failed assertion here also keeps the test body from running on empty rows.
        ASSERT_TRUE(host::enumRTLClassNames(m_dir.file("RTL$CLAS")));
        ASSERT_TRUE(host::enumRTLMethods(m_dir.file("RTL$METH")));
        ASSERT_TRUE(host::enumRTLConstants(m_dir.file("RTL$CONT")));
        m_classes = readTable(m_dir.file("RTL$CLAS"));
        m_methods = readTable(m_dir.file("RTL$METH"));
        m_constants = readTable(m_dir.file("RTL$CONT"));
        m_headers = scanPublicHeaders(CORVANE_HOST_INCLUDE_DIR);
    }

    // Takes a qualified member ("Owner::name"), a class name or a bare function name, and compares
    // the whole string.
    static bool isUnlisted(const std::string &name)
    {
        const auto &unlisted = host::listings::rtlUnlisted();
        return std::find(unlisted.begin(), unlisted.end(), name) != unlisted.end();
    }

    // An empty owner asks for a procedure. The ClassName of a procedure's row is not compared,
    // since a free function has no class in the headers while its row does carry a name there,
    // such as "Dialogs". The first match is returned, so overloads of one name share a row.
    const TableRow *listedMethod(const std::string &owner, const std::string &name) const
    {
        for (const TableRow &row : m_methods) {
            const bool procedure = row.at("Kind") == "Procedure";
            if (row.at("MethodName") == name && procedure == owner.empty() &&
                (procedure || row.at("ClassName") == owner))
                return &row;
        }
        return nullptr;
    }

    // The reverse of listedMethod, with the same rule that procedures match by name alone. Null
    // also comes back for a member that the row's class inherits, because the scan files a member
    // under the class that declares it.
    const PublicHeaders::Function *declared(const TableRow &row) const
    {
        const bool procedure = row.at("Kind") == "Procedure";
        for (const PublicHeaders::Function &f : m_headers.members) {
            if (f.name == row.at("MethodName") && f.owner.empty() == procedure &&
                (procedure || f.owner == row.at("ClassName")))
                return &f;
        }
        return nullptr;
    }

    const PublicHeaders::Class *declaredClass(const std::string &name) const
    {
        auto it = std::find_if(m_headers.classes.begin(), m_headers.classes.end(),
                               [&](const PublicHeaders::Class &c) { return c.name == name; });
        return it == m_headers.classes.end() ? nullptr : &*it;
    }

    // A column name that a row lacks makes at() throw rather than count as zero.
    long count(const std::vector<TableRow> &rows, const std::string &field,
               const std::string &value) const
    {
        return std::count_if(rows.begin(), rows.end(),
                             [&](const TableRow &row) { return row.at(field) == value; });
    }

    corvane::testing::TempDir m_dir{"listings"};
    std::vector<TableRow> m_classes, m_methods, m_constants;
    PublicHeaders m_headers;
};

// Turns the listed text into the number the header scan uses, so the two compare directly: ""
// gives -1 like a data member, "()" gives 0, and "(String, String)" has one comma and gives 2.
// This holds as long as no type name contains a comma.
int argumentCount(const std::string &arguments)
{
    if (arguments.empty())
        return -1; // a field
    if (arguments == "()")
        return 0;
    return 1 + static_cast<int>(std::count(arguments.begin(), arguments.end(), ','));
}

TEST_F(RtlListings, ListEveryPublicMemberAndProcedure)
{
    // Gathered into one text so that a single run reports each missing member, not just the first.
    std::string missing;
    for (const PublicHeaders::Function &f : m_headers.members) {
        const std::string name = f.owner.empty() ? f.name : f.owner + "::" + f.name;
        // An entry in the unlisted names can excuse one member or, by naming the owner, a whole
        // class.
        if (listedMethod(f.owner, f.name) || isUnlisted(name) || isUnlisted(f.owner))
            continue;
        missing += "\n  " + f.header + " declares " + name +
                   ": add it to src/host/listings/RtlMethods.cpp";
    }
    EXPECT_TRUE(missing.empty()) << "not listed:" << missing;
}

TEST_F(RtlListings, ListOnlyWhatTheHeadersDeclareWithTheirArguments)
{
    ASSERT_FALSE(m_methods.empty());
    for (const TableRow &row : m_methods) {
        const std::string name = row.at("ClassName") + "." + row.at("MethodName");
        const PublicHeaders::Function *f = declared(row);
        // A method or field not found under its own class passes if that class has a base. Its
        // arguments are then not compared, as the declaration is not at hand.
        if (!f && row.at("Kind") != "Procedure") {
            const PublicHeaders::Class *owner = declaredClass(row.at("ClassName"));
            ASSERT_NE(owner, nullptr) << name << ": no such class in the public headers";
            EXPECT_TRUE(owner->derived) << name << ": not declared in its class";
            continue; // inherited from a base class
        }
        // Past the branch above, a null here can come only from a procedure.
        ASSERT_NE(f, nullptr) << name << ": no such procedure in the public headers";
        EXPECT_EQ(argumentCount(row.at("Arguments")), f->parameters)
            << name << " listed with " << row.at("Arguments");
    }
}

TEST_F(RtlListings, ListEveryPublicClassWithItsNumberOfElements)
{
    for (const PublicHeaders::Class &c : m_headers.classes) {
        if (isUnlisted(c.name))
            continue;
        auto row = std::find_if(m_classes.begin(), m_classes.end(),
                                [&](const TableRow &r) { return r.at("ClassName") == c.name; });
        // Has to be fatal, because the row is dereferenced next.
        ASSERT_NE(row, m_classes.end()) << c.name << " is not listed";
        EXPECT_EQ(row->at("Kind"), "Class") << c.name;
        EXPECT_EQ(std::stol(row->at("Elements")), count(m_methods, "ClassName", c.name)) << c.name;
    }
    // The other direction: a "Constants" row counts its elements by TypeName in the constants
    // table, other rows count theirs by ClassName in the methods table. A row with no elements
    // fails even if it says 0.
    for (const TableRow &row : m_classes) {
        const std::string &name = row.at("ClassName");
        const std::vector<TableRow> &elements = row.at("Kind") == "Constants" ? m_constants : m_methods;
        const char *field = row.at("Kind") == "Constants" ? "TypeName" : "ClassName";
        EXPECT_EQ(std::stol(row.at("Elements")), count(elements, field, name)) << name;
        EXPECT_GT(std::stol(row.at("Elements")), 0) << name;
        EXPECT_EQ(count(m_classes, "ClassName", name), 1) << name << " is listed twice";
    }
}

TEST_F(RtlListings, ListEveryEnumeratorWithItsValue)
{
    ASSERT_FALSE(m_headers.enums.empty());
    for (const PublicHeaders::Enum &e : m_headers.enums) {
        EXPECT_EQ(count(m_classes, "ClassName", e.name), 1) << e.name << " is not listed";
        for (const auto &[enumerator, value] : e.enumerators) {
            // Enumerators are listed under their qualified name, so one of the enum
            // "MenuItem::Kind" starts with "MenuItem::Kind::".
            const std::string name = e.name + "::" + enumerator;
            auto row = std::find_if(m_constants.begin(), m_constants.end(),
                                    [&](const TableRow &r) { return r.at("ConstantName") == name; });
            ASSERT_NE(row, m_constants.end()) << name << " is not listed";
            EXPECT_EQ(row->at("TypeName"), e.name) << name;
            EXPECT_EQ(std::stoll(row->at("Value")), value) << name;
        }
    }
}

TEST_F(RtlListings, ListEveryNamedConstantWithTheValueItStandsFor)
{
    ASSERT_FALSE(m_headers.constants.empty());
    for (const std::string &constant : m_headers.constants) {
        auto row = std::find_if(m_constants.begin(), m_constants.end(),
                                [&](const TableRow &r) { return r.at("ConstantName") == constant; });
        ASSERT_NE(row, m_constants.end()) << constant << " is not listed";
        // The constant's own row has the same type and value and would match itself. Asking for
        // "::" in the name leaves the enumerators.
        auto enumerator = std::find_if(m_constants.begin(), m_constants.end(), [&](const TableRow &r) {
            return r.at("TypeName") == row->at("TypeName") && r.at("Value") == row->at("Value") &&
                   r.at("ConstantName").find("::") != std::string::npos;
        });
        EXPECT_NE(enumerator, m_constants.end()) << constant << " stands for no enumerator";
    }
}

// How arguments and results are written, by the kind of declaration.
struct SignatureCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char *name;
    const char *className;
    const char *methodName;
    const char *kind;
    // Empty for a field, which is distinct from "()" for a method that takes nothing.
    const char *arguments;
    const char *result;
};

// Inherits the fixture, so the tables are written and the headers scanned again for each case.
class RtlSignatures : public RtlListings, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(RtlSignatures, AreReadFromTheDeclaration)
{
    const SignatureCase &c = GetParam();
    const bool procedure = std::string(c.kind) == "Procedure";
    // listedMethod takes a procedure by an empty owner, so the expected class name is checked
    // separately below.
    const TableRow *row = listedMethod(procedure ? "" : c.className, c.methodName);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->at("ClassName"), c.className);
    EXPECT_EQ(row->at("Kind"), c.kind);
    EXPECT_EQ(row->at("Arguments"), c.arguments);
    EXPECT_EQ(row->at("Result"), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Declarations, RtlSignatures,
    ::testing::Values(
        SignatureCase{"NoArgumentsWithResult", "TCursor", "nRecords", "Method", "()", "LongInt"},
        SignatureCase{"ReadOnlyArguments", "TCursor", "locate", "Method", "(String, String)", "Logical"},
        SignatureCase{"ArgumentTheMethodChanges", "TCursor", "add", "Method", "(var TCursor)", "Logical"},
        SignatureCase{"ConstReferenceIsReadOnly", "UIObject", "moveToRecord", "Method", "(TCursor)", "Logical"},
        SignatureCase{"NoResult", "UIObject", "setValue", "Method", "(String)", ""},
        SignatureCase{"ArgumentWithDefault", "Form", "open", "Method", "(String, WindowStyle)", "Logical"},
        SignatureCase{"ArrayResult", "TCursor", "fieldNames", "Method", "()", "Array[] String"},
        SignatureCase{"Field", "Binding", "event", "Field", "", "EventKind"},
        SignatureCase{"StaticMethod", "AliasConfig", "instance", "Static method", "()", "AliasConfig"},
        SignatureCase{"Procedure", "Dialogs", "msgYesNoCancel", "Procedure", "(String, String)", "String"}),
    [](const ::testing::TestParamInfo<SignatureCase> &info) { return info.param.name; });

} // namespace
