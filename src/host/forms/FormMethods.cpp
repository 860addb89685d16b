#include "forms/FormMethods.h"

#include "forms/FormDocument.h"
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

class MethodWalk {
public:
    // Without a visitor, the walk checks the form alone.
    explicit MethodWalk(const FormMethodVisitor *visit) : m_visit(visit) {}

    // False when visit asked to stop.
    bool form(dom::element json)
    {
        dom::object form = asObject(json, "a form file");
        dom::element version;
        int64_t number = 0;
        if (form["corvaneForm"].get(version))
            fail("\"corvaneForm\" is missing: not a form file");
        if (version.get_int64().get(number) || number != 1)
            fail("\"corvaneForm\" must be 1, the only version this host reads");
        m_path = text(form, "name", "\"name\" is missing");
        return methods(form) && children(form, 0);
    }

private:
    struct Step {
        std::string_view key;
        std::size_t index;
    };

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

    std::string_view text(dom::object json, std::string_view key, std::string_view missing) const
    {
        dom::element value;
        if (json[key].get(value))
            fail(std::string(missing));
        std::string_view result;
        if (value.get_string().get(result))
            fail(inQuotes(key) + " must be a string");
        return result;
    }

    // The member `key` as an array; false when it is not there.
    bool array(dom::object json, std::string_view key, dom::array &items) const
    {
        dom::element value;
        if (json[key].get(value))
            return false;
        if (value.get_array().get(items))
            fail(inQuotes(key) + " must be an array");
        return true;
    }

    bool methods(dom::object owner)
    {
        const std::string_view missing = "a method has a \"name\" and a \"source\"";
        dom::array items;
        if (!array(owner, "methods", items))
            return true;
        m_steps.push_back({"methods", 0});
        for (dom::element item : items) {
            dom::object method = asObject(item, "a method");
            const std::string_view name = text(method, "name", missing);
            const std::string_view source = text(method, "source", missing);
            if (m_visit && !(*m_visit)(m_path, name, source))
                return false;
            ++m_steps.back().index;
        }
        m_steps.pop_back();
        return true;
    }

    // The objects inside the one whose path is the first `parentLength`
    // bytes of m_path.
    bool children(dom::object parent, std::size_t parentLength)
    {
        dom::array items;
        if (!array(parent, "objects", items))
            return true;
        m_steps.push_back({"objects", 0});
        for (dom::element item : items) {
            dom::object object = asObject(item, "an object");
            FormDocument::childPath(m_path, parentLength, text(object, "name", "an object has a \"name\" and a \"class\""));
            const std::size_t length = m_path.size();
            if (!methods(object) || !children(object, length))
                return false;
            ++m_steps.back().index;
        }
        m_steps.pop_back();
        return true;
    }

    const FormMethodVisitor *m_visit;
    std::string m_path;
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

bool readFormMethods(const std::string &path, std::string_view where, const FormMethodVisitor &visit,
                     std::string &error)
{
    FormFile file;
    simdjson::padded_string content;
    if (!file.open(path, error) || !readFormText(file, content, error)) {
        error = namedBy(std::move(error), path, where);
        return false;
    }
    dom::element root;
    if (!parseFormJson(content.data(), content.size(), true, where, root, error))
        return false;
    // The walk that visits comes after the one that checks, so that a
    // visitor sees the methods of a sound form only.
    try {
        MethodWalk(nullptr).form(root);
        MethodWalk(&visit).form(root);
    } catch (const Fault &fault) {
        error = std::string(where) + ": " + fault.pointer + ": " + fault.reason;
        return false;
    }
    return true;
}

} // namespace host
