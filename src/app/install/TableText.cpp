/*
 * Parses a table definition into a TableText. Reader takes the file line by line, splits each line
 * at tabs and lets directive add to m_table, going to row or recordFile for records. Names are
 * checked against the fields read so far, so field lines must come before the key, row and record
 * lines that use them. The first error stops the read and leaves its place and reason in the
 * caller's error string.
 */
#include "TableText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace corvane {

namespace {

std::vector<std::string> splitTabs(const std::string &line)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        // At the last part tab is npos, and substr cuts the huge length down to the end of the
        // line. The result has at least one part, and a trailing tab gives an empty last one:
        // "row<TAB>a<TAB>" becomes "row", "a" and "".
        parts.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return parts;
        start = tab + 1;
    }
}

// Tabs separate values and newlines end rows, so a value can hold them only in escaped form. A
// backslash at the end or before another character makes the value invalid.
bool unescape(const std::string &text, std::string &out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return false;
        }
    }
    return true;
}

bool readWholeFile(const std::filesystem::path &path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // An empty file is not an error here: it gives empty text, and the caller decides what that
    // means.
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

bool hasField(const TableText &table, const std::string &name)
{
    return std::any_of(table.fields.begin(), table.fields.end(),
                       [&](const auto &field) { return field.first == name; });
}

// Good for one read: read moves m_table out at the end. m_error refers to the caller's string,
// which must outlive the reader.
class Reader {
public:
    Reader(const std::string &path, std::string &error)
        : m_path(path)
        , m_error(error)
    {
    }

    std::optional<TableText> read()
    {
        std::string text;
        if (!readWholeFile(m_path, text))
            return fail(0, "cannot be read");
        m_table.name = std::filesystem::path(m_path).stem().string();
        std::istringstream lines(text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            // The file is read as binary, so lines ending in CR LF still carry the CR; left in, it
            // would become part of the last value or name.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line.front() == '#')
                continue;
            if (!directive(number, splitTabs(line)))
                return std::nullopt;
        }
        if (m_table.fields.empty())
            return fail(number, "defines no field");
        return std::move(m_table);
    }

private:
    bool directive(int line, const std::vector<std::string> &parts)
    {
        const std::string &word = parts.front();
        if (word == "field") {
            if (parts.size() != 3 || parts[1].empty() || parts[2].empty())
                return failed(line, "field needs a name and a type");
            if (hasField(m_table, parts[1]))
                return failed(line, "field \"" + parts[1] + "\" defined twice");
            m_table.fields.emplace_back(parts[1], parts[2]);
            return true;
        }
        if (word == "key") {
            // Several key lines add up, in the order given, and a key line without names adds
            // nothing.
            for (std::size_t i = 1; i < parts.size(); ++i) {
                if (!hasField(m_table, parts[i]))
                    return failed(line, "key field \"" + parts[i] + "\" is not a field");
                m_table.key.push_back(parts[i]);
            }
            return true;
        }
        if (word == "keepRows" && parts.size() == 1) {
            m_table.keepRows = true;
            return true;
        }
        if (word == "row")
            return row(line, parts);
        if (word == "record" && parts.size() == 2)
            return recordFile(line, parts[1]);
        return failed(line, "unknown directive \"" + word + "\"");
    }

    bool row(int line, const std::vector<std::string> &parts)
    {
        // parts also counts the word "row", hence the minus one: with three fields, four parts fit
        // and five are refused. Fewer values are allowed, and the fields left over are absent from
        // the record.
        if (parts.size() - 1 > m_table.fields.size())
            return failed(line, "more values than fields");
        TableText::Record record;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            std::string value;
            if (!unescape(parts[i], value))
                return failed(line, "bad escape in \"" + parts[i] + "\"");
            record.emplace_back(m_table.fields[i - 1].first, std::move(value));
        }
        m_table.records.push_back(std::move(record));
        return true;
    }

    bool recordFile(int line, const std::string &relative)
    {
        // The path is taken from the definition's own directory, not the current one.
        const auto path = std::filesystem::path(m_path).parent_path() / relative;
        std::string text;
        if (!readWholeFile(path, text))
            return failed(line, "record file " + path.string() + " cannot be read");
        TableText::Record record;
        std::string::size_type pos = 0;
        int recordLine = 0;
        // For "Name: About\nBody:\nHi\n\n" the first line ends at 11 and gives Name the value
        // "About". The second ends at 17 with nothing after the colon, so Body takes the text from
        // 18 on, trimmed to "Hi", and the loop ends. Backslashes are kept as they are in these
        // files.
        while (pos < text.size()) {
            ++recordLine;
            auto end = text.find('\n', pos);
            if (end == std::string::npos)
                end = text.size();
            std::string header = text.substr(pos, end - pos);
            pos = end + 1;
            if (!header.empty() && header.back() == '\r')
                header.pop_back();
            // The first colon splits the line, so a value may contain more of them. A blank line
            // before the closing field has none and is an error.
            const auto colon = header.find(':');
            const std::string place = path.string() + ":" + std::to_string(recordLine);
            if (colon == std::string::npos)
                return failedAt(place, "expected \"Field: value\"");
            const std::string field = header.substr(0, colon);
            if (!hasField(m_table, field))
                return failedAt(place, "\"" + field + "\" is not a field of " + m_table.name);
            std::string value = header.substr(colon + 1);
            if (value.empty()) {
                // If "Field:" ends the file without a newline, pos is one past the end, where
                // substr would throw; the test gives an empty value instead. Line ends inside the
                // text stay, and those at its end are dropped.
                value = pos < text.size() ? text.substr(pos) : std::string();
                while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
                    value.pop_back();
                pos = text.size();
            } else if (value.front() == ' ') {
                // One space after the colon is a separator; further spaces belong to the value.
                // "Field: " with just that space thus gives an empty value without taking the rest
                // of the file.
                value.erase(0, 1);
            }
            record.emplace_back(field, std::move(value));
        }
        m_table.records.push_back(std::move(record));
        return true;
    }

    bool failedAt(const std::string &place, const std::string &reason)
    {
        m_error = place + ": " + reason;
        return false;
    }
    // Returns false so that a caller can report and leave in one statement; fail does the same for
    // functions that return an optional.
    bool failed(int line, const std::string &reason)
    {
        return failedAt(m_path + ":" + std::to_string(line), reason);
    }
    std::optional<TableText> fail(int line, const std::string &reason)
    {
        failed(line, reason);
        return std::nullopt;
    }

    std::string m_path;
    std::string &m_error;
    TableText m_table;
};

} // namespace

std::optional<TableText> readTableText(const std::string &path, std::string &error)
{
    return Reader(path, error).read();
}

} // namespace corvane
