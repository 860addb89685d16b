/*
 * Binds the redo texts, host::undoToRedo as the default choice and host::redoRun as the change
 * into one constant table, which runChangeCommand then carries out.
 */
#include "JournalCommands.h"

#include "RunChangeReport.h"

namespace corvane {

int redoCommand(int argc, char **argv)
{
    static const RunChangeCommand redo = {
        "redo",
        "Reverses an undo: every form gets back the content its run gave it. By default the newest "
        "finished undo not yet redone.",
        "the undo to reverse, as corvane runs lists it", host::undoToRedo, host::redoRun};
    return runChangeCommand(redo, argc, argv);
}

} // namespace corvane
