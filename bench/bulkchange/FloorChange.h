#pragma once

#include <string>
#include <vector>

namespace corvane::bench {

// One change that a bulk run makes to every form of a list: the method
// `method` of the object `object` set to `text`, or, when `newName` is not
// empty, the object renamed.
struct FormChange {
    std::string object;
    std::string method;
    std::string text;
    std::string newName;
};

// The plainest way to make the change: read the file, parse it with
// nlohmann-json, change the tree, serialize it and replace the file
// atomically (temporary file, fsync, rename, fsync of the directory).
// Answers the forms changed, or -1 with the reason in `error`.
long floorPlain(const std::vector<std::string> &files, const FormChange &change, std::string &error);

// The same through the host's form services alone (Form::load, UIObject,
// Form::save), without the system, its module or a desktop. `forms` are
// form specifications in alias notation.
long floorHost(const std::vector<std::string> &forms, const FormChange &change, std::string &error);

} // namespace corvane::bench
