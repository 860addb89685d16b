#pragma once

#include "host/frontend/Result.h"

#include <string>
#include <string_view>

namespace host {

class FormFile;

// Opens the form file that a form's name means, as Form::load takes it:
// alias notation (":APP:ORDERS.FSL"), a path or a bare name (the working
// directory). A name without an extension means NAME.FSL, else NAME.FDL.
// When the exact file does not exist, a file whose name differs only in
// letter case is taken. Fails when there is none or it cannot be opened.
Result<> openFormFile(std::string_view form, FormFile &file);

} // namespace host
