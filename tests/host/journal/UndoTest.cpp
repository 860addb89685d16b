/*
 * Undoes and redoes a journaled run and compares every form byte for byte with copies taken around
 * that run. The fixture first renames an object in all forms as one action, which gives each test
 * a finished run to work on. The remaining tests spoil a form, a kept copy, the manifest or the
 * run id, and expect a refusal that names the cause and leaves the forms as they were.
 */
#include "JournalFixture.h"

#include "runtime/RunFolders.h"

#include "host/frontend/Runs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace host::test {

namespace {

namespace fs = std::filesystem;

class Undo : public JournalFixture {
protected:
    void SetUp() override
    {
        // The order matters: m_before has to be read before the rename and m_after once it is
        // done, both in the order of m_forms, because expectForms pairs them by index.
        JournalFixture::SetUp();
        for (const std::string &form : m_forms)
            m_before.push_back(fileBytes(form));
        m_run = renameInAction(m_forms, "#Page1", "pgMain");
        // Without a run id there is nothing to undo. A fatal failure in SetUp keeps the test body
        // from running.
        ASSERT_FALSE(m_run.empty());
        for (const std::string &form : m_forms)
            m_after.push_back(fileBytes(form));
    }

    void expectForms(const std::vector<std::string> &bytes) const
    {
        for (std::size_t i = 0; i < m_forms.size(); ++i)
            EXPECT_EQ(fileBytes(m_forms[i]), bytes[i]) << m_forms[i];
    }

    std::string m_run;
    std::vector<std::string> m_before, m_after;
};

TEST_F(Undo, PutsEveryFormBackAndRedoGivesTheRunsContentAgain)
{
    std::string why;
    EXPECT_EQ(runToUndo(why), m_run);
    const RunChange undone = undoRun(m_run);
    ASSERT_TRUE(undone.ok) << undone.message;
    EXPECT_EQ(undone.formsPutBack, int(m_forms.size()));
    expectForms(m_before);
    // The newest run comes first: here runs[0] is the undo and runs[1] the run it undid. After the
    // redo they move down to 1 and 2, and runs[0] is the redo.
    std::vector<RunSummary> runs = journalRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].undoes, m_run);
    EXPECT_EQ(runs[1].stateText(), "undone");
    EXPECT_EQ(runToUndo(why), "") << "an undone run and an undo are not undone by default";

    // A redo is given the id of the undo run, not of the original run, since an undo is journaled
    // as a run of its own.
    EXPECT_EQ(undoToRedo(why), undone.newRun);
    const RunChange redone = redoRun(undone.newRun);
    ASSERT_TRUE(redone.ok) << redone.message;
    expectForms(m_after);
    runs = journalRuns();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].redoes, undone.newRun);
    EXPECT_EQ(runs[1].stateText(), "redone");
    // Redoing cancels the undo, so the original run goes from "undone" back to "finished" and the
    // undo itself reads "redone".
    EXPECT_EQ(runs[2].stateText(), "finished") << "a redone undo no longer counts";
}

TEST_F(Undo, OfARunAlreadyBackHasNothingLeftToDo)
{
    ASSERT_TRUE(undoRun(m_run).ok);
    // Counted after the first undo, which added a run itself. The second undo succeeds too, but
    // must not add another.
    const std::size_t runs = runIds().size();
    const RunChange again = undoRun(m_run);
    EXPECT_TRUE(again.ok);
    EXPECT_NE(again.message.find("nothing left to do"), std::string::npos) << again.message;
    EXPECT_EQ(runIds().size(), runs) << "no run for nothing";
}

TEST_F(Undo, CountsAFormHoldingItsOldContentAsBack)
{
    // Puts one form back by hand, so the undo finds it done. With three forms the result would be
    // one already back and two put back.
    writeBytes(m_forms[1], m_before[1]);
    const RunChange change = undoRun(m_run);
    ASSERT_TRUE(change.ok) << change.message;
    EXPECT_EQ(change.formsAlreadyBack, 1);
    EXPECT_EQ(change.formsPutBack, int(m_forms.size()) - 1);
    expectForms(m_before);
}

// One way to block an undo. spoil is handed both the form and its kept old copy, and each case
// damages just one of them; says is the text expected in the reported problem.
struct Refusal {
    const char *name;
    void (*spoil)(const std::string &form, const std::string &kept);
    const char *says;
};

void PrintTo(const Refusal &r, std::ostream *out)
{
    *out << r.name;
}

class UndoRefuses : public Undo, public ::testing::WithParamInterface<Refusal> {};

// All or nothing: one form in the way, and no form is put back.
TEST_P(UndoRefuses, AndChangesNothing)
{
    const RunManifest manifest = manifestOf(m_run);
    // The third form is spoiled rather than the first: an undo that wrote forms one by one without
    // checking them all beforehand would already have changed the earlier ones. This relies on the
    // manifest listing the forms in the order of m_forms.
    GetParam().spoil(m_forms[2], runFolder(m_run) + "/" + manifest.forms[2].kept);
    // Taken after the spoiling, so the comparison below shows only what undoRun did.
    std::vector<std::string> now;
    for (const std::string &form : m_forms)
        now.push_back(fs::exists(form) ? fileBytes(form) : std::string());
    const RunChange change = undoRun(m_run);
    EXPECT_FALSE(change.ok);
    EXPECT_EQ(change.newRun, "");
    ASSERT_EQ(change.problems.size(), 1u) << change.message;
    EXPECT_NE(change.problems[0].find(fs::path(m_forms[2]).filename().string()), std::string::npos)
        << change.problems[0];
    EXPECT_NE(change.problems[0].find(GetParam().says), std::string::npos) << change.problems[0];
    for (std::size_t i = 0; i < m_forms.size(); ++i)
        EXPECT_EQ(fs::exists(m_forms[i]) ? fileBytes(m_forms[i]) : std::string(), now[i]);
    // The one run is the fixture's own, as a refused undo is not journaled.
    EXPECT_EQ(journalRuns().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, UndoRefuses,
    ::testing::Values(
        Refusal{"FormChangedSince",
                [](const std::string &form, const std::string &) { writeBytes(form, fileBytes(form) + " "); },
                "changed since the run"},
        Refusal{"FormDeleted", [](const std::string &form, const std::string &) { fs::remove(form); },
                "deleted since the run"},
        Refusal{"OldCopyGone", [](const std::string &, const std::string &kept) { fs::remove(kept); },
                "its old copy is gone"},
        Refusal{"OldCopyChanged",
                [](const std::string &, const std::string &kept) { writeBytes(kept, "{}"); },
                "no longer holds the old content"}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

// An id to undo and the error it should give. An empty id selects the fixture's run, whose id is
// not yet known when the parameters are built.
struct BadRun {
    const char *name;
    std::string id;
    const char *says;
};

void PrintTo(const BadRun &r, std::ostream *out)
{
    *out << r.name;
}

class UndoOfABadRun : public Undo, public ::testing::WithParamInterface<BadRun> {};

TEST_P(UndoOfABadRun, IsRefusedWithAClearError)
{
    const std::string id = GetParam().id.empty() ? m_run : GetParam().id;
    // Appends a line with an object that is never closed, leaving the manifest's earlier lines
    // intact.
    if (GetParam().id.empty())
        writeBytes(runFolder(m_run) + "/manifest.jsonl", fileBytes(runFolder(m_run) + "/manifest.jsonl") + "{\n");
    const RunChange change = undoRun(id);
    EXPECT_FALSE(change.ok);
    EXPECT_NE(change.message.find(GetParam().says), std::string::npos) << change.message;
    // The renamed content must survive, as a refused undo may not touch the forms.
    expectForms(m_after);
}

// Ids of the wrong shape get a different message from well-formed ids without a run. The absolute
// path ends in a well-formed id, so matching only the end of the string would let it through.
INSTANTIATE_TEST_SUITE_P(
    Ids, UndoOfABadRun,
    ::testing::Values(BadRun{"PathLike", "../../etc", "is not a run id"},
                      BadRun{"Absolute", "/tmp/20250301-142233-001", "is not a run id"},
                      BadRun{"NoSuchRun", "20000101-000000-001", "no run 20000101-000000-001"},
                      BadRun{"DamagedManifest", "", "damaged manifest"}),
    [](const ::testing::TestParamInfo<BadRun> &info) { return std::string(info.param.name); });

TEST_F(Undo, OfARunWhoseFolderIsGoneIsRefused)
{
    // The id is still well formed, so the refusal is the one for an unknown run.
    fs::remove_all(runFolder(m_run));
    const RunChange change = undoRun(m_run);
    EXPECT_FALSE(change.ok);
    EXPECT_NE(change.message.find("no run " + m_run), std::string::npos) << change.message;
    expectForms(m_after);
}

} // namespace

} // namespace host::test
