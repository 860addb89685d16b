/*
 * Reads a file through its stream buffer, in binary mode so that no byte is translated.
 */
#include "FileBytes.h"

#include <fstream>
#include <sstream>

namespace corvane::testing {

std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace corvane::testing
