/*
 * Reads a form file into a padded buffer and parses JSON text with a simdjson parser kept for each
 * thread. readFormText checks the file's type and size before reading; parseFormJson turns a
 * parser error into a message with its place. Failures come back as a Result, except that running
 * out of parser memory throws.
 */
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
    // The size is looked at on the next call, so a large parser lasts until its thread parses
    // again. A nonzero result from allocate is an error code.
    if ((parser.max_depth() != maxFormJsonDepth || parser.capacity() > keptParserCapacity)
        && parser.allocate(1 << 16, maxFormJsonDepth))
        throw std::bad_alloc();
    return parser;
}

} // namespace

Result<simdjson::padded_string> readFormText(const FormFile &file)
{
    const std::string &path = file.path();
    struct stat status {};
    if (::fstat(file.descriptor(), &status) != 0 || !S_ISREG(status.st_mode))
        return Failure(path + ": not a regular file");
    if (std::size_t(status.st_size) > maxFormFileSize)
        return Failure(path + ": " + std::to_string(status.st_size) + " bytes, too large to be a form file");
    simdjson::padded_string content(std::size_t(status.st_size));
    std::size_t filled = 0;
    while (filled < content.size()) {
        const ssize_t got = ::read(file.descriptor(), content.data() + filled, content.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Failure(path + ": cannot be read: " + std::strerror(errno));
        // The file ended before the size fstat gave, so it shrank meanwhile.
        if (got == 0)
            return Failure(path + ": changed size while being read");
        filled += std::size_t(got);
    }
    return content;
}

Result<dom::element> parseFormJson(const char *data, std::size_t size, bool padded,
                                   std::string_view where)
{
    const std::string_view text(data, size);
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        return Failure(std::string(where) + ": line 1, column 1: the file begins with a byte-order mark; form files are UTF-8 without one");
    dom::element root;
    // Unpadded text is copied by the parser, which reads past the end.
    if (auto code = threadParser().parse(data, size, !padded).get(root))
        return Failure(std::string(where) + ": " + describeJsonFault(text, code, maxFormJsonDepth));
    // The element points into the thread's parser, so it is good only until the next parse on this
    // thread.
    return root;
}

} // namespace host
