#pragma once

#include <string>
#include <utility>
#include <vector>

namespace corvane {

// A value a command puts into a request field, and the option it came from.
struct RequestValue {
    std::string option; // "--to-object"
    std::string field;  // "Target Object"
    std::string value;
};

// One of the delivered request tables (":PROJECT:PRJ$METH") while a command
// uses it: the user's own rows are set aside in a copy of the table beside
// it, the command's rows put in their place, and the user's rows put back
// when the object goes, however the command ends. A copy left by a command
// that was killed is put back before anything else is done.
class RequestTable {
public:
    explicit RequestTable(std::string table);
    ~RequestTable();
    RequestTable(const RequestTable &) = delete;
    RequestTable &operator=(const RequestTable &) = delete;

    // Refuses a value longer than its field, naming the option, the field
    // and its width as the table's field list gives it. Changes nothing.
    bool checkWidths(const std::vector<RequestValue> &values, std::string &error) const;

    // Sets the user's rows aside and leaves the table empty.
    bool setAside(std::string &error);
    // Adds one row of the command's; fields not named stay blank.
    bool addRow(const std::vector<RequestValue> &row, std::string &error);
    // Puts the user's rows back in place of the command's. Also done by the
    // destructor; true when there was nothing to put back.
    bool putBack(std::string &error);

private:
    std::string m_table;
    std::string m_aside;
    bool m_setAside = false;
};

} // namespace corvane
