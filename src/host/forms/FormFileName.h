#pragma once

#include <string>
#include <string_view>

namespace host {

class FormFile;

// Opens the form file that a form's name means, as Form::load takes it:
// alias notation (":APP:ORDERS.FSL"), a path or a bare name (the working
// directory). A name without an extension means NAME.FSL, else NAME.FDL.
// When the exact file does not exist, a file whose name differs only in
// letter case is taken. False with the reason in `error` when there is none
// or it cannot be opened.
bool openFormFile(std::string_view form, FormFile &file, std::string &error);

} // namespace host
