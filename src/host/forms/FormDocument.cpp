/*
 * Keeps a form's tree in a flat vector where an object's id is its index, and guards the rules on
 * names, placement, properties and methods. m_objects and m_classes run in parallel, and
 * m_siblingIds finds a child by parent and upper-case name. New objects pass through add, which
 * checks everything before it extends all three; rename keeps the name index in step. Lookups and
 * walks follow the parent and children ids. Broken rules raise a HostError.
 */
#include "host/frontend/FormDocument.h"

#include "forms/JsonText.h"
#include "forms/UIClasses.h"
#include "tables/FilePaths.h"
#include "host/HostError.h"
#include "host/Strings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace host {

namespace {

constexpr bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool isNameChar(char c)
{
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

// Indexed by byte: true for the characters a name holds after its first.
constexpr std::array<bool, 256> nameChars = [] {
    std::array<bool, 256> chars{};
    // Bytes from 128 up may turn negative as char, but they fall outside the tested ranges either
    // way, so names are ASCII only.
    for (int c = 0; c < 256; ++c)
        chars[std::size_t(c)] = isNameChar(char(c));
    return chars;
}();

// The '#' counts only in first place and only for object names: "#Box1" can name an object but not
// a method, and "Box#1" neither.
bool isIdentifier(std::string_view name, bool mayStartWithHash)
{
    if (name.empty() || name.size() > FormDocument::maxNameLength)
        return false;
    const char first = name.front();
    if (!isAsciiLetter(first) && first != '_' && !(mayStartWithHash && first == '#'))
        return false;
    return std::all_of(name.begin() + 1, name.end(),
                       [](char c) { return nameChars[static_cast<unsigned char>(c)]; });
}

// There is at least one part, which find relies on when it takes parts.back(): "" gives one empty
// part and "A..B" gives "A", "" and "B". The parts are views into the argument.
std::vector<std::string_view> splitPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos)
            return parts;
        start = dot + 1;
    }
}

} // namespace

FormDocument::FormDocument()
{
    // The form keeps the default parent, which the code below tests as -1. It is not entered in
    // m_siblingIds, so name checks compare its name separately.
    FormObject form;
    form.id = 0;
    form.name = "#Form1";
    form.objectClass = "Form";
    m_objects.push_back(std::move(form));
    m_classes.push_back(findUIClass("Form"));
}

// Code below indexes the vectors unchecked once an id has passed here.
void FormDocument::checkId(int id) const
{
    if (!contains(id))
        throw HostError("no object number " + std::to_string(id) + " in the form");
}

const FormObject &FormDocument::object(int id) const
{
    checkId(id);
    return m_objects[std::size_t(id)];
}

// Whoever changes a name through this reference must also update m_siblingIds, as rename does.
// Adding an object may move the vector and leave the reference dangling.
FormObject &FormDocument::mutableObject(int id)
{
    checkId(id);
    return m_objects[std::size_t(id)];
}

const UIClass &FormDocument::uiClass(int id) const
{
    checkId(id);
    return *m_classes[std::size_t(id)];
}

// Counts the steps up to the form: 0 for the form, 1 for its direct children, 2 for their
// children.
int FormDocument::depth(int id) const
{
    int depth = 0;
    for (int at = object(id).parent; at != -1; at = m_objects[std::size_t(at)].parent)
        ++depth;
    return depth;
}

// Climbs to the ancestor directly under the form and gives its place there, counted from 1. With
// form children {1, 4}, an object inside 4 is on page 2; the form itself and negative ids give 0.
int FormDocument::pageOf(int id) const
{
    while (id > 0 && object(id).parent != 0)
        id = object(id).parent;
    if (id <= 0)
        return 0;
    const auto &pages = root().children;
    return int(std::find(pages.begin(), pages.end(), id) - pages.begin()) + 1;
}

std::string FormDocument::path(int id) const
{
    const FormObject &target = object(id);
    if (target.parent == -1)
        return target.name;
    // Names are gathered from the object upwards and joined in reverse. The loop stops before
    // object 0, so the form's name is left out: "Page1.Box1".
    std::vector<const std::string *> names;
    for (int at = id; at != 0; at = m_objects[std::size_t(at)].parent)
        names.push_back(&m_objects[std::size_t(at)].name);
    std::string result;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!result.empty())
            result.push_back('.');
        result.append(**it);
    }
    return result;
}

int FormDocument::find(std::string_view nameOrPath, int within) const
{
    checkId(within);
    // The last part picks candidates by their own name, and the parts before it are then compared
    // upwards. "Box1.Field1" thus finds "Page2.Box1.Field1".
    const std::vector<std::string_view> parts = splitPath(nameOrPath);
    // Does the chain of ancestors of `id` end with parts[0 .. count)? The
    // chain may reach up to `within` itself, not beyond.
    auto ancestorsMatch = [&](int id, std::size_t count) {
        int at = id;
        for (std::size_t i = count; i-- > 0;) {
            // Tested before stepping up, so the name of `within` may itself be matched but nothing
            // above it. With `within` 0 this also stops the climb before the form's parent of -1
            // is used as an index.
            if (at == within)
                return false;
            at = m_objects[std::size_t(at)].parent;
            if (!tables::equalsIgnoringCase(m_objects[std::size_t(at)].name, parts[i]))
                return false;
        }
        return true;
    };
    std::vector<int> matches;
    // The loop below skips `within`, so the form is matched here, and only by its bare name.
    if (within == 0 && parts.size() == 1 && tables::equalsIgnoringCase(root().name, parts[0]))
        matches.push_back(0);
    for (int id : walk(within)) {
        if (id != within && tables::equalsIgnoringCase(m_objects[std::size_t(id)].name, parts.back())
            && ancestorsMatch(id, parts.size() - 1))
            matches.push_back(id);
    }
    if (matches.empty())
        return -1;
    // No match is preferred over another, not even the one nearest to `within`; the caller must
    // give a longer path.
    if (matches.size() > 1) {
        std::string list;
        for (int id : matches)
            list += (list.empty() ? "" : ", ") + path(id);
        throw HostError("the object name " + inQuotes(nameOrPath) + " is ambiguous: " + list);
    }
    return matches.front();
}

bool FormDocument::isValidName(std::string_view name)
{
    return isIdentifier(name, true);
}

bool FormDocument::isValidMethodName(std::string_view name)
{
    return isIdentifier(name, false);
}

std::size_t FormDocument::SiblingNameHash::operator()(const SiblingName &key) const
{
    // The parent takes part so that equal names under different parents, which are allowed, do not
    // all share one hash.
    return std::hash<std::string>()(key.upperName) ^ (std::size_t(key.parent) * 0x9e3779b97f4a7c15u);
}

// The keys are folded with upper() here, in add and in rename alike; an entry made with another
// folding would not be found.
int FormDocument::siblingNamed(int parent, std::string_view name) const
{
    const auto found = m_siblingIds.find({parent, upper(name)});
    return found == m_siblingIds.end() ? -1 : found->second;
}

bool FormDocument::nameTaken(int id, std::string_view name) const
{
    const FormObject &target = object(id);
    // The form's siblings for this purpose are its own children: it may not take the name of one
    // of them.
    if (target.parent == -1)
        return siblingNamed(0, name) != -1;
    return nameTakenUnder(target.parent, id, name);
}

bool FormDocument::nameTakenUnder(int parent, int except, std::string_view name) const
{
    // find accepts the form's bare name, so a direct child with the same name would make that name
    // ambiguous.
    if (parent == 0 && tables::equalsIgnoringCase(root().name, name))
        return true;
    const int named = siblingNamed(parent, name);
    // The object itself does not count as a clash, so "box1" can become "Box1".
    return named != -1 && named != except;
}

void FormDocument::rename(int id, std::string_view newName)
{
    if (!isValidName(newName))
        throw HostError(inQuotes(newName) + " is not a valid object name");
    if (nameTaken(id, newName))
        throw HostError("the name " + inQuotes(newName) + " is already taken beside " + inQuotes(path(id)));
    FormObject &renamed = mutableObject(id);
    if (renamed.parent != -1) {
        // Erasing must come first and needs the old name. Going from "box1" to "BOX1" gives the
        // same key, so an emplace before the erase would add nothing and the erase would then
        // remove the only entry.
        m_siblingIds.erase({renamed.parent, upper(renamed.name)});
        m_siblingIds.emplace(SiblingName{renamed.parent, upper(newName)}, id);
    }
    renamed.name = std::string(newName);
}

// Returns the class it looked up, so that addObject need not search again. "Form" is refused
// because the tree has one form, object 0.
const UIClass &FormDocument::checkPlacement(int parent, std::string_view objectClass) const
{
    const UIClass *placed = findUIClass(objectClass);
    if (!placed || placed->name == "Form")
        throw HostError("unknown class " + inQuotes(objectClass));
    if (!canHold(uiClass(parent), objectClass))
        throw HostError("a " + std::string(objectClass) + " cannot be inside a " + object(parent).objectClass);
    // This is the depth the new object would have; exactly maxObjectDepth is still allowed.
    if (depth(parent) + 1 > maxObjectDepth)
        throw HostError("objects nested deeper than " + std::to_string(maxObjectDepth) + " levels");
    return *placed;
}

int FormDocument::addObject(int parent, FormObject added)
{
    const UIClass &addedClass = checkPlacement(parent, added.objectClass);
    return add(parent, addedClass, std::move(added), Texts::Unchecked);
}

int FormDocument::addReadObject(int parent, const UIClass &objectClass, FormObject added)
{
    // Skips checkPlacement, so the caller must pass a valid parent that can hold this class within
    // the depth limit; add does not check these. The document keeps a pointer to the class, which
    // must outlive it.
    return add(parent, objectClass, std::move(added), Texts::Valid);
}

// Every check that can refuse the object comes before the first change to the members, so a
// refusal leaves the document as it was.
int FormDocument::add(int parent, const UIClass &addedClass, FormObject &&added, Texts texts)
{
    if (!isValidName(added.name))
        throw HostError(inQuotes(added.name) + " is not a valid object name");
    if (!addedClass.hasGeometry && (added.x || added.y || added.width || added.height))
        throw HostError("a " + added.objectClass + " has no geometry");
    if (added.width < 0 || added.height < 0)
        throw HostError("width and height cannot be negative");

    // Into the class's order. A class has fewer than 32 properties, so a bit
    // set finds a repeated one, and an insertion sort orders the few there are.
    auto &properties = added.properties;
    // order[i] is the class index of properties[i], and the two are swapped together. A repeated
    // property throws before its index is stored, so no more entries are written than the class
    // has properties.
    std::array<int, 32> order{};
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < properties.size(); ++i) {
        const auto &[name, value] = properties[i];
        const int index = propertyIndex(addedClass, name);
        if (index < 0)
            throw HostError("unknown property " + inQuotes(name) + " of a " + added.objectClass);
        const UIProperty &property = addedClass.properties[std::size_t(index)];
        // For texts marked Valid, only Color and Choice values are still tested here; the other
        // types are taken as the reader delivered them.
        const bool readerMadeFit = texts == Texts::Valid && property.type != PropertyType::Color
                                   && property.type != PropertyType::Choice;
        if (!readerMadeFit && !fitsProperty(property, value))
            throw HostError("the property " + inQuotes(name) + " takes a " + std::string(propertyTypeName(property.type))
                            + " value, not " + inQuotes(value));
        if (seen & (1u << index))
            throw HostError("the property " + inQuotes(name) + " is given twice");
        seen |= 1u << index;
        order[i] = index;
        // Class indexes 5, 2, 4 become 2, 5, 4 and then 2, 4, 5. After a swap, `name` and `value`
        // refer to a different property, so they must not be used below this loop.
        for (std::size_t j = i; j > 0 && order[j - 1] > order[j]; --j) {
            std::swap(order[j - 1], order[j]);
            std::swap(properties[j - 1], properties[j]);
        }
    }

    checkMethods(added.methods, texts);

    // The new object has no id yet; -1 excepts no sibling from the check.
    if (nameTakenUnder(parent, -1, added.name))
        throw HostError("the name " + inQuotes(added.name) + " is already taken in " + inQuotes(path(parent)));

    // The index that push_back is about to fill, which is what makes ids and positions agree.
    const int id = int(m_objects.size());
    added.id = id;
    added.parent = parent;
    // Children passed in by the caller are dropped: their ids would not belong to this tree.
    // Children are added by their own calls.
    added.children.clear();
    // Must come before the push_back, which moves the name away.
    m_siblingIds.emplace(SiblingName{parent, upper(added.name)}, id);
    m_objects.push_back(std::move(added));
    m_classes.push_back(&addedClass);
    m_objects[std::size_t(parent)].children.push_back(id);
    return id;
}

// The name is compared exactly, letter case included. An absent property and an empty value both
// give ""; hasProperty tells them apart.
std::string FormDocument::property(int id, std::string_view name) const
{
    for (const auto &[key, value] : object(id).properties) {
        if (key == name)
            return value;
    }
    return {};
}

bool FormDocument::hasProperty(int id, std::string_view name) const
{
    const auto &properties = object(id).properties;
    return std::any_of(properties.begin(), properties.end(), [&](const auto &p) { return p.first == name; });
}

void FormDocument::setProperty(int id, std::string_view name, std::string value)
{
    const UIClass &objectClass = uiClass(id);
    const int index = propertyIndex(objectClass, name);
    if (index < 0)
        throw HostError("a " + object(id).objectClass + " has no property " + inQuotes(name));
    const UIProperty &property = objectClass.properties[std::size_t(index)];
    if (!fitsProperty(property, value))
        throw HostError("the property " + inQuotes(name) + " takes a " + std::string(propertyTypeName(property.type))
                        + " value, not " + inQuotes(value));
    auto &properties = mutableObject(id).properties;
    // Keeps the class order that add set up. An equal index is replaced in place, and otherwise
    // the new property goes before the first greater one: setting index 3 among 1 and 4 gives 1,
    // 3, 4.
    auto at = properties.begin();
    for (; at != properties.end(); ++at) {
        const int atIndex = propertyIndex(objectClass, at->first);
        if (atIndex == index) {
            at->second = std::move(value);
            return;
        }
        if (atIndex > index)
            break;
    }
    properties.insert(at, {std::string(name), std::move(value)});
}

void FormDocument::setGeometry(int id, int x, int y, int width, int height)
{
    const FormObject &target = object(id);
    if (!uiClass(id).hasGeometry)
        throw HostError("a " + target.objectClass + " has no geometry");
    // Only the size is limited; x and y may be negative.
    if (width < 0 || height < 0)
        throw HostError("width and height cannot be negative");
    FormObject &changed = mutableObject(id);
    changed.x = x;
    changed.y = y;
    changed.width = width;
    changed.height = height;
}

// The pointer leads into the object's method list, so adding, deleting or replacing methods there
// may leave it dangling.
const Method *FormDocument::method(int id, std::string_view name) const
{
    for (const Method &method : object(id).methods) {
        if (tables::equalsIgnoringCase(method.name, name))
            return &method;
    }
    return nullptr;
}

void FormDocument::setMethod(int id, std::string_view name, std::string_view source)
{
    if (!isValidMethodName(name))
        throw HostError(inQuotes(name) + " is not a valid method name");
    if (!isFormText(source))
        throw HostError("the source of the method " + inQuotes(name) + " is not UTF-8 text without NUL characters");
    auto &methods = mutableObject(id).methods;
    for (Method &method : methods) {
        if (tables::equalsIgnoringCase(method.name, name)) {
            // Only the source changes: the method keeps its place and the letter case its name was
            // first given.
            method.source = std::string(source);
            return;
        }
    }
    methods.push_back({std::string(name), std::string(source)});
}

bool FormDocument::deleteMethod(int id, std::string_view name)
{
    auto &methods = mutableObject(id).methods;
    auto at = std::find_if(methods.begin(), methods.end(), [&](const Method &m) { return tables::equalsIgnoringCase(m.name, name); });
    if (at == methods.end())
        return false;
    methods.erase(at);
    return true;
}

void FormDocument::replaceMethods(int id, std::vector<Method> methods)
{
    // The whole list is checked before the old one is replaced, so a bad entry costs none of the
    // existing methods.
    checkMethods(methods);
    mutableObject(id).methods = std::move(methods);
}

void FormDocument::replaceReadMethods(int id, std::vector<Method> methods)
{
    // Valid skips only the test of the source text; names and repeats are still checked.
    checkMethods(methods, Texts::Valid);
    mutableObject(id).methods = std::move(methods);
}

void FormDocument::checkMethods(const std::vector<Method> &methods, Texts texts)
{
    for (std::size_t i = 0; i < methods.size(); ++i) {
        const Method &method = methods[i];
        if (!isValidMethodName(method.name))
            throw HostError(inQuotes(method.name) + " is not a valid method name");
        if (texts == Texts::Unchecked && !isFormText(method.source))
            throw HostError("the source of the method " + inQuotes(method.name)
                            + " is not UTF-8 text without NUL characters");
        // Each method is compared with those before it, ignoring letter case, so "Run" and "run"
        // in one list are refused.
        for (std::size_t j = 0; j < i; ++j) {
            if (tables::equalsIgnoringCase(methods[j].name, method.name))
                throw HostError("the method " + inQuotes(method.name) + " is given twice");
        }
    }
}

// Visits parents before children and builds all paths in one string. The visitor must copy a path
// it wants to keep, since the next step overwrites it; its false ends the walk.
bool FormDocument::walkPaths(const PathVisitor &visit) const
{
    std::string path = root().name;
    if (!visit(0, path))
        return false;
    // Each object waits with the length of its parent's path in `path`; the
    // pages' paths begin anew, without the form's name.
    struct Pending {
        int id;
        std::size_t parentPath;
    };
    std::vector<Pending> pending;
    // Pushed last to first, so that the first child is on top of the stack and is visited first.
    for (auto it = root().children.rbegin(); it != root().children.rend(); ++it)
        pending.push_back({*it, 0});
    while (!pending.empty()) {
        const auto [id, parentPath] = pending.back();
        pending.pop_back();
        const FormObject &object = m_objects[std::size_t(id)];
        // The parent's path is still the start of `path`, since only objects below that parent
        // were visited in between. After "Page1.Box1", a sibling "Box2" waits with length 5: the
        // string is cut to "Page1" and becomes "Page1.Box2".
        childPath(path, parentPath, object.name);
        if (!visit(id, path))
            return false;
        for (auto it = object.children.rbegin(); it != object.children.rend(); ++it)
            pending.push_back({*it, path.size()});
    }
    return true;
}

void FormDocument::childPath(std::string &path, std::size_t parentLength, std::string_view name)
{
    path.resize(parentLength);
    // Length 0 marks a direct child of the form, whose path has no leading dot.
    if (parentLength)
        path.push_back('.');
    path.append(name);
}

std::vector<int> FormDocument::walk(int from) const
{
    checkId(from);
    std::vector<int> order;
    std::vector<int> pending{from};
    while (!pending.empty()) {
        const int id = pending.back();
        pending.pop_back();
        order.push_back(id);
        const std::vector<int> &children = m_objects[std::size_t(id)].children;
        // Reversed for the stack: children 1 and 2 are pushed as 2, 1, so 1 and everything below
        // it come out before 2. `from` itself is first in the result.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return order;
}

} // namespace host
