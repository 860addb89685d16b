// corvane undo: puts back every form of a run of the journal.

#include "batch/RunChangeReport.h"

namespace corvane {

CommandRun defineUndo(CLI::App &command)
{
    static const RunChangeCommand undo = {
        "undo",
        "Puts back every form of a run, all or nothing: by default the newest run that is neither "
        "undone nor itself an undo.",
        "the run to undo, as corvane runs lists it", host::runToUndo, host::undoRun};
    return defineRunChange(undo, command);
}

} // namespace corvane
