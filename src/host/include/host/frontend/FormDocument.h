#pragma once

#include "host/Forms.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace host {

struct UIClass;

// One method of an object: its name and whole source text, byte for byte.
struct Method {
    std::string name;
    std::string source;
};

struct DetailLink {
    std::string table;
    std::vector<std::string> link;       // fields of the detail table
    std::vector<std::string> masterLink; // fields of the master table, one per link field
};

struct DataModel {
    std::string master; // "" when the form has no data model
    std::vector<DetailLink> details;
};

// One object of a form's tree. Ids are stable for the life of the document
// (renames keep them, nothing is removed); the form itself is object 0.
struct FormObject {
    int id = -1;
    int parent = -1;
    std::string name;
    std::string objectClass; // "Form", "Page", "Box", "Text", "Field", ...
    int x = 0, y = 0, width = 0, height = 0; // twips, relative to the parent
    // The properties the object has, in the order of its class's property
    // list (UIClasses.h), keyed by property name; values in their text form
    // ("Red", "120", "true", "checkBox").
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<Method> methods;
    std::vector<int> children; // in file order
};

// A form's design: the tree read from a form file, changed through the
// naming rules, written back in the fixed layout. Every change goes through
// the member functions, which keep the tree valid: names valid and unique
// among siblings, classes and properties known, nesting within
// maxObjectDepth. A refused change raises a host error and changes nothing.
class FormDocument {
public:
    // Objects nest at most this deep below the form (a page is at depth 1).
    static constexpr int maxObjectDepth = 48;
    static constexpr std::size_t maxNameLength = 64;

    // A form named "#Form1" without pages.
    FormDocument();

    std::string title;
    int width = 0, height = 0;
    std::string module;
    DataModel dataModel;

    const FormObject &root() const { return m_objects.front(); }
    const FormObject &object(int id) const;
    std::size_t objectCount() const { return m_objects.size(); }
    bool contains(int id) const { return id >= 0 && std::size_t(id) < m_objects.size(); }
    const UIClass &uiClass(int id) const;
    int depth(int id) const;

    // Path from the form, names joined by "." ("#Page1.boxOrder.btnOk"); the
    // form's own path is its name.
    std::string path(int id) const;
    // The page (from 1) that holds the object; 0 for the form itself.
    int pageOf(int id) const;
    // The object inside `within` named by a bare name or a path, letter case
    // ignored. A path names the object's nearest ancestors, down to it
    // ("boxOrder.btnOk" is any btnOk right inside a boxOrder); it may begin
    // with the name of `within`. When looking inside the form, the form's
    // own name names the form. Returns -1 when nothing matches; raises a host
    // error naming the matches when more than one does.
    int find(std::string_view nameOrPath, int within = 0) const;

    // A valid name: 1 to maxNameLength ASCII letters, digits and "_", first
    // a letter, "_" or "#" (the host's default names begin with "#").
    static bool isValidName(std::string_view name);
    static bool isValidMethodName(std::string_view name);
    // True when a sibling of `id` other than itself has the name, letter case
    // ignored. The form and its pages count as siblings: the form's path is
    // its name, so a page of that name would share it.
    bool nameTaken(int id, std::string_view name) const;
    void rename(int id, std::string_view newName);

    // Raises a host error unless an object of that class may be added
    // under `parent` (a known class the parent may hold, within
    // maxObjectDepth); answers the class.
    const UIClass &checkPlacement(int parent, std::string_view objectClass) const;
    // Adds an object under `parent` (name, class, geometry, properties,
    // methods taken from `object`; id, parent and children set here) and
    // returns its id.
    int addObject(int parent, FormObject object);
    // As addObject, for the form reader, which has checked the placement
    // already (checkPlacement answered `objectClass`) and whose texts are
    // UTF-8 without NUL characters (the parser and the reader have seen to
    // that), whole numbers and logicals in the text form kept here: none of
    // that is checked again.
    int addReadObject(int parent, const UIClass &objectClass, FormObject object);

    // "" when the object does not have the property.
    std::string property(int id, std::string_view name) const;
    bool hasProperty(int id, std::string_view name) const;
    // The value must fit the property's type (fitsProperty).
    void setProperty(int id, std::string_view name, std::string value);
    void setGeometry(int id, int x, int y, int width, int height);

    // nullptr when the object has no method of that name (letter case ignored).
    const Method *method(int id, std::string_view name) const;
    // Replaces the text of the method of that name, or adds the method.
    void setMethod(int id, std::string_view name, std::string_view source);
    // False when the object had no such method; nothing changes then.
    bool deleteMethod(int id, std::string_view name);
    // Replaces all of the object's methods; their names must be valid and
    // distinct.
    void replaceMethods(int id, std::vector<Method> methods);
    // As replaceMethods, for the form reader: the texts are not checked again.
    void replaceReadMethods(int id, std::vector<Method> methods);

    // Every object from `from` down, in tree order (parents before children,
    // siblings in file order). Iterative: safe at any depth.
    std::vector<int> walk(int from = 0) const;
    // Every object of the form in walk() order with its path, built once for
    // all of them; the path's text lasts until visit returns. Stops at the
    // first false from visit and answers false.
    using PathVisitor = std::function<bool(int id, std::string_view path)>;
    bool walkPaths(const PathVisitor &visit) const;
    // Makes `path` the path of a child named `name` of the object whose path
    // is the first `parentLength` bytes of it. The form's name is left out
    // of the paths below it: a page's path is its name (parentLength 0).
    static void childPath(std::string &path, std::size_t parentLength, std::string_view name);

private:
    FormObject &mutableObject(int id);
    bool nameTakenUnder(int parent, int except, std::string_view name) const;
    enum class Texts { Unchecked, Valid };
    int add(int parent, const UIClass &objectClass, FormObject &&object, Texts texts);
    static void checkMethods(const std::vector<Method> &methods, Texts texts = Texts::Unchecked);
    void checkId(int id) const;

    // Each object under its parent, by the parent's id and the object's name
    // in upper case (names are ASCII, compared without regard to case), so
    // that a name is checked in constant time however many siblings it has.
    struct SiblingName {
        int parent;
        std::string upperName;
        bool operator==(const SiblingName &) const = default;
    };
    struct SiblingNameHash {
        std::size_t operator()(const SiblingName &key) const;
    };
    int siblingNamed(int parent, std::string_view name) const;

    std::vector<FormObject> m_objects;
    std::vector<const UIClass *> m_classes; // of each object, by id
    std::unordered_map<SiblingName, int, SiblingNameHash> m_siblingIds;
};

// Reading and writing form files. read answers nullptr with the reason and
// its place in `error` ("ORDERS.FSL: /objects/0 \"boxA\": unknown property
// \"colour\"", or "ORDERS.FSL: line 3, column 7: ..." when the text is not
// JSON); the file is never changed. write serializes the whole form first,
// then replaces the file through replaceFileAtomically (mode, owner and
// group kept, a read-only file refused); false with the reason in `error`,
// the old file left whole and no temporary file left.
std::unique_ptr<FormDocument> readFormFile(const std::string &path, std::string &error);
// `where` names the text in messages (usually the file's name).
std::unique_ptr<FormDocument> parseForm(std::string_view text, std::string_view where,
                                        std::string &error);
std::string serializeForm(const FormDocument &document);
// The bytes a save of the document writes, once they are known to read back
// as a form; false with the reason in `error` otherwise.
bool formFileBytes(const std::string &path, const FormDocument &document, std::string &bytes,
                   std::string &error);
bool writeFormFile(const std::string &path, const FormDocument &document, std::string &error);

// Form files larger than this are refused unread.
inline constexpr std::size_t maxFormFileSize = 64u << 20;

} // namespace host
