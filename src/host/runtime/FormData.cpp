/*
 * Keeps what a form shows of its tables and writes back what is typed into it. open builds a
 * Master, if the form names one, and a Frame for each table frame, then opens their cursors;
 * refresh fills a frame's rows, limited by its link to the master's current record. Typed values
 * wait in one Pending for each changed record until postFrame or postMaster writes them. A table
 * that cannot be opened leaves its reason in problem instead of failing the form, and pickUpTables
 * tries it again.
 */
#include "runtime/FormData.h"

#include "host/frontend/FormDocument.h"
#include "tables/FieldType.h"

#include "host/HostError.h"
#include "host/Strings.h"

#include <algorithm>
#include <filesystem>

namespace host {

namespace {

// An unposted change of one record; recNo 0 for a new record.
struct Pending {
    long recNo = 0;
    std::vector<std::pair<std::string, std::string>> values; // field, value

    // Keeps one entry for a field, whatever the case of its name: "Qty" set to 1 and then "QTY"
    // set to 2 leaves the single entry "Qty" with 2, in its first place.
    void set(const std::string &field, std::string value)
    {
        for (auto &[name, old] : values)
            if (upper(name) == upper(field)) {
                old = std::move(value);
                return;
            }
        values.emplace_back(field, std::move(value));
    }
    // Returns nullptr when the field was not typed into, which differs from a field typed as
    // blank. The pointer holds until values changes.
    const std::string *find(const std::string &field) const
    {
        for (const auto &[name, value] : values)
            if (upper(name) == upper(field))
                return &value;
        return nullptr;
    }
};

bool sameFile(const std::string &a, const std::string &b)
{
    std::error_code ignored;
    // The file system is asked only when the texts differ. On an error, such as a missing file,
    // equivalent gives false here instead of throwing.
    return a == b || std::filesystem::equivalent(a, b, ignored);
}

bool hasField(const TCursor &cursor, const std::string &field)
{
    const auto names = cursor.fieldNames();
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string &name) { return upper(name) == upper(field); });
}

// Opens the cursor on the table and checks that the table has every field
// the form shows of it: "" when it has, else why not (the cursor closed).
std::string openShown(TCursor &cursor, const std::string &location,
                      const std::vector<std::string> &fields)
{
    if (!cursor.open(location))
        return lastError();
    for (const std::string &field : fields)
        if (!hasField(cursor, field)) {
            // Built while the cursor is still open, since it names the cursor's table.
            std::string why = cursor.tablePath() + ": no field \"" + field + "\"";
            cursor.close();
            return why;
        }
    return {};
}

std::string cannotShow(const std::string &table, const std::string &problem)
{
    return "table " + table + " cannot be shown: " + problem;
}

// Whether the value goes into the field of the cursor's table, and why not.
// Checked as the user types, so that a row that cannot be posted is refused
// at once instead of when the record is left.
Result<> fits(const TCursor &cursor, const std::string &field, const std::string &value)
{
    try {
        const auto type = tables::FieldType::parse(cursor.fieldType(field));
        // A field type that FieldType does not parse is not checked here; the value is then first
        // tested when the record is written.
        if (!type)
            return {};
        // Only the verdict is used: the normalized text is dropped, and the pending change keeps
        // the value as typed.
        auto fit = type->normalize(value);
        if (!fit)
            return Failure("field \"" + field + "\" (" + type->notation() + "): " + fit.reason());
        return {};
    } catch (const HostError &unknownField) {
        return Failure(unknownField.what());
    }
}

// Writes the change into the table in one edit: a new record gets the link
// values first. The cursor answers its reason in lastError().
Result<> write(TCursor &cursor, const Pending &change,
               const std::vector<std::pair<std::string, std::string>> &linkValues)
{
    try {
        // Record number 0 stands for a new record, so there is nothing to move to; an existing
        // record must be reached before the edit begins.
        if (change.recNo != 0 && !cursor.moveToRecNo(change.recNo))
            return Failure(lastError());
        if (!cursor.edit())
            return Failure(lastError());
        if (change.recNo == 0) {
            cursor.insertRecord();
            for (const auto &[field, value] : linkValues)
                cursor.setFieldValue(field, value);
        }
        // Comes after the link values, so a value typed into a link field replaces the one taken
        // from the master.
        for (const auto &[field, value] : change.values)
            cursor.setFieldValue(field, value);
        if (!cursor.endEdit())
            return Failure(lastError());
        return {};
    } catch (const HostError &failure) {
        return Failure(failure.what());
    }
}

} // namespace

std::string formTableLocation(const std::string &name, const std::string &formDirectory)
{
    // Names that start with a colon and absolute paths go to the cursor unchanged. Others are
    // relative to the form: "orders.db" with directory "/data/forms" becomes
    // "/data/forms/orders.db".
    if (name.starts_with(":") || std::filesystem::path(name).is_absolute())
        return name;
    return (std::filesystem::path(formDirectory) / name).string();
}

// The name by which two mentions of a table are matched: the part after the last colon or slash,
// in capitals, without ".DB". Both ":WORK:orders.db" and "Orders" give "ORDERS". Directory and
// alias play no part.
std::string tableKey(std::string_view name)
{
    const std::size_t cut = name.find_last_of(":/");
    std::string key = upper(cut == std::string_view::npos ? name : name.substr(cut + 1));
    // The size test keeps a name that is nothing but the extension from becoming empty.
    if (key.size() > 3 && key.ends_with(".DB"))
        key.resize(key.size() - 3);
    return key;
}

// The table behind the fields outside table frames. The position of its cursor is the form's
// current record, which linked frames follow.
struct FormData::Master {
    std::string table;
    std::string location;            // as the cursor opens it
    TCursor cursor;
    std::vector<std::string> fields; // those the form's fields show
    std::string problem;             // why the table cannot be shown; "" when it can
    std::optional<Pending> pending;

    // Tests problem first, so a table that could not be opened is not asked for its record count.
    bool hasRecord() const { return problem.empty() && cursor.nRecords() > 0; }
};

// One table frame with a copy of the rows it shows. columnIds, fields and the values of each row
// run in parallel: index i is the same column in all of them. current is an index into rows, or -1
// when no row is current, and must be checked before use.
struct FormData::Frame {
    int id = -1;
    std::string table;    // as the form names it
    std::string location; // as the cursor opens it
    TCursor cursor;
    std::string problem;  // why the table cannot be shown; "" when it can
    std::vector<int> columnIds;
    std::vector<std::string> fields;
    bool onMaster = false;             // shows the master table itself
    std::vector<std::string> link;       // its fields linked to the master
    std::vector<std::string> masterLink; // the master's fields they hold
    std::vector<FrameRow> rows;
    int current = -1;
    std::optional<Pending> pending;    // of the current row
};

FormData::FormData() = default;
FormData::~FormData() = default;

Result<> FormData::open(const FormDocument &document, const std::string &formDirectory)
{
    const DataModel &model = document.dataModel;
    if (!model.master.empty()) {
        m_master = std::make_unique<Master>();
        m_master->table = model.master;
        m_master->location = formTableLocation(model.master, formDirectory);
    }
    for (int id : document.walk()) {
        const FormObject &object = document.object(id);
        const std::string field = document.property(id, "field");
        // A field inside a table frame is a column and is taken up with its frame, so it needs no
        // master table.
        const bool inFrame = object.parent >= 0 &&
                             document.object(object.parent).objectClass == "TableFrame";
        if (object.objectClass == "Field" && !field.empty() && !inFrame) {
            if (!m_master)
                return Failure("\"" + document.path(id) + "\" shows field \"" + field +
                               "\" but the form has no master table");
            m_masterFields[id] = field;
            m_master->fields.push_back(field);
        }
        if (object.objectClass != "TableFrame")
            continue;
        auto frame = std::make_unique<Frame>();
        frame->id = id;
        frame->table = document.property(id, "table");
        if (frame->table.empty())
            return Failure("table frame \"" + document.path(id) + "\" names no table");
        frame->location = formTableLocation(frame->table, formDirectory);
        for (int column : object.children) {
            const std::string columnField = document.property(column, "field");
            // Skipped children enter neither list, which keeps columnIds and fields in step.
            if (document.object(column).objectClass != "Field" || columnField.empty())
                continue;
            frame->columnIds.push_back(column);
            frame->fields.push_back(columnField);
        }
        frame->onMaster = m_master && tableKey(frame->table) == tableKey(m_master->table);
        // Runs through all details, so a later one for the same table replaces the link of an
        // earlier one. A frame that is neither on the master nor linked shows its whole table.
        for (const DetailLink &detail : model.details)
            if (!frame->onMaster && m_master && tableKey(detail.table) == tableKey(frame->table)) {
                frame->link = detail.link;
                frame->masterLink = detail.masterLink;
            }
        // The plain pointer stays valid after the move below: moving the unique_ptr into m_frames
        // hands over ownership and leaves the Frame where it is.
        for (std::size_t i = 0; i < frame->columnIds.size(); ++i)
            m_columns[frame->columnIds[i]] = {frame.get(), int(i)};
        m_frames.push_back(std::move(frame));
    }
    // Waits until the loop has gathered all the fields the master must have, and comes before the
    // frames, because openFrame looks at the master's problem and refresh reads its link values.
    if (m_master)
        m_master->problem = openShown(m_master->cursor, m_master->location, m_master->fields);
    for (auto &frame : m_frames)
        openFrame(*frame);
    return {};
}

bool FormData::isFrame(int objectId) const
{
    return std::any_of(m_frames.begin(), m_frames.end(),
                       [&](const auto &frame) { return frame->id == objectId; });
}

bool FormData::isBound(int objectId) const
{
    return m_masterFields.contains(objectId) || m_columns.contains(objectId);
}

std::string FormData::value(int objectId) const
{
    if (auto it = m_masterFields.find(objectId); it != m_masterFields.end()) {
        // A typed value goes before the stored one, so the form shows it while it waits to be
        // posted.
        if (m_master->pending)
            if (const std::string *typed = m_master->pending->find(it->second))
                return *typed;
        return m_master->hasRecord() ? m_master->cursor.fieldValue(it->second) : std::string();
    }
    if (auto it = m_columns.find(objectId); it != m_columns.end()) {
        const Frame &frame = *it->second.first;
        if (frame.current < 0)
            return {};
        // No look at pending is needed here, because setValue and typeRow put typed values into
        // the row as well.
        return frame.rows[frame.current].values[it->second.second];
    }
    return {};
}

FrameView FormData::frame(int frameId) const
{
    for (const auto &frame : m_frames)
        if (frame->id == frameId)
            return FrameView{frame->table, frame->columnIds, frame->fields, frame->rows,
                             frame->current, frame->pending.has_value()};
    return {};
}

bool FormData::isEdit() const
{
    return (m_master && m_master->pending) ||
           std::any_of(m_frames.begin(), m_frames.end(),
                       [](const auto &frame) { return frame->pending.has_value(); });
}

Result<> FormData::post()
{
    // The frames are written first and the master last. The first failure ends the posting:
    // records written before it stay written, and the failed one stays pending.
    for (auto &frame : m_frames)
        if (auto posted = postFrame(*frame); !posted)
            return posted;
    return postMaster();
}

Result<> FormData::setValue(int objectId, std::string_view value)
{
    if (auto it = m_masterFields.find(objectId); it != m_masterFields.end()) {
        if (!canShowMaster())
            return Failure(cannotShow(m_master->table, m_master->problem));
        if (!m_master->hasRecord())
            return Failure("table " + m_master->table + " has no record to change");
        if (auto fit = fits(m_master->cursor, it->second, std::string(value)); !fit)
            return Failure("table " + m_master->table + ": " + fit.reason());
        // The first change fixes the record number, so later values for the same record join this
        // change.
        if (!m_master->pending)
            m_master->pending = Pending{m_master->cursor.recNo(), {}};
        m_master->pending->set(it->second, std::string(value));
        return {};
    }
    auto it = m_columns.find(objectId);
    if (it == m_columns.end())
        return Failure("the object shows no table field");
    Frame &frame = *it->second.first;
    if (!canShow(frame))
        return Failure(cannotShow(frame.table, frame.problem));
    const std::string &field = frame.fields[it->second.second];
    if (auto fit = fits(frame.cursor, field, std::string(value)); !fit)
        return Failure("table " + frame.table + ": " + fit.reason());
    // Typing into a frame without a current row starts a new record: a blank row with record
    // number 0, matched by an empty Pending, whose number is 0 too.
    if (frame.current < 0) {
        frame.rows.push_back(FrameRow{0, std::vector<std::string>(frame.fields.size())});
        frame.current = int(frame.rows.size()) - 1;
        frame.pending = Pending{};
    }
    if (!frame.pending)
        frame.pending = Pending{frame.rows[frame.current].recNo, {}};
    // Both copies must change together: pending is what will be written, the row is what value()
    // and frame() show.
    frame.pending->set(field, std::string(value));
    frame.rows[frame.current].values[it->second.second] = std::string(value);
    return {};
}

Result<> FormData::typeRow(int frameId, const std::vector<std::pair<std::string, std::string>> &values)
{
    Frame *found = findFrame(frameId);
    if (!found)
        return Failure("not a table frame");
    Frame &frame = *found;
    if (!canShow(frame))
        return Failure(cannotShow(frame.table, frame.problem));
    // Row and change are built aside and join the frame at the end, so an unknown field or a value
    // that does not fit is refused before anything is posted or added.
    FrameRow row{0, std::vector<std::string>(frame.fields.size())};
    Pending change;
    for (const auto &[field, value] : values) {
        // Named in the capture: clang 14 cannot capture a structured binding.
        auto column = std::find_if(frame.fields.begin(), frame.fields.end(),
                                   [&, &field = field](const std::string &f) { return upper(f) == upper(field); });
        if (column == frame.fields.end())
            return Failure("table frame of " + frame.table + " has no column for field \"" + field + "\"");
        if (auto fit = fits(frame.cursor, *column, value); !fit)
            return Failure("table " + frame.table + ": " + fit.reason());
        row.values[column - frame.fields.begin()] = value;
        change.set(*column, value);
    }
    // Posts the row being left. It must come before push_back, because the refresh after a posting
    // rebuilds rows from the table and would lose the new one.
    if (auto posted = postFrame(frame); !posted)
        return posted;
    frame.rows.push_back(std::move(row));
    // The new row is the last: with three rows shown it gets index 3.
    frame.current = int(frame.rows.size()) - 1;
    frame.pending = std::move(change);
    return {};
}

Result<> FormData::selectRow(int frameId, int row)
{
    for (auto &frame : m_frames) {
        if (frame->id != frameId)
            continue;
        // Rows count from 0 here but from 1 in the message: row 5 of a frame with five rows is
        // reported as row 6.
        if (row < 0 || row >= int(frame->rows.size()))
            return Failure("row " + std::to_string(row + 1) + " is not shown (the frame has " +
                           std::to_string(frame->rows.size()) + ")");
        if (row == frame->current)
            return {};
        // Remembered because posting rereads the rows, after which the same index may stand for
        // another record.
        const long recNo = frame->rows[row].recNo;
        if (auto posted = postFrame(*frame); !posted)
            return posted;
        // Such a frame has a current row of its own, so nothing else on the form has to move. If
        // the record is no longer shown, no row is current.
        if (!frame->onMaster) {
            auto target = std::find_if(frame->rows.begin(), frame->rows.end(),
                                       [&](const FrameRow &r) { return r.recNo == recNo; });
            frame->current = target == frame->rows.end() ? -1 : int(target - frame->rows.begin());
            return {};
        }
        if (auto posted = postMaster(); !posted)
            return posted;
        if (auto posted = post(); !posted)
            return posted;
        // The master moves only after the pending changes are posted, because postFrame takes link
        // values from the record on which its cursor stands. Then this frame finds its current row
        // from the new position, and the linked frames are read for the new record.
        if (!m_master->cursor.moveToRecNo(recNo))
            return Failure(lastError());
        if (auto refreshed = refresh(*frame); !refreshed)
            return refreshed;
        return refreshDetails();
    }
    return Failure("not a table frame");
}

// Finds the row that shows the cursor's record and leaves posting and moving to selectRow. A
// record that exists in the table but is held back by the frame's link has no row and is refused.
Result<> FormData::moveToRecord(int frameId, const TCursor &cursor)
{
    for (const auto &frame : m_frames) {
        if (frame->id != frameId)
            continue;
        if (!canShow(*frame))
            return Failure(cannotShow(frame->table, frame->problem));
        // Compares files and not names, since two cursors can reach one table by different paths.
        if (!sameFile(cursor.tablePath(), frame->cursor.tablePath()))
            return Failure("the cursor is not on the table frame's table " + frame->table);
        const long recNo = cursor.recNo();
        auto row = std::find_if(frame->rows.begin(), frame->rows.end(),
                                [&](const FrameRow &r) { return r.recNo == recNo; });
        if (row == frame->rows.end())
            return Failure("the table frame does not show record " + std::to_string(recNo) + " of " +
                           frame->table);
        return selectRow(frameId, int(row - frame->rows.begin()));
    }
    return Failure("not a table frame");
}

bool FormData::frameRecord(int frameId, std::string &table, long &recNo) const
{
    for (const auto &frame : m_frames) {
        if (frame->id != frameId)
            continue;
        table = frame->location;
        // Gives 0 both when no row is current and when the current row is a new record not yet
        // posted.
        recNo = frame->current < 0 ? 0 : frame->rows[frame->current].recNo;
        return true;
    }
    return false;
}

std::string FormData::tableProblem(int objectId) const
{
    if (m_masterFields.contains(objectId))
        return m_master->problem.empty() ? std::string()
                                         : cannotShow(m_master->table, m_master->problem);
    // The id may be that of the frame or of one of its columns; a column leads to its frame.
    const Frame *frame = findFrame(objectId);
    if (auto it = m_columns.find(objectId); it != m_columns.end())
        frame = it->second.first;
    if (!frame || frame->problem.empty())
        return {};
    return cannotShow(frame->table, frame->problem);
}

bool FormData::hasTableProblems() const
{
    return (m_master && !m_master->problem.empty()) ||
           std::any_of(m_frames.begin(), m_frames.end(),
                       [](const auto &frame) { return !frame->problem.empty(); });
}

// Returns true when at least one table that could not be shown now can. The master goes first,
// because openFrame gives its frame and the linked frames the master's problem while it has one.
bool FormData::pickUpTables()
{
    bool picked = false;
    if (m_master && !m_master->problem.empty()) {
        m_master->problem = openShown(m_master->cursor, m_master->location, m_master->fields);
        picked = m_master->problem.empty();
    }
    for (auto &frame : m_frames)
        if (!frame->problem.empty()) {
            openFrame(*frame);
            picked = picked || frame->problem.empty();
        }
    return picked;
}

std::vector<int> FormData::boundObjects() const
{
    std::vector<int> ids;
    for (const auto &[id, field] : m_masterFields)
        ids.push_back(id);
    for (const auto &[id, column] : m_columns)
        ids.push_back(id);
    return ids;
}

std::vector<int> FormData::frames() const
{
    std::vector<int> ids;
    for (const auto &frame : m_frames)
        ids.push_back(frame->id);
    return ids;
}

std::vector<int> FormData::reread()
{
    const auto same = [](const FrameRow &a, const FrameRow &b) {
        return a.recNo == b.recNo && a.values == b.values;
    };
    std::vector<int> changed;
    for (auto &frame : m_frames) {
        // A refresh would replace the rows, and with them the typed values not yet posted.
        if (frame->pending)
            continue;
        std::vector<FrameRow> before = frame->rows;
        const int current = frame->current;
        // refresh empties the rows before it reads, so after a failure the saved rows and current
        // row are put back together.
        if (!refresh(*frame)) {
            // Nothing better to show; the next post says what is wrong.
            frame->rows = std::move(before);
            frame->current = current;
            continue;
        }
        // Reports a frame also when just its current row moved. std::equal with both ends given
        // counts a different number of rows as a change too.
        if (frame->current != current ||
            !std::equal(before.begin(), before.end(), frame->rows.begin(), frame->rows.end(), same))
            changed.push_back(frame->id);
    }
    return changed;
}

FormData::Frame *FormData::findFrame(int frameId) const
{
    auto it = std::find_if(m_frames.begin(), m_frames.end(),
                           [&](const auto &frame) { return frame->id == frameId; });
    return it == m_frames.end() ? nullptr : it->get();
}

void FormData::openFrame(Frame &frame)
{
    // The master's frame and its details show nothing without its record.
    const bool onMasterRecord = frame.onMaster || !frame.link.empty();
    std::string problem;
    // m_master is set whenever this is reached with onMasterRecord true, because open sets
    // onMaster and link only for a form with a master. The frame's own cursor is not opened in
    // this case.
    if (onMasterRecord && !m_master->problem.empty())
        problem = frame.onMaster ? m_master->problem
                                 : "master table " + m_master->table + ": " + m_master->problem;
    else
        problem = openShown(frame.cursor, frame.location, frame.fields);
    // Must be cleared before refresh, which reads nothing while a problem is set.
    frame.problem.clear();
    if (problem.empty()) {
        Result<> refreshed = refresh(frame);
        if (refreshed)
            return;
        problem = refreshed.reason();
    }
    dropTable(frame, problem);
}

// Keeps the parts in agreement: a frame with a problem has a closed cursor, no rows and no current
// row.
void FormData::dropTable(Frame &frame, const std::string &problem)
{
    frame.problem = problem;
    frame.cursor.close();
    frame.rows.clear();
    frame.current = -1;
}

// Tries the tables again each time an unavailable one is needed, so a table that appears after the
// form was opened is picked up without opening the form anew.
bool FormData::canShow(Frame &frame)
{
    if (!frame.problem.empty())
        pickUpTables();
    return frame.problem.empty();
}

// Needs m_master to be set; setValue comes here with an entry of m_masterFields, which open makes
// only for a form with a master.
bool FormData::canShowMaster()
{
    if (!m_master->problem.empty())
        pickUpTables();
    return m_master->problem.empty();
}

Result<> FormData::postFrame(Frame &frame)
{
    if (!frame.pending)
        return {};
    std::vector<std::pair<std::string, std::string>> linkValues;
    const auto masterValues = masterLinkValues(frame);
    // Pairs by position, so masterLink must be at least as long as link. With link "Order",
    // masterLink "OrderNo" and 1001 in the master's record, a new record gets 1001 in "Order".
    for (std::size_t i = 0; i < frame.link.size(); ++i)
        linkValues.emplace_back(frame.link[i], masterValues[i]);
    if (auto written = write(frame.cursor, *frame.pending, linkValues); !written)
        return Failure("record of " + frame.table + " not posted: " + written.reason());
    // Read at once, because the refresh below moves the cursor over the whole table.
    const long posted = frame.cursor.recNo();
    // Cleared only after a successful write, so a record that was refused keeps its typed values
    // and can be posted again.
    frame.pending.reset();
    if (auto refreshed = refresh(frame); !refreshed)
        return refreshed;
    // Finds the posted record again by its number. If the frame no longer shows it, for example
    // because a link field was changed, the row that refresh chose stays current.
    auto row = std::find_if(frame.rows.begin(), frame.rows.end(),
                            [&](const FrameRow &r) { return r.recNo == posted; });
    if (row != frame.rows.end())
        frame.current = int(row - frame.rows.begin());
    return {};
}

Result<> FormData::postMaster()
{
    if (!m_master || !m_master->pending)
        return {};
    if (auto written = write(m_master->cursor, *m_master->pending, {}); !written)
        return Failure("record of " + m_master->table + " not posted: " + written.reason());
    m_master->pending.reset();
    // The posted values may include fields to which frames are linked, so those frames are read
    // again.
    return refreshDetails();
}

Result<> FormData::refresh(Frame &frame)
{
    if (!frame.problem.empty())
        return {}; // it shows no rows
    try {
        // Taken before the rows are cleared, as it is read from them; 0 matches no stored record,
        // since numbers start at 1.
        const long shownRecNo =
            frame.current >= 0 ? frame.rows[frame.current].recNo : 0;
        frame.rows.clear();
        const auto masterValues = masterLinkValues(frame);
        const long count = frame.cursor.nRecords();
        for (long recNo = 1; recNo <= count; ++recNo) {
            if (!frame.cursor.moveToRecNo(recNo))
                return Failure("table " + frame.table + ": " + lastError());
            bool linked = true;
            // Stops at the first link field that differs, and compares the values as exact text.
            // Without link fields the loop does not run and every record is shown.
            for (std::size_t i = 0; i < frame.link.size() && linked; ++i)
                linked = frame.cursor.fieldValue(frame.link[i]) == masterValues[i];
            if (!linked)
                continue;
            FrameRow row{recNo, {}};
            for (const std::string &field : frame.fields)
                row.values.push_back(frame.cursor.fieldValue(field));
            frame.rows.push_back(std::move(row));
        }
        // The master's frame follows the master's cursor, others keep their record. With rows for
        // records 2, 5 and 9, wanted 5 makes index 1 current; wanted 4 is not found and gives
        // index 0, and an empty frame gives -1.
        const long wanted = frame.onMaster ? m_master->cursor.recNo() : shownRecNo;
        auto row = std::find_if(frame.rows.begin(), frame.rows.end(),
                                [&](const FrameRow &r) { return r.recNo == wanted; });
        frame.current = row != frame.rows.end() ? int(row - frame.rows.begin())
                                                : (frame.rows.empty() ? -1 : 0);
        return {};
    } catch (const HostError &failure) {
        return Failure("table " + frame.table + ": " + failure.what());
    }
}

Result<> FormData::refreshDetails()
{
    for (auto &frame : m_frames)
        if (!frame->onMaster && !frame->link.empty())
            if (auto refreshed = refresh(*frame); !refreshed)
                return refreshed;
    return {};
}

std::vector<std::string> FormData::masterLinkValues(const Frame &frame) const
{
    std::vector<std::string> values;
    // Adds a value for each field even when the master has no record, so the result always has the
    // length of masterLink and can be indexed by position.
    for (const std::string &field : frame.masterLink)
        values.push_back(m_master && m_master->hasRecord() ? m_master->cursor.fieldValue(field)
                                                           : std::string());
    return values;
}

} // namespace host
