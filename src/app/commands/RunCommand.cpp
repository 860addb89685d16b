// corvane run SCRIPT [--transcript FILE] [--trace] [--preview DIFF]: a
// driver script on the headless desktop (docs/driver-scripts.md); with
// --preview, the forms' saves are staged and their diff written to DIFF
// (docs/preview.md). `corvane --script SCRIPT` is the same.

#include "commands/Command.h"

#include "headless/ScriptRunner.h"

#include <fstream>
#include <iostream>
#include <memory>

namespace corvane {

namespace {

struct RunOptions {
    std::string script;
    std::string transcript;
    bool trace = false;
    std::string previewDiff;
};

// 0 when every expectation held, 1 when one failed (the failures on
// standard error), 2 when the transcript cannot be written.
int runScript(const RunOptions &run)
{
    host::headless::ScriptOptions options;
    options.trace = run.trace;
    options.previewDiff = run.previewDiff;
    std::ofstream transcript;
    if (!run.transcript.empty()) {
        transcript.open(run.transcript, std::ios::binary | std::ios::trunc);
        if (!transcript) {
            std::cerr << "corvane run: cannot write the transcript " << run.transcript << "\n";
            return 2;
        }
        options.transcriptStream = &transcript;
    } else {
        options.transcriptStream = &std::cout;
    }
    const host::headless::ScriptResult result = host::headless::runScriptFile(run.script, options);
    std::cerr << result.failures;
    return result.ok ? 0 : 1;
}

} // namespace

CommandRun defineRun(CLI::App &command)
{
    auto run = std::make_shared<RunOptions>();
    command.footer("Writes the transcript "
                        "(every dialog and view shown) to standard output. Exit status 0 when "
                        "every expectation held, 1 when one failed. `corvane --script SCRIPT` is "
                        "the same.");
    command.add_option("SCRIPT", run->script, "the driver script (docs/driver-scripts.md)")
        ->required();
    command.add_option("--transcript", run->transcript, "write the transcript to FILE instead")
        ->type_name("FILE");
    command.add_flag("--trace", run->trace,
                     "add every change a handler makes to a value or a colour to the transcript");
    command.add_option("--preview", run->previewDiff,
                       "stage the forms' saves instead of writing them, and write the unified diff "
                       "of every staged form file to DIFF (for git apply -p2 in an alias's "
                       "directory; docs/preview.md)")
        ->type_name("DIFF");
    return [run] { return runScript(*run); };
}

} // namespace corvane
