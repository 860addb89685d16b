/*
 * Answers the host's dialogs and views on behalf of a driver script, writing each to the run's
 * transcript and queuing it for later expectations. Questions use up the queued answers in order.
 * A view that the script keeps works differently: further script lines run from inside the host's
 * own call, and the host goes on once that inner run returns. Helper functions format the first
 * rows of a table view as aligned text.
 */
#include "HeadlessDesktop.h"

#include "ScriptRun.h"

#include "headless/BatchDesktop.h"

#include "host/HostError.h"
#include "host/Tables.h"

namespace host::headless {

namespace {

// The first rows of a table view are written under it, to show what it holds.
constexpr long kRowsShown = 5;
constexpr std::size_t kWidestColumn = 24;

std::size_t characters(const std::string &text)
{
    std::size_t count = 0;
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx; leaving them out makes
    // "é", two bytes long, count as one.
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

// A value on one line, cut to the column's widest.
std::string cell(const std::string &value)
{
    std::string text;
    std::size_t count = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        // Only a character's first byte raises the count, so the cut comes at the 25th character
        // and a value of exactly 24 stays whole.
        if ((c & 0xC0) != 0x80 && ++count > kWidestColumn) {
            text.resize(text.size() - 3);
            return text + "...";
        }
        text += c == '\n' || c == '\r' || c == '\t' ? ' ' : char(c);
    }
    return text;
}

// The header and the rows read, in aligned columns; a last line counts the
// rows left out.
std::vector<std::string> tableLines(const ShownTable &table)
{
    std::vector<std::vector<std::string>> cells{{}};
    for (const std::string &name : table.header)
        cells.front().push_back(cell(name));
    for (const auto &row : table.rows) {
        cells.emplace_back();
        for (const std::string &value : row)
            cells.back().push_back(cell(value));
    }
    std::vector<std::size_t> widths(table.header.size(), 0);
    for (const auto &row : cells)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], characters(row[i]));
    std::vector<std::string> lines;
    for (const auto &row : cells) {
        std::string line;
        // Padding is worked out in characters, since byte sizes would misalign accented text. The
        // last column gets none.
        for (std::size_t i = 0; i < row.size(); ++i)
            line += (i ? "  " : "") + row[i] +
                (i + 1 < row.size() ? std::string(widths[i] - characters(row[i]), ' ') : "");
        lines.push_back(line);
    }
    // With 12 records and 5 rows read this gives "... 7 more".
    const long more = table.records - long(table.rows.size());
    if (more > 0)
        lines.push_back("... " + std::to_string(more) + " more");
    return lines;
}

} // namespace

std::string kindWord(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Info: return "info";
    case MessageKind::Stop: return "stop";
    case MessageKind::YesNoCancel: return "question";
    case MessageKind::HostError: return "error";
    }
    return "dialog";
}

std::string HeadlessDesktop::message(MessageKind kind, std::string_view caption, std::string_view text)
{
    std::string answer = "OK";
    // Answers are taken first in, first out, one per question. While the run is finishing, a
    // question without an answer still gets "Cancel" but no longer fails the script.
    if (kind == MessageKind::YesNoCancel) {
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        } else {
            answer = "Cancel";
            if (!m_run.isFinishing())
                m_run.fail("question " + quote(caption) + " " + quote(text) +
                           " had no answer; answered \"Cancel\"");
        }
    }
    m_run.write("dialog " + kindWord(kind) + " " + quote(caption) + " " + quote(text) + " -> " +
                quote(answer));
    // Dialogs shown while the run is finishing appear in the transcript but are not queued for
    // expectations.
    if (!m_run.isFinishing())
        m_dialogs.push_back(Shown{Shown::Kind::Dialog, kind, std::string(caption), std::string(text),
                                  {}, m_run.lineNumber()});
    return answer;
}

int HeadlessDesktop::openTableView(const std::string &tablePath, const std::string &title)
{
    ShownTable shown;
    if (!readTable(tablePath, shown, kRowsShown))
        return -1;
    m_run.write("tableview " + quote(title) + " " + std::to_string(shown.records) + " records");
    for (const std::string &line : tableLines(shown))
        m_run.write("  " + line);
    m_views.push_back(Shown{Shown::Kind::TableView, MessageKind::Info, title, tablePath, {},
                            m_run.lineNumber()});
    // The id is the view's index in m_tableViewOpen, which only grows, so ids are not reused.
    // Keeping applies to one view: the flag is cleared as it is used.
    const int id = int(m_tableViewOpen.size());
    m_tableViewOpen.push_back(m_keepNext);
    if (m_keepNext) {
        m_keepNext = false;
        m_keptView = id;
    }
    return id;
}

void HeadlessDesktop::waitTableView(int id)
{
    // A view that was not kept was marked closed when it opened, so the host's wait for it returns
    // at once.
    if (id < 0 || id >= int(m_tableViewOpen.size()) || !m_tableViewOpen[id])
        return;
    // Script lines run inside this call and may close the view themselves; closing it again below
    // changes nothing then.
    m_run.runInsideView(m_views.empty() ? std::string() : m_views.back().caption);
    closeTableView(id);
}

void HeadlessDesktop::closeTableView(int id)
{
    if (id < 0 || id >= int(m_tableViewOpen.size()))
        return;
    m_tableViewOpen[id] = false;
    if (m_keptView == id)
        m_keptView = -1;
}

void HeadlessDesktop::arrayView(std::string_view title, const std::vector<std::string> &values)
{
    std::string line = "arrayview " + quote(title);
    for (const std::string &value : values)
        line += " " + quote(value);
    m_run.write(line);
    m_views.push_back(Shown{Shown::Kind::ArrayView, MessageKind::Info, std::string(title), {}, values,
                            m_run.lineNumber()});
    // An array view has no separate wait, so a kept one runs the script right here, and
    // m_keptArray marks it as open meanwhile.
    if (!m_keepNext)
        return;
    m_keepNext = false;
    m_keptArray = true;
    m_run.runInsideView(std::string(title));
    m_keptArray = false;
}

void HeadlessDesktop::status(std::string_view)
{
}

void HeadlessDesktop::closeKeptView()
{
    if (!hasKeptView())
        throw ScriptFailure("no view is open");
    // closeTableView also resets m_keptView, so hasKeptView is false by the time the run is told.
    if (m_keptView >= 0)
        closeTableView(m_keptView);
    m_keptArray = false;
    m_run.viewClosed();
}

} // namespace host::headless
