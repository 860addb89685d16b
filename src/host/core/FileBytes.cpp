/*
 * Reads a whole file in binary mode; an empty file and an unreadable one both give "".
 */
#include "core/FileBytes.h"

#include <fstream>
#include <sstream>

namespace host {

std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in ? bytes.str() : std::string();
}

} // namespace host
