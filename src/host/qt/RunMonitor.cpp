/*
 * Shows the progress of a running action, keeps the user's input away from the forms meanwhile and
 * leaves a closing word in the status line. The first update() during an action starts the run and
 * puts an event filter on the application; the action listener calls endRun(), which takes it off
 * again. m_inRun ties the two together. Since update() handles events itself, Stop and Ctrl+Break
 * can take effect in the middle of a handler, at its next report.
 */
#include "qt/RunMonitor.h"

#include "qt/HostWindow.h"

#include "host/frontend/Session.h"

#include "host/frontend/Progress.h"

#include "host/frontend/ActionRecord.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace host::qt {

namespace {

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString duration(double seconds)
{
    if (seconds < 60)
        return QString::number(seconds, 'f', 1) + " s";
    // Rounding comes before the split, so the seconds part never reaches 60: 119.7 gives 120 and
    // "2 min 0 s", and 125.4 gives "2 min 5 s".
    const int whole = int(std::lround(seconds));
    return QString("%1 min %2 s").arg(whole / 60).arg(whole % 60);
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

bool isBreak(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // With Ctrl held, the Break key can arrive as Pause or as Cancel, depending on the platform.
    return (key->modifiers() & Qt::ControlModifier) &&
           (key->key() == Qt::Key_Pause || key->key() == Qt::Key_Cancel);
}

} // namespace

RunMonitor::RunMonitor(HostWindow *window) : m_window(window)
{
    m_box = new QDialog(window, Qt::Tool);
    m_box->setWindowTitle(tr("Running"));
    m_box->setObjectName("progressBox");
    auto *layout = new QVBoxLayout(m_box);
    m_boxText = new QLabel(m_box);
    m_boxText->setMinimumWidth(420);
    m_boxText->setWordWrap(true);
    m_bar = new QProgressBar(m_box);
    m_stop = new QPushButton(tr("&Stop"), m_box);
    m_stop->setToolTip(tr("Stop the run at the host's next step (Ctrl+Break)"));
    layout->addWidget(m_boxText);
    layout->addWidget(m_bar);
    layout->addWidget(m_stop, 0, Qt::AlignRight);
    connect(m_stop, &QPushButton::clicked, this, [] { stopRunningAction(); });

    m_details = new QToolButton(window);
    m_details->setText(tr("Details…"));
    m_details->setObjectName("failureDetails");
    m_details->setAutoRaise(true);
    m_details->hide();
    window->statusBar()->addPermanentWidget(m_details);
    connect(m_details, &QToolButton::clicked, this, &RunMonitor::showDetails);

    m_namesLeft = new QToolButton(window);
    m_namesLeft->setObjectName("namesLeft");
    m_namesLeft->setAutoRaise(true);
    m_namesLeft->setPopupMode(QToolButton::InstantPopup);
    m_namesLeft->hide();
    window->statusBar()->addPermanentWidget(m_namesLeft);

    m_actionListener = addActionListener([this](const ActionRecord &action) { endRun(action); });
    m_changeListener = Session::instance().subscribe([this](const Change &change) {
        Session &session = Session::instance();
        // Keeps the last value that a handler itself wrote; a check box's value is no message, and
        // changes not made by a handler are passed over.
        if (change.kind != Change::Kind::Value || !change.byHandler || !change.form.isAssigned() ||
            session.isCheckBox(change.form, change.objectId))
            return;
        m_lastMessage = session.value(change.form, change.objectId);
    });
}

RunMonitor::~RunMonitor()
{
    removeActionListener(m_actionListener);
    Session::instance().unsubscribe(m_changeListener);
    if (m_inRun)
        qApp->removeEventFilter(this);
}

void RunMonitor::startRun()
{
    m_inRun = true;
    m_details->hide();
    m_detailLines.clear();
    qApp->installEventFilter(this);
}

void RunMonitor::update(std::string_view text)
{
    // Outside an action only painting and the like is handled. Input is held back here, not thrown
    // away: Qt delivers it at a later turn of the event loop.
    if (!runningAction()) {
        if (m_window)
            m_window->showStatus(toQString(text));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    if (!m_inRun)
        startRun();
    const ProgressCount count = progressCount();
    QString shown = toQString(text);
    const QString counted = countText(count);
    if (!counted.isEmpty() && !shown.isEmpty())
        shown += "  —  " + counted;
    if (m_window)
        m_window->showStatus(shown);
    // The box waits for a full second so that short runs don't flash it, and once shown it stays
    // until endRun(). A range of 0 to 0 turns the bar into a busy indicator when there is no
    // total.
    if (count.seconds >= 1 && !shown.isEmpty()) {
        m_boxText->setText(shown);
        if (count.total > 0) {
            m_bar->setRange(0, int(count.total));
            m_bar->setValue(int(count.done));
        } else {
            m_bar->setRange(0, 0);
        }
        if (!m_box->isVisible()) {
            m_box->adjustSize();
            m_box->show();
        }
    }
    // Input is let through here so that Stop can be clicked; eventFilter() drops what is meant for
    // the forms. Leaving input out, as above, would only put it off until after the run.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// With done 40, total 200, rate 8 and 20 seconds left it gives "40 of 200 forms, 8.0 a second,
// 20.0 s left". A rate of 10 or more loses its decimal, a rate of 0 or a negative time left is
// omitted, and nothing done gives an empty text.
QString RunMonitor::countText(const ProgressCount &count) const
{
    if (count.done == 0)
        return {};
    QString text = count.total > 0 ? tr("%1 of %2 forms").arg(count.done).arg(count.total)
                                   : tr("%1 forms").arg(count.done);
    if (count.rate > 0)
        text += tr(", %1 a second").arg(count.rate, 0, 'f', count.rate < 10 ? 1 : 0);
    if (count.secondsLeft >= 0)
        text += tr(", %1 left").arg(duration(count.secondsLeft));
    return text;
}

void RunMonitor::endRun(const ActionRecord &action)
{
    const ProgressCount count = lastRunCount();
    const bool wasRun = m_inRun;
    if (m_inRun) {
        qApp->removeEventFilter(this);
        m_inRun = false;
    }
    m_box->hide();
    // Only an action that renamed something changes this field, so the names stay in view through
    // later actions of other kinds.
    if (!action.renames.empty())
        showNamesLeft(action);
    // Taken and cleared before the early return below, so that one action's message doesn't show
    // up under the next.
    const std::string lastMessage = std::exchange(m_lastMessage, std::string());
    if (!m_window)
        return;
    const QString took = duration(action.seconds());
    QString word;
    // The first that applies wins: stopped, then failures, then the handler's last message, which
    // is used only if the action reported progress. If none applies, the status line keeps what it
    // shows.
    if (action.state == ActionState::Stopped) {
        word = count.total > 0 ? tr("Stopped after %1 of %2 forms").arg(count.done).arg(count.total)
                               : tr("Stopped after %1 forms").arg(count.done);
        word += tr(" (%1)").arg(took);
    } else if (const std::string summary = action.failureSummary(); !summary.empty()) {
        word = toQString(summary) + tr(" (%1)").arg(took);
        for (const std::string &line : action.failureDetails())
            m_detailLines << toQString(line);
        m_details->show();
    } else if (wasRun && !lastMessage.empty()) {
        word = toQString(lastMessage) + tr(" (%1)").arg(took);
    }
    if (!word.isEmpty())
        m_window->showStatus(word);
}

void RunMonitor::showNamesLeft(const ActionRecord &action)
{
    delete m_namesLeft->menu();
    m_namesLeft->setMenu(nullptr);
    if (action.namesLeft.empty()) {
        m_namesLeft->hide();
        return;
    }
    auto *menu = new QMenu(m_namesLeft);
    QStringList lines;
    for (const NameLeft &left : action.namesLeft) {
        const QString name = toQString(left.name);
        const QString line = tr("%1: still named in %n method(s)", nullptr, int(left.methods)).arg(name);
        lines << line;
        menu->addAction(tr("Find %1 in Source").arg(name), this,
                        [this, name] { emit findNameRequested(name); });
    }
    m_namesLeft->setMenu(menu);
    m_namesLeft->setText(lines.size() == 1 ? lines.front()
                                           : tr("%n old name(s) still named", nullptr, int(lines.size())));
    m_namesLeft->setToolTip(lines.join('\n'));
    m_namesLeft->show();
}

void RunMonitor::showDetails()
{
    QDialog dialog(m_window);
    dialog.setWindowTitle(tr("Details"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QListWidget(&dialog);
    list->addItems(m_detailLines);
    list->setObjectName("failureList");
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(720, 320);
    dialog.exec();
}

bool RunMonitor::mayReceiveInput(QObject *watched) const
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return true; // the window system's own objects
    QWidget *window = widget->window();
    if (window == m_box)
        return true;
    // The dialog or view that the run waits in.
    QWidget *modal = QApplication::activeModalWidget();
    // With no modal widget open, input to any widget outside the progress box is refused, the host
    // window's own included.
    return modal && (window == modal || modal->isAncestorOf(widget));
}

bool RunMonitor::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_inRun || !isUserInput(event->type()))
        return false;
    // Tested before the target is looked at, so Ctrl+Break works whichever widget has the focus.
    // True stops the event here; false lets it go on.
    if (isBreak(event)) {
        stopRunningAction();
        return true;
    }
    return !mayReceiveInput(watched);
}

} // namespace host::qt
