#pragma once

#include "TempDir.h"

#include <string>
#include <vector>

namespace corvane::testing {

// What a run of the corvane program gave.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
    long peakKiB = 0;
};

// A small application in a temporary directory, removed at the end: alias
// directories with form files, and an alias file that names them in the
// order they were made (PROJECT among them).
class GrepApplication {
public:
    GrepApplication();
    GrepApplication(const GrepApplication &) = delete;
    GrepApplication &operator=(const GrepApplication &) = delete;

    // Makes the alias's directory and adds it to the alias file; its path.
    std::string addAlias(const std::string &name);
    // Writes a file of the alias's directory.
    void writeFile(const std::string &alias, const std::string &name, const std::string &content);
    const std::string &root() const { return m_root.path(); }

    // corvane grep ARGS..., with this application's alias file.
    ProgramRun grep(const std::vector<std::string> &args) const;

private:
    TempDir m_root{"grep-test"};
    std::string m_aliasFile = m_root.file("aliases.ini");
};

// A form file: `body` holds the members after "name" ("\"methods\": [...],
// \"objects\": [...]").
std::string formJson(const std::string &body);
// A method entry, its source JSON-escaped here.
std::string methodJson(const std::string &name, const std::string &source);

} // namespace corvane::testing
