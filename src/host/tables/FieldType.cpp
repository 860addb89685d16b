/*
 * Parses field type notations, checks values against them and carries the values to and from
 * SQLite statements. A value passes through canonical (or normalize, which wraps it) before bind,
 * because bind converts without checking again; read then rebuilds the same text form from the
 * stored column. Numbers use formatNumber in both directions, so a value compares equal before and
 * after storage. The UTF-8 counter lets alphanumeric sizes be measured in code points instead of
 * bytes.
 */
#include "tables/FieldType.h"

#include "tables/FilePaths.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace host::tables {

namespace {

// Accepts the text only when from_chars consumes all of it, so "64x" fails instead of giving 64. A
// minus sign is still parsed; the range check in FieldType::parse rejects the negative result.
std::optional<int> parseSize(std::string_view digits)
{
    int size = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return size;
}

// from_chars also reads "inf" and "nan", which the isfinite test turns away. Leading spaces, a
// leading "+" and trailing characters fail as well.
std::optional<double> parseNumber(std::string_view text)
{
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isLeapYear(int y)
{
    // 2000 is a leap year, 1900 is not.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool isDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    // A character that is not a digit gives -1, which the lower bounds below then reject together
    // with zero.
    auto number = [&](std::size_t from, std::size_t length) -> int {
        int value = 0;
        for (std::size_t i = from; i < from + length; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    // The month must be checked before it indexes the days table.
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // For "2023-02-29" the last day is 28, so the date fails; for "2024-02-29" it is 29 and
    // passes.
    int last = days[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
    return day <= last;
}

} // namespace

std::string formatNumber(double value)
{
    if (value == 0)
        return "0"; // -0 too
    // Below 2^53 every whole double is an exact integer and fits the cast. Going through an
    // integer keeps the digits plain: 1e15 gives "1000000000000000", where to_chars would choose
    // the shorter "1e+15".
    if (std::trunc(value) == value && std::fabs(value) < 9007199254740992.0)
        return std::to_string(std::int64_t(value));
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// Decodes each sequence fully instead of just counting lead bytes, so malformed text is refused
// and not miscounted. Empty text counts as 0, which differs from nullopt.
std::optional<std::size_t> utf8Length(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Runs of ASCII, eight bytes at a time.
        while (i + 8 <= text.size()) {
            // The mask tests the top bit of all eight bytes at once, so byte order does not
            // matter; memcpy avoids an unaligned read. A block with a non-ASCII byte is left to
            // the decoder below, which takes one character before the block test runs again.
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if (word & 0x8080808080808080u)
                break;
            i += 8;
            count += 8;
        }
        // The ASCII run may have ended exactly at the end of the text, where text[i] must not be
        // read.
        if (i == text.size())
            break;
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t length;
        std::uint32_t codePoint;
        if (c < 0x80) {
            ++i;
            ++count;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            length = 2;
            codePoint = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            length = 3;
            codePoint = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            length = 4;
            codePoint = c & 0x07;
        } else {
            return std::nullopt;
        }
        // A sequence cut off by the end of the text is refused before its continuation bytes are
        // read.
        if (i + length > text.size())
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return std::nullopt;
            codePoint = (codePoint << 6) | (next & 0x3f);
        }
        // The least code point that needs each length, indexed by that length; anything smaller is
        // an overlong encoding. The bytes C3 A9 give 3 * 64 + 41 = 233, at least 0x80, and count
        // as one character, while C0 80 gives 0 and is refused. Surrogates and values past
        // 0x10ffff are refused too.
        static const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10ffff ||
            (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return std::nullopt;
        i += length;
        ++count;
    }
    return count;
}

std::optional<FieldType> FieldType::parse(std::string_view notation)
{
    if (notation.empty())
        return std::nullopt;
    char letter = notation[0];
    if (letter >= 'a' && letter <= 'z')
        letter = char(letter - 'a' + 'A');
    std::string_view rest = notation.substr(1);
    // Used by the kinds that need a size: "m64" gives a memo of size 64, while "A", "A0" and
    // "A256" give nullopt. The other kinds refuse any suffix, so "N5" is unknown, and they store
    // size 0.
    auto sized = [&](Kind kind, int largest) -> std::optional<FieldType> {
        auto size = parseSize(rest);
        if (!size || *size < 1 || *size > largest)
            return std::nullopt;
        return FieldType(kind, *size);
    };
    switch (letter) {
    case 'A': return sized(Kind::Alpha, 255);
    case 'M': return sized(Kind::Memo, 240);
    case 'F': return sized(Kind::FormattedMemo, 240);
    case 'N': return rest.empty() ? std::optional(FieldType(Kind::Number, 0)) : std::nullopt;
    case 'I': return rest.empty() ? std::optional(FieldType(Kind::LongInt, 0)) : std::nullopt;
    case 'L': return rest.empty() ? std::optional(FieldType(Kind::Logical, 0)) : std::nullopt;
    case 'D': return rest.empty() ? std::optional(FieldType(Kind::Date, 0)) : std::nullopt;
    default: return std::nullopt;
    }
}

std::string FieldType::notation() const
{
    switch (m_kind) {
    case Kind::Alpha: return "A" + std::to_string(m_size);
    case Kind::Memo: return "M" + std::to_string(m_size);
    case Kind::FormattedMemo: return "F" + std::to_string(m_size);
    case Kind::Number: return "N";
    case Kind::LongInt: return "I";
    case Kind::Logical: return "L";
    case Kind::Date: return "D";
    }
    return {};
}

const char *FieldType::sqlType() const
{
    switch (m_kind) {
    case Kind::Number: return "REAL";
    case Kind::LongInt:
    case Kind::Logical: return "INTEGER";
    // Dates are stored as text; their fixed year-month-day form sorts in calendar order.
    default: return "TEXT";
    }
}

bool FieldType::isText() const
{
    return m_kind == Kind::Alpha || m_kind == Kind::Memo || m_kind == Kind::FormattedMemo;
}

Result<std::string> FieldType::normalize(std::string_view value) const
{
    std::string scratch;
    auto result = canonical(value, scratch);
    if (!result)
        return std::move(result).failure();
    // canonical returns a view of either the input or scratch, and comparing the pointers tells
    // which. The result must own its text, since scratch ends with this call.
    if (result->data() == scratch.data())
        return scratch;
    return std::string(*result);
}

Result<std::string_view> FieldType::canonical(std::string_view value, std::string &scratch) const
{
    // The returned view points into scratch, so it holds only while the caller keeps scratch alive
    // and unchanged.
    auto made = [&](std::string text) -> Result<std::string_view> {
        scratch = std::move(text);
        return std::string_view(scratch);
    };
    // Blank passes before any type check, so no kind reports it as a malformed value.
    if (value.empty())
        return value;
    switch (m_kind) {
    case Kind::Alpha: {
        if (value.find('\0') != std::string_view::npos)
            return Failure("the value holds a NUL character");
        auto length = utf8Length(value);
        if (!length)
            return Failure("the value is not valid UTF-8 text");
        // The limit counts code points: "é" takes two bytes but fits an A1 field.
        if (*length > std::size_t(m_size))
            return Failure("the value has " + std::to_string(*length) +
                           " characters, the field holds at most " + std::to_string(m_size));
        return value;
    }
    case Kind::Memo:
    // Memos skip the NUL, UTF-8 and length checks; their size does not limit the value.
    case Kind::FormattedMemo:
        return value;
    case Kind::Number: {
        auto number = parseNumber(value);
        if (!number)
            return Failure("\"" + std::string(value) + "\" is not a number");
        // Different spellings meet in one form: "3.0" gives "3" and "1e3" gives "1000".
        return made(formatNumber(*number));
    }
    case Kind::LongInt: {
        // Parsing in 64 bits lets 2147483648 be read and then refused by the range test. Leading
        // zeros vanish: "007" gives "7".
        std::int64_t number = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (ec != std::errc() || end != value.data() + value.size() ||
            number < std::numeric_limits<std::int32_t>::min() ||
            number > std::numeric_limits<std::int32_t>::max())
            return Failure("\"" + std::string(value) +
                           "\" is not a long integer (-2147483648 to 2147483647)");
        return made(std::to_string(number));
    }
    case Kind::Logical:
        if (equalsIgnoringCase(value, "true"))
            return made("True");
        if (equalsIgnoringCase(value, "false"))
            return made("False");
        return Failure("\"" + std::string(value) + "\" is not a logical value (True or False)");
    case Kind::Date:
        if (!isDate(value))
            return Failure("\"" + std::string(value) + "\" is not a date (YYYY-MM-DD)");
        return value;
    }
    return Failure("unknown field type");
}

// Expects a value that canonical has accepted. The number is dereferenced without a test, and a
// logical is compared with exactly "True", so an unnormalized "true" would be stored as 0. The
// index counts from 1, unlike the column in read, which counts from 0.
void FieldType::bind(sqlite3_stmt *statement, int index, std::string_view value) const
{
    int rc = SQLITE_OK;
    if (isText()) {
        rc = sqlite3_bind_text(statement, index, value.data(), int(value.size()), SQLITE_STATIC);
    } else if (value.empty()) {
        rc = sqlite3_bind_null(statement, index);
    } else {
        switch (m_kind) {
        case Kind::Number: rc = sqlite3_bind_double(statement, index, *parseNumber(value)); break;
        case Kind::LongInt: {
            std::int64_t number = 0;
            std::from_chars(value.data(), value.data() + value.size(), number);
            rc = sqlite3_bind_int64(statement, index, number);
            break;
        }
        case Kind::Logical: rc = sqlite3_bind_int(statement, index, value == "True" ? 1 : 0); break;
        default:
            rc = sqlite3_bind_text(statement, index, value.data(), int(value.size()), SQLITE_STATIC);
            break;
        }
    }
    if (rc != SQLITE_OK)
        throwSqlError(rc, sqlite3_db_handle(statement));
}

std::string FieldType::read(sqlite3_stmt *statement, int column) const
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::string();
    switch (m_kind) {
    case Kind::Number: return formatNumber(sqlite3_column_double(statement, column));
    case Kind::LongInt: return std::to_string(sqlite3_column_int64(statement, column));
    case Kind::Logical: return sqlite3_column_int64(statement, column) ? "True" : "False";
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        // The byte count is asked for after the text, as SQLite advises, and keeps a memo whole
        // even when it holds a NUL.
        return text ? std::string(text, std::size_t(sqlite3_column_bytes(statement, column)))
                    : std::string();
    }
    }
}

} // namespace host::tables
