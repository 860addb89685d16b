/*
 * Compares a form's staged content with its file on disk, for showing what a save would change.
 * Both texts are parsed into documents, and only when the two object trees match are objects
 * paired by id and searched for renames and for methods added, replaced or removed. A failure ends
 * up as the problem text of the result. That text can also come together with a full list of
 * changes, when the file was altered after staging.
 */
#include "runtime/Staging.h"

#include "forms/FormFileIo.h"

#include "tables/FilePaths.h"

#include "host/frontend/FormDocument.h"
#include "host/frontend/Preview.h"

namespace host {

namespace {

// The host's changes never add, remove or move an object, and the reader
// numbers objects in file order: the same id names the same object in the
// file and in its staged content, whatever it was renamed to.
bool sameTree(const FormDocument &before, const FormDocument &after)
{
    if (before.objectCount() != after.objectCount())
        return false;
    // Equal counts alone would let a file with a moved object through, so the parents are compared
    // id by id as well.
    for (std::size_t id = 0; id < before.objectCount(); ++id)
        if (before.object(int(id)).parent != after.object(int(id)).parent)
            return false;
    return true;
}

// Methods are paired by name without regard to case, so "Open" turned into "OPEN" is one
// replacement and not a removal with an addition.
void compareMethods(const FormObject &before, const FormObject &after, const std::string &path,
                    std::vector<MethodChange> &changes)
{
    auto named = [](const FormObject &object, const std::string &name) -> const Method * {
        for (const Method &method : object.methods)
            if (tables::equalsIgnoringCase(method.name, name))
                return &method;
        return nullptr;
    };
    for (const Method &method : after.methods) {
        const Method *old = named(before, method.name);
        if (!old)
            changes.push_back({MethodChange::Kind::Added, path, method.name, {}, method.source});
        else if (old->source != method.source || old->name != method.name)
            changes.push_back({MethodChange::Kind::Replaced, path, method.name, old->source,
                               method.source});
    }
    // The first loop sees only methods that still exist, so the removed ones need this pass over
    // the old side.
    for (const Method &method : before.methods)
        if (!named(after, method.name))
            changes.push_back({MethodChange::Kind::Removed, path, method.name, method.source, {}});
}

} // namespace

FormChanges stagedChanges(const std::string &path)
{
    FormChanges changes;
    const StagedFile *staged = StagedFiles::instance().find(path);
    if (!staged) {
        changes.problem = path + ": nothing is staged for it";
        return changes;
    }
    Result<std::unique_ptr<FormDocument>> onDisk = readForm(staged->form.path);
    // A failed read is carried over into this result, so the one check below covers both sides
    // before either value is taken.
    Result<std::unique_ptr<FormDocument>> asStaged =
        onDisk ? parseFormText(staged->bytes, staged->form.path) : onDisk.failure();
    if (!asStaged) {
        changes.problem = asStaged.reason();
        return changes;
    }
    const std::unique_ptr<FormDocument> before = std::move(onDisk).value();
    const std::unique_ptr<FormDocument> after = std::move(asStaged).value();
    // This has to come before the loop, which uses ids of the staged document to index the one
    // from disk.
    if (!sameTree(*before, *after)) {
        changes.problem = staged->form.path + ": the file holds other objects than the staged form";
        return changes;
    }
    // Shown all the same, against the file as it is now.
    if (changedSinceStaged(*staged))
        changes.problem = changedOnDisk(staged->form.path);
    for (int id : after->walk()) {
        const FormObject &was = before->object(id);
        const FormObject &is = after->object(id);
        const std::string newPath = after->path(id);
        if (was.name != is.name)
            changes.renames.push_back({before->path(id), newPath});
        compareMethods(was, is, newPath, changes.methods);
    }
    return changes;
}

} // namespace host
