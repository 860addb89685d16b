#pragma once

#include "core/FileIdentity.h"
#include "host/frontend/Result.h"

#include "host/frontend/FormDocument.h"

#include <memory>
#include <string>
#include <string_view>

namespace host {

// The one place that decides where a load's form comes from, as Form::load
// names it (see openFormFile): the preview's staged content of the file when
// it has one (StagedFiles, with the identity of the file it was staged
// over), else the copy read ahead when the file is still as it was read
// (FormReadAhead), else the file itself. Starts the read-ahead of the forms
// listed after this one. `path` gets the form file's path and `identity` the
// file as it was read; fails when the form cannot be read.
Result<std::unique_ptr<FormDocument>> readFormForLoad(std::string_view form, std::string &path,
                                                      FileIdentity &identity);

} // namespace host
