#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <string>

class QMessageBox;

namespace host::qt::test {

// Answers the modal windows a test expects, in order, as a user would: each
// modal window that appears goes to the next expectation. A modal window that
// nobody expected fails the test with its caption and is closed; an
// expectation still waiting at the end fails it too.
class DialogAnswerer : public QObject {
public:
    using Handler = std::function<void(QWidget *window)>;

    DialogAnswerer();
    ~DialogAnswerer() override;

    void expect(std::string what, Handler handler);
    // A message box with this caption and text, closed with the button of
    // that text ("Yes", "OK"; the accelerator's ampersand ignored).
    void expectMessage(const QString &caption, const QString &text, const QString &button);

    bool isDone() const { return m_expected.empty(); }

    static void clickButton(QMessageBox *box, const QString &button);

private:
    void poll();

    QTimer m_timer;
    std::deque<std::pair<std::string, Handler>> m_expected;
    QPointer<QWidget> m_handled;
};

} // namespace host::qt::test
