#include "host/Forms.h"

#include "forms/FormInstance.h"
#include "forms/Names.h"
#include "host/HostError.h"

namespace host {

namespace {

RunningFormCloser &runningFormCloser()
{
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
    return m_instance && !m_instance->closed;
}

bool Form::save()
{
    if (!isAssigned())
        return notOpen();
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
    if (m_instance->running && runningFormCloser()) {
        if (!runningFormCloser()(m_instance))
            return false;
    } else {
        m_instance->running.reset();
    }
    m_instance->closed = true;
    m_instance.reset();
    return true;
}

UIObject Form::object(std::string_view nameOrPath) const
{
    if (!isAssigned())
        throw HostError("the form is not open");
    const int id = m_instance->document.find(nameOrPath);
    if (id < 0)
        throw HostError(m_instance->fileName + ": no object " + inQuotes(nameOrPath));
    return UIObject(m_instance, id);
}

std::string Form::fileName() const
{
    return isAssigned() ? m_instance->fileName : std::string();
}

} // namespace host
