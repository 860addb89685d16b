/*
 * Binds the undo texts, host::runToUndo as the default choice and host::undoRun as the change into
 * one constant table, which runChangeCommand then carries out.
 */
#include "JournalCommands.h"

#include "RunChangeReport.h"

namespace corvane {

int undoCommand(int argc, char **argv)
{
    static const RunChangeCommand undo = {
        "undo",
        "Puts back every form of a run, all or nothing: by default the newest run that is neither "
        "undone nor itself an undo.",
        "the run to undo, as corvane runs lists it", host::runToUndo, host::undoRun};
    return runChangeCommand(undo, argc, argv);
}

} // namespace corvane
