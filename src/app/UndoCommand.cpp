#include "JournalCommands.h"

#include "RunChangeReport.h"

#include "host/frontend/Runs.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace corvane {

int undoCommand(int argc, char **argv)
{
    CLI::App app("Puts back every form of a run, all or nothing: by default the newest run that "
                 "is neither undone nor itself an undo.",
                 "corvane undo");
    std::string run;
    app.add_option("RUN", run, "the run to undo, as corvane runs lists it");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        return app.exit(error) == 0 ? 0 : 2;
    }
    std::string why;
    if (run.empty() && (run = host::runToUndo(why)).empty()) {
        std::cerr << "corvane undo: " << why << "\n";
        return 1;
    }
    return reportRunChange("undo", host::undoRun(run));
}

} // namespace corvane
