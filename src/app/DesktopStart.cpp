/*
 * Opens the form that DefaultStart names, or reports its error when there is none. With Qt built
 * in and a display present, the Qt desktop runs it and gives the exit status; otherwise a one-line
 * script opens it on the headless desktop.
 */
#include "DesktopStart.h"

#include "headless/ScriptRunner.h"
#include "install/DefaultStart.h"
#ifdef CORVANE_WITH_QT
#include "qt/RunDesktop.h"
#endif

#include <iostream>

namespace corvane {

int startDesktop(const std::vector<std::string> &args)
{
    const DefaultStart start;
    if (start.form().empty()) {
        std::cerr << "corvane: " << start.error() << "\n";
        return 1;
    }
#ifdef CORVANE_WITH_QT
    if (host::qt::hasDisplay()) {
        // Qt keeps pointers to argc and argv for the application's life.
        static int argc = int(args.size());
        static std::vector<char *> argv;
        static std::vector<std::string> words = args;
        // The pointers lead into the static words, which must not change from here on.
        for (std::string &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        return host::qt::runDesktop(argc, argv.data(), start.form());
    }
    std::cerr << "corvane: no display to show the desktop on (DISPLAY, WAYLAND_DISPLAY and "
                 "QT_QPA_PLATFORM are unset): the form opens on the headless desktop\n";
#else
    (void)args;
#endif
    // Quotes the form for the script, with a backslash before each quote and backslash: a"b
    // becomes "a\"b".
    std::string quoted = "\"";
    for (char c : start.form())
        quoted += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    host::headless::ScriptOptions options;
    options.transcriptStream = &std::cout;
    const host::headless::ScriptResult result = host::headless::runScript("open " + quoted + "\"\n", options);
    if (result.ok)
        return 0;
    std::cerr << "corvane: the main form did not open; the box above says what to set up\n";
    return 1;
}

} // namespace corvane
