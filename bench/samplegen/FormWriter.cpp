#include "samplegen/SampleApp.h"

#include "forms/FormDocument.h"

namespace corvane::samplegen {

bool writeSampleForm(const std::string &path, const SampleForm &form, std::string &error)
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
    return host::writeFormFile(path, document, error);
}

} // namespace corvane::samplegen
