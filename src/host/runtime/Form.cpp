/*
 * Implements the handle through which code loads, changes, lists, saves and closes a form. Copies
 * of a Form share one FormInstance, so a close through one copy shows in the others by the closed
 * flag, which isAssigned tests. Most work needs a successful load first; without it the methods
 * that return bool answer false with a reason, while object() throws. Failures with a form at hand
 * also go into the record of the running action, under the name it was loaded as and its file.
 */
#include "forms/FormFileIo.h"
#include "forms/FormInstance.h"
#include "forms/FormLoadSource.h"
#include "forms/FormReadAhead.h"
#include "forms/JsonText.h"
#include "runtime/ActionScope.h"
#include "runtime/FormReplace.h"
#include "runtime/RunningForm.h"
#include "runtime/Staging.h"

#include "core/Answer.h"
#include "core/Progress.h"
#include "tables/TableWriter.h"

#include "host/Forms.h"
#include "host/HostError.h"
#include "host/frontend/ObjectNames.h"

#include <algorithm>

namespace host {

namespace {

bool notOpen()
{
    return answer(Failure("the form is not open"));
}

bool failed(const FormInstance &form, FormStep step, const std::string &reason)
{
    recordFormOutcome(form.loadedAs, form.fileName, FormOutcome::Failed, step, reason);
    return answer(Failure(reason));
}

} // namespace

Form::Form() = default;
Form::Form(std::shared_ptr<FormInstance> instance) : m_instance(std::move(instance)) {}
Form::~Form() = default;
Form::Form(const Form &) = default;
Form &Form::operator=(const Form &) = default;

bool Form::isAssigned() const
{
    // The pointer alone is not enough: another copy of this handle may have closed the shared
    // instance.
    return m_instance && !m_instance->closed;
}

bool Form::load(std::string_view form)
{
    // Lets go of the earlier form before reading, so after a failed load the handle is unassigned
    // and does not still point to the old form.
    m_instance.reset();
    reportItemStarted();
    reportProgress("Loading ", form);
    std::string path;
    FileIdentity loaded;
    Result<std::unique_ptr<FormDocument>> document = readFormForLoad(form, path, loaded);
    if (!document) {
        recordFormOutcome(form, path, FormOutcome::Failed, FormStep::Load, document.reason());
        return answer(document);
    }
    m_instance = std::make_shared<FormInstance>(std::move(**document), path);
    m_instance->loadedFile = loaded;
    // A load without a name is recorded under the path that was read, so later outcomes still have
    // something to stand under.
    m_instance->loadedAs = form.empty() ? path : std::string(form);
    recordFormSeen(m_instance->loadedAs, m_instance->fileName);
    return true;
}

bool Form::save()
{
    if (!isAssigned())
        return notOpen();
    reportProgress("Saving ", m_instance->fileName);
    FormInstance &form = *m_instance;
    Result<std::string> bytes = formBytes(form.fileName, form.document);
    if (!bytes)
        return failed(form, FormStep::Save, bytes.reason());
    // While saves are staged the method ends here: the file is not replaced, and no saved outcome
    // is recorded by this method.
    if (savesAreStaged()) {
        const Result<> staged = stageSave(form, std::move(*bytes));
        return staged || failed(form, FormStep::Save, staged.reason());
    }
    const FormReplaceResult saved = replaceFormFile(form.loadedAs, form.fileName, form.loadedFile, *bytes);
    // Refused is kept apart from Failed in the record, so it does not go through failed(), though
    // the caller gets false and the reason either way.
    if (saved.outcome == FormReplaceResult::Outcome::Refused) {
        recordFormOutcome(form.loadedAs, form.fileName, FormOutcome::Refused, FormStep::Save, saved.reason);
        return answer(Failure(saved.reason));
    }
    if (saved.outcome == FormReplaceResult::Outcome::Failed)
        return failed(form, FormStep::Save, saved.reason);
    // Takes the identity of the file as just written, so the next save through this instance
    // starts from it and not from the file first loaded.
    form.loadedFile = saved.written;
    unstage(form.fileName);
    recordFormOutcome(form.loadedAs, form.fileName,
                      saved.outcome == FormReplaceResult::Outcome::Unchanged ? FormOutcome::Unchanged
                                                                             : FormOutcome::Saved,
                      FormStep::Save, {}, saved.oldHash, saved.newHash);
    return true;
}

bool Form::close()
{
    if (!isAssigned())
        return notOpen();
    // A running form that cannot be closed leaves the handle assigned and the instance open, so
    // the caller can try again.
    if (m_instance->running && !answer(closeRunningForm(m_instance)))
        return false;
    m_instance->closed = true;
    // The running state can outlast the close while one of the form's events is being delivered.
    // The document then stays with the instance, because handlers still under way may use it;
    // otherwise it is moved out and handed on for disposal.
    if (!m_instance->running)
        FormReadAhead::instance().dispose(std::move(m_instance->document));
    m_instance.reset();
    return true;
}

// The listings' records are known by the object's path (unique in a form)
// and, in the source listing, the method's name (unique in an object). The
// object listing is keyed on the path. The source listing is written in the
// order of path and name into a table without a key: the same records in the
// same order as a keyed table gives, without an index to keep up for every
// method (each with its whole text) and to look each record up through when
// the table is read.

bool Form::enumSource(std::string_view table, bool withObjects)
{
    if (!isAssigned())
        return notOpen();
    reportProgress("Listing the methods of ", m_instance->fileName);
    const FormDocument &document = m_instance->document;
    struct Listed {
        std::string path;
        std::vector<const Method *> methods;
    };
    std::vector<Listed> objects;
    auto listObject = [&](int id, std::string_view path) {
        const std::vector<Method> &methods = document.object(id).methods;
        // An object without methods gives no rows; true tells walkPaths to go on.
        if (methods.empty())
            return true;
        Listed &listed = objects.emplace_back(Listed{std::string(path), {}});
        // Points into the document instead of copying each source text, which holds as long as the
        // document is not changed during the listing.
        for (const Method &method : methods)
            listed.methods.push_back(&method);
        // Plain byte order, in which capitals come before small letters: "Open" sorts before
        // "arrive".
        std::sort(listed.methods.begin(), listed.methods.end(),
                  [](const Method *a, const Method *b) { return a->name < b->name; });
        return true;
    };
    if (withObjects)
        document.walkPaths(listObject);
    else
        listObject(0, document.root().name);
    std::sort(objects.begin(), objects.end(),
              [](const Listed &a, const Listed &b) { return a.path < b.path; });
    tables::TableWriter writer;
    Result<> written =
        writer.begin(table, {{"Object", "A128"}, {"MethodName", "A128"}, {"Source", "M64"}});
    std::vector<std::string> row(3);
    // Both loops test written, so the first row that fails ends the listing with its reason
    // intact, and the commit below is skipped.
    for (auto object = objects.begin(); written && object != objects.end(); ++object) {
        row[0] = object->path;
        for (auto method = object->methods.begin(); written && method != object->methods.end(); ++method) {
            row[1] = (*method)->name;
            row[2] = (*method)->source;
            written = writer.addRow(row);
        }
    }
    if (written)
        written = writer.commit();
    if (!written)
        return failed(*m_instance, FormStep::List, written.reason());
    return true;
}

bool Form::enumUIObjectNames(std::string_view table)
{
    if (!isAssigned())
        return notOpen();
    reportProgress("Listing the objects of ", m_instance->fileName);
    const FormDocument &document = m_instance->document;
    tables::TableWriter writer;
    Result<> written = writer.begin(table, {{"ObjectName", "A128"}, {"ObjectClass", "A32"}}, {"ObjectName"});
    if (!written)
        return failed(*m_instance, FormStep::List, written.reason());
    std::vector<std::string> row(2);
    // A failed row returns false, which ends the walk and leaves listed false; the reason stays in
    // written for the check after the commit.
    const bool listed = document.walkPaths([&](int id, std::string_view path) {
        row[0].assign(path);
        row[1] = document.object(id).objectClass;
        written = writer.addRow(row);
        return written.ok();
    });
    if (listed)
        written = writer.commit();
    if (!written)
        return failed(*m_instance, FormStep::List, written.reason());
    return true;
}

UIObject Form::object(std::string_view nameOrPath) const
{
    if (!isAssigned())
        throw HostError("the form is not open");
    // Only a form that is not running has its failed lookups recorded, as changes that could not
    // be made. On a running form the exception is the sole sign.
    const bool design = !m_instance->running;
    int id = -1;
    try {
        id = m_instance->document.find(nameOrPath);
    } catch (const HostError &ambiguous) {
        // An ambiguous name is recorded as refused, a missing object further down as passed over;
        // the caller gets a HostError for both.
        if (design)
            recordFormOutcome(m_instance->loadedAs, m_instance->fileName, FormOutcome::Refused,
                              FormStep::Change, ambiguous.what());
        throw;
    }
    if (id < 0) {
        const std::string reason = m_instance->fileName + ": no object " + inQuotes(nameOrPath);
        if (design)
            recordFormOutcome(m_instance->loadedAs, m_instance->fileName, FormOutcome::PassedOver,
                              FormStep::Change, reason);
        throw HostError(reason);
    }
    return UIObject(m_instance, id);
}

std::string Form::fileName() const
{
    return isAssigned() ? m_instance->fileName : std::string();
}

bool isValidObjectName(std::string_view name)
{
    return FormDocument::isValidName(name);
}

} // namespace host
