/*
 * Gives catalogue tests a project installed in a temporary directory, a generated sample
 * application and a way to run form scripts against both. Expected values are worked out from the
 * same sample options that made the application: vars turns them into counts for scripts, and
 * expectedSource and expectedObjects into rows to compare with the tables. A test calls generate
 * first, then runs scripts, and reads the resulting tables through records.
 */
#include "CatalogFixture.h"

#include "install/Install.h"
#include "mainwindow/RegisterModules.h"

#include "host/Aliases.h"
#include "host/HostError.h"
#include "host/Tables.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace corvane::test {

namespace fs = std::filesystem;

void CatalogFixture::SetUp()
{
    // A function-local static is initialised once, so the modules are registered a single time per
    // process although SetUp runs before each test.
    static const bool registered = [] {
        registerModules();
        return true;
    }();
    (void)registered;

    // The aliases are the test's alone: no configuration file of the user's.
    setenv("CORVANE_ALIASES", m_dir.file("aliases.ini").c_str(), 1);
    // Has to come after the variable is set, so that the configuration is loaded with the test's
    // path in place.
    host::AliasConfig::instance().load();
    std::string error;
    ASSERT_TRUE(installProject(m_project, false, error)) << error;
}

samplegen::SampleOptions CatalogFixture::smallApp()
{
    samplegen::SampleOptions options;
    options.aliases = 2;
    options.forms = 5;
    options.objectsPerForm = 10;
    options.methodsPerForm = 9;
    options.tablesPerAlias = 2;
    options.longMethodEvery = 3;
    options.longMethodBytes = 20000;
    return options;
}

void CatalogFixture::generate(const samplegen::SampleOptions &options)
{
    // Kept because forms and vars describe the application again from these options; they must
    // match what was written to disk.
    m_options = options;
    std::string error;
    ASSERT_TRUE(samplegen::generateSampleApp(m_dir.file("app"), options, m_app, error)) << error;
}

// Asks the generator for each form by its index instead of reading the files back, so expectations
// do not depend on the code under test.
std::vector<samplegen::SampleForm> CatalogFixture::forms() const
{
    std::vector<samplegen::SampleForm> result;
    for (int i = 0; i < m_options.forms; ++i)
        result.push_back(samplegen::sampleForm(m_options, i));
    return result;
}

void CatalogFixture::catalogueFiles()
{
    runScript("open :PROJECT:CORV&APP\n"
              "check btnAliasesGet\n"
              "check btnTblsGet\n"
              "check btnFormsGet\n"
              "press boxCatalog.btnDoIt\n"
              "expect no-dialog\n");
}

// Counts of forms and tables come from the list of what was generated, those of methods and
// objects from the form descriptions. An alias without forms still gets METHODS_ and OBJECTS_
// entries, as operator[] supplies 0.
std::map<std::string, std::string> CatalogFixture::vars() const
{
    std::map<std::string, std::string> values;
    std::map<std::string, std::size_t> methodsOf, objectsOf;
    std::size_t methods = 0, objects = 0;
    for (const samplegen::SampleForm &form : forms()) {
        methods += form.methodCount();
        objects += form.objects.size();
        methodsOf[form.alias] += form.methodCount();
        objectsOf[form.alias] += form.objects.size();
    }
    std::size_t tables = 0, formFiles = 0;
    for (const samplegen::SampleAlias &alias : m_app.aliases) {
        tables += alias.tables.size();
        formFiles += alias.forms.size();
        values["FORMS_" + alias.name] = std::to_string(alias.forms.size());
        values["TABLES_" + alias.name] = std::to_string(alias.tables.size());
        values["METHODS_" + alias.name] = std::to_string(methodsOf[alias.name]);
        values["OBJECTS_" + alias.name] = std::to_string(objectsOf[alias.name]);
    }
    values["FORMS"] = std::to_string(formFiles);
    values["TABLES"] = std::to_string(tables);
    values["METHODS"] = std::to_string(methods);
    values["OBJECTS"] = std::to_string(objects);
    values["ALIASES"] = std::to_string(m_app.aliases.size());
    values["PROJECT_DIR"] = m_project;
    return values;
}

// Replaces ${NAME} by its value from vars. With two aliases, "SYS$ALSS ${ALIASES}" becomes
// "SYS$ALSS 2": the first dollar sign has no brace after it and is copied as it stands. An unknown
// name fails the test and leaves nothing in the text, and a "${" that is never closed is copied
// literally.
std::string CatalogFixture::expand(const std::string &script) const
{
    const std::map<std::string, std::string> values = vars();
    std::string text;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const std::size_t close = script.find('}', i);
        if (script.compare(i, 2, "${") == 0 && close != std::string::npos) {
            const std::string name = script.substr(i + 2, close - i - 2);
            const auto value = values.find(name);
            EXPECT_NE(value, values.end()) << "no value for ${" << name << "}";
            if (value != values.end())
                text += value->second;
            // The loop's own increment then steps past the closing brace.
            i = close;
        } else {
            text += script[i];
        }
    }
    return text;
}

void CatalogFixture::runScript(const std::string &script, bool trace)
{
    runScriptOnly(script, trace);
    EXPECT_TRUE(m_result.ok) << m_result.failures << "\n--- transcript\n" << m_result.transcript;
}

// Does not judge the outcome: the result stays in m_result for the test to inspect.
void CatalogFixture::runScriptAnyDialogs(const std::string &script)
{
    runScriptOnly(script, false);
}

void CatalogFixture::runScriptOnly(const std::string &script, bool trace)
{
    host::headless::ScriptOptions options;
    options.trace = trace;
    options.aliases["PROJECT"] = m_project;
    for (const samplegen::SampleAlias &alias : m_app.aliases)
        options.aliases[alias.name] = alias.directory;
    // Comes after the generated aliases, so an extra alias of the same name replaces the generated
    // one for this run.
    for (const auto &[name, directory] : m_extraAliases)
        options.aliases[name] = directory;
    options.baseDirectory = m_dir.path();
    // current_test_info is null outside a running test, so scripts can be run only from within
    // one.
    options.scriptName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    m_result = host::headless::runScript(expand(script), options);
    // Sets the same aliases again once the script is over, for host calls that the test makes
    // afterwards.
    for (const auto &[name, directory] : options.aliases)
        host::AliasConfig::instance().setOverride(name, directory);
}

// Reads a whole project table into maps from field name to text. A table that cannot be opened
// fails the test and gives no rows, so the caller goes on with an empty result.
std::vector<std::map<std::string, std::string>> CatalogFixture::records(const std::string &name) const
{
    host::AliasConfig::instance().setOverride("PROJECT", m_project);
    std::vector<std::map<std::string, std::string>> rows;
    host::TCursor tc;
    if (!tc.open(projectTable(name))) {
        ADD_FAILURE() << name << ": " << host::lastError();
        return rows;
    }
    const std::vector<std::string> fields = tc.fieldNames();
    const long n = tc.nRecords();
    // Record numbers run from 1 to nRecords inclusive.
    for (long r = 1; r <= n; ++r) {
        tc.moveToRecNo(r);
        std::map<std::string, std::string> row;
        for (const std::string &field : fields)
            row[field] = tc.fieldValue(field);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The preparation step sits between generating and running, so it can change files of the finished
// application before the form opens.
TEST_P(CatalogScript, Runs)
{
    generate(smallApp());
    if (GetParam().prepare)
        GetParam().prepare(*this);
    runScript("open :PROJECT:CORV&APP\n" + GetParam().script);
}

// Builds the rows SYS$CODE should hold. A multiset ignores the order of records but still counts
// duplicates, so a method catalogued twice makes the comparison fail.
std::multiset<SourceRow> expectedSource(const std::vector<samplegen::SampleForm> &forms)
{
    std::multiset<SourceRow> rows;
    for (const samplegen::SampleForm &form : forms) {
        for (int i = 0; i < int(form.objects.size()); ++i) {
            for (const samplegen::SampleMethod &method : form.objects[std::size_t(i)].methods)
                rows.insert({form.specification(), form.path(i), method.name, method.source});
        }
    }
    return rows;
}

std::multiset<ObjectRow> expectedObjects(const std::vector<samplegen::SampleForm> &forms)
{
    std::multiset<ObjectRow> rows;
    for (const samplegen::SampleForm &form : forms) {
        for (int i = 0; i < int(form.objects.size()); ++i)
            rows.insert({form.specification(), form.path(i), form.objects[std::size_t(i)].objectClass});
    }
    return rows;
}

// The columns must be taken in the order expectedSource uses, or equal records would compare as
// different. at throws if a column is missing.
std::multiset<SourceRow> sourceRows(const CatalogFixture &f)
{
    std::multiset<SourceRow> rows;
    for (const auto &r : f.records("SYS$CODE"))
        rows.insert({r.at("TableName"), r.at("Object"), r.at("MethodName"), r.at("Source")});
    return rows;
}

std::multiset<ObjectRow> objectRows(const CatalogFixture &f)
{
    std::multiset<ObjectRow> rows;
    for (const auto &r : f.records("SYS$UIOS"))
        rows.insert({r.at("TableName"), r.at("ObjectName"), r.at("ObjectClass")});
    return rows;
}

// Each search starts where the previous piece ended, so pieces may not overlap: "aba" does not
// hold "ab" and then "ba". An empty list is in order in any text.
bool inOrder(const std::string &text, const std::vector<std::string> &pieces)
{
    std::size_t at = 0;
    for (const std::string &piece : pieces) {
        at = text.find(piece, at);
        if (at == std::string::npos)
            return false;
        at += piece.size();
    }
    return true;
}

std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace corvane::test
