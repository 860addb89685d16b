#pragma once

#include "host/Desktop.h"

#include <QPointer>

#include <map>
#include <memory>

namespace host::qt {

class HostWindow;
class RunMonitor;
class TableViewDialog;

// The host's dialogs, table views, array view and status line in Qt. Every
// dialog is modal over the host window.
class QtDesktop : public Desktop {
public:
    explicit QtDesktop(HostWindow *window);
    ~QtDesktop() override;

    std::string message(MessageKind kind, std::string_view caption,
                        std::string_view text) override;

    int openTableView(const std::string &tablePath, const std::string &title) override;
    void waitTableView(int id) override;
    void closeTableView(int id) override;

    void arrayView(std::string_view title, const std::vector<std::string> &values) override;

    // Shows the text in the status line with the run's count and lets the
    // windows repaint; input meant for the forms is refused until the run
    // is over (see RunMonitor).
    void status(std::string_view text) override;

    RunMonitor &runMonitor() const { return *m_monitor; }

    // The table view of that id while it is open, else nullptr.
    TableViewDialog *tableView(int id) const;

private:
    QPointer<HostWindow> m_window;
    std::unique_ptr<RunMonitor> m_monitor;
    std::map<int, QPointer<TableViewDialog>> m_tableViews;
    int m_nextTableView = 1;
    bool m_busy = false;
};

} // namespace host::qt
