/*
 * Turns a form document into JSON text and puts that text on disk. FormWriter builds everything in
 * one string buffer: write() emits the top-level members, then body() and child() call each other
 * down the object tree. The free functions layer on this: formBytes() serializes and parses the
 * result back, writeForm() passes accepted bytes to the atomic replace, and the two bool functions
 * do the same work but report through out parameters. Text that does not read back stops before
 * any file is touched.
 */
#include "forms/FormFileIo.h"
#include "forms/JsonText.h"
#include "forms/UIClasses.h"

#include "core/Answer.h"
#include "core/AtomicFile.h"

#include "host/frontend/FormDocument.h"

#include <charconv>

namespace host {

namespace {

// The fixed layout: two spaces an indent level, one member a line, members
// in the order of docs/form-format.md, empty lists left out, link field
// lists on one line. Recursion is bounded by FormDocument::maxObjectDepth.
class FormWriter {
public:
    explicit FormWriter(const FormDocument &document) : m_document(document) {}

    // Good for one call per writer, since the finished buffer is moved out at the end. The opening
    // "{\n" has to be in the buffer before the first member(), which looks at the last character
    // written.
    std::string write()
    {
        m_out.reserve(4096);
        m_out += "{\n";
        member(1, "corvaneForm");
        m_out += "1";
        text(1, "name", m_document.root().name);
        text(1, "title", m_document.title);
        number(1, "width", m_document.width);
        number(1, "height", m_document.height);
        if (!m_document.module.empty())
            text(1, "module", m_document.module);
        // The master table decides for the whole block: with an empty master, details are not
        // written either.
        if (!m_document.dataModel.master.empty())
            dataModel(1);
        body(1, m_document.root());
        m_out += "\n}\n";
        // m_out is a member, not a local, so without the move the return would copy the whole
        // text.
        return std::move(m_out);
    }

private:
    void indent(int level) { m_out.append(std::size_t(level) * 2, ' '); }

    // Starts a member: ends the line of the one before unless it opened the
    // enclosing object.
    void member(int level, std::string_view key)
    {
        // A line break as last character means a bracket was just opened, so no comma is due. This
        // holds because values and close() never leave a line break at the end, and
        // appendJsonString escapes those inside strings. New code that ends a value with a raw
        // line break would lose the comma.
        if (m_out.back() != '\n')
            m_out += ",\n";
        indent(level);
        m_out += '"';
        m_out += key;
        m_out += "\": ";
    }

    void text(int level, std::string_view key, std::string_view value)
    {
        member(level, key);
        appendJsonString(m_out, value);
    }

    void number(int level, std::string_view key, int value)
    {
        member(level, key);
        // The longest 32-bit int, -2147483648, takes 11 characters, so the conversion cannot run
        // out of room and ec goes unchecked.
        char digits[16];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
        m_out.append(digits, end);
    }

    void close(int level, char bracket)
    {
        // Items and members leave their last line open, so the line break comes first here and no
        // trailing comma can arise.
        m_out += '\n';
        indent(level);
        m_out += bracket;
    }

    // A member holding an array, one item a line; left out when empty.
    template <typename Item>
    void list(int level, std::string_view key, std::size_t count, Item item)
    {
        if (count == 0)
            return;
        member(level, key);
        m_out += "[\n";
        for (std::size_t i = 0; i < count; ++i) {
            if (i)
                m_out += ",\n";
            // The callback writes its own indent and must not end with a line break, as the
            // separator or close() adds it.
            item(i);
        }
        close(level, ']');
    }

    void textList(const std::vector<std::string> &values)
    {
        m_out += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i)
                m_out += ", ";
            appendJsonString(m_out, values[i]);
        }
        m_out += ']';
    }

    void dataModel(int level)
    {
        const DataModel &model = m_document.dataModel;
        member(level, "dataModel");
        m_out += "{\n";
        text(level + 1, "master", model.master);
        // Each nesting step costs two levels, one for the key and one for the item. Called with
        // level 1, "details" stands at 4 spaces, each item's brace at 6 and its members at 8.
        list(level + 1, "details", model.details.size(), [&](std::size_t i) {
            const DetailLink &detail = model.details[i];
            indent(level + 2);
            m_out += "{\n";
            text(level + 3, "table", detail.table);
            member(level + 3, "link");
            textList(detail.link);
            member(level + 3, "masterLink");
            textList(detail.masterLink);
            close(level + 2, '}');
        });
        close(level, '}');
    }

    // Properties, methods and the objects inside: what the form and every
    // object have in common.
    void body(int level, const FormObject &object)
    {
        if (!object.properties.empty()) {
            member(level, "properties");
            m_out += "{\n";
            const UIClass &objectClass = m_document.uiClass(object.id);
            for (const auto &[name, value] : object.properties) {
                // The index is used as it comes, so each property name held by an object has to be
                // known to its class.
                const PropertyType type = objectClass.properties[std::size_t(propertyIndex(objectClass, name))].type;
                if (type == PropertyType::Integer || type == PropertyType::Logical) {
                    member(level + 1, name);
                    // Integer and Logical values are stored as text and go out without quotes, so
                    // the stored text must already be a valid JSON number or literal. Other types
                    // pass through the escaping in text().
                    m_out += value;
                } else {
                    text(level + 1, name, value);
                }
            }
            close(level, '}');
        }
        list(level, "methods", object.methods.size(), [&](std::size_t i) {
            indent(level + 1);
            m_out += "{\n";
            text(level + 2, "name", object.methods[i].name);
            text(level + 2, "source", object.methods[i].source);
            close(level + 1, '}');
        });
        list(level, "objects", object.children.size(),
             [&](std::size_t i) { child(level + 1, m_document.object(object.children[i])); });
    }

    void child(int level, const FormObject &object)
    {
        indent(level);
        m_out += "{\n";
        text(level + 1, "name", object.name);
        text(level + 1, "class", object.objectClass);
        // Position and size are written only for classes that have them; for the others the four
        // members are absent, not zero.
        if (m_document.uiClass(object.id).hasGeometry) {
            number(level + 1, "x", object.x);
            number(level + 1, "y", object.y);
            number(level + 1, "width", object.width);
            number(level + 1, "height", object.height);
        }
        body(level + 1, object);
        close(level, '}');
    }

    const FormDocument &m_document;
    std::string m_out;
};

} // namespace

std::string serializeForm(const FormDocument &document)
{
    return FormWriter(document).write();
}

Result<std::string> formBytes(const std::string &path, const FormDocument &document)
{
    // The members the document does not guard (the title, the module, the
    // data model) could hold text no form file may; a file the loader
    // would refuse is never written.
    std::string bytes = serializeForm(document);
    // The parsed form is thrown away; only whether it loaded counts, and the bytes returned are
    // exactly the ones that were checked.
    if (FormRead readBack = parseFormText(bytes, path); !readBack)
        return Failure("not saved, the form would not read back: " + readBack.reason());
    return bytes;
}

Result<std::string> writeForm(const std::string &path, const FormDocument &document)
{
    Result<std::string> bytes = formBytes(path, document);
    if (!bytes)
        return bytes;
    return replaceFileAtomically(path, *bytes);
}

bool formFileBytes(const std::string &path, const FormDocument &document, std::string &bytes,
                   std::string &error)
{
    // On failure `bytes` keeps what the caller had in it, as it is assigned only after success.
    Result<std::string> made = formBytes(path, document);
    if (made)
        bytes = std::move(made).value();
    return answer(made, error);
}

bool writeFormFile(const std::string &path, const FormDocument &document, std::string &error)
{
    Result<std::string> written = writeForm(path, document);
    // A write that succeeded can still carry a text; it is copied to `error`, so a non-empty
    // `error` alone does not mean that the write failed.
    if (written && !written->empty())
        error = *written;
    return answer(written, error);
}

} // namespace host
