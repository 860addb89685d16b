/*
 * Times a long job that calls step() repeatedly, shows a cancel box once the quiet period has
 * passed, and turns Cancel into a false result.
 */
#include "qt/BusyProgress.h"

#include <QApplication>
#include <QProgressDialog>

namespace host::qt {

namespace {
// Work done sooner than this shows no box.
constexpr qint64 quietMilliseconds = 400;
} // namespace

BusyProgress::BusyProgress(QWidget *over, QString what) : m_over(over), m_what(std::move(what))
{
    m_timer.start();
}

BusyProgress::~BusyProgress() = default;

bool BusyProgress::step()
{
    if (m_canceled)
        return false;
    const qint64 elapsed = m_timer.elapsed();
    if (!m_box && elapsed >= quietMilliseconds) {
        // Equal bounds of 0 give a busy bar without an end.
        m_box = std::make_unique<QProgressDialog>(m_what, QObject::tr("Cancel"), 0, 0, m_over);
        m_box->setWindowTitle(m_what);
        m_box->setWindowModality(Qt::WindowModal);
        m_box->setMinimumDuration(0);
        m_box->show();
    }
    if (m_box) {
        m_box->setLabelText(QObject::tr("%1 (%2 s)").arg(m_what).arg(elapsed / 1000.0, 0, 'f', 1));
        m_box->setValue(0);
        // Delivers the click on Cancel, so wasCanceled() is read after it.
        QApplication::processEvents();
        m_canceled = m_box->wasCanceled();
    }
    return !m_canceled;
}

std::function<bool()> BusyProgress::callback()
{
    // The callback holds a bare pointer, so this object must outlive it.
    return [this] { return step(); };
}

} // namespace host::qt
