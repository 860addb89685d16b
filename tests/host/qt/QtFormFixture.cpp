/*
 * Sets up a fresh project with a running front end for a test, and gives the tests ways to act on
 * it as a user would. SetUp installs the project, then shows and activates the host's window;
 * openMainForm opens the form into m_main, on which click and message work. Clicks and menu
 * choices go through mouse events, so whatever a user's click sets off runs here too. TearDown
 * resets the host before the window goes.
 */
#include "QtFormFixture.h"

#include "qt/FieldView.h"

#include "qt/FormWindow.h"
#include "qt/HostWindow.h"

#include "install/Install.h"
#include "mainwindow/RegisterModules.h"
#include "host/frontend/Session.h"

#include "host/Aliases.h"
#include "host/HostError.h"
#include "host/frontend/Reset.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <cstdlib>
#include <filesystem>

namespace host::qt::test {

namespace fs = std::filesystem;

void QtFormFixture::SetUp()
{
    // A static local is initialised once in the process, so the modules are registered a single
    // time although SetUp runs for each test.
    static const bool registered = [] {
        corvane::registerModules();
        return true;
    }();
    (void)registered;

    setenv("CORVANE_ALIASES", m_dir.file("aliases.ini").c_str(), 1);
    AliasConfig::instance().load();
    std::string error;
    ASSERT_TRUE(corvane::installProject(m_dir.file("project"), false, error)) << error;

    m_answerer = std::make_unique<DialogAnswerer>();
    m_frontEnd = std::make_unique<QtFrontEnd>();
    m_frontEnd->window().resize(720, 520);
    m_frontEnd->window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frontEnd->window()));
    m_frontEnd->window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frontEnd->window()));
}

void QtMainFormFixture::SetUp()
{
    QtFormFixture::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function alone, so without this
    // check the form could be opened with no front end.
    ASSERT_FALSE(HasFatalFailure());
    openMainForm();
}

void QtFormFixture::TearDown()
{
    // The host is reset while its window still exists, and pending events are run before the
    // window goes; the answerer goes last so that it outlasts the front end.
    resetHost();
    QApplication::processEvents();
    m_frontEnd.reset();
    m_answerer.reset();
}

void QtFormFixture::openMainForm()
{
    ASSERT_EQ(Session::instance().openForm(":PROJECT:CORV&APP", WinStyleDefault, &m_main),
              Session::OpenOutcome::Opened)
        << lastError();
    ASSERT_NE(shownForm(m_main), nullptr);
    QApplication::processEvents();
}

FormWindow *QtFormFixture::shownForm(const Form &form) const
{
    return m_frontEnd->formWindow(form);
}

QStringList QtFormFixture::menuBarEntries() const
{
    QStringList texts;
    for (const QAction *entry : m_frontEnd->window().menuBar()->actions())
        texts << entry->text();
    return texts;
}

QMenu *QtFormFixture::openPopUp() const
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QString QtFormFixture::message(const std::string &box) const
{
    auto *field = widget<FieldView>(m_main, box + ".fldCtlgMsg");
    // A missing field gives a text of its own, so it is not mistaken for an empty message.
    return field ? field->lineEdit()->text() : QString("<no field>");
}

void QtFormFixture::click(const std::string &path)
{
    QWidget *target = shownForm(m_main)->objectWidget(path);
    ASSERT_NE(target, nullptr) << path;
    // The path of a field leads to its outer widget; the click has to land on the check box inside
    // it.
    if (auto *field = qobject_cast<FieldView *>(target))
        target = field->checkBox();
    QTest::mouseClick(target, Qt::LeftButton);
}

void QtFormFixture::chooseWithMouse(const QString &entry, const QString &item)
{
    QMenuBar *bar = m_frontEnd->window().menuBar();
    QAction *onBar = nullptr;
    for (QAction *candidate : bar->actions())
        if (candidate->text() == entry)
            onBar = candidate;
    ASSERT_NE(onBar, nullptr) << "no menu bar entry " << entry.toStdString();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(onBar).center());
    if (item.isEmpty())
        return;
    // The pop-up may open only once events are handled, so it is waited for before its items are
    // read.
    ASSERT_TRUE(QTest::qWaitFor([this] { return openPopUp() != nullptr; }));
    QMenu *popUp = openPopUp();
    QAction *inPopUp = nullptr;
    for (QAction *candidate : popUp->actions())
        if (candidate->text() == item)
            inPopUp = candidate;
    ASSERT_NE(inPopUp, nullptr) << "no item " << item.toStdString();
    QTest::mouseClick(popUp, Qt::LeftButton, {}, popUp->actionGeometry(inPopUp).center());
}

void QtFormFixture::saveScreenshot(const std::string &name) const
{
    saveScreenshot(&m_frontEnd->window(), name);
}

void QtFormFixture::saveScreenshot(QWidget *window, const std::string &name) const
{
    QApplication::processEvents();
    const QString dir = QStringLiteral(CORVANE_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QString file = dir + "/" + QString::fromStdString(name) + ".png";
    EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
}

} // namespace host::qt::test
