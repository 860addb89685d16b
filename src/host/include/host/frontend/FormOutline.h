#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

// One object of a form, as the form explorer shows it.
struct OutlineObject {
    std::string name;
    std::string objectClass;
    int parent = -1;                         // index in FormOutline::objects
    int x = 0, y = 0, width = 0, height = 0; // twips, within its container
    std::vector<std::pair<std::string, std::string>> properties; // name, value as text
    std::vector<std::pair<std::string, std::string>> methods;    // name, whole source
    std::vector<int> children;               // in file order
};

// A form as its file holds it: every object, the form itself first.
struct FormOutline {
    std::string file;
    std::string title;
    std::vector<OutlineObject> objects;

    // The object's path from the form ("#Page1.boxOrder.btnOk"; the form's
    // own is its name), as the source and object listings name it.
    std::string path(int index) const;
    // The object of that path, letter case ignored, the form's name in front
    // or not; -1 when the form has none.
    int find(std::string_view objectPath) const;
};

// Reads a form file (.FSL or .FDL) without changing it. False with the
// reason, naming the file and the place in it, in `error`.
bool readFormOutline(const std::string &file, FormOutline &outline, std::string &error);

// The form files of one alias's directory, by name.
struct AliasForms {
    std::string alias;
    std::string directory;
    std::vector<std::string> files; // names ("ORDERS.FSL"), sorted
    std::string problem;            // why the directory could not be read; "" when it could
};

// Every alias the host knows, in name order, with the form files (*.FSL,
// *.FDL, any letter case) in its directory.
std::vector<AliasForms> aliasForms();

} // namespace host
