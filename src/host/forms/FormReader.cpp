/*
 * Turns the JSON text of a form file into a FormDocument and stops at the first fault it reports,
 * with a message that names the place. The functions at the end lead to parsePadded, which parses
 * the text and lets one FormReader walk the tree, filling the document from the form downwards.
 * During the walk a fault travels as a StructureError, which parsePadded turns into a Failure. The
 * reader's steps and current object name follow the walk, so that a fault can tell where it is.
 * Names and texts are views into the parser's document, which this thread's next parse replaces.
 */
#include "forms/FormFile.h"
#include "forms/FormFileIo.h"
#include "forms/FormJson.h"
#include "forms/JsonText.h"
#include "forms/UIClasses.h"

#include "core/Answer.h"
#include "core/ContentHash.h"
#include "core/FileIdentity.h"

#include "host/frontend/FormDocument.h"

#include "host/HostError.h"

#include <simdjson.h>

#include <sys/stat.h>

#include <array>
#include <bitset>
#include <climits>
#include <cstring>

namespace host {

namespace {

namespace dom = simdjson::dom;

constexpr int formatVersion = 1;

// A fault in a well-formed JSON document: where it is and what is wrong.
struct StructureError {
    // Empty for a fault of the form itself; atPlace then writes "/".
    std::string pointer;
    std::string objectName;
    std::string reason;
};

// Each enumerator is the index of its key in the array after it, so the two must change together;
// the same holds for the pairs below.
enum FormKey { FormVersion, FormName, FormTitle, FormWidth, FormHeight, FormModule, FormDataModel,
               FormMethods, FormObjects };
constexpr std::array<std::string_view, 9> formKeys{"corvaneForm", "name", "title", "width", "height",
                                                   "module", "dataModel", "methods", "objects"};
// ObjectX to ObjectHeight must stay next to each other: object() loops over that range to refuse
// geometry for classes that have none.
enum ObjectKey { ObjectName, ObjectClass, ObjectX, ObjectY, ObjectWidth, ObjectHeight, ObjectProperties,
                 ObjectMethods, ObjectObjects };
constexpr std::array<std::string_view, 9> objectKeys{"name", "class", "x", "y", "width", "height",
                                                     "properties", "methods", "objects"};
enum MethodKey { MethodName, MethodSource };
constexpr std::array<std::string_view, 2> methodKeys{"name", "source"};
enum DataModelKey { DataMaster, DataDetails };
constexpr std::array<std::string_view, 2> dataModelKeys{"master", "details"};
enum DetailKey { DetailTable, DetailLinks, DetailMasterLinks };
// detail() requires each key of this array, so an optional key would need a change there.
constexpr std::array<std::string_view, 3> detailKeys{"table", "link", "masterLink"};

// The members of one JSON object, each looked up once among the keys its
// place allows. The writer puts them in the order of `keys`, so the search
// begins after the key found last.
template <std::size_t N>
struct Members {
    // An entry means something only where `present` has its bit set.
    std::array<dom::element, N> value;
    std::bitset<N> present;
    std::string fault; // the first unknown or repeated key

    bool has(std::size_t key) const { return present[key]; }
};

// A fault is noted and not thrown, so that the caller can first read the object's name and have it
// in the message.
template <std::size_t N>
Members<N> members(dom::object json, const std::array<std::string_view, N> &keys)
{
    Members<N> found;
    std::size_t next = 0;
    for (dom::key_value_pair member : json) {
        // Keys in the expected order match at the first try. When "title" is left out after
        // "name", the search begins at "title" and finds "width" at the second try. An unknown key
        // costs N tries, after which `at` is back where it began.
        std::size_t at = next, tried = 0;
        for (; tried < N && !sameKey(keys[at], member.key); ++tried)
            at = at + 1 == N ? 0 : at + 1;
        if (tried == N) {
            if (found.fault.empty())
                found.fault = "unknown key " + inQuotes(member.key);
        } else if (found.present[at]) {
            if (found.fault.empty())
                found.fault = "the key " + inQuotes(member.key) + " is given twice";
        } else {
            found.present.set(at);
            found.value[at] = member.value;
            next = at + 1 == N ? 0 : at + 1;
        }
    }
    return found;
}

class FormReader {
public:
    // Keeps a reference, so the document must outlive the reader. A fault leaves the document
    // partly filled, and parsePadded then drops it.
    explicit FormReader(FormDocument &document) : m_document(document) {}

    // The name is read before anything else is checked, so that the faults after it can show it.
    // Unknown keys, the version and a missing name are all checked before the document is changed.
    void readForm(dom::element json)
    {
        dom::object form = asObject(json, "a form file");
        auto found = members(form, formKeys);
        if (found.has(FormName))
            m_objectName = text(found.value[FormName], "name");
        failOn(found.fault);
        if (!found.has(FormVersion))
            fail("\"corvaneForm\" is missing: not a form file");
        int64_t version = 0;
        // A version that is not an integer makes get_int64 return an error and is refused like a
        // wrong number.
        if (found.value[FormVersion].get_int64().get(version) || version != formatVersion)
            fail("\"corvaneForm\" must be " + std::to_string(formatVersion) + ", the only version this host reads");
        if (!found.has(FormName))
            fail("\"name\" is missing");
        // Object 0 is the form itself.
        guarded([&] { m_document.rename(0, m_objectName); });
        if (found.has(FormTitle))
            m_document.title = text(found.value[FormTitle], "title");
        // A key that is left out keeps the value the new document came with.
        if (found.has(FormWidth))
            m_document.width = whole(found.value[FormWidth], "width", 0);
        if (found.has(FormHeight))
            m_document.height = whole(found.value[FormHeight], "height", 0);
        if (found.has(FormModule))
            m_document.module = text(found.value[FormModule], "module");
        if (found.has(FormDataModel))
            m_document.dataModel = dataModel(found.value[FormDataModel]);
        if (found.has(FormMethods)) {
            std::vector<Method> formMethods = methods(found.value[FormMethods]);
            guarded([&] { m_document.replaceReadMethods(0, std::move(formMethods)); });
        }
        if (found.has(FormObjects))
            children(found.value[FormObjects], 0);
    }

private:
    // Joins the steps into a pointer: "objects" with index 2, then "methods" with index 0, give
    // "/objects/2/methods/0", while "dataModel", which has no index, adds only its key. The text
    // is built before the throw, because unwinding removes the steps.
    [[noreturn]] void fail(std::string reason) const
    {
        std::string pointer;
        for (const Step &step : m_steps) {
            pointer += '/';
            pointer += step.key;
            if (step.index != noIndex)
                pointer += '/' + std::to_string(step.index);
        }
        throw StructureError{std::move(pointer), std::string(m_objectName), std::move(reason)};
    }

    void failOn(const std::string &fault) const
    {
        if (!fault.empty())
            fail(fault);
    }

    // Runs a change of the document; the host error it raises is this place's fault.
    template <typename Change>
    void guarded(Change change) const
    {
        // Only a HostError is translated; a StructureError passes through with the place it
        // already has.
        try {
            change();
        } catch (const HostError &e) {
            fail(e.what());
        }
    }

    dom::object asObject(dom::element json, std::string_view what) const
    {
        dom::object result;
        if (json.get_object().get(result))
            fail(std::string(what) + " must be a JSON object");
        return result;
    }

    dom::array asArray(dom::element json, std::string_view key) const
    {
        dom::array result;
        if (json.get_array().get(result))
            fail(inQuotes(key) + " must be an array");
        return result;
    }

    // The result is a view into the parser's document, so whatever must outlast the read has to be
    // copied.
    std::string_view text(dom::element json, std::string_view key) const
    {
        std::string_view result;
        if (json.get_string().get(result))
            fail(inQuotes(key) + " must be a string");
        if (std::memchr(result.data(), '\0', result.size()))
            fail(inQuotes(key) + " holds a NUL character");
        return result;
    }

    // Takes only numbers written as integers: 3.0 is parsed as a double and refused, and so is
    // 3000000000, which is above INT_MAX. `least` is 0 for sizes and INT_MIN where negative values
    // are allowed. The range check makes the final cast lossless.
    int whole(dom::element json, std::string_view key, int64_t least) const
    {
        int64_t result = 0;
        if (json.type() != dom::element_type::INT64 || json.get_int64().get(result) || result < least
            || result > INT_MAX)
            fail(inQuotes(key) + " must be a whole number from " + std::to_string(least) + " to "
                 + std::to_string(INT_MAX));
        return int(result);
    }

    // No step is added for the items, so a fault in one is reported at the place of the object
    // that holds the array.
    std::vector<std::string> texts(dom::element json, std::string_view key) const
    {
        std::vector<std::string> result;
        for (dom::element item : asArray(json, key))
            result.emplace_back(text(item, key));
        return result;
    }

    // The place being read, as the steps of a JSON pointer ("/objects/0");
    // turned into text only for a fault.
    static constexpr std::size_t noIndex = std::size_t(-1);
    struct Step {
        // A view is enough, since the keys given to Descent are string literals.
        std::string_view key;
        std::size_t index;
    };

    // Adds "/key/index" to the place for the length of the scope.
    class Descent {
    public:
        Descent(std::vector<Step> &steps, std::string_view key, std::size_t index = noIndex) : m_steps(steps)
        {
            m_steps.push_back({key, index});
        }
        // Runs on a throw as well, so the steps always match the scopes still open.
        ~Descent() { m_steps.pop_back(); }
        // A copy would remove a step it had not added.
        Descent(const Descent &) = delete;
        Descent &operator=(const Descent &) = delete;

    private:
        std::vector<Step> &m_steps;
    };

    DataModel dataModel(dom::element json)
    {
        // Added before the value is looked at, so that a "dataModel" of the wrong type is reported
        // at "/dataModel".
        Descent descent(m_steps, "dataModel");
        auto found = members(asObject(json, "\"dataModel\""), dataModelKeys);
        failOn(found.fault);
        DataModel model;
        if (!found.has(DataMaster) || text(found.value[DataMaster], "master").empty())
            fail("\"master\" names the data model's master table and cannot be missing or empty");
        model.master = text(found.value[DataMaster], "master");
        if (found.has(DataDetails)) {
            std::size_t index = 0;
            for (dom::element item : asArray(found.value[DataDetails], "details")) {
                // Lasts for one turn of the loop, which places the first detail at
                // "/dataModel/details/0" and the next at "/dataModel/details/1".
                Descent detailDescent(m_steps, "details", index++);
                model.details.push_back(detail(item));
            }
        }
        return model;
    }

    DetailLink detail(dom::element json) const
    {
        auto found = members(asObject(json, "a detail"), detailKeys);
        failOn(found.fault);
        for (std::size_t key = 0; key < detailKeys.size(); ++key) {
            if (!found.has(key))
                fail(inQuotes(detailKeys[key]) + " is missing");
        }
        DetailLink link;
        link.table = text(found.value[DetailTable], "table");
        link.link = texts(found.value[DetailLinks], "link");
        link.masterLink = texts(found.value[DetailMasterLinks], "masterLink");
        // Two link fields with one master link field are refused; so are two empty lists, although
        // their lengths agree.
        if (link.table.empty() || link.link.empty() || link.link.size() != link.masterLink.size())
            fail("a detail names its table and as many master link fields as link fields, at least one");
        return link;
    }

    std::vector<Method> methods(dom::element json)
    {
        // Read before any step is added, so a value that is not an array is a fault of the object
        // that owns it.
        const dom::array items = asArray(json, "methods");
        std::vector<Method> result;
        result.reserve(items.size());
        std::size_t index = 0;
        for (dom::element item : items) {
            Descent descent(m_steps, "methods", index++);
            auto found = members(asObject(item, "a method"), methodKeys);
            failOn(found.fault);
            if (!found.has(MethodName) || !found.has(MethodSource))
                fail("a method has a \"name\" and a \"source\"");
            result.push_back({std::string(text(found.value[MethodName], "name")),
                              std::string(text(found.value[MethodSource], "source"))});
        }
        return result;
    }

    // The JSON type of each value must be the one its property is written
    // with, so that the file reads back as it was written.
    std::vector<std::pair<std::string, std::string>> properties(dom::element json, const UIClass &objectClass) const
    {
        // This local hides the members() template: the allowed names depend on the class here, so
        // propertyIndex looks them up and no fixed key array is used.
        const dom::object members = asObject(json, "\"properties\"");
        std::vector<std::pair<std::string, std::string>> result;
        result.reserve(members.size());
        for (dom::key_value_pair member : members) {
            const int index = propertyIndex(objectClass, member.key);
            if (index < 0)
                fail("unknown property " + inQuotes(member.key) + " of a " + std::string(objectClass.name));
            const UIProperty &property = objectClass.properties[std::size_t(index)];
            // Values are kept as text whatever their JSON type: the number 12 becomes "12" and
            // true becomes "true".
            std::string value;
            bool logical = false;
            if (property.type == PropertyType::Integer) {
                value = std::to_string(whole(member.value, member.key, INT_MIN));
            } else if (property.type == PropertyType::Logical) {
                if (member.value.get_bool().get(logical))
                    fail("the property " + inQuotes(member.key) + " must be true or false");
                value = logical ? "true" : "false";
            } else {
                // Properties that are neither Integer nor Logical must be JSON strings.
                value = text(member.value, member.key);
            }
            result.emplace_back(std::string(member.key), std::move(value));
        }
        return result;
    }

    // The class is settled first, because it decides whether geometry is allowed and which
    // properties exist. The object joins the document before its children are read, since they
    // need its id as their parent.
    void object(dom::element json, int parent)
    {
        auto found = members(asObject(json, "an object"), objectKeys);
        // Cleared only once the item is known to be an object: until here a fault names the
        // parent, and from here on it names no object until the item's own name is read.
        m_objectName = {};
        if (found.has(ObjectName))
            m_objectName = text(found.value[ObjectName], "name");
        failOn(found.fault);
        if (!found.has(ObjectName) || !found.has(ObjectClass))
            fail("an object has a \"name\" and a \"class\"");
        FormObject added;
        added.name = m_objectName;
        added.objectClass = text(found.value[ObjectClass], "class");
        // Set by the lambda below; when checkPlacement raises a HostError, guarded throws, so past
        // that call the pointer is not null.
        const UIClass *addedClass = nullptr;
        guarded([&] { addedClass = &m_document.checkPlacement(parent, added.objectClass); });
        if (!addedClass->hasGeometry) {
            for (std::size_t key = ObjectX; key <= ObjectHeight; ++key) {
                if (found.has(key))
                    fail("a " + added.objectClass + " has no " + inQuotes(objectKeys[key]));
            }
        }
        if (found.has(ObjectX))
            added.x = whole(found.value[ObjectX], "x", INT_MIN);
        if (found.has(ObjectY))
            added.y = whole(found.value[ObjectY], "y", INT_MIN);
        if (found.has(ObjectWidth))
            added.width = whole(found.value[ObjectWidth], "width", 0);
        if (found.has(ObjectHeight))
            added.height = whole(found.value[ObjectHeight], "height", 0);
        if (found.has(ObjectProperties))
            added.properties = properties(found.value[ObjectProperties], *addedClass);
        if (found.has(ObjectMethods))
            added.methods = methods(found.value[ObjectMethods]);
        int id = -1;
        // `added` is moved from here and must not be read afterwards.
        guarded([&] { id = m_document.addReadObject(parent, *addedClass, std::move(added)); });
        if (found.has(ObjectObjects))
            children(found.value[ObjectObjects], id);
    }

    // Calls object() for each item, which calls back here for the next level. The parser's limit
    // on nesting, maxFormJsonDepth, bounds this recursion.
    void children(dom::element json, int parent)
    {
        const std::string_view parentName = m_objectName;
        std::size_t index = 0;
        for (dom::element item : asArray(json, "objects")) {
            Descent descent(m_steps, "objects", index++);
            object(item, parent);
            // object() has put the child's name here. Without putting the parent's back, a next
            // item that is not an object would be reported under the name of its sibling.
            m_objectName = parentName;
        }
    }

    FormDocument &m_document;
    std::vector<Step> m_steps;
    // The name of the object being read, in the parser's document.
    std::string_view m_objectName;
};

// For the pointer "/objects/0" and the object Grid the message reads WHERE: /objects/0 "Grid":
// REASON. With no steps and no name it is WHERE: /: REASON.
std::string atPlace(std::string_view where, const StructureError &e)
{
    std::string message(where);
    message += ": ";
    message += e.pointer.empty() ? "/" : e.pointer;
    if (!e.objectName.empty())
        message += " " + inQuotes(e.objectName);
    message += ": " + e.reason;
    return message;
}

// The parsed tree belongs to this thread's parser, so no other parse may run on this thread before
// the walk is over. `padded` must be true only when simdjson's padding really follows the text.
FormRead parsePadded(const char *data, std::size_t size, bool padded, std::string_view where)
{
    Result<dom::element> root = parseFormJson(data, size, padded, where);
    if (!root)
        return root.failure();
    auto document = std::make_unique<FormDocument>();
    try {
        FormReader(*document).readForm(*root);
    } catch (const StructureError &e) {
        return Failure(atPlace(where, e));
    }
    return document;
}

} // namespace

// Passes false for the padding, since a string_view promises nothing about the bytes after its
// end.
FormRead parseFormText(std::string_view text, std::string_view where)
{
    return parsePadded(text.data(), text.size(), false, where);
}

FormRead readForm(const std::string &path)
{
    FormFile file;
    if (Result<> opened = file.open(path); !opened)
        return std::move(opened).failure();
    return readForm(file);
}

// `identity` may be null. Otherwise it is filled before the parse, so it is set even when the
// content turns out to be faulty.
FormRead readForm(const FormFile &file, FileIdentity *identity)
{
    Result<simdjson::padded_string> content = readFormText(file);
    if (!content)
        return content.failure();
    if (identity) {
        struct stat status {};
        // This assignment replaces the whole identity, so the hash has to be set after it. When
        // fstat fails, the hash is the only part written.
        if (::fstat(file.descriptor(), &status) == 0)
            *identity = fileIdentity(status);
        // Taken from the very bytes that are parsed below, not from a second read of the file.
        identity->hash = contentHash(std::string_view(content->data(), content->size()));
    }
    return parsePadded(content->data(), content->size(), true, file.path());
}

std::unique_ptr<FormDocument> parseForm(std::string_view text, std::string_view where, std::string &error)
{
    return answerValue(parseFormText(text, where), error);
}

// Form::load tells a failure by the null pointer and takes its message from `error`.
std::unique_ptr<FormDocument> readFormFile(const std::string &path, std::string &error)
{
    return answerValue(readForm(path), error);
}

} // namespace host
