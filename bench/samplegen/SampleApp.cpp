/*
 * Writes a whole sample application to disk: the alias directories with their tables and a readme,
 * then the forms, then the list of aliases. The forms come second because each is put into an
 * alias entry and directory that must exist by then. The names written are recorded in the
 * SampleApp that the caller passes. A failure reported by one of the writers ends the run with its
 * text in error, and what was written before stays on disk.
 */
#include "samplegen/SampleApp.h"

#include "host/HostError.h"
#include "host/Tables.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace corvane::samplegen {

namespace {

namespace fs = std::filesystem;

bool writeTextFile(const fs::path &path, const std::string &text, std::string &error)
{
    // Binary mode keeps the line ends as given. Closing before the test lets a failed flush of
    // buffered text count as an error.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        error = path.string() + ": cannot write";
        return false;
    }
    return true;
}

// A table file in the host's format, with a few records.
bool writeSampleTable(const fs::path &path, int records, std::string &error)
{
    const std::string table = path.string();
    if (!host::create(table)
             .with("Id", "I")
             .with("Name", "A40")
             .with("Note", "M64")
             .key({"Id"})
             .endCreate()) {
        error = table + ": " + host::lastError();
        return false;
    }
    host::TCursor tc;
    if (!tc.open(table) || !tc.edit()) {
        error = table + ": " + host::lastError();
        return false;
    }
    for (int r = 1; r <= records; ++r) {
        tc.insertRecord();
        tc.setFieldValue("Id", std::to_string(r));
        tc.setFieldValue("Name", r % 3 ? "Müller & Söhne" : "Zoë's Café");
        tc.setFieldValue("Note", "line one\r\nline\ttwo");
    }
    if (!tc.endEdit() || !tc.close()) {
        error = table + ": " + host::lastError();
        return false;
    }
    return true;
}

} // namespace

std::vector<std::string> SampleApp::aliasOptions() const
{
    // readAliasList in the benchmark splits each entry at its first '=', so a directory may
    // contain that sign but an alias name may not.
    std::vector<std::string> options;
    for (const SampleAlias &alias : aliases)
        options.push_back(alias.name + "=" + alias.directory);
    return options;
}

bool generateSampleApp(const std::string &root, const SampleOptions &options, SampleApp &app,
                       std::string &error)
{
    app = SampleApp();
    app.root = fs::absolute(root).lexically_normal().string();
    std::error_code ec;
    for (int a = 0; a < options.aliases; ++a) {
        SampleAlias alias;
        alias.name = options.aliasPrefix + (a + 1 < 10 ? "0" : "") + std::to_string(a + 1);
        alias.directory = (fs::path(app.root) / alias.name).string();
        fs::create_directories(alias.directory, ec);
        if (ec) {
            error = alias.directory + ": " + ec.message();
            return false;
        }
        for (int t = 0; t < options.tablesPerAlias; ++t) {
            char name[32];
            // Must agree with the name sampleForm builds, CUST and five digits counted from 1, or
            // forms would refer to tables that do not exist.
            std::snprintf(name, sizeof name, "CUST%05d", t + 1);
            if (!writeSampleTable(fs::path(alias.directory) / name, options.recordsPerTable, error))
                return false;
            alias.tables.push_back(std::string(name) + ".DB");
        }
        alias.others = {"README.TXT"};
        if (!writeTextFile(fs::path(alias.directory) / "README.TXT",
                           "Forms of " + alias.name + "\r\n", error))
            return false;
        app.aliases.push_back(std::move(alias));
    }

    for (int i = 0; i < options.forms; ++i) {
        const SampleForm form = sampleForm(options, i);
        // Forms are dealt out in turn: with 10 aliases, form 23 goes to entry 3, whose name ends
        // in 04, the same alias sampleForm works out. With any forms to write, aliases must be at
        // least 1.
        SampleAlias &alias = app.aliases[std::size_t(i % options.aliases)];
        const fs::path file = fs::path(alias.directory) / form.fileName;
        if (!writeSampleForm(file.string(), form, error))
            return false;
        app.formBytes += fs::file_size(file, ec);
        alias.forms.push_back(form.fileName);
        // A delivered copy beside the first form of each alias, which the
        // forms listing ("*.FSL") must leave out.
        if (alias.forms.size() == 1) {
            const std::string delivered = file.stem().string() + ".FDL";
            fs::copy_file(file, fs::path(alias.directory) / delivered,
                          fs::copy_options::overwrite_existing, ec);
            alias.others.push_back(delivered);
        }
    }

    // Comes last because the benchmark's prepare reuses an application once this file lists an
    // alias; a run that failed earlier has not written it.
    app.aliasList = (fs::path(app.root) / "aliases.txt").string();
    std::string list;
    for (const std::string &option : app.aliasOptions())
        list += option + "\n";
    return writeTextFile(app.aliasList, list, error);
}

} // namespace corvane::samplegen
