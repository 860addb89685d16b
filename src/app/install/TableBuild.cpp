/*
 * Creates, fills, replaces and checks table files through the host library. A new table is built
 * under a staging path by buildTable, which ends in addRecords, and placeTable then copies it over
 * the target. A kept table goes through checkKeptTable and, if it has no rows, may get its records
 * straight from addRecords. Failures are worded from the host's last error, so these functions
 * clear that error before they start.
 */
#include "TableBuild.h"

#include "host/HostError.h"
#include "host/Tables.h"

namespace corvane {

namespace {

// Adds the host's last error when there is one; an error not cleared beforehand would be blamed on
// this file.
std::string reason(const std::string &file, const std::string &what)
{
    return file + ": " + what + (host::lastError().empty() ? "" : ": " + host::lastError());
}

} // namespace

bool buildTable(const TableText &table, const std::string &file, std::string &error)
{
    host::setLastError({});
    host::TableCreate creation = host::create(file);
    for (const auto &[name, type] : table.fields)
        creation.with(name, type);
    if (!table.key.empty())
        creation.key(table.key);
    if (!creation.endCreate()) {
        error = reason(file, "cannot create the table");
        return false;
    }
    return addRecords(table, file, error);
}

bool placeTable(const std::string &built, const std::string &target, std::string &error)
{
    host::setLastError({});
    host::FileSystem files;
    if (host::isFile(target)) {
        // The probe tells a table from another kind of file: if it opens, the copy below replaces
        // it; if not, the file is deleted first. The probe's scope ends before the copy starts.
        host::TCursor probe;
        if (!probe.open(target) && !files.deleteFile(target)) {
            error = reason(target, "cannot be replaced");
            return false;
        }
    }
    if (!host::copy(built, target)) {
        error = reason(target, "cannot be written");
        return false;
    }
    files.deleteFile(built);
    return true;
}

bool addRecords(const TableText &table, const std::string &file, std::string &error)
{
    if (table.records.empty())
        return true;
    host::setLastError({});
    host::TCursor tc;
    if (!tc.open(file) || !tc.edit()) {
        error = reason(file, "cannot be opened for writing");
        return false;
    }
    for (std::size_t i = 0; i < table.records.size(); ++i) {
        try {
            tc.insertRecord();
            // Values are set by field name, so a record may leave fields out; those are not
            // touched here. A host exception ends the loop and is reported with a count from 1.
            for (const auto &[field, value] : table.records[i])
                tc.setFieldValue(field, value);
        } catch (const host::HostError &e) {
            error = file + ": record " + std::to_string(i + 1) + ": " + e.what();
            return false;
        }
    }
    if (!tc.endEdit() || !tc.close()) {
        error = reason(file, "records cannot be stored");
        return false;
    }
    return true;
}

bool checkKeptTable(const TableText &table, const std::string &file, bool &isEmpty,
                    std::string &error)
{
    host::setLastError({});
    host::TCursor tc;
    if (!tc.open(file)) {
        error = reason(file, "is not a readable table");
        return false;
    }
    std::vector<std::string> expected;
    for (const auto &field : table.fields)
        expected.push_back(field.first);
    // Names, order and number must all match: A, B against B, A is refused. Field types are not
    // compared.
    if (tc.fieldNames() != expected) {
        error = file + ": its fields are not those of " + table.name + ".table";
        return false;
    }
    isEmpty = tc.isEmpty();
    return true;
}

} // namespace corvane
