#include "runtime/FormRun.h"

#include "runtime/Binding.h"
#include "runtime/Dispatch.h"
#include "runtime/FormData.h"
#include "runtime/FormRegistry.h"
#include "runtime/Notify.h"
#include "runtime/RunningForm.h"

#include "host/frontend/Colors.h"
#include "forms/FormInstance.h"

#include "host/HostError.h"

#include <filesystem>

namespace host {

namespace {

void initialState(const FormDocument &document, RunningForm &running)
{
    running.geometry = WindowGeometry{Twips(0), Twips(0), Twips(document.width), Twips(document.height)};
    for (int id : document.walk()) {
        ObjectState state;
        state.value = document.property(id, "value");
        if (state.value.empty() && document.property(id, "display") == "checkBox")
            state.value = "False";
        if (auto color = colorFromName(document.property(id, "color")))
            state.color = *color;
        running.objects.emplace(id, std::move(state));
    }
}

// The form's tables and module; false with the reason in lastError().
bool prepare(const std::shared_ptr<FormInstance> &form, std::string_view name)
{
    form->running = std::make_unique<RunningForm>();
    form->running->openedAs = std::string(name);
    initialState(form->document, *form->running);
    std::string error;
    auto data = std::make_unique<FormData>();
    const std::string directory = std::filesystem::path(form->fileName).parent_path().string();
    if (!data->open(form->document, directory, error)) {
        form->running.reset();
        setLastError(std::filesystem::path(form->fileName).filename().string() + ": " + error);
        return false;
    }
    form->running->data = std::move(data);
    if (!bindModule(form, error)) {
        form->running.reset();
        setLastError(error);
        return false;
    }
    return true;
}

// The host's part of opening: every object's open, in tree order.
void openObjects(const std::shared_ptr<FormInstance> &form)
{
    form->running->opened = true;
    for (int id : form->document.walk()) {
        if (id == 0)
            continue;
        if (!form->running || form->running->closed)
            return;
        deliver(form, EventKind::Open, id);
    }
}

// The host's part of closing: every object's close, in tree order.
void closeObjects(const std::shared_ptr<FormInstance> &form)
{
    for (int id : form->document.walk())
        if (id != 0 && form->running)
            deliver(form, EventKind::Close, id);
}

bool isGone(const std::shared_ptr<FormInstance> &form)
{
    return !form->running || form->running->closed;
}

} // namespace

void pickUpTables(const std::shared_ptr<FormInstance> &form)
{
    // Front ends hear of it only when a table is back: a change of rows
    // takes away the cell the user is typing into.
    FormData &data = *form->running->data;
    if (!data.hasTableProblems() || !data.pickUpTables())
        return;
    const Form handle(form);
    for (int frame : data.frames())
        notify(Change::Kind::Rows, handle, frame);
    for (int id : data.boundObjects())
        notify(Change::Kind::Value, handle, id);
}

RunningForm &runningForm(const std::shared_ptr<FormInstance> &form)
{
    if (!form || !form->running || form->running->closed)
        throw HostError("the form is not open");
    return *form->running;
}

Session::OpenOutcome openRunningForm(Form &handle, std::string_view name, WindowStyle style)
{
    Form design;
    if (!design.load(name))
        return Session::OpenOutcome::Failed;
    const std::shared_ptr<FormInstance> form = design.instance();
    if (!prepare(form, name))
        return Session::OpenOutcome::Failed;

    FormRegistry::instance().add(form);
    notify(Change::Kind::FormOpened, Form(form));
    deliver(form, EventKind::Open, 0, [&] { openObjects(form); });
    if (isGone(form))
        return Session::OpenOutcome::Canceled;
    if (!form->running->opened) {
        closeRunningForm(form);
        return Session::OpenOutcome::Canceled;
    }
    handle = Form(form);
    if (style != WinStyleHidden)
        showRunningForm(form);
    return Session::OpenOutcome::Opened;
}

bool showRunningForm(const std::shared_ptr<FormInstance> &form)
{
    if (isGone(form)) {
        setLastError("the form is not open");
        return false;
    }
    if (form->running->shown)
        return true;
    form->running->shown = true;
    notify(Change::Kind::Shown, Form(form));
    activate(form);
    return true;
}

void activate(const std::shared_ptr<FormInstance> &form)
{
    FormRegistry &registry = FormRegistry::instance();
    const auto previous = registry.active();
    if (previous == form) {
        deliver(form, EventKind::SetFocus, 0);
        return;
    }
    if (previous && !isGone(previous))
        deliver(previous, EventKind::Depart, 0);
    if (isGone(form))
        return;
    registry.setActive(form);
    notify(Change::Kind::Activated, Form(form));
    deliver(form, EventKind::Arrive, 0);
    if (!isGone(form) && registry.active() == form)
        deliver(form, EventKind::SetFocus, 0);
}

bool closeRunningForm(const std::shared_ptr<FormInstance> &closing)
{
    const std::shared_ptr<FormInstance> form = closing; // the registry's entry goes below
    if (isGone(form)) {
        setLastError("the form is not open");
        return false;
    }
    RunningForm &running = *form->running;
    if (running.closing)
        return true;
    running.closing = true;
    FormRegistry &registry = FormRegistry::instance();
    const bool wasActive = registry.active() == form;

    std::string error;
    {
        DataChange change(form);
        if (!running.data->post(error))
            showHostError("closing " + running.openedAs + ": " + error);
    }
    if (wasActive)
        deliver(form, EventKind::Depart, 0);
    deliver(form, EventKind::Close, 0, [&] { closeObjects(form); });

    running.closed = true;
    form->closed = true;
    const bool delivering = running.dispatchDepth > 0;
    registry.remove(form.get());
    notify(Change::Kind::FormClosed, Form(form));
    if (!delivering)
        finishClose(form);
    if (wasActive) {
        if (auto next = registry.lastFocused(form.get()))
            activate(next);
        else
            notify(Change::Kind::Activated);
    }
    return true;
}

DataChange::DataChange(std::shared_ptr<FormInstance> form) : m_form(std::move(form))
{
    const FormData &data = *m_form->running->data;
    for (int id : data.boundObjects())
        m_values.emplace_back(id, data.value(id));
    m_edit = data.isEdit();
}

DataChange::~DataChange()
{
    if (isGone(m_form))
        return;
    const Form form(m_form);
    const FormData &data = *m_form->running->data;
    for (int frame : data.frames())
        notify(Change::Kind::Rows, form, frame);
    for (const auto &[id, before] : m_values)
        if (data.value(id) != before)
            notify(Change::Kind::Value, form, id);
    if (data.isEdit() != m_edit)
        notify(Change::Kind::Edit, form);
}

// ---- Form's services of a running form -------------------------------------

bool Form::open(std::string_view form, WindowStyle style)
{
    return openRunningForm(*this, form, style) == Session::OpenOutcome::Opened;
}

bool Form::show()
{
    return showRunningForm(m_instance);
}

bool Form::moveToPage(int page)
{
    RunningForm &running = runningForm(m_instance);
    const auto &pages = m_instance->document.root().children;
    if (page < 1 || page > int(pages.size())) {
        setLastError("the form has no page " + std::to_string(page));
        return false;
    }
    if (running.page != page) {
        running.page = page;
        notify(Change::Kind::Page, *this);
    }
    return true;
}

int Form::currentPage() const
{
    return runningForm(m_instance).page;
}

bool Form::setPosition(Twips x, Twips y, Twips width, Twips height)
{
    RunningForm &running = runningForm(m_instance);
    if (width.value < 0 || height.value < 0) {
        setLastError("a window's width and height cannot be negative");
        return false;
    }
    const WindowGeometry geometry{x, y, width, height};
    if (running.geometry != geometry) {
        running.geometry = geometry;
        notify(Change::Kind::Geometry, *this);
    }
    return true;
}

bool Form::isEdit() const
{
    return runningForm(m_instance).data->isEdit();
}

bool Form::endEdit()
{
    RunningForm &running = runningForm(m_instance);
    DataChange change(m_instance);
    std::string error;
    if (running.data->post(error))
        return true;
    setLastError(error);
    return false;
}

std::string Form::title() const
{
    if (!m_instance)
        throw HostError("the form handle names no form");
    return m_instance->document.title;
}

} // namespace host
