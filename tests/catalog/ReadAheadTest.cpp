#include "CatalogFixture.h"

#include "host/frontend/ReadAhead.h"

#include "host/Forms.h"
#include "host/HostError.h"
#include "host/Tables.h"
#include "host/frontend/Progress.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace corvane::test {

namespace {

namespace fs = std::filesystem;

// The form loader reads the forms of a catalogue ahead of their loads on
// threads of its own; these run a real catalogue and change files there,
// after a form was read ahead and before it is loaded.
class ReadAhead : public CatalogFixture {
public:
    void SetUp() override
    {
        CatalogFixture::SetUp();
        generate(smallApp());
        for (const samplegen::SampleForm &form : forms())
            m_forms[fileOf(form)] = form;
        // A form changed within a tick or two of the file system's clock
        // before it is read is not kept ahead; the generated forms age first.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        runScript("open :PROJECT:CORV&APP\n"
                  "check btnAliasesGet\n"
                  "check btnFormsGet\n"
                  "press boxCatalog.btnDoIt\n"
                  "expect no-dialog\n");
    }

    void TearDown() override
    {
        host::setReadAheadObserver({});
        host::setProgressClock({});
    }

    // Every report of progress (each load among them) waits until the forms
    // asked for are read ahead, so that each load finds its form read.
    static void loadsAfterTheReadAhead()
    {
        host::setProgressClock([] {
            host::waitUntilReadAhead();
            return std::chrono::steady_clock::now();
        });
    }

    std::string fileOf(const samplegen::SampleForm &form) const
    {
        for (const samplegen::SampleAlias &alias : m_app.aliases) {
            if (alias.name == form.alias)
                return alias.directory + "/" + form.fileName;
        }
        return {};
    }

    void getSource(const std::string &expectations = "expect no-dialog\n")
    {
        runScript("open :PROJECT:CORV&APP\n"
                  "check btnFrmsSrcGet\n"
                  "press boxCatalog.btnDoIt\n" +
                  expectations);
    }

    std::vector<samplegen::SampleForm> formsNow() const
    {
        std::vector<samplegen::SampleForm> now;
        for (const auto &[file, form] : m_forms)
            now.push_back(form);
        return now;
    }

    std::map<std::string, samplegen::SampleForm> m_forms; // by file
};

std::string rowsText(const std::vector<SourceRow> &rows)
{
    std::string text;
    for (const SourceRow &row : rows)
        text += std::get<0>(row) + " " + std::get<1>(row) + " " + std::get<2>(row) + ": " +
                std::get<3>(row).substr(0, 20) + "\n";
    return text;
}

enum class Change { Replaced, RewrittenInPlaceSameSize };

class ReadAheadChange : public ReadAhead, public ::testing::WithParamInterface<Change> {};

// Changes the first method text that begins with a letter to begin with
// another letter: the file keeps its size.
bool changeFirstLetter(samplegen::SampleForm &form)
{
    for (samplegen::SampleObject &object : form.objects) {
        for (samplegen::SampleMethod &method : object.methods) {
            if (!method.source.empty() && std::isalpha(static_cast<unsigned char>(method.source[0]))) {
                method.source[0] = method.source[0] == 'q' ? 'r' : 'q';
                return true;
            }
        }
    }
    return false;
}

// Every form changed after it was read ahead is catalogued as it is when it
// is loaded, whether the file was replaced (another inode) or written over
// in place with as many bytes.
TEST_P(ReadAheadChange, FormChangedAfterItsReadAheadIsCataloguedAsItIsAtItsLoad)
{
    std::mutex mutex;
    int changed = 0;
    std::string failure;
    host::setReadAheadObserver([&](const std::string &path) {
        std::lock_guard lock(mutex);
        auto found = m_forms.find(path);
        if (found == m_forms.end() || !changeFirstLetter(found->second))
            return;
        std::string error;
        if (GetParam() == Change::Replaced) {
            if (!samplegen::writeSampleForm(path, found->second, error))
                failure = error;
        } else {
            const std::string scratch = m_dir.file("changed.FSL");
            if (!samplegen::writeSampleForm(scratch, found->second, error))
                failure = error;
            const std::string bytes = fileBytes(scratch);
            if (bytes.size() != fs::file_size(path))
                failure = path + ": the change altered the size";
            writeBytes(path, bytes);
        }
        ++changed;
    });
    loadsAfterTheReadAhead();
    getSource();
    host::setReadAheadObserver({});
    EXPECT_EQ(failure, "");
    ASSERT_GT(changed, 0) << "no form was read ahead";
    const std::multiset<SourceRow> got = sourceRows(*this), expected = expectedSource(formsNow());
    std::vector<SourceRow> missing, extra;
    std::set_difference(expected.begin(), expected.end(), got.begin(), got.end(), std::back_inserter(missing));
    std::set_difference(got.begin(), got.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    EXPECT_EQ(missing.size() + extra.size(), 0u) << rowsText(missing) << "--- not expected\n" << rowsText(extra);
}

INSTANTIATE_TEST_SUITE_P(Forms, ReadAheadChange,
                         ::testing::Values(Change::Replaced, Change::RewrittenInPlaceSameSize),
                         [](const auto &info) {
                             return info.param == Change::Replaced ? "Replaced" : "RewrittenInPlaceSameSize";
                         });

// A form that cannot be parsed fails at its load with the same reason
// whether it was read ahead or not, and the catalogue passes it over.
TEST_F(ReadAhead, FormThatFailsToParseAheadFailsAtItsLoadAsBefore)
{
    const std::vector<samplegen::SampleForm> all = forms();
    const samplegen::SampleAlias &alias = m_app.aliases[0];
    ASSERT_GE(alias.forms.size(), 2u);
    const std::string bad = alias.directory + "/" + alias.forms[1];
    writeBytes(bad, "{\"corvaneForm\": 1, \"objects\": [ {\"name\": 3} ]");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    host::Form first, ahead, again;
    ASSERT_TRUE(first.load(":" + alias.name + ":" + alias.forms[0])) << host::lastError();
    host::waitUntilReadAhead();
    EXPECT_FALSE(ahead.load(":" + alias.name + ":" + alias.forms[1]));
    const std::string aheadReason = host::lastError();
    // Now nothing is read ahead of it: the window lies after it.
    EXPECT_FALSE(again.load(":" + alias.name + ":" + alias.forms[1]));
    EXPECT_EQ(aheadReason, host::lastError());
    EXPECT_NE(aheadReason.find(bad), std::string::npos) << aheadReason;
    first.close();

    getSource();
    std::vector<samplegen::SampleForm> left;
    for (const samplegen::SampleForm &form : all) {
        if (fileOf(form) != bad)
            left.push_back(form);
    }
    EXPECT_EQ(sourceRows(*this), expectedSource(left));
}

// A pass that stops halfway (here the catalogue's file is removed while the
// forms are read ahead) leaves the work table on disk with
// the listing of the form at which it stopped.
TEST_F(ReadAhead, RunThatStopsHalfwayLeavesTheWorkTableOfTheFormAtWhichItStopped)
{
    std::atomic<bool> replaced = false;
    host::setReadAheadObserver([&](const std::string &) {
        if (replaced.exchange(true))
            return;
        fs::remove(projectFile("SYS$CODE.DB"));
    });
    loadsAfterTheReadAhead();
    runScriptAnyDialogs("open :PROJECT:CORV&APP\n"
                        "check btnFrmsSrcGet\n"
                        "press boxCatalog.btnDoIt\n");
    host::setReadAheadObserver({});
    ASSERT_TRUE(replaced) << "no form was read ahead";
    const std::string prefix = "Couldn't open table :PROJECT:SYS$CODE for directory ";
    const std::size_t at = m_result.transcript.find(prefix);
    ASSERT_NE(at, std::string::npos) << m_result.transcript << m_result.failures;
    const std::size_t end = m_result.transcript.find('"', at);
    const std::string stoppedAt = m_result.transcript.substr(at + prefix.size(), end - at - prefix.size());

    std::multiset<SourceRow> work;
    for (const auto &r : records("WRK$CODE"))
        work.insert({stoppedAt, r.at("Object"), r.at("MethodName"), r.at("Source")});
    for (const samplegen::SampleForm &form : forms()) {
        if (form.specification() == stoppedAt) {
            EXPECT_EQ(work, expectedSource({form}));
        }
    }
    EXPECT_FALSE(work.empty()) << "no listing of " << stoppedAt;
}

} // namespace

} // namespace corvane::test
