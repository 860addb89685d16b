#include "JournalCommands.h"

#include "RunChangeReport.h"

#include "host/frontend/Runs.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace corvane {

int redoCommand(int argc, char **argv)
{
    CLI::App app("Reverses an undo: every form gets back the content its run gave it. By default "
                 "the newest finished undo not yet redone.",
                 "corvane redo");
    std::string run;
    app.add_option("RUN", run, "the undo to reverse, as corvane runs lists it");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        return app.exit(error) == 0 ? 0 : 2;
    }
    std::string why;
    if (run.empty() && (run = host::undoToRedo(why)).empty()) {
        std::cerr << "corvane redo: " << why << "\n";
        return 1;
    }
    return reportRunChange("redo", host::redoRun(run));
}

} // namespace corvane
