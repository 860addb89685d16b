/*
 * Generates sample applications into a temporary directory and checks the files on disk against
 * what the generator reports. One fixture holds the directory and the options. The first test
 * generates twice from the same options and compares the results byte for byte, the second follows
 * the reported names and alias list to the disk, and the third builds the forms in memory and
 * inspects their method sources without writing anything.
 */
#include "samplegen/SampleApp.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace corvane::test {

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path &path)
{
    // Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
    // string, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SampleApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_options.aliases = 3;
        m_options.forms = 9;
    }
    corvane::testing::TempDir m_dir{"samplegen"};
    samplegen::SampleOptions m_options;
};

TEST_F(SampleApp, SameOptionsWriteTheSameFiles)
{
    samplegen::SampleApp first, second;
    std::string error;
    ASSERT_TRUE(samplegen::generateSampleApp(m_dir.file("a"), m_options, first, error)) << error;
    ASSERT_TRUE(samplegen::generateSampleApp(m_dir.file("b"), m_options, second, error)) << error;
    ASSERT_EQ(first.aliases.size(), 3u);
    for (std::size_t a = 0; a < first.aliases.size(); ++a) {
        // Equal name lists let the loop below use the first run's names in both directories.
        ASSERT_EQ(first.aliases[a].forms, second.aliases[a].forms);
        for (const std::string &form : first.aliases[a].forms) {
            const std::string bytes = readAll(fs::path(first.aliases[a].directory) / form);
            // Two missing files would both read as empty and compare equal, so that is ruled out
            // first.
            EXPECT_FALSE(bytes.empty()) << form;
            EXPECT_EQ(bytes, readAll(fs::path(second.aliases[a].directory) / form)) << form;
        }
    }
}

TEST_F(SampleApp, WritesEveryAliasDirectoryAndTheAliasList)
{
    samplegen::SampleApp app;
    std::string error;
    ASSERT_TRUE(samplegen::generateSampleApp(m_dir.path(), m_options, app, error)) << error;
    std::size_t forms = 0;
    for (const samplegen::SampleAlias &alias : app.aliases) {
        forms += alias.forms.size();
        for (const auto &names : {alias.forms, alias.tables, alias.others}) {
            for (const std::string &name : names)
                EXPECT_TRUE(fs::is_regular_file(fs::path(alias.directory) / name)) << name;
        }
        EXPECT_EQ(alias.tables.size(), std::size_t(m_options.tablesPerAlias));
    }
    // The forms option is a total over the aliases: all 3 together hold 9. Tables are counted for
    // each alias.
    EXPECT_EQ(forms, std::size_t(m_options.forms));
    const std::string list = readAll(app.aliasList);
    // The added line end keeps an option from matching the mere beginning of a longer line.
    for (const std::string &option : app.aliasOptions())
        EXPECT_NE(list.find(option + "\n"), std::string::npos) << option;
}

// What real applications hold and the catalogue must keep byte for byte.
TEST_F(SampleApp, MethodsHoldWhatRealApplicationsHold)
{
    bool tabs = false, crlf = false, bareLf = false, nonAscii = false, empty = false, veryLong = false;
    for (int i = 0; i < m_options.forms; ++i) {
        const samplegen::SampleForm form = samplegen::sampleForm(m_options, i);
        // Form 0 gets the extra long method for any interval, since 0 % n is 0.
        EXPECT_EQ(form.methodCount(), std::size_t(m_options.methodsPerForm) +
                                          (i % m_options.longMethodEvery == 0 ? 1 : 0));
        EXPECT_EQ(form.objects.size(), std::size_t(m_options.objectsPerForm) + 1);
        for (const samplegen::SampleObject &object : form.objects) {
            for (const samplegen::SampleMethod &method : object.methods) {
                const std::string &s = method.source;
                tabs = tabs || s.find('\t') != std::string::npos;
                crlf = crlf || s.find("\r\n") != std::string::npos;
                // Counts only a source without any CR, so one that mixes both line ends does not
                // qualify.
                bareLf = bareLf || (s.find('\n') != std::string::npos && s.find('\r') == std::string::npos);
                // Tests the top bit, which works whether char is signed or not.
                nonAscii = nonAscii || std::any_of(s.begin(), s.end(), [](char c) { return c & 0x80; });
                empty = empty || s.empty();
                veryLong = veryLong || s.size() >= std::size_t(m_options.longMethodBytes);
            }
        }
    }
    EXPECT_TRUE(tabs);
    EXPECT_TRUE(crlf);
    EXPECT_TRUE(bareLf);
    EXPECT_TRUE(nonAscii);
    EXPECT_TRUE(empty);
    EXPECT_TRUE(veryLong);
}

} // namespace

} // namespace corvane::test
