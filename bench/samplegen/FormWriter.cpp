#include "samplegen/SampleApp.h"

#include "host/frontend/FormDocument.h"

#include "host/HostError.h"

#include <fstream>

namespace corvane::samplegen {

namespace {

// The document through the host's own checks; a refused object raises a
// host error.
host::FormDocument documentOf(const SampleForm &form)
{
    host::FormDocument document;
    document.title = form.title;
    document.width = form.objects[0].width;
    document.height = form.objects[0].height;
    document.dataModel.master = form.masterTable;

    std::vector<int> ids(form.objects.size(), 0);
    document.rename(0, form.objects[0].name);
    std::vector<host::Method> formMethods;
    for (const SampleMethod &method : form.objects[0].methods)
        formMethods.push_back({method.name, method.source});
    document.replaceMethods(0, std::move(formMethods));
    for (std::size_t i = 1; i < form.objects.size(); ++i) {
        const SampleObject &sample = form.objects[i];
        host::FormObject object;
        object.name = sample.name;
        object.objectClass = sample.objectClass;
        object.x = sample.x;
        object.y = sample.y;
        object.width = sample.width;
        object.height = sample.height;
        object.properties = sample.properties;
        for (const SampleMethod &method : sample.methods)
            object.methods.push_back({method.name, method.source});
        ids[i] = document.addObject(ids[std::size_t(sample.parent)], std::move(object));
    }
    return document;
}

} // namespace

// The host's own serialization, written without its atomic save's syncs: a
// generated application is written once and thrown away, and syncing each
// of ten thousand files would take most of the time.
bool writeSampleForm(const std::string &path, const SampleForm &form, std::string &error)
{
    std::string text;
    try {
        text = host::serializeForm(documentOf(form));
    } catch (const host::HostError &e) {
        error = path + ": " + e.what();
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

} // namespace corvane::samplegen
