#pragma once

#include <string>

namespace corvane::samplegen {

class Random;

// Method source as developers write it: a header, an optional var block,
// statements indented with tabs, comments in several scripts, and mostly
// CR LF line ends (some LF, a few mixed). About `bytes` long.
std::string methodText(Random &random, const std::string &method, std::size_t bytes);

} // namespace corvane::samplegen
