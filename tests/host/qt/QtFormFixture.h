#pragma once

#include "DialogAnswerer.h"

#include "TempDir.h"

#include "qt/FormWindow.h"
#include "qt/QtFrontEnd.h"

#include "host/Forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class QAction;
class QMenu;

namespace host::qt::test {

// A project directory installed as delivered in a temporary directory, its
// alias in a configuration file of the test's own, the Qt desktop on the
// offscreen platform, and the main form opened on it as a user opens it.
// Every modal window goes through the answerer: one nobody expected fails
// the test.
class QtFormFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void openMainForm();
    FormWindow *shownForm(const Form &form) const;
    // An object's widget in the form's window, by path.
    template <typename Widget>
    Widget *widget(const Form &form, const std::string &path) const
    {
        FormWindow *shown = shownForm(form);
        return shown ? qobject_cast<Widget *>(shown->objectWidget(path)) : nullptr;
    }

    // The main form's message field on a page box ("boxCatalog").
    QString message(const std::string &box) const;
    // Clicks an object of the main form: a check box's box, a button.
    void click(const std::string &path);

    // Chooses a menu entry with the mouse: the bar's entry, then the item
    // of its pop-up when given.
    void chooseWithMouse(const QString &entry, const QString &item = {});
    QMenu *openPopUp() const;
    QStringList menuBarEntries() const;

    // The window as a person sees it, saved into the build directory: the
    // host's window, or another.
    void saveScreenshot(const std::string &name) const;
    void saveScreenshot(QWidget *window, const std::string &name) const;

    corvane::testing::TempDir m_dir{"qt"};
    std::unique_ptr<QtFrontEnd> m_frontEnd;
    std::unique_ptr<DialogAnswerer> m_answerer;
    Form m_main;
};

// The fixture with the main form open, where every test of its windows
// starts.
class QtMainFormFixture : public QtFormFixture {
protected:
    void SetUp() override;
};

} // namespace host::qt::test
