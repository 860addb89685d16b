#include "CommandFixture.h"

#include "samplegen/SampleApp.h"

#include "host/Aliases.h"

#include <gtest/gtest.h>

#include <csignal>

namespace corvane::test {

namespace {

// The small application and a generated one of enough forms that listing
// their source goes on for a second or so, catalogued up to the forms list.
class LongRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        samplegen::SampleOptions options;
        options.forms = 2500;
        options.aliases = 2;
        options.objectsPerForm = 4;
        options.methodsPerForm = 4;
        options.longMethodEvery = 0;
        samplegen::SampleApp app;
        std::string error;
        ASSERT_TRUE(samplegen::generateSampleApp(m_fixture.root() + "/big", options, app, error)) << error;
        for (const samplegen::SampleAlias &alias : app.aliases)
            ASSERT_TRUE(host::AliasConfig::instance().saveAlias(alias.name, alias.directory));
        const ProgramResult listed = m_fixture.corvane({"catalog", "--aliases", "--forms"});
        ASSERT_EQ(listed.status, 0) << listed.err;
    }

    CommandFixture m_fixture;
};

TEST_F(LongRun, ShowsProgressOnlyOnATerminal)
{
    const ProgramResult shown = m_fixture.corvane({"catalog", "--source"}, {.terminal = true});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.err.find("\rcatalog: "), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find(" of 2504 forms ("), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find(" left | "), std::string::npos) << shown.err;

    const ProgramResult unshown = m_fixture.corvane({"catalog", "--source"});
    EXPECT_EQ(unshown.status, 0) << unshown.err;
    EXPECT_EQ(unshown.err, "");
}

TEST_F(LongRun, CtrlCStopsBetweenFormsAndPutsTheRequestRowsBack)
{
    m_fixture.putUserRows();
    const auto rows = CommandFixture::requestRows();
    bool interrupted = false;
    ProgramOptions options;
    options.terminal = true;
    options.watch = [&](int pid, const std::string &err) {
        // Stopped once a few forms are in the catalogue, whatever the load
        // of the machine made of the run's first tenth of a second.
        const std::size_t of = err.rfind(" of 2504 forms");
        if (of == std::string::npos)
            return false;
        const std::size_t from = err.find_last_not_of("0123456789", of - 1) + 1;
        if (from >= of || std::stol(err.substr(from, of - from)) < 5)
            return false;
        ::kill(pid, SIGINT);
        interrupted = true;
        return true;
    };
    const ProgramResult result = m_fixture.corvane({"catalog", "--source", "--exclude", "APP"}, options);
    ASSERT_TRUE(interrupted) << result.err;
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("stopped by Ctrl+C after "), std::string::npos) << result.err;
    EXPECT_EQ(CommandFixture::requestRows(), rows);
    // The catalogue holds what was listed before the stop, and reads.
    EXPECT_FALSE(CommandFixture::rows(":PROJECT:SYS$CODE").empty());
}

} // namespace
} // namespace corvane::test
