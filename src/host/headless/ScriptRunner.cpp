/*
 * Runs each script in a ScriptRun of its own; the file variant loads the text, then takes the same
 * path.
 */
#include "headless/ScriptRunner.h"

#include "ScriptRun.h"

#include <fstream>
#include <sstream>

namespace host::headless {

ScriptResult runScript(std::string_view text, const ScriptOptions &options)
{
    return ScriptRun(text, options).run();
}

ScriptResult runScriptFile(const std::string &path, ScriptOptions options)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file sets failbit on text, not on file, so it still runs as an empty script.
    if (!file) {
        ScriptResult result;
        result.failures = path + ": cannot read the script\n";
        return result;
    }
    // Changes only this call's copy of the options.
    if (options.scriptName.empty())
        options.scriptName = path;
    return runScript(text.str(), options);
}

} // namespace host::headless
