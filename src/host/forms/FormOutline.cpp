/*
 * Flattens a form document into a list of objects linked by parent index, with the form itself at
 * index 0, and turns indices into dotted paths and back. It also lists the form files in the
 * directory of each configured alias.
 */
#include "host/frontend/FormOutline.h"

#include "forms/FormFileIo.h"
#include "tables/DirectoryFiles.h"

#include "core/Answer.h"

#include "host/Aliases.h"
#include "host/Strings.h"
#include "host/frontend/FormDocument.h"

#include <algorithm>

namespace host {

// Climbs from the object through its parents and stops at index 0, so the form's name is left out:
// for Grid at 1 and Column at 2 inside it, path(2) is "Grid.Column", while path(0) is the form's
// name.
std::string FormOutline::path(int index) const
{
    if (index <= 0)
        return objects.empty() ? std::string() : objects.front().name;
    std::vector<const std::string *> names;
    for (int at = index; at > 0; at = objects[std::size_t(at)].parent)
        names.push_back(&objects[std::size_t(at)].name);
    std::string joined;
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        joined += (joined.empty() ? "" : ".") + **name;
    return joined;
}

// Compares upper-cased text and takes the path with or without the form's name in front: in a form
// Main, "main.grid" and "GRID" find the same object.
int FormOutline::find(std::string_view objectPath) const
{
    if (objects.empty())
        return -1;
    std::string wanted = upper(objectPath);
    const std::string form = upper(objects.front().name);
    // The form wins over an object of the same name.
    if (wanted == form)
        return 0;
    if (wanted.rfind(form + ".", 0) == 0)
        wanted.erase(0, form.size() + 1);
    for (std::size_t index = 1; index < objects.size(); ++index)
        if (upper(path(int(index))) == wanted)
            return int(index);
    return -1;
}

bool readFormOutline(const std::string &file, FormOutline &outline, std::string &error)
{
    FormRead read = readForm(file);
    if (!read)
        return answer(read, error);
    const std::unique_ptr<FormDocument> document = std::move(read).value();
    outline = FormOutline();
    outline.file = file;
    outline.title = document->title;
    outline.objects.reserve(document->objectCount());
    // Objects are added in id order, so an index in the outline equals the document's id and the
    // parent and children numbers stay valid as copied.
    for (std::size_t id = 0; id < document->objectCount(); ++id) {
        const FormObject &object = document->object(int(id));
        OutlineObject shown;
        shown.name = object.name;
        shown.objectClass = object.objectClass;
        shown.parent = object.parent;
        shown.x = object.x;
        shown.y = object.y;
        shown.width = object.width;
        shown.height = object.height;
        shown.properties = object.properties;
        for (const Method &method : object.methods)
            shown.methods.emplace_back(method.name, method.source);
        shown.children = object.children;
        outline.objects.push_back(std::move(shown));
    }
    return true;
}

// An alias whose directory cannot be listed still gets its entry, with the reason in `problem`.
std::vector<AliasForms> aliasForms()
{
    std::vector<AliasForms> all;
    for (const auto &[alias, directory] : AliasConfig::instance().aliases()) {
        AliasForms forms{alias, directory, {}, {}};
        const std::string listed = directory + "/";
        for (const char *spec : {"*.FSL", "*.FDL"}) {
            auto files = tables::listDirectoryFiles(listed, spec);
            if (files)
                forms.files.insert(forms.files.end(), files->begin(), files->end());
            else
                forms.problem = files.reason();
        }
        // The two patterns were listed one after the other; this merges them into one order that
        // ignores case.
        std::sort(forms.files.begin(), forms.files.end(),
                  [](const std::string &a, const std::string &b) { return upper(a) < upper(b); });
        all.push_back(std::move(forms));
    }
    return all;
}

} // namespace host
