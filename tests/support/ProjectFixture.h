#pragma once

#include "TempDir.h"

#include <string>

namespace corvane::testing {

// A project directory laid out by installProject in a temporary directory.
// The process reads its aliases from a configuration file of the fixture's
// own (CORVANE_ALIASES), which the install fills with PROJECT.
class InstalledProject {
public:
    InstalledProject();
    ~InstalledProject();

    // The project directory, without a trailing separator.
    std::string dir() const { return m_root.file("project"); }
    // dir()/name
    std::string file(const std::string &name) const;
    // A directory beside the project that the fixture also removes.
    std::string scratch() const { return m_root.file("scratch"); }

    // Reads an alias configuration with no alias in it: PROJECT undefined.
    void forgetAliases();
    // Points PROJECT at another directory for the rest of the test.
    void pointProjectAt(const std::string &dir);

    // Replaces a file of the project directory by a few bytes of text.
    void replaceByJunk(const std::string &name) const;

private:
    TempDir m_root;
    std::string m_previousAliases;
    bool m_hadPreviousAliases = false;
};

} // namespace corvane::testing
