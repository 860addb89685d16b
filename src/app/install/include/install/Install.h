#pragma once

#include <string>

namespace corvane {

// Lays out a project directory: copies the delivered form files into dir,
// builds the request tables and the help table from their text definitions,
// and writes the alias PROJECT for dir into the alias configuration. The
// request tables already in dir keep their rows unless replaceRequestRows
// is set; an existing request table that is not a readable table of the
// delivered layout stops the install (nothing is written) unless it is set.
// False with the reason in error.
bool installProject(const std::string &dir, bool replaceRequestRows, std::string &error);

// The same for any delivered directory: its *.FSL and *.FDL files, the
// tables of its tables/*.table definitions, and the alias (none when alias
// is "").
bool installDirectory(const std::string &source, const std::string &dir, const std::string &alias,
                      bool replaceRequestRows, std::string &error);

// The delivered project directory: share/corvane/project beside the
// program, else the source tree's project/. "" when neither holds the main
// form.
std::string deliveredProjectDir();

} // namespace corvane
