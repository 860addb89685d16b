/*
 * Implements the Form handle, which loads, saves, closes and lists a form through a FormInstance
 * shared with its copies and with the UIObject handles it gives out. Only load gives a handle a
 * new instance; the other operations first test isAssigned(). Most failures set the last error and
 * return false, while object() throws.
 */
#include "forms/FormInstance.h"
#include "forms/FormLoadSource.h"
#include "forms/JsonText.h"
#include "runtime/Progress.h"
#include "tables/TableWriter.h"

#include "host/Forms.h"
#include "host/HostError.h"

namespace host {

namespace {

RunningFormCloser &runningFormCloser()
{
    // Empty until setRunningFormCloser fills it, so close() tests it before calling it. Being a
    // local static, it is built at first use.
    static RunningFormCloser closer;
    return closer;
}

bool notOpen()
{
    setLastError("the form is not open");
    return false;
}

} // namespace

void setRunningFormCloser(RunningFormCloser closer)
{
    runningFormCloser() = std::move(closer);
}

Form::Form() = default;
Form::Form(std::shared_ptr<FormInstance> instance) : m_instance(std::move(instance)) {}
Form::~Form() = default;
Form::Form(const Form &) = default;
Form &Form::operator=(const Form &) = default;

bool Form::isAssigned() const
{
    // The closed flag lives in the shared instance, so closing through one copy unassigns the
    // others, although their pointers are still set.
    return m_instance && !m_instance->closed;
}

bool Form::load(std::string_view form)
{
    // The old form is let go first, so a failed load leaves this handle unassigned; other handles
    // on the old form keep it.
    m_instance.reset();
    reportProgress("Loading ", form);
    std::string error, path;
    std::unique_ptr<FormDocument> document = readFormForLoad(form, path, error);
    if (!document) {
        setLastError(error);
        return false;
    }
    m_instance = std::make_shared<FormInstance>(std::move(*document), std::move(path));
    return true;
}

bool Form::save()
{
    if (!isAssigned())
        return notOpen();
    reportProgress("Saving ", m_instance->fileName);
    std::string error;
    if (!writeFormFile(m_instance->fileName, m_instance->document, error)) {
        setLastError(error);
        return false;
    }
    return true;
}

bool Form::close()
{
    if (!isAssigned())
        return notOpen();
    // When the closer refuses, the form stays open and this handle stays assigned.
    if (m_instance->running && runningFormCloser()) {
        if (!runningFormCloser()(m_instance))
            return false;
    } else {
        m_instance->running.reset();
    }
    // The flag must be set before the pointer is dropped: it is what the other handles on the
    // instance see.
    m_instance->closed = true;
    m_instance.reset();
    return true;
}

// The listings key their records on the object's path (unique in a form)
// and the method's name, so every record's key is unique.

bool Form::enumSource(std::string_view table, bool withObjects)
{
    if (!isAssigned())
        return notOpen();
    reportProgress("Listing the methods of ", m_instance->fileName);
    const FormDocument &document = m_instance->document;
    tables::TableWriter writer;
    if (!writer.begin(table, {{"Object", "A128"}, {"MethodName", "A128"}, {"Source", "M64"}},
                      {"Object", "MethodName"}))
        return false;
    std::vector<std::string> row(3);
    // True goes on with the walk, so an object without methods is passed over; false from addRow
    // ends it, and commit is then not reached.
    auto listMethods = [&](int id, std::string_view path) {
        const std::vector<Method> &methods = document.object(id).methods;
        if (methods.empty())
            return true;
        row[0].assign(path);
        for (const Method &method : methods) {
            row[1] = method.name;
            row[2] = method.source;
            if (!writer.addRow(row))
                return false;
        }
        return true;
    };
    if (!(withObjects ? document.walkPaths(listMethods) : listMethods(0, document.root().name)))
        return false;
    return writer.commit();
}

bool Form::enumUIObjectNames(std::string_view table)
{
    if (!isAssigned())
        return notOpen();
    reportProgress("Listing the objects of ", m_instance->fileName);
    const FormDocument &document = m_instance->document;
    tables::TableWriter writer;
    if (!writer.begin(table, {{"ObjectName", "A128"}, {"ObjectClass", "A32"}}, {"ObjectName"}))
        return false;
    std::vector<std::string> row(2);
    const bool listed = document.walkPaths([&](int id, std::string_view path) {
        row[0].assign(path);
        row[1] = document.object(id).objectClass;
        return writer.addRow(row);
    });
    return listed && writer.commit();
}

UIObject Form::object(std::string_view nameOrPath) const
{
    if (!isAssigned())
        throw HostError("the form is not open");
    const int id = m_instance->document.find(nameOrPath);
    // Thrown for an absent name; find itself throws when the name fits several objects.
    if (id < 0)
        throw HostError(m_instance->fileName + ": no object " + inQuotes(nameOrPath));
    return UIObject(m_instance, id);
}

std::string Form::fileName() const
{
    return isAssigned() ? m_instance->fileName : std::string();
}

} // namespace host
