#include "CatalogFixture.h"
#include "ProgramRun.h"

#include <filesystem>
#include <set>

namespace corvane::test {

// The fixture's table of script cases is used by the other catalog tests.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CatalogScript);

namespace {

namespace fs = std::filesystem;

// Runs of the corvane program itself on the fixture's project.
class CatalogProgram : public CatalogFixture {
protected:
    // A directory of forms known as `alias`, each a small generated design
    // under the given file name.
    void writeForms(const std::string &alias, const std::vector<std::string> &fileNames)
    {
        const std::string directory = m_dir + "/" + alias;
        fs::create_directories(directory);
        m_aliases[alias] = directory;
        samplegen::SampleOptions options = smallApp();
        options.longMethodEvery = 0;
        for (std::size_t i = 0; i < fileNames.size(); ++i) {
            samplegen::SampleForm form = samplegen::sampleForm(options, int(i));
            form.alias = alias;
            form.fileName = fileNames[i];
            std::string error;
            ASSERT_TRUE(samplegen::writeSampleForm(directory + "/" + form.fileName, form, error)) << error;
            m_written.push_back(form);
        }
    }

    std::map<std::string, std::string> m_aliases;
    std::vector<samplegen::SampleForm> m_written;
};

const std::string getEverything = "open :PROJECT:CORV&APP\n"
                                  "check btnAliasesGet\n"
                                  "check btnFormsGet\n"
                                  "check btnFrmsSrcGet\n"
                                  "check btnObjsGet\n"
                                  "press boxCatalog.btnDoIt\n";

// ":APP2:" and a file name of 60 characters do not fit the catalogues'
// TableName (A64): that form is left out of both, with the reason in the
// action's record, and every other form is catalogued.
TEST_F(CatalogProgram, FormNameLongerThanTheCatalogueFieldLeavesOnlyThatFormOut)
{
    const std::string longName = "LONG" + std::string(52, 'N') + ".FSL";
    ASSERT_EQ(longName.size(), 60u);
    writeForms("APP2", {"ALPHA.FSL", longName, "ZULU.FSL"});
    m_aliases["PROJECT"] = m_project;
    const std::string longForm = ":APP2:" + longName;
    std::size_t methods = 0, objects = 0;
    for (const samplegen::SampleForm &form : m_written) {
        if (form.fileName != longName) {
            methods += form.methodCount();
            objects += form.objects.size();
        }
    }
    const std::string tooLong = "the value has 66 characters, the field holds at most 64";
    ProgramRun run(m_dir + "/long-name.script",
                   getEverything +
                       "expect no-dialog\n"
                       "expect unchecked btnFrmsSrcGet\n"
                       "expect unchecked btnObjsGet\n"
                       "expect value boxCatalog.fldCtlgMsg \"Finished processing this run.\"\n"
                       "expect records :PROJECT:SYS$FRMS 3\n"
                       "expect records :PROJECT:SYS$CODE " + std::to_string(methods) + "\n"
                       "expect records :PROJECT:SYS$UIOS " + std::to_string(objects) + "\n"
                       "expect no-file project/WRK$CODE.DB\n"
                       "expect no-file project/WRK$UIOS.DB\n"
                       "expect failures \"1 of 3 forms not catalogued: " + tooLong + "\" \"" + longForm +
                       ": not catalogued: " + m_project + "/SYS$UIOS.DB: field \\\"TableName\\\" (A64): " +
                       tooLong + "\"\n",
                   m_aliases);
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.wait(), 0) << "every expectation held\n" << run.errors() << run.transcript();
    EXPECT_EQ(run.errors(), "");
    EXPECT_TRUE(inOrder(run.transcript(), {"failures \"1 of 3 forms not catalogued: " + tooLong + "\"\n",
                                           "failure \"" + longForm + ": not catalogued: "}))
        << run.transcript();
    EXPECT_EQ(run.transcript().find("dialog"), std::string::npos) << run.transcript();

    for (const std::string table : {"SYS$CODE", "SYS$UIOS"}) {
        std::set<std::string> catalogued;
        for (const auto &record : records(table))
            catalogued.insert(record.at("TableName"));
        EXPECT_EQ(catalogued, (std::set<std::string>{":APP2:ALPHA.FSL", ":APP2:ZULU.FSL"})) << table;
    }
}

} // namespace

} // namespace corvane::test
