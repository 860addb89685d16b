#include "HeadlessDesktop.h"

#include "ScriptRun.h"

#include "host/HostError.h"
#include "host/Tables.h"

namespace host::headless {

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
    if (!m_run.isFinishing())
        m_dialogs.push_back(Shown{Shown::Kind::Dialog, kind, std::string(caption), std::string(text),
                                  {}, m_run.lineNumber()});
    return answer;
}

int HeadlessDesktop::openTableView(const std::string &tablePath, const std::string &title)
{
    TCursor cursor;
    if (!cursor.open(tablePath))
        return -1;
    const long records = cursor.nRecords();
    cursor.close();
    m_run.write("tableview " + quote(title) + " " + std::to_string(records) + " records");
    m_views.push_back(Shown{Shown::Kind::TableView, MessageKind::Info, title, tablePath, {},
                            m_run.lineNumber()});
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
    if (id < 0 || id >= int(m_tableViewOpen.size()) || !m_tableViewOpen[id])
        return;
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
    if (m_keptView >= 0)
        closeTableView(m_keptView);
    m_keptArray = false;
    m_run.viewClosed();
}

} // namespace host::headless
