/*
 * Turns one line of script text into words and a word back into script text. splitLine walks the
 * line once with a single index and picks, at the start of a word, between a comment, a bare word
 * and a quoted one. quote goes the other way: it asks utf8SequenceAt how many bytes form a
 * character, and escapes what would not print as text. The two must stay in step, since each
 * escape that quote writes has to be one that splitLine reads back to the same byte.
 */
#include "ScriptLine.h"

namespace host::headless {

namespace {

bool isBlankChar(char c)
{
    // The carriage return counts as a blank so that a line ended by CR LF does not carry it into
    // its last word.
    return c == ' ' || c == '\t' || c == '\r';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length of the well-formed UTF-8 sequence at the start of `text`
// (no overlong form, no surrogate, nothing past U+10FFFF); 0 when there is
// none.
std::size_t utf8SequenceAt(std::string_view text)
{
    // Reads byte 0 at once, so `text` must not be empty. The cast matters where char is signed, as
    // bytes from 0x80 up would compare as negative.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf; // the second byte's range
    // 0xc0 and 0xc1 could only start overlong forms; they fall through to 0, as do stray
    // continuation bytes.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After 0xe0 a second byte below 0xa0 would be overlong; after 0xed one above 0x9f would
        // be a surrogate.
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // After 0xf0 a second byte below 0x90 would be overlong; after 0xf4 one above 0x8f would
        // pass U+10FFFF.
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    // The size is tested first, which keeps byte(1) and the loop below inside the text.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
    return length;
}

} // namespace

Result<std::vector<std::string>> splitLine(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isBlankChar(text[i])) {
            ++i;
            continue;
        }
        // Tested only where a word starts, so a#b stays one word.
        if (text[i] == '#')
            return words;
        std::string word;
        // Quotes and backslashes within a bare word are plain characters: C:\new needs no escape.
        if (text[i] != '"') {
            while (i < text.size() && !isBlankChar(text[i]))
                word += text[i++];
            words.push_back(std::move(word));
            continue;
        }
        ++i;
        bool closed = false;
        while (i < text.size()) {
            const char c = text[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                word += c;
                continue;
            }
            // A backslash at the very end leaves `closed` false and is reported as an open quote.
            if (i == text.size())
                break;
            switch (const char escaped = text[i++]) {
            case '"': word += '"'; break;
            case '\\': word += '\\'; break;
            case 't': word += '\t'; break;
            case 'r': word += '\r'; break;
            case 'n': word += '\n'; break;
            case 'x': {
                const int high = i < text.size() ? hexDigit(text[i]) : -1;
                const int low = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
                if (high < 0 || low < 0)
                    return Failure("\\x needs two hexadecimal digits");
                // \x41 gives 4 * 16 + 1 = 65, the letter A; the largest, \xFF, gives 255 and still
                // fits a byte.
                word += char(high * 16 + low);
                i += 2;
                break;
            }
            default:
                return Failure(std::string("unknown escape \\") + escaped);
            }
        }
        if (!closed)
            return Failure("a quote is not closed");
        // Pushed even when empty, so "" is a way to pass an empty word. No blank is needed after
        // the closing quote: "a"b gives a and b.
        words.push_back(std::move(word));
    }
    return words;
}

std::string quote(std::string_view word)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    while (!word.empty()) {
        const char c = word.front();
        const std::size_t length = utf8SequenceAt(word);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default:
            // Bytes that are not text (from a damaged table, say) are shown,
            // not passed on to the terminal.
            if (length == 0 || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                out += "\\x";
                // Without the unsigned cast a byte from 0x80 up could index before the table. A
                // lone 0xE9 gives E and 9, written \xE9.
                out += hex[static_cast<unsigned char>(c) >> 4];
                out += hex[static_cast<unsigned char>(c) & 15];
            } else {
                out.append(word.substr(0, length));
            }
        }
        // A malformed byte is skipped alone, so the loop moves on and a good character right after
        // it is still recognised.
        word.remove_prefix(length == 0 ? 1 : length);
    }
    return out + "\"";
}

} // namespace host::headless
