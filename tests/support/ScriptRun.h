#pragma once

#include <functional>
#include <string>

#include "ProjectFixture.h"

namespace corvane::testing {

// How a case prepares its installed project before its script runs.
using Setup = std::function<void(InstalledProject &)>;

// Registers the system's form modules once for the process.
void registerSystemModules();

// Runs a driver script on the headless desktop against the installed
// project, relative form names taken from the project directory, with the
// system's modules registered. Adds a test failure carrying the script's
// failures and transcript when it does not pass.
void runScriptCase(const InstalledProject &project, const std::string &scriptName,
                   const std::string &script);

// The whole text of a file.
std::string readText(const std::string &path);

// Setups shared by the cases, on files of the project directory.
void deleteFile(const InstalledProject &project, const std::string &name);
void copyFile(const InstalledProject &project, const std::string &from, const std::string &to);
// Deletes the help table's record of the topic, or, with a replacement,
// gives it that Unique Identifier instead.
void dropHelpTopic(const InstalledProject &project, const std::string &topic,
                   const std::string &replacement);
// Replaces the first occurrence of a text in a file.
void editFile(const InstalledProject &project, const std::string &name, const std::string &from,
              const std::string &to);

} // namespace corvane::testing
