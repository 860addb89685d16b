/*
 * Explains a JSON text that simdjson refused by finding the place again. describeJsonFault() picks
 * the method by error code: depth, number, UTF-8 and control character faults go to findFault(), a
 * light token scan that looks for one kind of fault, while remaining errors go through a second
 * parse by nlohmann-json with SyntaxFault as its listener. Either way the result is a byte offset,
 * which place() turns into line and column.
 */
#include "forms/JsonFault.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace host {

namespace {

enum class Fault { Depth, Number, Utf8, ControlCharacter };

// Length of the valid UTF-8 sequence at `at`, 0 when it is not valid.
std::size_t utf8Length(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // The second byte's range narrows for four leads: E0 and F0 would otherwise admit overlong
    // forms, ED the surrogates, and F4 code points above U+10FFFF. Leads C0 and C1 can only begin
    // overlong forms and fall to the last branch.
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test comes first so that a sequence cut off by the end of the text is refused
    // before its missing bytes are read.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    }
    return length;
}

bool numberFits(std::string_view token)
{
    // The strto functions need a terminated string, which a view into the text is not. The token
    // must not be empty, since front() is read below.
    const std::string number(token);
    // The conversions set errno on overflow but do not reset it, so an old ERANGE would make a
    // good number look bad.
    errno = 0;
    // Whole numbers must fit 64 bits, signed when negative and unsigned otherwise:
    // 18446744073709551615 passes, one more does not. With a fraction or exponent only overflow
    // counts: 1e400 becomes infinite and fails, while 1e-400 passes.
    if (number.find_first_of(".eE") == std::string::npos) {
        if (number.front() == '-')
            (void)std::strtoll(number.c_str(), nullptr, 10);
        else
            (void)std::strtoull(number.c_str(), nullptr, 10);
        return errno != ERANGE;
    }
    const double value = std::strtod(number.c_str(), nullptr);
    return std::isfinite(value);
}

// The offset of the first fault of that kind, scanning the text as JSON
// tokens (strings, brackets, numbers).
std::optional<std::size_t> findFault(std::string_view text, Fault wanted, std::size_t maxDepth)
{
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const std::size_t length = utf8Length(text, i);
        if (length == 0) {
            if (wanted == Fault::Utf8)
                return i;
            // Another kind of fault is wanted, so a bad byte is stepped over alone and the scan
            // picks up at the next one.
            ++i;
            continue;
        }
        if (inString) {
            // The escaped character is skipped with its backslash, so \" does not end the string.
            // This may step past the end of the text, which the loop condition catches.
            if (c == '\\')
                i += 2;
            else if (c == '"')
                inString = false, ++i;
            else if (static_cast<unsigned char>(c) < 0x20 && wanted == Fault::ControlCharacter)
                return i;
            else
                i += length;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The depth is counted whatever fault is wanted. With maxDepth 2, "[[[" gives offset
            // 2, the first bracket too many.
            if (++depth > maxDepth && wanted == Fault::Depth)
                return i;
        } else if (c == ']' || c == '}') {
            // Stays at 0 on a surplus closing bracket; the unsigned count would otherwise wrap to
            // a huge depth.
            depth -= depth > 0;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // Takes the longest run of number characters without checking its grammar. It holds at
            // least the current character, so the scan always moves on.
            const std::size_t end = text.find_first_not_of("0123456789+-.eE", i);
            const std::string_view token = text.substr(i, end == std::string_view::npos ? end : end - i);
            if (wanted == Fault::Number && !numberFits(token))
                return i;
            i += token.size();
            continue;
        }
        i += length;
    }
    return std::nullopt;
}

// nlohmann-json finds the place of a syntax error and names it.
struct SyntaxFault : nlohmann::json_sax<nlohmann::json> {
    std::optional<std::size_t> position;
    std::string reason;

    // Returning true tells the parser to continue; the values themselves are of no interest, only
    // parse_error() records anything.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t &) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t at, const std::string &, const nlohmann::detail::exception &e) override
    {
        // The parser counts bytes from 1, the scans here from 0.
        position = at > 0 ? at - 1 : 0;
        // "[json.exception.parse_error.101] parse error at line 1, column 5:
        // syntax error while parsing value - invalid literal; last read: '...'":
        // keep the middle; what was last read may be any bytes at all.
        std::string_view what = e.what();
        const std::size_t colon = what.find(": ");
        if (colon != std::string_view::npos)
            what.remove_prefix(colon + 2);
        reason = std::string(what.substr(0, what.find("; last read")));
        return false;
    }
};

std::string place(std::string_view text, std::size_t offset)
{
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n')
            ++line, column = 1;
        else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

std::string located(std::string_view text, std::optional<std::size_t> offset, const std::string &reason)
{
    // Without an offset the reason stands alone, so a scan that finds nothing still gives a usable
    // message.
    return (offset ? place(text, *offset) : std::string()) + reason;
}

} // namespace

std::string describeJsonFault(std::string_view text, simdjson::error_code code, std::size_t maxDepth)
{
    switch (code) {
    case simdjson::EMPTY:
        return "the file is empty: not a form file";
    case simdjson::CAPACITY:
    case simdjson::MEMALLOC:
        return "too large to be a form file";
    case simdjson::DEPTH_ERROR:
        return located(text, findFault(text, Fault::Depth, maxDepth),
                       "nested more than " + std::to_string(maxDepth) + " levels deep");
    case simdjson::NUMBER_ERROR:
    case simdjson::NUMBER_OUT_OF_RANGE:
        return located(text, findFault(text, Fault::Number, maxDepth), "a number out of range");
    case simdjson::UTF8_ERROR:
        return located(text, findFault(text, Fault::Utf8, maxDepth), "not valid UTF-8");
    case simdjson::UNESCAPED_CHARS:
        return located(text, findFault(text, Fault::ControlCharacter, maxDepth),
                       "a control character in a string (it must be escaped)");
    default:
        break;
    }
    SyntaxFault fault;
    nlohmann::json::sax_parse(text.begin(), text.end(), &fault);
    // The two parsers may disagree: if nlohmann-json accepts the text there is no position, and
    // simdjson's own message is used.
    if (!fault.position)
        return std::string("not valid JSON (") + simdjson::error_message(code) + ")";
    return place(text, *fault.position) + "not valid JSON: " + fault.reason;
}

} // namespace host
