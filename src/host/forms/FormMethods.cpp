#include "forms/FormMethods.h"

#include "host/frontend/FormDocument.h"
#include "forms/FormFile.h"
#include "forms/FormJson.h"
#include "forms/JsonText.h"

#include <simdjson.h>

#include <vector>

namespace host {

namespace {

namespace dom = simdjson::dom;

// A fault and its place, as a JSON pointer, worded as the form loader words it.
struct Fault {
    std::string pointer;
    std::string reason;
};

// One walk over the parsed form that checks what the search reads and
// gathers the methods, so that a form with a fault is not visited at all.
class MethodWalk {
public:
    struct Found {
        std::size_t pathBegin, pathLength; // in paths()
        std::string_view name, source;
    };

    void form(dom::element json)
    {
        const Members found = members(asObject(json, "a form file"));
        int64_t number = 0;
        if (!found.version.has)
            fail("\"corvaneForm\" is missing: not a form file");
        if (found.version.value.get_int64().get(number) || number != 1)
            fail("\"corvaneForm\" must be 1, the only version this host reads");
        m_path = text(found.name, "name", "\"name\" is missing");
        methods(found.methods);
        children(found.objects, 0);
    }

    const std::vector<Found> &methods() const { return m_methods; }
    const std::string &paths() const { return m_paths; }

private:
    struct Member {
        dom::element value;
        bool has = false;
    };
    // The members the walk reads, found in one pass over the object's keys.
    struct Members {
        Member version, name, methods, objects, source;
    };
    struct Step {
        std::string_view key;
        std::size_t index;
    };

    static Members members(dom::object json)
    {
        Members found;
        for (dom::key_value_pair member : json) {
            Member *slot = sameKey(member.key, "name")         ? &found.name
                         : sameKey(member.key, "methods")      ? &found.methods
                         : sameKey(member.key, "objects")      ? &found.objects
                         : sameKey(member.key, "source")       ? &found.source
                         : sameKey(member.key, "corvaneForm")  ? &found.version
                                                               : nullptr;
            if (slot && !slot->has)
                *slot = {member.value, true};
        }
        return found;
    }

    [[noreturn]] void fail(std::string reason) const
    {
        std::string pointer;
        for (const Step &step : m_steps)
            pointer += "/" + std::string(step.key) + "/" + std::to_string(step.index);
        throw Fault{pointer.empty() ? "/" : pointer, std::move(reason)};
    }

    dom::object asObject(dom::element json, std::string_view what) const
    {
        dom::object result;
        if (json.get_object().get(result))
            fail(std::string(what) + " must be a JSON object");
        return result;
    }

    std::string_view text(const Member &member, std::string_view key, std::string_view missing) const
    {
        if (!member.has)
            fail(std::string(missing));
        std::string_view result;
        if (member.value.get_string().get(result))
            fail(inQuotes(key) + " must be a string");
        return result;
    }

    // The member as an array; an empty one when it is not there.
    dom::array array(const Member &member, std::string_view key) const
    {
        dom::array items;
        if (member.has && member.value.get_array().get(items))
            fail(inQuotes(key) + " must be an array");
        return items;
    }

    // The methods of the object whose path is m_path.
    void methods(const Member &member)
    {
        if (!member.has)
            return;
        const std::string_view missing = "a method has a \"name\" and a \"source\"";
        const std::size_t pathBegin = m_paths.size();
        m_paths += m_path;
        m_steps.push_back({"methods", 0});
        for (dom::element item : array(member, "methods")) {
            const Members found = members(asObject(item, "a method"));
            m_methods.push_back({pathBegin, m_path.size(), text(found.name, "name", missing),
                                 text(found.source, "source", missing)});
            ++m_steps.back().index;
        }
        m_steps.pop_back();
    }

    // The objects inside the one whose path is the first `parentLength`
    // bytes of m_path.
    void children(const Member &member, std::size_t parentLength)
    {
        if (!member.has)
            return;
        m_steps.push_back({"objects", 0});
        for (dom::element item : array(member, "objects")) {
            const Members found = members(asObject(item, "an object"));
            FormDocument::childPath(m_path, parentLength,
                                    text(found.name, "name", "an object has a \"name\" and a \"class\""));
            const std::size_t length = m_path.size();
            methods(found.methods);
            children(found.objects, length);
            ++m_steps.back().index;
        }
        m_steps.pop_back();
    }

    std::string m_path;
    std::string m_paths; // the path of each object with methods, one after another
    std::vector<Found> m_methods;
    std::vector<Step> m_steps;
};

// The reasons of opening and reading name the file by its path; the
// search names it by `where`.
std::string namedBy(std::string reason, const std::string &path, std::string_view where)
{
    if (reason.starts_with(path + ":"))
        reason.replace(0, path.size(), where);
    return reason;
}

} // namespace

Result<> readFormMethods(const std::string &path, std::string_view where,
                         const FormMethodVisitor &visit)
{
    FormFile file;
    if (Result<> opened = file.open(path); !opened)
        return Failure(namedBy(opened.reason(), path, where));
    Result<simdjson::padded_string> content = readFormText(file);
    if (!content)
        return Failure(namedBy(content.reason(), path, where));
    Result<dom::element> root = parseFormJson(content->data(), content->size(), true, where);
    if (!root)
        return root.failure();
    MethodWalk walk;
    try {
        walk.form(*root);
    } catch (const Fault &fault) {
        return Failure(std::string(where) + ": " + fault.pointer + ": " + fault.reason);
    }
    const std::string_view paths = walk.paths();
    for (const MethodWalk::Found &method : walk.methods())
        if (!visit(paths.substr(method.pathBegin, method.pathLength), method.name, method.source))
            break;
    return {};
}

} // namespace host
