/*
 * Reads and writes a run's manifest, a file with one JSON object on each line. The header comes
 * first, then for each form written an entry line and the line with its outcome, and last the end
 * line. readRunManifest parses the header itself and hands the later lines to a Reader, which
 * checks their order and gathers the entries by form path. The helpers throw Damaged at the first
 * broken rule, and readRunManifest turns that into a Failure naming the file and line. The writers
 * at the end produce the same lines, each closed by the newline that marks it as complete.
 */
#include "runtime/RunManifest.h"

#include "forms/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace host {

namespace {

using Json = nlohmann::json;

// Thrown by the parsing helpers and caught in readRunManifest, so it does not leave this code;
// what holds the reason alone, without file or line.
struct Damaged {
    std::string what;
};

// Capital digits are refused: hashes are compared as text, so one content must have one spelling.
bool isHash(const std::string &text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Admits a single path component, so that a name joined to a folder stays directly in it. A NUL
// would cut the name short in system calls.
bool isPlainName(const std::string &text)
{
    return !text.empty() && text != "." && text != ".." && text.find('/') == std::string::npos &&
           text.find('\0') == std::string::npos;
}

// Takes required as a copy and strikes out each key it meets; what remains is missing, and the
// first in sorted order is reported. It runs before the values are read, so that at() finds the
// required keys.
void requireKeys(const Json &line, std::set<std::string> required, std::set<std::string> optional = {})
{
    for (const auto &[key, value] : line.items()) {
        if (!required.erase(key) && !optional.count(key))
            throw Damaged{"unexpected key \"" + key + "\""};
    }
    if (!required.empty())
        throw Damaged{"missing \"" + *required.begin() + "\""};
}

std::string text(const Json &line, const char *key)
{
    const Json &value = line.at(key);
    if (!value.is_string())
        throw Damaged{std::string("\"") + key + "\" is not a text"};
    return value.get<std::string>();
}

std::string hash(const Json &line, const char *key)
{
    std::string value = text(line, key);
    if (!isHash(value))
        throw Damaged{std::string("\"") + key + "\" is not a content hash"};
    return value;
}

int number(const Json &line, const char *key)
{
    const Json &value = line.at(key);
    // Compared as long long, so that a number too large for int is refused before it is narrowed
    // below.
    if (!value.is_number_integer() || value.get<long long>() < 1 || value.get<long long>() > 100000000)
        throw Damaged{std::string("\"") + key + "\" is not an entry number"};
    return value.get<int>();
}

RunManifest::Time parseTime(const std::string &value)
{
    std::tm parts{};
    int millis = 0;
    char zone = 0;
    // The form is "2025-03-01T14:22:33.123Z": 24 characters and eight conversions, the last of
    // which takes the Z.
    if (value.size() != 24 ||
        std::sscanf(value.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &parts.tm_year, &parts.tm_mon,
                    &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &millis, &zone) != 8 ||
        zone != 'Z')
        throw Damaged{"\"" + value + "\" is not a time"};
    // std::tm counts years from 1900 and months from 0, so 2025-03 becomes 125 and 2. timegm then
    // takes the parts as UTC, whatever the local time zone is.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    const std::time_t seconds = ::timegm(&parts);
    return std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(millis);
}

std::vector<std::string> texts(const Json &value, const char *what)
{
    if (!value.is_array())
        throw Damaged{std::string(what) + " is not a list"};
    std::vector<std::string> result;
    for (const Json &item : value) {
        if (!item.is_string())
            throw Damaged{std::string(what) + " holds something other than texts"};
        result.push_back(item.get<std::string>());
    }
    return result;
}

std::vector<ManifestRequest> requests(const Json &value)
{
    if (!value.is_array())
        throw Damaged{"\"requests\" is not a list"};
    std::vector<ManifestRequest> result;
    for (const Json &table : value) {
        if (!table.is_object())
            throw Damaged{"a request is not an object"};
        requireKeys(table, {"table", "fields", "rows"});
        ManifestRequest request;
        request.table = text(table, "table");
        request.fields = texts(table.at("fields"), "\"fields\"");
        if (!table.at("rows").is_array())
            throw Damaged{"\"rows\" is not a list"};
        for (const Json &row : table.at("rows")) {
            request.rows.push_back(texts(row, "a row"));
            // Code that lists the requests finds a value's field by its position, so the lengths
            // must agree.
            if (request.rows.back().size() != request.fields.size())
                throw Damaged{"a row has not one value a field"};
        }
        result.push_back(std::move(request));
    }
    return result;
}

void readHeader(const Json &line, const std::string &id, RunManifest &manifest)
{
    requireKeys(line, {"run", "started", "origin", "requests"}, {"undoes", "redoes"});
    manifest.id = text(line, "run");
    // The id comes from the folder's name, so a manifest that lies in another run's folder is
    // refused.
    if (manifest.id != id)
        throw Damaged{"it is the manifest of run " + manifest.id + ", not of " + id};
    manifest.started = parseTime(text(line, "started"));
    manifest.origin = text(line, "origin");
    manifest.requests = requests(line.at("requests"));
    // Both keys are optional, and an ordinary run has neither; the field then keeps its default.
    if (line.contains("undoes"))
        manifest.undoes = text(line, "undoes");
    if (line.contains("redoes"))
        manifest.redoes = text(line, "redoes");
    if (!manifest.undoes.empty() && !manifest.redoes.empty())
        throw Damaged{"a run is an undo or a redo, not both"};
}

// Takes the lines after the header in file order and fills in the manifest it was given, which
// must outlive it.
class Reader {
public:
    explicit Reader(RunManifest &manifest) : m_manifest(manifest) {}

    void take(const Json &line)
    {
        if (!line.is_object())
            throw Damaged{"not a JSON object"};
        if (m_manifest.ended)
            throw Damaged{"a line after the run's end"};
        // An end line has a "failed" key too, so "end" must be tested before the outcome keys, or
        // the line would be taken for an outcome.
        if (line.contains("end"))
            end(line);
        else if (line.contains("entry"))
            entry(line);
        else if (line.contains("saved") || line.contains("failed"))
            outcome(line);
        else
            throw Damaged{"not a line of a run's manifest"};
    }

private:
    void entry(const Json &line)
    {
        requireKeys(line, {"entry", "form", "path", "old", "new", "kept"});
        ManifestEntry entry;
        entry.number = number(line, "entry");
        // m_entryForm has one item for each entry read so far, so the numbers must run 1, 2, 3
        // without a gap or a repeat.
        if (entry.number != int(m_entryForm.size()) + 1)
            throw Damaged{"entry " + std::to_string(entry.number) + " out of order"};
        entry.form = text(line, "form");
        entry.path = text(line, "path");
        if (entry.path.empty() || entry.path[0] != '/')
            throw Damaged{"\"path\" is not an absolute path"};
        entry.oldHash = hash(line, "old");
        entry.newHash = hash(line, "new");
        entry.kept = text(line, "kept");
        if (!isPlainName(entry.kept))
            throw Damaged{"\"kept\" is not a file name"};
        // Offers the index a new form would get. If the path is already known, emplace changes
        // nothing and gives back the index of the earlier form.
        auto [it, isNew] = m_byPath.emplace(entry.path, m_manifest.forms.size());
        // Only the first entry for a path sets the old hash, so it remains that of the content
        // before the run. Later entries must name the same kept file and just add their new hash.
        if (isNew) {
            ManifestForm form;
            form.form = entry.form;
            form.path = entry.path;
            form.kept = entry.kept;
            form.oldHash = entry.oldHash;
            m_manifest.forms.push_back(std::move(form));
        } else if (m_manifest.forms[it->second].kept != entry.kept) {
            throw Damaged{"a second old file for " + entry.path};
        }
        ManifestForm &form = m_manifest.forms[it->second];
        form.hashes.push_back(entry.newHash);
        // A form written again is open again: the earlier outcome is dropped until the line for
        // this entry is read. If the file stops here, it stays Unknown.
        form.outcome = ManifestForm::Outcome::Unknown;
        form.reason.clear();
        m_entryForm.push_back(it->second);
    }

    void outcome(const Json &line)
    {
        const bool saved = line.contains("saved");
        if (saved)
            requireKeys(line, {"saved"});
        else
            requireKeys(line, {"failed", "reason"});
        const int entry = number(line, saved ? "saved" : "failed");
        // Only the latest entry can receive an outcome. As number() gives at least 1, an outcome
        // before the first entry fails here too, and back() is not called on an empty vector.
        if (entry != int(m_entryForm.size()))
            throw Damaged{"the outcome of entry " + std::to_string(entry) + " is not after it"};
        ManifestForm &form = m_manifest.forms[m_entryForm.back()];
        form.outcome = saved ? ManifestForm::Outcome::Saved : ManifestForm::Outcome::Failed;
        form.reason = saved ? std::string() : text(line, "reason");
    }

    void end(const Json &line)
    {
        requireKeys(line, {"end", "state", "failed"});
        m_manifest.endedAt = parseTime(text(line, "end"));
        const std::string state = text(line, "state");
        if (state != "finished" && state != "stopped")
            throw Damaged{"\"state\" is neither \"finished\" nor \"stopped\""};
        // Here "stopped" and "finished" are the two possible states, as others were refused above.
        m_manifest.stopped = state == "stopped";
        const Json &failed = line.at("failed");
        if (!failed.is_number_integer() || failed.get<long long>() < 0 || failed.get<long long>() > 100000000)
            throw Damaged{"\"failed\" is not a count"};
        m_manifest.failedForms = failed.get<int>();
        m_manifest.ended = true;
    }

    RunManifest &m_manifest;
    // Holds indexes into the manifest's forms rather than pointers, which would dangle when the
    // vector grows.
    std::map<std::string, std::size_t> m_byPath;
    std::vector<std::size_t> m_entryForm; // the form of each entry
};

} // namespace

// True for the content before the run and for each content an entry of the run names, not just the
// last.
bool ManifestForm::isContentOfRun(const std::string &hash) const
{
    return hash == oldHash || std::find(hashes.begin(), hashes.end(), hash) != hashes.end();
}

int RunManifest::formsChanged() const
{
    return int(std::count_if(forms.begin(), forms.end(), [](const ManifestForm &form) {
        // An Unknown outcome counts, since the program may have died after writing the form. A
        // failed form counts if it has more than one entry, because an earlier one may have been
        // saved: entry 1 saved and entry 2 failed still means a changed form.
        return form.outcome != ManifestForm::Outcome::Failed || form.hashes.size() > 1;
    }));
}

Result<RunManifest> readRunManifest(const std::string &folder, const std::string &id)
{
    RunManifest manifest;
    const std::string file = folder + "/manifest.jsonl";
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Failure("cannot read " + file + ": " + std::strerror(errno));
    std::ostringstream content;
    content << in.rdbuf();
    const std::string bytes = content.str();
    if (bytes.find('\n') == std::string::npos) {
        // The program died while it began the run, before any form was
        // touched: an unfinished run of nothing, started when its id says.
        std::tm parts{};
        // From "20250301-142233-001" this takes the six parts up to the seconds and leaves the
        // counter. The manifest returned has no requests or forms, and ended is not set.
        if (std::sscanf(id.c_str(), "%4d%2d%2d-%2d%2d%2d", &parts.tm_year, &parts.tm_mon,
                        &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec) == 6) {
            parts.tm_year -= 1900;
            parts.tm_mon -= 1;
            manifest.id = id;
            manifest.started = std::chrono::system_clock::from_time_t(::timegm(&parts));
            return manifest;
        }
    }
    Reader reader(manifest);
    std::size_t start = 0;
    int lineNumber = 0;
    try {
        while (start < bytes.size()) {
            ++lineNumber;
            const std::size_t newline = bytes.find('\n', start);
            if (newline == std::string::npos) {
                // An unfinished last line is normally dropped, but nothing may follow the end
                // line, not even a piece of one.
                if (manifest.ended)
                    throw Damaged{"a line after the run's end"};
                break; // cut off by a crash while it was appended; never synced
            }
            const std::string_view line(bytes.data() + start, newline - start);
            start = newline + 1;
            // With exceptions switched off, bad JSON comes back as a discarded value, so it can be
            // reported in the same way as other damage.
            Json parsed = Json::parse(line, nullptr, false);
            if (parsed.is_discarded())
                throw Damaged{"not JSON"};
            if (lineNumber == 1) {
                if (!parsed.is_object())
                    throw Damaged{"not a JSON object"};
                readHeader(parsed, id, manifest);
            } else {
                reader.take(parsed);
            }
        }
        // Reached without a header when the file has no newline and the id gave no start time
        // above: the loop then read nothing or broke off at its first line.
        if (lineNumber == 0 || manifest.id.empty())
            throw Damaged{"no run header"};
    } catch (const Damaged &damage) {
        return Failure("damaged manifest " + file + ": line " + std::to_string(std::max(lineNumber, 1)) +
                       ": " + damage.what);
    } catch (const std::exception &other) {
        return Failure("damaged manifest " + file + ": line " + std::to_string(lineNumber) + ": " +
                       other.what());
    }
    return manifest;
}

// Writes the form parseTime reads. Anything finer than a millisecond is dropped: 1234567 ms gives
// 1234 seconds and ".567".
std::string isoTime(RunManifest::Time time)
{
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = std::time_t(millis / 1000);
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  int(millis % 1000));
    return text;
}

// Keys are written as they are, while texts go through appendJsonString, so that a quote or a line
// break in them cannot end the line early. In the loops a comma goes before each item but the
// first.
std::string manifestHeaderLine(const RunManifest &manifest)
{
    std::string line = "{\"run\":";
    appendJsonString(line, manifest.id);
    line += ",\"started\":";
    appendJsonString(line, isoTime(manifest.started));
    line += ",\"origin\":";
    appendJsonString(line, manifest.origin);
    line += ",\"requests\":[";
    for (std::size_t t = 0; t < manifest.requests.size(); ++t) {
        const ManifestRequest &request = manifest.requests[t];
        line += t ? ",{\"table\":" : "{\"table\":";
        appendJsonString(line, request.table);
        line += ",\"fields\":[";
        for (std::size_t f = 0; f < request.fields.size(); ++f) {
            if (f)
                line += ',';
            appendJsonString(line, request.fields[f]);
        }
        line += "],\"rows\":[";
        for (std::size_t r = 0; r < request.rows.size(); ++r) {
            line += r ? ",[" : "[";
            for (std::size_t v = 0; v < request.rows[r].size(); ++v) {
                if (v)
                    line += ',';
                appendJsonString(line, request.rows[r][v]);
            }
            line += ']';
        }
        line += "]}";
    }
    line += ']';
    // An empty id is left out rather than written as "", so the header of an ordinary run has
    // neither key.
    for (const auto &[key, value] : {std::pair{"undoes", &manifest.undoes}, {"redoes", &manifest.redoes}}) {
        if (value->empty())
            continue;
        line += ",\"" + std::string(key) + "\":";
        appendJsonString(line, *value);
    }
    line += "}\n";
    return line;
}

std::string manifestEntryLine(const ManifestEntry &entry)
{
    std::string line = "{\"entry\":" + std::to_string(entry.number) + ",\"form\":";
    appendJsonString(line, entry.form);
    line += ",\"path\":";
    appendJsonString(line, entry.path);
    // The hashes are put in without escaping, so they must be plain hex digits, as the reader
    // demands of them.
    line += ",\"old\":\"" + entry.oldHash + "\",\"new\":\"" + entry.newHash + "\",\"kept\":";
    appendJsonString(line, entry.kept);
    line += "}\n";
    return line;
}

// Gives {"saved":3} or {"failed":3,"reason":...}. The number must be that of the entry written
// last, or the reader refuses the manifest; the reason is ignored for a saved form.
std::string manifestOutcomeLine(int number, bool saved, const std::string &reason)
{
    if (saved)
        return "{\"saved\":" + std::to_string(number) + "}\n";
    std::string line = "{\"failed\":" + std::to_string(number) + ",\"reason\":";
    appendJsonString(line, reason);
    line += "}\n";
    return line;
}

// Must be the last line written, as the reader takes any line after it for damage. Its values are
// a time, a fixed word and a number, none of which needs escaping.
std::string manifestEndLine(RunManifest::Time ended, bool stopped, int failedForms)
{
    return "{\"end\":\"" + isoTime(ended) + "\",\"state\":\"" + (stopped ? "stopped" : "finished") +
           "\",\"failed\":" + std::to_string(failedForms) + "}\n";
}

} // namespace host
