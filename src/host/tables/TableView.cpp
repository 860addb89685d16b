/*
 * Shows a table in a window of the desktop and keeps the window's id. open() replaces a view shown
 * before, wait() and close() both give the id up, and the destructor closes what is still open.
 */
#include "host/Tables.h"

#include "tables/FilePaths.h"
#include "tables/TableFile.h"
#include "tables/UserWait.h"

#include "core/Answer.h"

#include "host/Desktop.h"
#include "host/HostError.h"

namespace host {

struct TableView::State {
    // Negative while no view is open.
    int id = -1;
};

TableView::TableView() : m_state(std::make_unique<State>()) {}

TableView::~TableView()
{
    close();
}

bool TableView::open(std::string_view table)
{
    close();
    auto path = tables::tableFilePath(table);
    if (!path)
        return answer(path);
    // The desktop shows only what opens as a table here.
    auto opened = tables::TableFile::open(*path);
    // A file that is no table fails here, before the desktop is asked.
    if (!opened)
        return answer(opened);
    std::shared_ptr<tables::TableFile> file = std::move(opened).value();
    // The desktop gives its reason in lastError().
    setLastError(std::string());
    int id = desktop().openTableView(file->path(), std::string(table));
    if (id < 0) {
        if (lastError().empty())
            return answer(Failure(file->path() + ": the desktop cannot show the table"));
        return false;
    }
    m_state->id = id;
    return true;
}

bool TableView::wait()
{
    if (m_state->id < 0)
        return answer(Failure("the table view is not open"));
    tables::beforeWaitingForUser();
    desktop().waitTableView(m_state->id);
    // The view counts as closed after the wait, so a later close() or the destructor does not pass
    // the old id to the desktop.
    m_state->id = -1;
    return true;
}

// True also when nothing is open, so it can be called at any time.
bool TableView::close()
{
    if (m_state->id >= 0) {
        desktop().closeTableView(m_state->id);
        m_state->id = -1;
    }
    return true;
}

} // namespace host
