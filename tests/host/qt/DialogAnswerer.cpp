/*
 * Watches for modal windows with a short timer and hands each new one to the oldest queued
 * expectation. Because the timer also fires inside a dialog's own event loop, a test can queue an
 * answer, trigger the dialog and carry on once it has closed. Windows nobody expected and
 * expectations left over at destruction are both reported as test failures.
 */
#include "DialogAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace host::qt::test {

DialogAnswerer::DialogAnswerer()
{
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    m_timer.start(5);
}

DialogAnswerer::~DialogAnswerer()
{
    for (const auto &[what, handler] : m_expected)
        ADD_FAILURE() << "expected dialog never shown: " << what;
}

void DialogAnswerer::expect(std::string what, Handler handler)
{
    m_expected.emplace_back(std::move(what), std::move(handler));
}

void DialogAnswerer::expectMessage(const QString &caption, const QString &text,
                                   const QString &button)
{
    // The handler runs later, from poll(), so it captures copies of the caption, text and button
    // name.
    expect("message box \"" + caption.toStdString() + "\"", [=](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        ASSERT_NE(box, nullptr) << "not a message box: " << window->windowTitle().toStdString();
        EXPECT_EQ(box->windowTitle(), caption);
        EXPECT_EQ(box->text(), text);
        clickButton(box, button);
    });
}

void DialogAnswerer::clickButton(QMessageBox *box, const QString &button)
{
    for (QAbstractButton *candidate : box->buttons()) {
        // A button labelled "&Yes" is compared as "Yes". text() returns a copy, so the button
        // itself keeps its accelerator.
        if (candidate->text().remove('&') == button) {
            QTest::mouseClick(candidate, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button \"" << button.toStdString() << "\" in \""
                  << box->windowTitle().toStdString() << "\"";
    // Without a matching button the box is still closed, since otherwise its event loop would keep
    // the test waiting.
    box->reject();
}

void DialogAnswerer::poll()
{
    QWidget *window = QApplication::activeModalWidget();
    // A window stays up for several ticks of the timer, so the one already handled is skipped.
    if (!window || window == m_handled || !window->isVisible())
        return;
    m_handled = window;
    if (m_expected.empty()) {
        std::string text;
        if (auto *box = qobject_cast<QMessageBox *>(window))
            text = ": " + box->text().toStdString();
        ADD_FAILURE() << "unexpected dialog \"" << window->windowTitle().toStdString() << "\""
                      << text;
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->close();
        return;
    }
    auto [what, handler] = std::move(m_expected.front());
    // The expectation leaves the queue before its handler runs, so a dialog opened by the
    // handler's click meets the next expectation and not this one again.
    m_expected.pop_front();
    handler(window);
}

} // namespace host::qt::test
