#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corvane::samplegen {

// The size and make-up of a generated application. Everything generated is
// a function of these options alone: the same options give the same files.
struct SampleOptions {
    int aliases = 2;
    int forms = 6;           // in all, spread evenly over the aliases
    int objectsPerForm = 12; // besides the form itself
    int methodsPerForm = 14;
    int tablesPerAlias = 2;
    int recordsPerTable = 5;
    // Every n-th form (from the first) holds one very long method; 0: none.
    int longMethodEvery = 3;
    int longMethodBytes = 24 * 1024;
    std::uint64_t seed = 1;
    std::string aliasPrefix = "APP";
};

struct SampleMethod {
    std::string name;
    std::string source; // byte for byte as written: tabs, CR LF, UTF-8; may be ""
};

// One object of a form; objects[0] of a SampleForm is the form itself.
struct SampleObject {
    std::string name;
    std::string objectClass;
    int parent = -1; // index in SampleForm::objects
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<SampleMethod> methods;
};

struct SampleForm {
    std::string alias;    // "APP01"
    std::string fileName; // "ORDR0001.FSL"
    std::string title;
    std::string masterTable; // "" when the form has no data model
    std::vector<SampleObject> objects;

    // The form's specification as the forms list gives it: ":APP01:ORDR0001.FSL".
    std::string specification() const { return ":" + alias + ":" + fileName; }
    // The object's path below the form, names joined by "."; the form's own
    // path is its name.
    std::string path(int index) const;
    std::size_t methodCount() const;
};

struct SampleAlias {
    std::string name;      // upper case, as the host lists aliases
    std::string directory; // without a trailing separator
    std::vector<std::string> forms;  // file names, in generation order
    std::vector<std::string> tables; // file names ("CUST0001.DB")
    std::vector<std::string> others; // files that are neither forms nor tables
};

struct SampleApp {
    std::string root;
    std::vector<SampleAlias> aliases;
    std::string aliasList; // root + "/aliases.txt": NAME=DIR lines, as --alias takes them
    std::uint64_t formBytes = 0; // total size of the form files written

    // "NAME=DIR" for each alias, in alias order.
    std::vector<std::string> aliasOptions() const;
};

// The design of form number `index` (from 0) of the application that
// `options` describe, without writing anything.
SampleForm sampleForm(const SampleOptions &options, int index);

// A form whose one page holds `siblings` buttons, named
// "btn000001" on ("WIDE.FSL" of the alias APP01): a legal file that a loader
// slower than linear in the objects takes minutes over.
SampleForm wideForm(int siblings);

// Writes the application under `root` (created when missing): one directory
// an alias with its form files, table files and a few other files, and the
// alias list. One form is held in memory at a time. False with the reason in
// `error`.
bool generateSampleApp(const std::string &root, const SampleOptions &options, SampleApp &app,
                       std::string &error);

// Writes one form file where `path` says.
bool writeSampleForm(const std::string &path, const SampleForm &form, std::string &error);

} // namespace corvane::samplegen
