/*
 * Exports a table selection as CSV, a line of field names and then one line for each row. The
 * whole text is built in memory and replaces the file only at the end, so a stop or an exception
 * while reading leaves the file as it was.
 */
#include "host/frontend/TableExport.h"

#include "host/frontend/AtomicFile.h"

#include "host/frontend/DelimitedText.h"

#include <exception>

namespace host {

namespace {

constexpr int kRowsPerRead = 4096;

void appendRecord(std::string &text, const std::vector<std::string> &values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            text += ',';
        text += csvField(values[i]);
    }
    text += "\r\n";
}

} // namespace

bool exportCsv(TableSelection &selection, const std::string &file,
               const TableSelection::Progress &progress, std::string &error)
{
    std::string text;
    appendRecord(text, selection.fieldNames());
    try {
        for (long first = 0; first < selection.rowCount(); first += kRowsPerRead) {
            // Asked before each block: 10000 rows are read from 0, 4096 and 8192, so it can stop
            // the export three times.
            if (progress && !progress()) {
                error = "stopped: " + file + " was not written";
                return false;
            }
            const auto rows = selection.rows(first, kRowsPerRead);
            if (rows.empty())
                break;
            for (const auto &row : rows)
                appendRecord(text, row);
        }
    } catch (const std::exception &failure) {
        error = failure.what();
        return false;
    }
    return replaceFileAtomically(file, text, error);
}

} // namespace host
