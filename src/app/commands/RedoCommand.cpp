// corvane redo: reverses an undo of the journal.

#include "batch/RunChangeReport.h"

namespace corvane {

CommandRun defineRedo(CLI::App &command)
{
    static const RunChangeCommand redo = {
        "redo",
        "Reverses an undo: every form gets back the content its run gave it. By default the newest "
        "finished undo not yet redone.",
        "the undo to reverse, as corvane runs lists it", host::undoToRedo, host::redoRun};
    return defineRunChange(redo, command);
}

} // namespace corvane
