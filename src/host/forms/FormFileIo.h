#pragma once

#include "core/FileIdentity.h"
#include "host/frontend/Result.h"

#include "host/frontend/FormDocument.h"

#include <memory>
#include <string>
#include <string_view>

namespace host {

class FormFile;

// The host's own reading and writing of form files; the front-end API's
// readFormFile, parseForm, formFileBytes and writeFormFile answer through
// these, with the same reasons (see host/frontend/FormDocument.h).
using FormRead = Result<std::unique_ptr<FormDocument>>;
FormRead readForm(const std::string &path);
// With `identity`, also which file was read and the hash of the bytes read.
FormRead readForm(const FormFile &file, FileIdentity *identity = nullptr);
FormRead parseFormText(std::string_view text, std::string_view where);
// The bytes a save of the document writes, once they are known to read
// back as a form.
Result<std::string> formBytes(const std::string &path, const FormDocument &document);
// Ok with replaceFileAtomically's note.
Result<std::string> writeForm(const std::string &path, const FormDocument &document);

} // namespace host
