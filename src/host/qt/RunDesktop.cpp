/*
 * Decides whether a desktop can be shown and runs the Qt one until its event loop ends. An inner
 * scope destroys the front end, and its windows with it, while QApplication still exists, as Qt
 * widgets need.
 */
#include "qt/RunDesktop.h"

#include "qt/Guard.h"
#include "qt/HostWindow.h"
#include "qt/QtFrontEnd.h"
#include "qt/RunsCommands.h"

#include "host/frontend/Session.h"

#include "host/Desktop.h"
#include "host/HostError.h"

#include <QApplication>

#include <cstdlib>

namespace host::qt {

namespace {
bool isSet(const char *variable)
{
    // A variable set to an empty string counts as not set.
    const char *value = std::getenv(variable);
    return value && *value;
}
} // namespace

bool hasDisplay()
{
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
}

int runDesktop(int argc, char **argv, const std::string &form)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Corvane Host");
    QApplication::setApplicationVersion("1.0");
    int code = 0;
    {
        QtFrontEnd frontEnd;
        frontEnd.window().show();
        frontEnd.runs().tellUnfinishedRun();
        if (!form.empty()) {
            guarded([&] {
                if (Session::instance().openForm(form, WinStyleDefault) ==
                    Session::OpenOutcome::Failed)
                    desktop().message(MessageKind::Stop, "Open Form", lastError());
            });
        }
        code = application.exec();
        // Closes what is still open while the front end can still follow the changes.
        guarded([] { Session::instance().closeAll(); });
    }
    return code;
}

} // namespace host::qt
