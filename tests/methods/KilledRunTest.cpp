#include "MethodScenario.h"

#include "fixture/PageFixture.h"
#include "fixture/SmallApp.h"
#include "ProgramRun.h"

#include "host/HostError.h"
#include "host/Tables.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <unistd.h>
#include <sstream>
#include <thread>

namespace corvane::test {

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>; // path -> bytes

struct KilledRun {
    std::string name;
    std::string requestTable;
    std::string script;
};

void PrintTo(const KilledRun &run, std::ostream *out)
{
    *out << run.name;
}

Files formFiles(const std::string &directory)
{
    Files files;
    for (const auto &entry : fs::directory_iterator(directory)) {
        if (entry.path().extension() != ".FSL" && entry.path().extension() != ".fsl")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().string()] = bytes.str();
    }
    return files;
}

void restore(const Files &files)
{
    for (const auto &[path, bytes] : files)
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The corvane program running the script on its headless desktop; its
// transcript is of no interest here.
class Program : public testing::ProgramRun {
public:
    Program(const std::string &script, const std::vector<std::string> &aliasOptions)
        : ProgramRun(CORVANE_PROGRAM, arguments(script, aliasOptions), "/dev/null")
    {
    }

private:
    static std::vector<std::string> arguments(const std::string &script, const std::vector<std::string> &aliases)
    {
        std::vector<std::string> args = {"--script", script};
        for (const std::string &alias : aliases) {
            args.push_back("--alias");
            args.push_back(alias);
        }
        return args;
    }
};

class KilledRunLeavesFormsWhole : public ::testing::TestWithParam<KilledRun> {};

// A run over many forms killed at a random moment leaves every form file as
// it was before the run or as the whole run leaves it, never anything else.
TEST_P(KilledRunLeavesFormsWhole, AtRandomMoments)
{
    const KilledRun &run = GetParam();
    PageFixture fixture;
    samplegen::SampleOptions options;
    options.aliases = 1;
    options.forms = 150;
    options.longMethodEvery = 0;
    samplegen::SampleApp app;
    std::string error;
    ASSERT_TRUE(samplegen::generateSampleApp(fixture.root(), options, app, error)) << error;
    const std::string appAlias = app.aliases[0].name;
    const std::string appDirectory = fixture.aliasDirectory(appAlias);
    writeSmallApp(fixture, "SRC", {kOrders});
    fixture.catalogForms({appAlias});

    const std::string scriptFile = fixture.root() + "/run.script";
    std::ofstream(scriptFile) << run.script;
    const std::vector<std::string> aliases = {"PROJECT=" + fixture.aliasDirectory("PROJECT"),
                                              appAlias + "=" + appDirectory,
                                              "SRC=" + fixture.aliasDirectory("SRC")};
    auto emptyRequests = [&] {
        host::TCursor tc;
        ASSERT_TRUE(tc.open(run.requestTable) && tc.empty() && tc.close()) << host::lastError();
    };

    const Files before = formFiles(appDirectory);
    const auto started = std::chrono::steady_clock::now();
    {
        Program whole(scriptFile, aliases);
        ASSERT_TRUE(whole.started());
        ASSERT_EQ(whole.wait(), 0) << "the whole run failed";
    }
    const auto duration = std::chrono::steady_clock::now() - started;
    const Files after = formFiles(appDirectory);
    std::size_t changedByWholeRun = 0;
    for (const auto &[path, bytes] : after)
        changedByWholeRun += before.at(path) != bytes;
    ASSERT_EQ(changedByWholeRun, before.size()) << "the whole run must change every form";

    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int trial = 0; trial < 3; ++trial) {
        restore(before);
        emptyRequests();
        const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(
            duration * std::uniform_real_distribution<double>(0.2, 0.8)(random));
        {
            Program killed(scriptFile, aliases);
            ASSERT_TRUE(killed.started());
            std::this_thread::sleep_for(delay);
            killed.killNow();
            killed.wait();
        }
        const Files left = formFiles(appDirectory);
        ASSERT_EQ(left.size(), before.size());
        std::size_t changed = 0;
        for (const auto &[path, bytes] : left) {
            const bool asBefore = bytes == before.at(path);
            const bool asAfter = bytes == after.at(path);
            EXPECT_TRUE(asBefore || asAfter) << path << " damaged after a kill at " << delay.count()
                                             << " us";
            changed += asAfter;
        }
        std::cout << run.name << ": killed after " << delay.count() << " us, " << changed << " of "
                  << left.size() << " forms changed\n";
    }
}

const KilledRun killedRuns[] = {
    {"MethodIntoEveryForm", ":PROJECT:PRJ$METH",
     "open :PROJECT:CORV&APP\nmenu \"Replace &Methods\"\n" +
         typedRow("boxMethodReplace.PRJ_METH", {{"Source Form", ":SRC:ORDERS.FSL"},
                                                {"Source Object", "btnOk"},
                                                {"Source Method", "pushButton"},
                                                {"Target Form", "ALL"},
                                                {"Target Object", "#Page1"}}) +
         "\nanswer \"Yes\"\npress boxMethodReplace.btnDoIt\n" + verifyAsked() + "\n"},
    {"RenameInEveryForm", ":PROJECT:PRJ$PROP",
     "open :PROJECT:CORV&APP\nmenu \"Modify &Properties\"\n" +
         typedRow("boxObjPropChange.PRJ_PROP", {{"Target Form", "ALL"},
                                                {"Target Object", "#Page1"},
                                                {"Target Property", "Name"},
                                                {"New Value", "pgMain"}}) +
         "\npress boxObjPropChange.btnDoIt\n"},
};
INSTANTIATE_TEST_SUITE_P(Pages, KilledRunLeavesFormsWhole, ::testing::ValuesIn(killedRuns),
                         [](const auto &info) { return info.param.name; });

} // namespace

} // namespace corvane::test
