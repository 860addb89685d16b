#include "forms/FormJson.h"

#include "forms/FormFile.h"
#include "forms/JsonFault.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

namespace dom = simdjson::dom;

// Documents above this leave the parser's buffers at this size again after
// them, so that one large form does not stay in every thread's memory.
constexpr std::size_t keptParserCapacity = 16u << 20;

dom::parser &threadParser()
{
    thread_local dom::parser parser;
    if ((parser.max_depth() != maxFormJsonDepth || parser.capacity() > keptParserCapacity)
        && parser.allocate(1 << 16, maxFormJsonDepth))
        throw std::bad_alloc();
    return parser;
}

} // namespace

bool readFormText(const FormFile &file, simdjson::padded_string &content, std::string &error)
{
    const std::string &path = file.path();
    struct stat status {};
    if (::fstat(file.descriptor(), &status) != 0 || !S_ISREG(status.st_mode)) {
        error = path + ": not a regular file";
        return false;
    }
    if (std::size_t(status.st_size) > maxFormFileSize) {
        error = path + ": " + std::to_string(status.st_size) + " bytes, too large to be a form file";
        return false;
    }
    content = simdjson::padded_string(std::size_t(status.st_size));
    std::size_t filled = 0;
    while (filled < content.size()) {
        const ssize_t got = ::read(file.descriptor(), content.data() + filled, content.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = path + ": cannot be read: " + std::strerror(errno);
            return false;
        }
        if (got == 0) {
            error = path + ": changed size while being read";
            return false;
        }
        filled += std::size_t(got);
    }
    return true;
}

bool parseFormJson(const char *data, std::size_t size, bool padded, std::string_view where,
                   dom::element &root, std::string &error)
{
    const std::string_view text(data, size);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        error = std::string(where) + ": line 1, column 1: the file begins with a byte-order mark; form files are UTF-8 without one";
        return false;
    }
    if (auto code = threadParser().parse(data, size, !padded).get(root)) {
        error = std::string(where) + ": " + describeJsonFault(text, code, maxFormJsonDepth);
        return false;
    }
    return true;
}

} // namespace host
