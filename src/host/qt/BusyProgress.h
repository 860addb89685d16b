#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace host::qt {

// The progress of one long step of work over a window. The work calls it
// now and then; after a moment a small box says what is being done and for
// how long, with Cancel. The windows stay painted meanwhile.
class BusyProgress {
public:
    BusyProgress(QWidget *over, QString what);
    ~BusyProgress();
    BusyProgress(const BusyProgress &) = delete;
    BusyProgress &operator=(const BusyProgress &) = delete;

    // False once the user has cancelled.
    bool step();
    // step() as the host's progress callbacks take it.
    std::function<bool()> callback();
    bool wasCanceled() const { return m_canceled; }

private:
    QPointer<QWidget> m_over;
    QString m_what;
    QElapsedTimer m_timer;
    std::unique_ptr<QProgressDialog> m_box;
    bool m_canceled = false;
};

} // namespace host::qt
