#pragma once

#include "tables/Sqlite.h"

#include "host/frontend/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace host::tables {

// A host field type and the values it takes. Values cross the host's API as
// text; each type has one canonical text form, which is what a cursor reads
// back and what locate compares. A blank value is "" for every type.
//
//   An  alphanumeric, at most n characters (UTF-8 code points), 1 <= n <= 255
//   Mn  memo: any text, any length (n is the part a table view shows)
//   Fn  formatted memo: as a memo, for marked-up text
//   N   number (a finite double; "3", "2.5", "-1e+30")
//   I   long integer, -2147483648 .. 2147483647
//   L   logical, "True" or "False" (either letter case on input)
//   D   date, "YYYY-MM-DD", a real calendar date
class FieldType {
public:
    enum class Kind { Alpha, Memo, FormattedMemo, Number, LongInt, Logical, Date };

    // The type of a host notation ("A64", "m64", "N"); nullopt when unknown.
    static std::optional<FieldType> parse(std::string_view notation);

    Kind kind() const { return m_kind; }
    int size() const { return m_size; }
    std::string notation() const;
    // The column type in the records table (STRICT tables).
    const char *sqlType() const;
    bool isText() const;

    // The canonical form of a value, or the reason the value does not fit
    // the type. Never cuts a value.
    Result<std::string> normalize(std::string_view value) const;
    // As normalize, without a copy: the value itself when it is canonical
    // as given (any fitting text, memo or date), else its canonical form
    // held in `scratch`.
    Result<std::string_view> canonical(std::string_view value, std::string &scratch) const;

    // Binds a canonical value; blank numbers, logicals and dates as NULL.
    // Texts are bound without a copy: the value must stay until the
    // statement is reset. Throws SqlError.
    void bind(sqlite3_stmt *statement, int index, std::string_view value) const;
    // The canonical form of a column of the statement's current row.
    std::string read(sqlite3_stmt *statement, int column) const;

private:
    FieldType(Kind kind, int size) : m_kind(kind), m_size(size) {}

    Kind m_kind;
    int m_size;
};

// A number as a table shows it: whole numbers without a point, others in
// the shortest form that reads back the same.
std::string formatNumber(double value);

// The number of code points of UTF-8 text; nullopt when it is not UTF-8.
std::optional<std::size_t> utf8Length(std::string_view text);

} // namespace host::tables
