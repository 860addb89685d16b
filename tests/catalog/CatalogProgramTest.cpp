#include "CatalogFixture.h"
#include "OtherWriter.h"
#include "ProgramRun.h"

#include "host/frontend/Reset.h"


#include <unistd.h>

#include <filesystem>
#include <memory>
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
        const std::string directory = m_dir.file(alias);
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

    // The generated application catalogued down to its forms, in this
    // process, with every alias in m_aliases for the program's runs.
    void catalogueForms(const samplegen::SampleOptions &options, const std::string &more = {})
    {
        generate(options);
        runScript("open :PROJECT:CORV&APP\n"
                  "check btnAliasesGet\n"
                  "check btnFormsGet\n" +
                  more +
                  "press boxCatalog.btnDoIt\n"
                  "expect no-dialog\n");
        // Nothing of this process's stays open on the project's tables.
        host::releaseIdleTables();
        m_aliases["PROJECT"] = m_project;
        for (const samplegen::SampleAlias &alias : m_app.aliases)
            m_aliases[alias.name] = alias.directory;
    }

    // The corvane program running the script (written to NAME.script) on
    // its headless desktop, with the transcript in NAME.transcript and its
    // standard error in NAME.errors.
    std::unique_ptr<testing::ProgramRun> runProgram(const std::string &name, const std::string &script)
    {
        writeBytes(m_dir.path() + "/" + name + ".script", script);
        std::vector<std::string> args = {"--script", m_dir.path() + "/" + name + ".script"};
        for (const auto &[alias, directory] : m_aliases) {
            args.push_back("--alias");
            args.push_back(alias + "=" + directory);
        }
        return std::make_unique<testing::ProgramRun>(CORVANE_PROGRAM, args, m_dir.path() + "/" + name + ".transcript",
                                                     m_dir.path() + "/" + name + ".errors");
    }
    std::string transcript(const std::string &name) const { return fileBytes(m_dir.path() + "/" + name + ".transcript"); }
    std::string errors(const std::string &name) const { return fileBytes(m_dir.path() + "/" + name + ".errors"); }

    std::map<std::string, std::string> m_aliases;
    std::vector<samplegen::SampleForm> m_written;
};

const std::string getSource = "open :PROJECT:CORV&APP\n"
                              "check btnFrmsSrcGet\n"
                              "press boxCatalog.btnDoIt\n";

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
    const auto run = runProgram("long-name",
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
                       tooLong + "\"\n");
    ASSERT_TRUE(run->started());
    EXPECT_EQ(run->wait(), 0) << "every expectation held\n" << errors("long-name") << transcript("long-name");
    EXPECT_EQ(errors("long-name"), "");
    EXPECT_TRUE(inOrder(transcript("long-name"), {"failures \"1 of 3 forms not catalogued: " + tooLong + "\"\n",
                                           "failure \"" + longForm + ": not catalogued: "}))
        << transcript("long-name");
    EXPECT_EQ(transcript("long-name").find("dialog"), std::string::npos) << transcript("long-name");

    for (const std::string table : {"SYS$CODE", "SYS$UIOS"}) {
        std::set<std::string> catalogued;
        for (const auto &record : records(table))
            catalogued.insert(record.at("TableName"));
        EXPECT_EQ(catalogued, (std::set<std::string>{":APP2:ALPHA.FSL", ":APP2:ZULU.FSL"})) << table;
    }
}

// Two Getting Source runs at once on one project: one writes while the
// other waits for it (or, when the wait runs out, stops with the reason);
// the catalogue holds every method once under its own form either way.
TEST_F(CatalogProgram, TwoGettingSourceRunsAtOnceDoNotMixRecords)
{
    samplegen::SampleOptions options = smallApp();
    options.forms = 120;
    options.longMethodEvery = 0;
    catalogueForms(options);

    const auto first = runProgram("first", getSource);
    const auto second = runProgram("second", getSource);
    ASSERT_TRUE(first->started() && second->started());
    const std::string firstPid = std::to_string(first->pid()), secondPid = std::to_string(second->pid());
    first->wait();
    second->wait();

    // A run that was kept out says so: the system's stop box, and the
    // host's reason naming the other run.
    const std::pair<std::string, std::string> runs[] = {{"first", secondPid}, {"second", firstPid}};
    for (const auto &[run, other] : runs) {
        const std::string shown = transcript(run);
        if (shown.empty())
            continue;
        EXPECT_TRUE(inOrder(shown, {"dialog stop \"Getting Source Canceled\"", "failures \"",
                                         m_project + ": in use by process " + other + "\"\n"}))
            << shown;
    }
    EXPECT_FALSE(!transcript("first").empty() && !transcript("second").empty()) << "one of them writes";
    EXPECT_EQ(sourceRows(*this), expectedSource(forms()));
    EXPECT_FALSE(fs::exists(projectFile("WRK$CODE.DB")));
    EXPECT_FALSE(fs::exists(projectFile(".corvane-write.lock")));
}

// While another process writes in the project, a run waits for it and then
// fails as the host call fails for any other reason: the system's own stop
// box, and the host's reason in the record and the transcript. The
// catalogue is left as it was.
TEST_F(CatalogProgram, ProjectInUseByAnotherProcessStopsTheRunWithTheReason)
{
    catalogueForms(smallApp(), "check btnFrmsSrcGet\n");
    const auto before = sourceRows(*this);
    ASSERT_FALSE(before.empty());
    const std::string pid = std::to_string(::getpid());
    const std::string inUse = m_project + ": in use by process " + pid;
    {
        const testing::OtherWriter other(m_project, pid);
        const auto run = runProgram("kept-out",
                       getSource +
                           "expect dialog stop \"Getting Source Canceled\" \"Couldn't empty table :PROJECT:SYS$CODE\"\n"
                           "expect no-dialog\n"
                           "expect checked btnFrmsSrcGet\n"
                           "expect failures \"" + m_project + "/SYS$CODE.DB: " + inUse + "\" \"host: " +
                           m_project + "/SYS$CODE.DB: " + inUse + "\"\n");
        ASSERT_TRUE(run->started());
        EXPECT_EQ(run->wait(), 0) << errors("kept-out") << transcript("kept-out");
        EXPECT_TRUE(inOrder(transcript("kept-out"), {"dialog stop", "failures \"", inUse + "\"\n"}))
            << transcript("kept-out");
    }
    EXPECT_EQ(sourceRows(*this), before);
    EXPECT_FALSE(fs::exists(projectFile(".corvane-write.lock")));
}

} // namespace

} // namespace corvane::test
