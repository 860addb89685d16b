#pragma once

#include <map>
#include <ostream>
#include <string>
#include <string_view>

namespace host::headless {

struct ScriptOptions {
    // NAME -> directory, set as alias overrides for the run.
    std::map<std::string, std::string> aliases;
    // Relative paths in the script (forms, files) are taken from here; the
    // working directory when empty.
    std::string baseDirectory;
    // Adds every change that a handler makes to a value or a colour.
    bool trace = false;
    // Also writes the transcript here as it grows (the corvane program's
    // --transcript or standard output).
    std::ostream *transcriptStream = nullptr;
    // Names the script in failures ("orders.corv:12: ..."); "script" when empty.
    std::string scriptName;
    // Runs with the preview on and, at the end, writes the unified diff of
    // every staged form file here (host/frontend/Preview.h); "" for a run
    // without. A diff that cannot be written fails the run.
    std::string previewDiff;
};

struct ScriptResult {
    bool ok = false;
    // One line a failure: "NAME:LINE: what was expected; saw what instead".
    std::string failures;
    // Every dialog, table view and array view shown, in order.
    std::string transcript;
};

// Runs a driver script on the headless desktop in this process, with the
// modules registered so far. Every form the script left open is closed at
// the end, what it left staged is dropped and the preview is off again; the
// previous desktop is restored.
ScriptResult runScript(std::string_view text, const ScriptOptions &options = {});

// Reads the script file and runs it; a file that cannot be read fails.
ScriptResult runScriptFile(const std::string &path, ScriptOptions options);

} // namespace host::headless
