/*
 * Lays out a delivered directory in a target directory and finds the delivered project.
 * installDirectory first reads the table definitions and plans what happens to each table, then
 * reads the forms and builds new tables in a staging directory inside the target. After that it
 * replaces the forms, puts the tables in place and saves the alias last. Each step returns false
 * with a reason in error, which ends the install there.
 */
#include "install/Install.h"

#include "TableBuild.h"
#include "TableText.h"

#include "host/Aliases.h"
#include "host/HostError.h"
#include "host/Tables.h"
#include "host/frontend/AtomicFile.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace corvane {

namespace {

constexpr const char *mainFormFile = "CORV&APP.FSL";

// The extension is compared in upper case, so "main.fsl" counts as a form too. The unsigned char
// parameter keeps toupper away from negative values.
bool isFormFile(const fs::path &path)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return ext == ".FSL" || ext == ".FDL";
}

// A directory inside the target where the new tables are built before each
// is copied into place, so that no table of the target is ever half written.
class Staging {
public:
    // The process id in the name keeps two installs running at once on the same target out of each
    // other's staging directory.
    explicit Staging(const fs::path &target)
        : m_path(target / (".corvane-install-" + std::to_string(::getpid())))
    {
    }
    ~Staging()
    {
        // Through the host, which lets go of the tables it has open here.
        std::error_code ignored;
        host::FileSystem files;
        for (const auto &entry : fs::directory_iterator(m_path, ignored)) {
            if (entry.path().extension() == ".DB")
                files.deleteFile(entry.path().string());
        }
        fs::remove_all(m_path, ignored);
    }
    bool create(std::string &error)
    {
        std::error_code ec;
        // A directory left by an earlier process with the same id is cleared first, since
        // create_directory returns false for one that already exists.
        fs::remove_all(m_path, ec);
        if (!fs::create_directory(m_path, ec)) {
            error = m_path.string() + ": " + ec.message();
            return false;
        }
        return true;
    }
    fs::path file(const std::string &name) const { return m_path / name; }

private:
    fs::path m_path;
};

struct PlannedTable {
    // Build makes a new table in staging and puts it over the target. Keep leaves the target's
    // table as it is. FillEmpty adds the definition's records to the existing table in place,
    // without staging.
    enum class Action { Build, Keep, FillEmpty };
    TableText text;
    Action action = Action::Build;
};

std::string tableFile(const fs::path &dir, const std::string &name)
{
    return (dir / (name + ".DB")).string();
}

bool readDefinitions(const fs::path &source, std::vector<PlannedTable> &tables, std::string &error)
{
    const fs::path dir = source / "tables";
    std::error_code ec;
    // A source without a tables directory is valid: it delivers forms alone.
    if (!fs::is_directory(dir, ec))
        return true;
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".table")
            files.push_back(entry.path());
    }
    if (ec) {
        error = dir.string() + ": " + ec.message();
        return false;
    }
    // Directory iteration has no set order; sorting makes the build order, and which bad
    // definition is reported first, the same on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path &file : files) {
        auto text = readTableText(file.string(), error);
        if (!text)
            return false;
        tables.push_back({std::move(*text)});
    }
    return true;
}

// Decides for each table whether it is built anew or keeps its rows; fails
// before anything is written when a kept table is not usable.
bool planTables(const fs::path &dir, bool replaceRequestRows, std::vector<PlannedTable> &tables,
                std::string &error)
{
    for (PlannedTable &table : tables) {
        const std::string file = tableFile(dir, table.text.name);
        std::error_code ec;
        if (!table.text.keepRows || replaceRequestRows || !fs::exists(file, ec))
            continue;
        bool isEmpty = false;
        if (!checkKeptTable(table.text, file, isEmpty, error)) {
            error += " (its rows are kept; install with --replace-requests to rebuild it empty)";
            return false;
        }
        // With three records in the definition, a kept table without rows is filled with those
        // three, while one that holds even a single row is left alone. An empty table with no
        // records to add is kept as well.
        table.action = isEmpty && !table.text.records.empty() ? PlannedTable::Action::FillEmpty
                                                              : PlannedTable::Action::Keep;
    }
    return true;
}

struct DeliveredForm {
    std::string name;
    std::string bytes;
};

// The delivered forms are read whole before anything of the target is
// written, and each then replaces its namesake as any save of a form does.
bool readFormFiles(const fs::path &source, std::vector<DeliveredForm> &forms, std::string &error)
{
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(source, ec)) {
        if (!entry.is_regular_file() || !isFormFile(entry.path()))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in) {
            error = entry.path().string() + ": cannot be read";
            return false;
        }
        forms.push_back({entry.path().filename().string(), bytes.str()});
    }
    // ec comes from opening the directory. If that fails the loop has no entries, so the test
    // after it tells a failure from a source with no forms.
    if (ec) {
        error = source.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool writeFormFile(const fs::path &dir, const DeliveredForm &form, std::string &error)
{
    const std::string target = (dir / form.name).string();
    std::string reason;
    if (!host::replaceFileAtomically(target, form.bytes, reason)) {
        error = target + ": cannot be written: " + reason;
        return false;
    }
    return true;
}

} // namespace

bool installDirectory(const std::string &source, const std::string &dir, const std::string &alias,
                      bool replaceRequestRows, std::string &error)
{
    std::error_code ec;
    const fs::path from = fs::absolute(source, ec);
    if (ec || !fs::is_directory(from, ec)) {
        error = source + ": not a directory";
        return false;
    }
    fs::create_directories(dir, ec);
    const fs::path to = fs::canonical(fs::absolute(dir), ec);
    // canonical needs an existing path, so a failed create_directories shows up here as well. If
    // dir names an ordinary file, canonical succeeds and is_directory fails with no system error,
    // which is why the message adds ec only when it is set.
    if (ec || !fs::is_directory(to)) {
        error = dir + ": cannot be made a directory" + (ec ? ": " + ec.message() : "");
        return false;
    }
    // equivalent compares the directories themselves, not their spelling, so a symbolic link to
    // the source is caught too.
    if (fs::equivalent(from, to, ec)) {
        error = dir + ": is the delivered directory itself";
        return false;
    }

    std::vector<PlannedTable> tables;
    if (!readDefinitions(from, tables, error) || !planTables(to, replaceRequestRows, tables, error))
        return false;

    // Made after planning, so a refused plan leaves no staging directory behind. Its destructor
    // clears the directory on each return from here on, success included.
    Staging staging(to);
    if (!staging.create(error))
        return false;
    std::vector<DeliveredForm> forms;
    if (!readFormFiles(from, forms, error))
        return false;
    for (const PlannedTable &table : tables) {
        if (table.action == PlannedTable::Action::Build &&
            !buildTable(table.text, staging.file(table.text.name + ".DB"), error))
            return false;
    }

    // By now the definitions are read, the kept tables checked and the new tables built, so
    // mistakes in the delivered data have ended the install before the target's own forms and
    // tables change.
    for (const DeliveredForm &form : forms) {
        if (!writeFormFile(to, form, error))
            return false;
    }
    for (const PlannedTable &table : tables) {
        const std::string target = tableFile(to, table.text.name);
        if (table.action == PlannedTable::Action::Build &&
            !placeTable(staging.file(table.text.name + ".DB"), target, error))
            return false;
        if (table.action == PlannedTable::Action::FillEmpty &&
            !addRecords(table.text, target, error))
            return false;
    }

    // Saved last, so that the alias is not pointed at a directory whose layout failed. An empty
    // alias skips this, as the temporary start directory needs.
    if (!alias.empty() && !host::AliasConfig::instance().saveAlias(alias, to.string())) {
        error = "alias " + alias + " cannot be written to " +
            host::AliasConfig::instance().configFile() + ": " + host::lastError();
        return false;
    }
    return true;
}

bool installProject(const std::string &dir, bool replaceRequestRows, std::string &error)
{
    const std::string source = deliveredProjectDir();
    if (source.empty()) {
        error = "the delivered project directory (with " + std::string(mainFormFile) +
            ") is not installed beside the program";
        return false;
    }
    return installDirectory(source, dir, "PROJECT", replaceRequestRows, error);
}

std::string deliveredProjectDir()
{
    std::vector<fs::path> candidates;
    std::error_code ec;
    // The link gives the running program's real path, so the search does not depend on the current
    // directory. A program at /opt/x/bin/corvane leads to /opt/x/share/corvane/project. The source
    // tree comes second, and a candidate counts only if it holds the main form file.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        candidates.push_back(program.parent_path().parent_path() / "share" / "corvane" / "project");
    candidates.push_back(CORVANE_SOURCE_PROJECT_DIR);
    for (const fs::path &candidate : candidates) {
        if (fs::is_regular_file(candidate / mainFormFile, ec))
            return candidate.string();
    }
    return {};
}

} // namespace corvane
