#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/Forms.h"

namespace host {

// One method of an object: its name and whole source text, byte for byte.
struct Method {
    std::string name;
    std::string source;
};

struct DetailLink {
    std::string table;
    std::vector<std::string> link;       // fields of the detail table
    std::vector<std::string> masterLink; // fields of the master table
};

struct DataModel {
    std::string master; // "" when the form has no data model
    std::vector<DetailLink> details;
};

// One object of a form's tree. Ids are stable for the life of the document
// (renames keep them); the form itself is object 0.
struct FormObject {
    int id = -1;
    int parent = -1;
    std::string name;
    std::string objectClass; // "Form", "Page", "Box", "Text", "Field", ...
    int x = 0, y = 0, width = 0, height = 0; // twips, relative to the parent
    // Properties as written in the file, in file order, keyed by property
    // name; values are JSON scalars kept as their text ("Red", "120", "true").
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<Method> methods;
    std::vector<int> children;
};

// A form's design: the tree read from a form file, changed through the
// naming rules, written back in the fixed layout.
class FormDocument {
public:
    std::string title;
    int width = 0, height = 0;
    std::string module;
    DataModel dataModel;

    FormObject &root();
    const FormObject &object(int id) const;
    FormObject &object(int id);
    std::size_t objectCount() const;

    // Path from the form, names joined by "." (the form's own path is its name).
    std::string path(int id) const;
    // Bare name or path (a path may start below the form and is matched
    // against the end of full paths), letter case ignored, searched inside
    // `within`. Returns the id, -1 when absent; raises a host error when
    // ambiguous.
    int find(std::string_view nameOrPath, int within = 0) const;
    // Renames, enforcing a valid name free among the siblings; raises a host
    // error and changes nothing otherwise.
    void rename(int id, std::string_view newName);
    static bool isValidName(std::string_view name);

    std::string property(int id, std::string_view name) const;
    void setProperty(int id, std::string_view name, std::string value);

    // Every object in tree order (parents before children, siblings in file order).
    std::vector<int> walk(int from = 0) const;

    int addObject(int parent, FormObject object);

private:
    std::vector<FormObject> m_objects;
};

// Reading and writing form files. read answers nullptr with the reason and
// its place in `error` ("ORDERS.FSL: /objects/0 \"boxA\": unknown property
// \"colour\""). write replaces the file atomically and fsyncs it and its
// directory; false with the reason in `error`, the old file left whole.
std::unique_ptr<FormDocument> readFormFile(const std::string &path, std::string &error);
std::unique_ptr<FormDocument> parseForm(std::string_view text, const std::string &where,
                                        std::string &error);
std::string serializeForm(const FormDocument &document);
bool writeFormFile(const std::string &path, const FormDocument &document, std::string &error);

} // namespace host
