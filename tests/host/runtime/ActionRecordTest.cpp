/*
 * Checks the record kept of one user action: the forms it touched, the boxes it showed, its
 * problems, how it ended and the exit code and summary drawn from these. Each test opens a form
 * whose btnGo runs a handler written in the test, presses the button, and then reads lastAction().
 * The handler's work happens inside the press, so values it sets by reference can be checked right
 * after. Stops, write locks and listeners are covered because they change how an action ends or
 * what is left behind.
 */
#include "RuntimeFixture.h"

#include "host/frontend/Session.h"

#include "core/Stop.h"
#include "tables/WriteLocks.h"

#include "OtherWriter.h"

#include "host/Dialogs.h"
#include "host/HostError.h"
#include "host/Tables.h"
#include "host/frontend/ActionRecord.h"

#include <fstream>

namespace host::test {

namespace {

class ActionRecordTest : public RuntimeFixture {
protected:
    // Opens BIND.FSL with btnGo bound to `go`.
    Form openWith(Handler go)
    {
        // The form has methods for these three events and will not open while one is unbound, so
        // the first two get empty handlers. The false keeps the fixture from binding the form's
        // own methods as well, which would bind btnGo twice.
        registerBindings("ACTIONS", {{"", EventKind::Open, [](Event &) {}},
                                     {"boxOne.fldA", EventKind::NewValue, [](Event &) {}},
                                     {"btnGo", EventKind::PushButton, std::move(go)}},
                         false);
        Form form;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a Form.
        EXPECT_TRUE(form.open(prepare("ACTIONS"))) << lastError();
        return form;
    }

    void press(const Form &form)
    {
        ASSERT_TRUE(Session::instance().press(form, form.object("btnGo").id()).ok);
    }

    // Copies BIND.FSL byte for byte, so it needs openWith to have put that file in the directory.
    // The output stream is a temporary, closed at the end of its statement, so the copy is
    // complete before its path is returned. An existing file of that name is overwritten.
    std::string writeForm(const std::string &name)
    {
        const std::string path = m_dir.file(name);
        std::ifstream in(m_dir.file("BIND.FSL"), std::ios::binary);
        std::ofstream(path, std::ios::binary) << in.rdbuf();
        return path;
    }
};

TEST_F(ActionRecordTest, RecordsEachFormOnceWithItsOutcome)
{
    const Form form = openWith([this](Event &) {
        const std::string saved = writeForm("SAVED.FSL");
        Form design;
        raiseOnFalse(design.load(saved));
        design.object("btnGo").setName("btnRun");
        raiseOnFalse(design.save());
        // Saving again adds no second entry: the three expected are SAVED.FSL, LACKING.FSL and
        // NOSUCH.FSL, in the order they were first touched.
        raiseOnFalse(design.save());
        design.close();

        Form lacking;
        raiseOnFalse(lacking.load(writeForm("LACKING.FSL")));
        try {
            // Throws HostError, as the form has no such object; that is what makes this form count
            // as passed over.
            lacking.object("btnNowhere");
        } catch (const HostError &) {
            // The recovery's save writes back the bytes it read: still passed over.
            raiseOnFalse(lacking.save());
        }
        lacking.close();

        Form missing;
        EXPECT_FALSE(missing.load(m_dir.file("NOSUCH.FSL")));
    });
    press(form);

    const ActionRecord &action = lastAction();
    // An action can finish and still report failure: the one form that did not load makes the exit
    // code 1.
    EXPECT_EQ(action.state, ActionState::Finished);
    EXPECT_EQ(action.origin, "press " + m_dir.path() + "/BIND.FSL #Page1.boxOne.btnGo");
    ASSERT_EQ(action.forms.size(), 3u);
    EXPECT_EQ(action.forms[0].outcome, FormOutcome::Saved);
    EXPECT_NE(action.forms[0].oldHash, action.forms[0].newHash);
    EXPECT_EQ(action.forms[0].newHash.size(), 64u);
    EXPECT_EQ(action.forms[1].outcome, FormOutcome::PassedOver);
    EXPECT_EQ(action.forms[2].outcome, FormOutcome::Failed);
    EXPECT_EQ(action.forms[2].step, FormStep::Load);
    EXPECT_EQ(action.failed(), 1);
    EXPECT_EQ(action.exitCode(), 1);
    EXPECT_EQ(action.failureSummary(), "1 of 3 forms not loaded: no such form file");
}

TEST_F(ActionRecordTest, FormsOnlyLoadedAreCountedOnceAndNotKept)
{
    const Form form = openWith([this](Event &) {
        // A.FSL comes twice but counts once, so three loaded forms and the missing one make 4
        // seen.
        for (const char *name : {"A.FSL", "B.FSL", "C.FSL", "A.FSL"}) {
            Form design;
            raiseOnFalse(design.load(writeForm(name)));
        }
        Form missing;
        EXPECT_FALSE(missing.load(m_dir.file("NOSUCH.FSL")));
    });
    press(form);
    EXPECT_EQ(lastAction().seen(), 4);
    ASSERT_EQ(lastAction().forms.size(), 1u); // the one that failed
    EXPECT_EQ(lastAction().forms[0].outcome, FormOutcome::Failed);
    EXPECT_EQ(lastAction().failureSummary(), "1 of 4 forms not loaded: no such form file");
}

// Unlike the form passed over in the first test, no lookup failed here, so the outcome is
// Unchanged and the exit code stays 0.
TEST_F(ActionRecordTest, SaveOfTheBytesTheFileHoldsIsNoChange)
{
    const Form form = openWith([this](Event &) {
        Form design;
        raiseOnFalse(design.load(writeForm("SAME.FSL")));
        raiseOnFalse(design.save());
        raiseOnFalse(design.save());
    });
    press(form);
    ASSERT_EQ(lastAction().forms.size(), 1u);
    EXPECT_EQ(lastAction().forms[0].outcome, FormOutcome::Unchanged);
    EXPECT_EQ(lastAction().exitCode(), 0);
    EXPECT_EQ(lastAction().failureSummary(), "");
}

TEST_F(ActionRecordTest, StopUnwindsTheHandlerPastItsGuardedBlocks)
{
    bool reachedAfterStop = false;
    bool guardTookIt = false;
    const Form form = openWith([&](Event &) {
        try {
            // The request itself returns normally; the next host call, load, is where the handler
            // is left. Both flags staying false shows that load did not return and that what it
            // threw is no HostError, so a handler's own catch for host errors cannot swallow a
            // stop.
            requestStop();
            Form design;
            design.load(m_dir.file("BIND.FSL"));
            reachedAfterStop = true;
        } catch (const HostError &) {
            guardTookIt = true;
        }
    });
    press(form);
    EXPECT_FALSE(reachedAfterStop);
    EXPECT_FALSE(guardTookIt);
    EXPECT_TRUE(m_desktop.messages.empty());
    EXPECT_EQ(lastAction().state, ActionState::Stopped);
    EXPECT_EQ(lastAction().exitCode(), 1);
    // The request is cleared with the action it ended, so the next action does not start out
    // stopped.
    EXPECT_FALSE(isStopRequested());
}

TEST_F(ActionRecordTest, StopGivesUpTheRecordBeingEditedAndItsTransaction)
{
    ASSERT_TRUE(create(m_dir.file("ITEMS")).with("Name", "A10").endCreate()) << lastError();
    const Form form = openWith([this](Event &) {
        TCursor items;
        raiseOnFalse(items.open(m_dir.file("ITEMS")) && items.edit());
        raiseOnFalse(items.insertRecord());
        items.setFieldValue("Name", "first");
        // Moves on to a second record, so the stop finds one record already entered and another
        // still being edited. The count of 0 below shows that both are given up.
        raiseOnFalse(items.insertRecord());
        items.setFieldValue("Name", "second");
        requestStop();
        Form design;
        design.load(m_dir.file("BIND.FSL"));
    });
    press(form);
    EXPECT_EQ(lastAction().state, ActionState::Stopped);
    // A new cursor reads what the table really holds, and a full edit through it shows that the
    // table can be written again.
    TCursor items;
    ASSERT_TRUE(items.open(m_dir.file("ITEMS"))) << lastError();
    EXPECT_EQ(items.nRecords(), 0);
    ASSERT_TRUE(items.edit()) << lastError(); // nothing of the stopped edit is left open
    ASSERT_TRUE(items.insertRecord());
    items.setFieldValue("Name", "later");
    EXPECT_TRUE(items.endEdit()) << lastError();
    EXPECT_EQ(items.nRecords(), 1);
}

// A write that another process's lock keeps out is one of the action's
// problems, with that process named, also when the system shows nothing;
// the lock the action took is let go at its end, and at a box before it.
TEST_F(ActionRecordTest, WriteKeptOutByAnotherProcessIsAProblemOfTheAction)
{
    ASSERT_TRUE(create(m_dir.file("ITEMS")).with("Name", "A10").endCreate()) << lastError();
    // The other writer keeps its lock for the whole block, so each attempt would otherwise last
    // the full wait.
    tables::WriteLocks::instance().setWait(std::chrono::milliseconds(100));
    // Both start as the opposite of what is expected, so a handler that never ran fails the test.
    bool heldWhileWriting = false, heldAtTheBox = true;
    const Form form = openWith([&](Event &) {
        TCursor items;
        raiseOnFalse(items.open(m_dir.file("ITEMS")));
        {
            // Holds the lock as process 4242 until the end of this block; the same call to empty()
            // then succeeds just after it.
            const corvane::testing::OtherWriter other(m_dir.path(), "4242");
            EXPECT_FALSE(items.empty());
            EXPECT_FALSE(items.edit());
        }
        EXPECT_TRUE(items.empty()) << lastError();
        heldWhileWriting = tables::WriteLocks::instance().holds(m_dir.path());
        msgInfo("Problem", "Something to say.");
        heldAtTheBox = tables::WriteLocks::instance().holds(m_dir.path());
    });
    press(form);
    // The lock registry is one instance for the whole program, so the usual wait is put back for
    // later tests.
    tables::WriteLocks::instance().setWait(tables::WriteLocks::kWait);
    EXPECT_TRUE(heldWhileWriting);
    EXPECT_FALSE(heldAtTheBox);
    EXPECT_FALSE(tables::WriteLocks::instance().holds(m_dir.path()));
    // Two calls were refused, empty() and edit(), yet the same problem is listed once.
    EXPECT_EQ(lastAction().problems, (std::vector<std::string>{m_dir.path() + ": in use by process 4242"}));
    EXPECT_EQ(lastAction().failureSummary(), m_dir.path() + ": in use by process 4242");
}

TEST_F(ActionRecordTest, BoxesAndDeclinedQuestionsAreRecorded)
{
    const Form form = openWith([](Event &) {
        msgInfo("Problem", "Something to say.");
        msgYesNoCancel("Verify", "Go on?");
    });
    press(form);
    const ActionRecord &action = lastAction();
    ASSERT_EQ(action.boxes.size(), 2u);
    EXPECT_EQ(action.boxes[0].caption, "Problem");
    // Cancel counts as declining the question, and that alone makes the exit code 1; the
    // information box is recorded but is no stop box.
    EXPECT_EQ(action.boxes[1].answer, "Cancel");
    EXPECT_FALSE(action.showedStopBox());
    EXPECT_TRUE(action.declinedQuestion());
    EXPECT_EQ(action.exitCode(), 1);
}

TEST_F(ActionRecordTest, ListenersHearTheEndOfEachAction)
{
    const Form form = openWith([](Event &) {});
    std::vector<std::string> heard;
    // Added after the form is open, so the list can hold presses only. The listener writes to a
    // local vector and is removed before the second press, which leaves one entry.
    const int id = addActionListener([&](const ActionRecord &action) { heard.push_back(action.origin); });
    press(form);
    EXPECT_EQ(runningAction(), nullptr);
    removeActionListener(id);
    press(form);
    EXPECT_EQ(heard, (std::vector<std::string>{"press " + m_dir.path() + "/BIND.FSL #Page1.boxOne.btnGo"}));
}

} // namespace

} // namespace host::test
