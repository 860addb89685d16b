/*
 * Takes the user's place when forms run unattended: dialogs get their answer at once, and what
 * would be shown goes to callbacks in the options, which may be unset. Questions answered "No" are
 * also kept in a list. readTable turns a table into rows of text; this desktop and the one for
 * driver scripts both build their table views with it.
 */
#include "headless/BatchDesktop.h"

#include "HeadlessDesktop.h"
#include "ScriptLine.h"

#include "host/HostError.h"
#include "host/Tables.h"

#include <algorithm>
#include <utility>

namespace host::headless {

BatchDesktop::BatchDesktop(BatchOptions options) : m_options(std::move(options)) {}

std::string BatchDesktop::message(MessageKind kind, std::string_view caption, std::string_view text)
{
    std::string answer = "OK";
    if (kind == MessageKind::YesNoCancel)
        answer = m_options.answerYes ? "Yes" : "No";
    if (m_options.message) {
        m_options.message(kindWord(kind) + " " + quote(caption) + ": " + std::string(text));
        if (kind == MessageKind::YesNoCancel && answer != "Yes")
            m_options.message("declined the question " + quote(caption) +
                              " (answered \"No\"; --yes answers \"Yes\")");
    }
    // Recorded whether or not a message callback is set, unlike the notice above.
    if (kind == MessageKind::YesNoCancel && answer != "Yes")
        m_declined.push_back(std::string(caption) + ": " + std::string(text));
    return answer;
}

int BatchDesktop::openTableView(const std::string &tablePath, const std::string &title)
{
    ShownTable shown;
    // A table that cannot be read uses up no view number and never reaches the callback.
    if (!readTable(tablePath, shown))
        return -1;
    shown.title = title;
    if (m_options.review)
        m_options.review(shown);
    return m_views++;
}

// Every view is closed as soon as it opens: there is nobody to wait for.
void BatchDesktop::waitTableView(int) {}

void BatchDesktop::closeTableView(int) {}

void BatchDesktop::arrayView(std::string_view title, const std::vector<std::string> &values)
{
    if (!m_options.review)
        return;
    ShownTable shown{std::string(title), {"Value"}, {}};
    for (const std::string &value : values)
        shown.rows.push_back({value});
    m_options.review(shown);
}

void BatchDesktop::status(std::string_view text)
{
    if (m_options.status)
        m_options.status(text);
}

// A negative limit reads the whole table. `records` keeps the full count even when the limit is
// lower, so with 12 records and a limit of 5 the caller gets 5 rows and can tell that 7 were left
// out.
bool readTable(const std::string &table, ShownTable &shown, long limit)
{
    TCursor cursor;
    if (!cursor.open(table))
        return false;
    shown.header = cursor.fieldNames();
    shown.records = cursor.nRecords();
    const long records = limit < 0 ? shown.records : std::min(limit, shown.records);
    for (long recNo = 1; recNo <= records; ++recNo) {
        // Stopping here still counts as success, with the rows read so far.
        if (!cursor.moveToRecNo(recNo))
            break;
        std::vector<std::string> row;
        for (const std::string &field : shown.header)
            row.push_back(cursor.fieldValue(field));
        shown.rows.push_back(std::move(row));
    }
    return true;
}

} // namespace host::headless
