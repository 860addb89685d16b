/*
 * Replaces the form held in m_instance with one read from its file; the old instance goes first,
 * so a failed load leaves none and the last error tells why.
 */
#include "host/Forms.h"

#include "forms/FormFileName.h"
#include "forms/FormInstance.h"
#include "host/HostError.h"

namespace host {

bool Form::load(std::string_view form)
{
    m_instance.reset();
    std::string error;
    const std::string file = findFormFile(form, error);
    if (file.empty()) {
        setLastError(error);
        return false;
    }
    std::unique_ptr<FormDocument> document = readFormFile(file, error);
    if (!document) {
        setLastError(error);
        return false;
    }
    m_instance = std::make_shared<FormInstance>(std::move(*document), file);
    return true;
}

} // namespace host
