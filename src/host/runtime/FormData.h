#pragma once

#include "host/frontend/Result.h"

#include "host/frontend/Session.h"
#include "host/frontend/TableNames.h"

#include "host/Tables.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

class FormDocument;

// The data model of a running form: the master table's current record,
// the fields bound to it, and the table frames, each showing the records of
// its table that are linked to the master record. Changes the user types
// stay in the form (edit mode) until they are posted: by post(), or by
// leaving the record. Nothing holds a table open for writing meanwhile.
//
// A table that cannot be shown (missing, not a table file, lacking a field
// the form shows) does not keep the form from running: its frame shows no
// rows, a master without its table has no record, and changing them is
// refused with the reason (tableProblem). pickUpTables tries them again.
class FormData {
public:
    FormData();
    ~FormData();
    FormData(const FormData &) = delete;
    FormData &operator=(const FormData &) = delete;

    // Opens the tables of the data model and of the table frames. Table
    // names without an alias are files in the form file's directory. The
    // reason when the form's design binds what cannot be bound (a field
    // without a master table, a frame naming no table).
    Result<> open(const FormDocument &document, const std::string &formDirectory);

    bool isFrame(int objectId) const;
    // A field that shows a table field: of the master record, or a column.
    bool isBound(int objectId) const;
    // The bound field's value, the typed one while it is not posted.
    std::string value(int objectId) const;
    FrameView frame(int frameId) const;

    bool isEdit() const;
    // Posts every unposted change. On failure the changes that did not
    // post stay, and so does edit mode.
    Result<> post();

    // The user's (or a handler's) new value of a bound field: the master
    // record's field, or the column of the frame's current row (a new row
    // when the frame has none).
    Result<> setValue(int objectId, std::string_view value);
    // A new row at the end of the frame, linked to the master record; the
    // row being changed before it is posted first.
    Result<> typeRow(int frameId, const std::vector<std::pair<std::string, std::string>> &values);
    // Makes the row current; leaving a changed row posts it.
    Result<> selectRow(int frameId, int row);
    // Makes the frame's row of the cursor's record current; fails when the
    // cursor is on another table or the frame does not show the record.
    Result<> moveToRecord(int frameId, const TCursor &cursor);
    // The table of the frame (alias notation or path) and its current
    // record (0 when the frame shows none or a row not yet posted).
    bool frameRecord(int frameId, std::string &table, long &recNo) const;
    // Reads every frame that holds no unposted row again, so that it shows
    // what was written into its table meanwhile (a handler's cursor, another
    // program). The ids of the frames whose rows changed.
    std::vector<int> reread();
    // Why the table that the object (a table frame, a column of one, a field
    // of the master record) shows cannot be shown: the table's file and the
    // reason; "" when it can.
    std::string tableProblem(int objectId) const;
    bool hasTableProblems() const;
    // Opens again every table that could not be shown; true when one of
    // them now is (its frames then show its records). Changing a field or a
    // frame whose table could not be shown tries this first.
    bool pickUpTables();
    // The objects whose shown value changed with the last change of record.
    std::vector<int> boundObjects() const;
    std::vector<int> frames() const;

    struct Frame;
    struct Master;

private:
    Frame *findFrame(int frameId) const;
    // Opens the frame's table and reads its rows; a table that cannot be
    // shown leaves the frame without rows, with the reason.
    void openFrame(Frame &frame);
    void dropTable(Frame &frame, const std::string &problem);
    bool canShow(Frame &frame);
    bool canShowMaster();
    Result<> postFrame(Frame &frame);
    Result<> postMaster();
    Result<> refresh(Frame &frame);
    Result<> refreshDetails();
    std::vector<std::string> masterLinkValues(const Frame &frame) const;

    std::unique_ptr<Master> m_master;
    std::vector<std::unique_ptr<Frame>> m_frames;
    std::map<int, std::string> m_masterFields;         // object -> master field
    std::map<int, std::pair<Frame *, int>> m_columns;  // object -> frame, column
};

} // namespace host
