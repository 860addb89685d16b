#pragma once

#include "host/frontend/Result.h"

#include <functional>
#include <string>
#include <string_view>

namespace host {

// Visits the methods of a form file in the order of the host's source
// listing (the form's own, then each object's in tree order, each object's
// in file order), with its object's path as that listing writes it
// (FormDocument::walkPaths) and the method's name and source. The views
// last until visit returns. Stops when visit answers false.
//
// It reads only what it visits, for a search over many forms: the file must
// be JSON a form file may hold (parseFormJson) with the form's version and
// name, and its objects and methods must have their names (and the methods
// their source) as texts; the other rules of the format, which Form.load
// checks, are not checked here. Fails with the reason and its place
// ("WHERE: /objects/2: an object has a \"name\""), before any visit;
// `where` names the file in it.
using FormMethodVisitor =
    std::function<bool(std::string_view objectPath, std::string_view method, std::string_view source)>;
Result<> readFormMethods(const std::string &path, std::string_view where,
                         const FormMethodVisitor &visit);

} // namespace host
