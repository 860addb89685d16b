/*
 * Sets up a small application, makes runs on it and reads them back for the journal tests. Each
 * test gets four generated forms and environment variables that lead the journal into its own
 * directory. renameInAction() makes a run, and manifestOf() turns the run's id into the manifest
 * read from disk.
 */
#include "JournalFixture.h"

#include "runtime/ActionScope.h"
#include "runtime/Journal.h"
#include "runtime/RunFolders.h"

#include "samplegen/SampleApp.h"

#include "host/Forms.h"
#include "host/HostError.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace host::test {

namespace fs = std::filesystem;

void writeBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void JournalFixture::SetUp()
{
    ::setenv("XDG_STATE_HOME", m_root.file("state").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", m_root.file("config").c_str(), 1);
    corvane::samplegen::SampleOptions options;
    options.aliases = 1;
    // Tests rely on this number: the undo of a whole run reports 4 forms.
    options.forms = 4;
    options.longMethodEvery = 0;
    corvane::samplegen::SampleApp app;
    std::string error;
    ASSERT_TRUE(corvane::samplegen::generateSampleApp(m_root.file("app"), options, app, error)) << error;
    for (const std::string &form : app.aliases[0].forms)
        m_forms.push_back(app.aliases[0].directory + "/" + form);
}

std::string JournalFixture::renameInAction(const std::vector<std::string> &forms,
                                           const std::string &from, const std::string &to)
{
    const ActionScope action("press test.btnRename");
    for (const std::string &path : forms) {
        Form form;
        // EXPECT and not ASSERT, which needs a function returning void.
        EXPECT_TRUE(form.load(path)) << lastError();
        form.object(from).setName(to);
        EXPECT_TRUE(form.save()) << lastError();
        form.close();
    }
    // Taken while `action` still lives: its destructor runs only after the return value is built.
    return journal::currentRunId();
}

RunManifest JournalFixture::manifestOf(const std::string &run) const
{
    Result<RunManifest> manifest = readRunManifest(runFolder(run), run);
    EXPECT_TRUE(manifest) << manifest.reason();
    return manifest ? std::move(manifest).value() : RunManifest();
}

} // namespace host::test
