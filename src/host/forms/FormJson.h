#pragma once

#include "host/frontend/Result.h"

#include "host/frontend/FormDocument.h"

#include <simdjson.h>

#include <string>
#include <string_view>

namespace host {

class FormFile;

// The deepest JSON the form layout needs: two levels per object (the object
// and its "objects" array) plus the form, a method entry and its array.
inline constexpr std::size_t maxFormJsonDepth = 2 * FormDocument::maxObjectDepth + 3;

// The whole content of an open form file, padded for the parser. Fails
// with "PATH: not a regular file", too large, unreadable.
Result<simdjson::padded_string> readFormText(const FormFile &file);

// Parses the text of a form file with this thread's parser, which holds the
// document until its next parse. Fails with "WHERE: line L, column C:
// REASON" for text that is not JSON a form file may hold (a byte-order
// mark, invalid UTF-8, nesting deeper than maxFormJsonDepth). `padded` says
// the text has simdjson's padding after it.
Result<simdjson::dom::element> parseFormJson(const char *data, std::size_t size, bool padded,
                                             std::string_view where);

} // namespace host
