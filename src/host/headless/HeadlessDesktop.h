#pragma once

#include "host/Desktop.h"

#include <deque>
#include <string>
#include <vector>

namespace host::headless {

class ScriptRun;

// A dialog or view the desktop showed, kept until an expectation takes it.
struct Shown {
    enum class Kind { Dialog, TableView, ArrayView };
    Kind kind;
    MessageKind messageKind = MessageKind::Info; // of a dialog
    std::string caption;                         // a dialog's caption, a view's title
    std::string text;                            // a dialog's text; a table view's table
    std::vector<std::string> values;             // an array view's values
    int line = 0;                                // the script line it came during
};

std::string kindWord(MessageKind kind);

// The desktop of a driver script: no windows. Dialogs and views are written
// to the transcript in the order shown and kept for the script's
// expectations. Information, stop and error boxes are closed at once; a
// question takes the script's next answer, else "Cancel", which fails the
// script; a view is closed at once unless the script keeps it, and then the
// script goes on inside the view's wait until it closes the view.
class HeadlessDesktop : public Desktop {
public:
    explicit HeadlessDesktop(ScriptRun &run) : m_run(run) {}

    std::string message(MessageKind kind, std::string_view caption, std::string_view text) override;
    int openTableView(const std::string &tablePath, const std::string &title) override;
    void waitTableView(int id) override;
    void closeTableView(int id) override;
    void arrayView(std::string_view title, const std::vector<std::string> &values) override;
    void status(std::string_view text) override;

    void addAnswer(std::string answer) { m_answers.push_back(std::move(answer)); }
    const std::deque<std::string> &answers() const { return m_answers; }
    // The next view shown stays open until closeKeptView.
    void keepNextView() { m_keepNext = true; }
    bool hasKeptView() const { return m_keptView >= 0 || m_keptArray; }
    void closeKeptView();

    std::deque<Shown> &unexpectedDialogs() { return m_dialogs; }
    std::deque<Shown> &unexpectedViews() { return m_views; }

private:
    ScriptRun &m_run;
    std::deque<std::string> m_answers;
    std::deque<Shown> m_dialogs;
    std::deque<Shown> m_views;
    std::vector<bool> m_tableViewOpen;
    bool m_keepNext = false;
    int m_keptView = -1;
    bool m_keptArray = false;
};

} // namespace host::headless
