#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class UIObject;

// A table is named in alias notation (":ALIAS:NAME", file NAME.DB in the
// alias's directory), by a bare name (the working directory) or by a path.
// A table file is a SQLite database holding one host table; opening never
// creates a file. Operations that answer a logical value return false with
// the reason in lastError() and leave the table as it was.

// A cursor on one table with a current record. Several cursors on one table
// in one process see each other's posted changes. A changed record is posted
// when the cursor leaves it (any move, insertRecord, endEdit) or closes; a
// record made by insertRecord and left untouched is not stored. A posted or
// added record whose key the table already holds replaces the stored record.
class TCursor {
public:
    TCursor();
    ~TCursor();
    TCursor(const TCursor &) = delete;
    TCursor &operator=(const TCursor &) = delete;
    TCursor(TCursor &&) noexcept;
    TCursor &operator=(TCursor &&) noexcept;

    // Opens the table with its first record current. False when the table is
    // missing, not a table file or damaged.
    bool open(std::string_view table);
    // Posts a pending change and releases the table. True when nothing was
    // open or the post succeeded.
    bool close();
    bool isAssigned() const;
    // The path of the open table's file; "" when none is open.
    std::string tablePath() const;

    // The number of records; raises a host error when no table is open.
    long nRecords() const;
    bool isEmpty() const;
    // Deletes every record; the table and its structure stay.
    bool empty();

    // False, staying on the record, at the last record or for a number
    // outside 1..nRecords().
    bool nextRecord();
    bool moveToRecNo(long recNo);
    // The current record's number from 1; 0 when the table is empty.
    long recNo() const;
    // Makes current the first record whose field equals the value exactly.
    bool locate(std::string_view field, std::string_view value);

    // edit ... endEdit is one transaction. Cursors on one table in one
    // process share it: it commits when the last of them ends its edit.
    // insertRecord, deleteRecord and field writes need edit mode; empty and
    // add are a transaction of their own outside it.
    bool edit();
    bool endEdit();
    bool isEdit() const;

    bool insertRecord();
    bool deleteRecord();
    // Appends every record of this cursor's table to the target's table.
    bool add(TCursor &target);
    // Puts the cursor on the table and the current record of a table frame
    // of an open form.
    bool attach(const UIObject &tableFrame);

    // Field of the current record by name. Reading with no current record,
    // an unknown field, a write outside edit mode or a value that does not
    // fit the field's type raises a host error with the reason.
    std::string fieldValue(std::string_view field) const;
    void setFieldValue(std::string_view field, std::string_view value);
    std::vector<std::string> fieldNames() const;
    // The field's type in host notation ("A64"); raises a host error for a
    // field the table does not have.
    std::string fieldType(std::string_view field) const;
    // Whether a write of the value into the field would take it; false with
    // the reason a write would raise in lastError(). Raises a host error
    // for a field the table does not have.
    bool fits(std::string_view field, std::string_view value) const;

    class Impl;

private:
    void abandon() noexcept;

    std::unique_ptr<Impl> m_impl;
};

struct FieldDef {
    std::string name;
    // Host notation: "A64" (at most 64 characters), "M64" memo, "F64"
    // formatted memo, "N" number, "I" long integer, "L" logical, "D" date.
    std::string type;
};

// Table creation: create(name).with(field, type)...key({...}).endCreate().
// Key fields come first among the fields. endCreate answers false (reason in
// lastError()) and creates nothing when the table exists or the definition
// is invalid; callers then test isFile.
class TableCreate {
public:
    explicit TableCreate(std::string table);
    TableCreate &with(std::string field, std::string type);
    TableCreate &key(std::vector<std::string> fields);
    bool endCreate();

private:
    std::string m_table;
    std::vector<FieldDef> m_fields;
    std::vector<std::string> m_key;
};
TableCreate create(std::string table);

// The table view: a modal window over a table that the desktop shows.
class TableView {
public:
    TableView();
    ~TableView();
    TableView(const TableView &) = delete;
    TableView &operator=(const TableView &) = delete;
    // True when the view shows the table.
    bool open(std::string_view table);
    // Returns when the user has closed the view.
    bool wait();
    // Does nothing once the user has closed the view.
    bool close();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Files, in alias notation or as paths. isFile("CORV&APP.FSL") is true for a
// file of that name differing only in letter case as well.
bool isFile(std::string_view file);
// Copies a table file with its structure and records ("X.DB" to "Y.DB").
bool copy(std::string_view from, std::string_view to);

class FileSystem {
public:
    // The host's FileSystem.delete (a C++ keyword, hence the name).
    bool deleteFile(std::string_view file);
};

// Turns alias notation or a bare name into a file path; "" with a reason in
// lastError() when the alias is not defined.
std::string resolvePath(std::string_view name);

} // namespace host
