/*
 * Runs form loads and table walks inside a simulated button press, and checks which progress texts
 * reach the recording desktop and what progressCount() reports. Time is the shared fakeNow, which
 * the tests push forward by hand, so each expected text follows from adding up the steps. A test
 * hands its work to press(), which prepares and opens the form and fires the button.
 */
#include "RuntimeFixture.h"

#include "core/Progress.h"
#include "host/frontend/Session.h"

#include "host/HostError.h"
#include "host/Tables.h"

#include <chrono>
#include <functional>

namespace host::test {

namespace {

using namespace std::chrono_literals;

// Not reset between tests: they only add to it, so time never runs backwards and just the
// differences count.
std::chrono::steady_clock::time_point fakeNow;

// The status line during a press of btnGo whose handler does the work, on a
// clock that only the work moves.
class Progress : public RuntimeFixture {
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        setProgressClock([] { return fakeNow; });
    }
    void TearDown() override
    {
        setProgressClock({});
        RuntimeFixture::TearDown();
    }

    void press(std::function<void()> work)
    {
        const Handler nothing = [](Event &) {};
        // The last argument is false because the list already binds btnGo; the fixture would
        // otherwise append a second, empty handler for it.
        registerBindings("PROGRESS",
                         {{"", EventKind::Open, nothing},
                          {"boxOne.fldA", EventKind::NewValue, nothing},
                          {"btnGo", EventKind::PushButton, [work](Event &) { work(); }}},
                         false);
        Form form;
        ASSERT_TRUE(form.open(prepare("PROGRESS"))) << lastError();
        m_desktop.statuses.clear();
        ASSERT_TRUE(Session::instance().press(form, form.object("btnGo").id()).ok);
    }
    void load(const std::string &name)
    {
        Form design;
        ASSERT_TRUE(design.load(m_dir.file(name))) << lastError();
    }

    std::vector<std::string> &statuses() { return m_desktop.statuses; }
};

TEST_F(Progress, ShortRunNeverReachesTheStatusLine)
{
    // The last load comes at 3 x 30 = 90 ms, still under the tenth of a second.
    press([this] {
        for (int i = 0; i < 3; ++i) {
            fakeNow += 30ms;
            load("BIND.FSL");
        }
    });
    EXPECT_TRUE(statuses().empty()) << statuses().front();
}

TEST_F(Progress, LongRunSaysWhatItDoesAtMostEveryTenthAndClearsAtItsEnd)
{
    // The loads fall at 60, 120, 180 and 230 ms, the source listing at 240. The first is too
    // early, 120 is shown, 180 is 60 ms after that and skipped, 230 is 110 ms after it and shown,
    // 240 is too soon again. The spelling of the file name tells which load was shown.
    press([this] {
        fakeNow += 60ms;
        load("BIND.FSL");
        fakeNow += 60ms;
        load("bind.fsl");
        fakeNow += 60ms;
        load("BIND.FSL");
        fakeNow += 50ms;
        Form design;
        ASSERT_TRUE(design.load(m_dir.file("Bind.fsl")));
        fakeNow += 10ms;
        ASSERT_TRUE(design.enumSource(m_dir.file("WRK$CODE"), true)) << lastError();
    });
    EXPECT_EQ(statuses(), (std::vector<std::string>{"Loading " + m_dir.file("bind.fsl"),
                                                    "Loading " + m_dir.file("Bind.fsl"), ""}));
}

TEST_F(Progress, HotLoopShowsTheRunsLastTextOrItsOwn)
{
    ASSERT_TRUE(create(m_dir.file("ITEMS")).with("Name", "A10").endCreate()) << lastError();
    TCursor items;
    ASSERT_TRUE(items.open(m_dir.file("ITEMS")) && items.edit());
    for (const char *name : {"a", "b", "c", "d", "e"}) {
        ASSERT_TRUE(items.insertRecord());
        items.setFieldValue("Name", name);
    }
    ASSERT_TRUE(items.endEdit() && items.close());
    // Five records take five steps of 40 ms, so the third nextRecord, at 120 ms, is the first past
    // a tenth of a second. The load at 0 ms is too early to be shown itself.
    const auto walk = [this](bool loadFirst) {
        if (loadFirst)
            load("BIND.FSL");
        TCursor tc;
        ASSERT_TRUE(tc.open(m_dir.file("ITEMS")));
        do
            fakeNow += 40ms;
        while (tc.nextRecord());
    };

    press([&] { walk(true); });
    ASSERT_FALSE(statuses().empty());
    EXPECT_EQ(statuses().front(), "Loading " + m_dir.file("BIND.FSL"));
    // Nothing is loaded in this press, so the loop's own text appears; the one from the press
    // before is not carried over.
    press([&] { walk(false); });
    ASSERT_FALSE(statuses().empty());
    EXPECT_EQ(statuses().front(), "Reading " + m_dir.file("ITEMS.DB"));
}

TEST_F(Progress, CountsTheFormsLoadedAgainstTheListCountedBeforeThem)
{
    ASSERT_TRUE(create(m_dir.file("LIST")).with("Name", "A10").endCreate()) << lastError();
    TCursor list;
    ASSERT_TRUE(list.open(m_dir.file("LIST")) && list.edit());
    for (const char *name : {"a", "b", "c", "d"}) {
        ASSERT_TRUE(list.insertRecord());
        list.setFieldValue("Name", name);
    }
    ASSERT_TRUE(list.endEdit() && list.close());

    std::vector<ProgressCount> counts;
    press([&] {
        TCursor tc;
        ASSERT_TRUE(tc.open(m_dir.file("LIST")));
        EXPECT_EQ(tc.nRecords(), 4);
        for (int i = 0; i < 6; ++i) {
            load("BIND.FSL");
            // A count taken while the forms are being loaded is not their list.
            EXPECT_EQ(tc.nRecords(), 4);
            fakeNow += 500ms;
            counts.push_back(progressCount());
        }
    });
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_EQ(counts[0].done, 1);
    EXPECT_EQ(counts[0].total, 4);
    EXPECT_EQ(counts[0].secondsLeft, -1); // no rate before the first second
    // Two forms in 2 x 500 ms make 2 per second, and the two left of four need 1 s.
    EXPECT_EQ(counts[1].done, 2);
    EXPECT_DOUBLE_EQ(counts[1].rate, 2.0);
    EXPECT_DOUBLE_EQ(counts[1].secondsLeft, 1.0);
    EXPECT_EQ(counts[3].total, 4);
    EXPECT_EQ(counts[4].done, 5);
    EXPECT_EQ(counts[4].total, 0); // past the list: a count without a total
    EXPECT_EQ(progressCount().done, 0);
}

TEST_F(Progress, NothingIsShownOutsideAHandler)
{
    // The empty press just puts BIND.FSL in place; having shown nothing, it sends no clearing text
    // either.
    press([] {});
    fakeNow += 1s;
    load("BIND.FSL");
    fakeNow += 1s;
    load("BIND.FSL");
    EXPECT_TRUE(statuses().empty()) << statuses().front();
}

} // namespace

} // namespace host::test
