/*
 * Collects a table's name, fields and key in memory through chained calls, then makes the table in
 * one go. Nothing touches the disk until endCreate, which works out the path, takes the write
 * lock, turns down a name already in use and hands the rest to a TableWriter.
 */
#include "host/Tables.h"

#include "tables/FilePaths.h"
#include "tables/TableWriter.h"
#include "tables/WriteLocks.h"

#include "core/Answer.h"
#include "core/FailureNote.h"

#include "host/HostError.h"

#include <sys/stat.h>

namespace host {

TableCreate::TableCreate(std::string table) : m_table(std::move(table)) {}

TableCreate &TableCreate::with(std::string field, std::string type)
{
    m_fields.push_back({std::move(field), std::move(type)});
    return *this;
}

TableCreate &TableCreate::key(std::vector<std::string> fields)
{
    m_key = std::move(fields);
    return *this;
}

bool TableCreate::endCreate()
{
    auto path = tables::tableFilePath(m_table);
    if (!path)
        return answer(path);
    // Taken before the look for an existing file and kept until the return, so no other holder of
    // this lock can make the table in between.
    const auto hold = tables::WriteLocks::instance().holdForCall(*path);
    if (!hold)
        return answer(hold);
    // An empty file holds nothing to lose (a creation that was cut short
    // leaves one), so it is taken over; anything else is kept.
    if (auto existing = tables::findFileIgnoringCase(*path)) {
        struct stat info {};
        // A file that was found but whose size cannot be read counts as a table with contents.
        if (::stat(existing->c_str(), &info) != 0 || info.st_size > 0)
            return answer(Failure(*existing + ": the table already exists"));
    }
    tables::TableWriter writer;
    Result<> created = writer.begin(m_table, m_fields, m_key);
    // Reached only after a good begin, so `created` keeps the first failure.
    if (created)
        created = writer.commit();
    if (!created)
        noteFailure(created.reason());
    return answer(created);
}

TableCreate create(std::string table)
{
    return TableCreate(std::move(table));
}

} // namespace host
