/*
 * Runs work over forty generated forms and checks what the user sees and can do meanwhile: the
 * progress box, its stop button, refused input, and the summary with its details afterwards. A run
 * takes place inside the click that starts it, so a test arranges its mid-run action with
 * whenTheBoxShows first, then clicks, and finds the run over when the click returns. The timer
 * behind that helper fires while the run handles events. The progress clock is shared by the
 * tests, so TearDown takes the fast one out before the base fixture is taken down.
 */
#include "QtFormFixture.h"

#include "qt/FieldView.h"
#include "qt/HostWindow.h"
#include "qt/QtDesktop.h"
#include "qt/RunMonitor.h"

#include "host/frontend/Progress.h"
#include "host/frontend/FormDocument.h"
#include "host/frontend/Session.h"

#include "host/Aliases.h"
#include "host/Tables.h"
#include "host/frontend/ActionRecord.h"

#include "samplegen/SampleApp.h"

#include <QCheckBox>
#include <QToolButton>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>

namespace host::qt::test {
namespace {

using namespace std::chrono_literals;

// Carries on from one test to the next and only moves forward, as a steady clock must.
std::chrono::steady_clock::time_point g_now;

// A catalogue of a generated application on a clock that moves a fifth of a
// second at every look, so that each report is shown and a run is long from
// its sixth.
class RunMonitorQt : public QtFormFixture {
protected:
    void SetUp() override
    {
        QtFormFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        corvane::samplegen::SampleOptions options;
        options.aliases = 1;
        options.forms = 40;
        options.longMethodEvery = 0;
        corvane::samplegen::SampleApp app;
        std::string error;
        ASSERT_TRUE(corvane::samplegen::generateSampleApp(m_dir.file("app"), options, app, error)) << error;
        AliasConfig::instance().setOverride(app.aliases[0].name, app.aliases[0].directory);
        openMainForm();
        // The aliases and the forms list are made before the clock runs fast.
        click("btnAliasesGet");
        click("btnFormsGet");
        click("boxCatalog.btnDoIt");
        // A first run that did not finish would leave no forms list for the tests to work on.
        ASSERT_EQ(message(), "Finished processing this run.");
        setProgressClock([] { return g_now += 200ms; });
    }
    void TearDown() override
    {
        setProgressClock({});
        QtFormFixture::TearDown();
    }

    RunMonitor &monitor() const { return m_frontEnd->desktop().runMonitor(); }
    QString message() const { return QtFormFixture::message("boxCatalog"); }
    QCheckBox *checkBox(const std::string &path) const
    {
        auto *field = widget<FieldView>(m_main, path);
        return field ? field->checkBox() : nullptr;
    }
    // Runs `during` once, inside the run, once the progress box shows and a
    // few forms are done.
    void whenTheBoxShows(std::function<void()> during)
    {
        // The front end owns the timer, so it goes with it should the box not show during the
        // test. With an interval of zero it fires as soon as the event loop gets to it.
        auto *poll = new QTimer(m_frontEnd.get());
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, during] {
            if (!monitor().progressBox()->isVisible() || progressCount().done < 3)
                return;
            // Stopped first, so that events handled inside during() cannot start it again; the
            // deletion is put off because this still runs in the timer's own slot.
            poll->stop();
            poll->deleteLater();
            during();
        });
        poll->start(0);
    }
    long catalogued() const
    {
        TCursor code;
        // -1 tells a table that would not open from an empty one.
        return code.open(":PROJECT:SYS$CODE") ? code.nRecords() : -1;
    }
};

TEST_F(RunMonitorQt, StopEndsTheCatalogueWhereItIsWithoutADialog)
{
    // The check box picks the work, and the button further down starts it.
    click("btnFrmsSrcGet");
    QString shownDuring;
    whenTheBoxShows([&] {
        shownDuring = m_frontEnd->window().statusText();
        saveScreenshot("progress-run");
        monitor().progressBox()->grab().save(CORVANE_SCREENSHOT_DIR "/progress-box.png");
        QTest::mouseClick(monitor().stopButton(), Qt::LeftButton);
    });
    click("boxCatalog.btnDoIt");

    EXPECT_TRUE(shownDuring.contains(" of 40 forms")) << shownDuring.toStdString();
    const QString word = m_frontEnd->window().statusText();
    EXPECT_TRUE(word.startsWith("Stopped after ")) << word.toStdString();
    EXPECT_TRUE(word.contains(" of 40 forms (")) << word.toStdString();
    EXPECT_EQ(lastAction().state, ActionState::Stopped);
    EXPECT_FALSE(monitor().progressBox()->isVisible());
    // The run ended where it was: its box stays checked, its title shown.
    EXPECT_TRUE(checkBox("btnFrmsSrcGet")->isChecked());
    EXPECT_EQ(message(), "Getting Source");
    EXPECT_TRUE(m_answerer->isDone());
    saveScreenshot("stopped");
}

TEST_F(RunMonitorQt, InputToTheFormDuringARunIsRefusedNotQueued)
{
    click("btnFrmsSrcGet");
    bool clickedDuring = false;
    whenTheBoxShows([&] {
        // The click arrives while the run is handling events; it must be dropped, since a queued
        // one would check the box once the run is over.
        QTest::mouseClick(checkBox("btnObjsGet"), Qt::LeftButton);
        clickedDuring = true;
    });
    click("boxCatalog.btnDoIt");
    // Gives a click that was queued after all its chance to act before the box is looked at.
    QCoreApplication::processEvents();

    ASSERT_TRUE(clickedDuring);
    EXPECT_FALSE(checkBox("btnObjsGet")->isChecked());
    EXPECT_EQ(Session::instance().value(m_main, Session::instance().document(m_main).find("btnObjsGet")),
              "False");
    EXPECT_EQ(message(), "Finished processing this run.");
    EXPECT_GT(catalogued(), 0);
    const QString word = m_frontEnd->window().statusText();
    EXPECT_TRUE(word.startsWith("Finished processing this run. (")) << word.toStdString();
}

TEST_F(RunMonitorQt, CtrlBreakStopsTheRun)
{
    click("btnFrmsSrcGet");
    // Ctrl+Break reaches Qt as the Pause key with Control held.
    whenTheBoxShows([&] { QTest::keyClick(&m_frontEnd->window(), Qt::Key_Pause, Qt::ControlModifier); });
    click("boxCatalog.btnDoIt");
    EXPECT_EQ(lastAction().state, ActionState::Stopped);
    EXPECT_TRUE(checkBox("btnFrmsSrcGet")->isChecked());
}

TEST_F(RunMonitorQt, FailedFormsLeaveTheirSummaryWithDetails)
{
    // Nothing here waits for the progress box, so the fast clock is taken out.
    setProgressClock({});
    Session &session = Session::instance();
    ASSERT_TRUE(session.chooseMenu("Modify &Properties").ok);
    const int frame = session.document(m_main).find("boxObjPropChange.PRJ_PROP");
    // The quote makes x'y no valid name, so with ALL as the target each of the 40 forms refuses
    // and leaves one line in the details.
    ASSERT_TRUE(session.typeRow(m_main, frame,
                                {{"Target Form", "ALL"}, {"Target Object", "#Page1"},
                                 {"Target Property", "Name"}, {"New Value", "x'y"}})
                    .ok);
    click("boxObjPropChange.btnDoIt");

    const QString word = m_frontEnd->window().statusText();
    EXPECT_TRUE(word.startsWith("40 of 40 forms refused the change: \"x'y\" is not a valid object name ("))
        << word.toStdString();
    ASSERT_TRUE(monitor().detailsButton()->isVisible());
    ASSERT_EQ(monitor().details().size(), 40);
    EXPECT_TRUE(monitor().details().front().startsWith(":APP01:")) << monitor().details().front().toStdString();
    saveScreenshot("failures");
    // The list is modal, so what closes it is in place before the click opens it.
    m_answerer->expect("the Details list", [](QWidget *window) {
        EXPECT_EQ(window->windowTitle(), "Details");
        qobject_cast<QDialog *>(window)->reject();
    });
    QTest::mouseClick(monitor().detailsButton(), Qt::LeftButton);
    EXPECT_TRUE(m_answerer->isDone());
}

} // namespace
} // namespace host::qt::test
