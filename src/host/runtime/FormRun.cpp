/*
 * Carries a form through its run: openRunningForm loads the design, attaches a RunningForm to its
 * instance, registers it and delivers the open events. Focus then moves through activate, and
 * closeRunningForm posts the edit, delivers the closing events and takes the form out of the
 * registry. Event handlers can close the form or move the focus themselves, so code that goes on
 * after a delivery tests the form again with isGone. Front ends hear of the results through
 * notify.
 */
#include "runtime/FormRun.h"

#include "runtime/Binding.h"
#include "runtime/Dispatch.h"
#include "runtime/FormData.h"
#include "runtime/FormRegistry.h"
#include "runtime/Notify.h"
#include "runtime/RunningForm.h"

#include "core/Answer.h"

#include "host/frontend/Colors.h"
#include "forms/FormInstance.h"

#include "host/HostError.h"

#include <filesystem>

namespace host {

namespace {

// Needs an empty object map: emplace would keep an existing entry. The window starts at 0, 0 with
// the size the document gives.
void initialState(const FormDocument &document, RunningForm &running)
{
    running.geometry = WindowGeometry{Twips(0), Twips(0), Twips(document.width), Twips(document.height)};
    for (int id : document.walk()) {
        ObjectState state;
        state.value = document.property(id, "value");
        // A check box without a stored value starts as "False", so its state is never the empty
        // text.
        if (state.value.empty() && document.property(id, "display") == "checkBox")
            state.value = "False";
        // A color name that colorFromName does not know leaves the default color of ObjectState.
        if (auto color = colorFromName(document.property(id, "color")))
            state.color = *color;
        running.objects.emplace(id, std::move(state));
    }
}

// The form's tables and module.
Result<> prepare(const std::shared_ptr<FormInstance> &form, std::string_view name)
{
    // The running state is attached before the tables and the module because bindModule gets only
    // the form. Each failure below takes it away again, which leaves the form in the state isGone
    // reports as not open.
    form->running = std::make_unique<RunningForm>();
    form->running->openedAs = std::string(name);
    initialState(form->document, *form->running);
    auto data = std::make_unique<FormData>();
    const std::string directory = std::filesystem::path(form->fileName).parent_path().string();
    if (auto opened = data->open(form->document, directory); !opened) {
        form->running.reset();
        // The message names the file without its directory: "/data/ORDERS.FSL" gives "ORDERS.FSL:
        // " and the reason.
        return Failure(std::filesystem::path(form->fileName).filename().string() + ": " + opened.reason());
    }
    form->running->data = std::move(data);
    if (auto bound = bindModule(form); !bound) {
        form->running.reset();
        return bound;
    }
    return {};
}

// The host's part of opening: every object's open, in tree order.
void openObjects(const std::shared_ptr<FormInstance> &form)
{
    // Marks that the host's part of the form's open event was reached. openRunningForm closes the
    // form again when this is still false after the delivery.
    form->running->opened = true;
    for (int id : form->document.walk()) {
        // Id 0 is the form itself, whose own open event is the one being delivered around this
        // call.
        if (id == 0)
            continue;
        // Tested before each object, since the open code of the one before may have closed the
        // form.
        if (!form->running || form->running->closed)
            return;
        deliver(form, EventKind::Open, id);
    }
}

// The host's part of closing: every object's close, in tree order.
void closeObjects(const std::shared_ptr<FormInstance> &form)
{
    // Does not stop at a closing form: `closed` is set only after this walk, and a close call from
    // a handler returns early because `closing` is set.
    for (int id : form->document.walk())
        if (id != 0 && form->running)
            deliver(form, EventKind::Close, id);
}

// True without a running state and also when that state is still there but marked closed, as it is
// when a form closes inside one of its own events.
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
    // Needs a running form with its data in place. Nothing is told when no table had a problem or
    // none came back.
    if (!data.hasTableProblems() || !data.pickUpTables())
        return;
    const Form handle(form);
    for (int frame : data.frames())
        notify(Change::Kind::Rows, handle, frame);
    for (int id : data.boundObjects())
        notify(Change::Kind::Value, handle, id);
}

// Also refuses an empty handle, so Form's methods can pass their instance unchecked.
RunningForm &runningForm(const std::shared_ptr<FormInstance> &form)
{
    if (!form || !form->running || form->running->closed)
        throw HostError("the form is not open");
    return *form->running;
}

// Failed means the design, tables or module could not be had; Canceled means the form was
// registered but did not stay open through its open event. The caller's handle changes only on
// success.
Session::OpenOutcome openRunningForm(Form &handle, std::string_view name, WindowStyle style)
{
    Form design;
    if (!design.load(name))
        return Session::OpenOutcome::Failed;
    const std::shared_ptr<FormInstance> form = design.instance();
    if (!answer(prepare(form, name)))
        return Session::OpenOutcome::Failed;

    // Registered before the open event, so the form is already in the registry while its open code
    // runs.
    FormRegistry::instance().add(form);
    notify(Change::Kind::FormOpened, Form(form));
    deliver(form, EventKind::Open, 0, [&] { openObjects(form); });
    if (isGone(form))
        return Session::OpenOutcome::Canceled;
    // The open event ended without openObjects being run, so the form is closed the normal way,
    // close events included.
    if (!form->running->opened) {
        (void)closeRunningForm(form);
        return Session::OpenOutcome::Canceled;
    }
    handle = Form(form);
    // The result is dropped: the form did open, even if its arrive or focus code closes it again
    // at once.
    if (style != WinStyleHidden)
        (void)showRunningForm(form);
    return Session::OpenOutcome::Opened;
}

Result<> showRunningForm(const std::shared_ptr<FormInstance> &form)
{
    if (isGone(form))
        return Failure("the form is not open");
    // Showing a shown form succeeds but does not activate it. The flag is set before the events,
    // so a show call from their handlers ends here.
    if (form->running->shown)
        return {};
    form->running->shown = true;
    notify(Change::Kind::Shown, Form(form));
    activate(form);
    return {};
}

// With A active, activating B delivers depart to A, makes B active, then delivers arrive and
// setFocus to B.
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
    // The depart code of the previous form may have closed this one; the registry's active form is
    // then left as it is.
    if (isGone(form))
        return;
    registry.setActive(form);
    notify(Change::Kind::Activated, Form(form));
    deliver(form, EventKind::Arrive, 0);
    // The arrive code may have closed the form or activated another, and setFocus must not reach a
    // form that lost the focus.
    if (!isGone(form) && registry.active() == form)
        deliver(form, EventKind::SetFocus, 0);
}

Result<> closeRunningForm(const std::shared_ptr<FormInstance> &closing)
{
    const std::shared_ptr<FormInstance> form = closing; // the registry's entry goes below
    if (isGone(form))
        return Failure("the form is not open");
    RunningForm &running = *form->running;
    // A close call from the depart or close code of this same form counts as done and does not
    // start the events again.
    if (running.closing)
        return {};
    running.closing = true;
    FormRegistry &registry = FormRegistry::instance();
    // Remembered now, because the events and the removal below can change which form is active.
    const bool wasActive = registry.active() == form;

    {
        // The block ends before `closed` is set: the destructor of DataChange tells nothing about
        // a form that is gone. A failed post is shown but does not keep the form open.
        DataChange change(form);
        if (auto posted = running.data->post(); !posted)
            showHostError("closing " + running.openedAs + ": " + posted.reason());
    }
    if (wasActive)
        deliver(form, EventKind::Depart, 0);
    deliver(form, EventKind::Close, 0, [&] { closeObjects(form); });

    running.closed = true;
    form->closed = true;
    // Inside a delivery to this form the running state is still in use further up the stack, so
    // finishClose is not called here. After finishClose, `running` must not be used.
    const bool delivering = running.dispatchDepth > 0;
    registry.remove(form.get());
    notify(Change::Kind::FormClosed, Form(form));
    if (!delivering)
        finishClose(form);
    // The focus moves on only if this form had it when closing began; with no form to take it,
    // Activated is sent without one.
    if (wasActive) {
        if (auto next = registry.lastFocused(form.get()))
            activate(next);
        else
            notify(Change::Kind::Activated);
    }
    return {};
}

// Create it before the records change and let it go out of scope afterwards. The form must be
// running and have its data.
DataChange::DataChange(std::shared_ptr<FormInstance> form) : m_form(std::move(form))
{
    const FormData &data = *m_form->running->data;
    for (int id : data.boundObjects())
        m_values.emplace_back(id, data.value(id));
    m_edit = data.isEdit();
}

DataChange::~DataChange()
{
    // The change may have closed the form, and its data must not be read then.
    if (isGone(m_form))
        return;
    const Form form(m_form);
    const FormData &data = *m_form->running->data;
    // Rows are announced for every frame without comparing; values only when the text differs from
    // the one kept at the start.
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
    return answer(showRunningForm(m_instance));
}

bool Form::moveToPage(int page)
{
    RunningForm &running = runningForm(m_instance);
    const auto &pages = m_instance->document.root().children;
    // Pages count from 1: with three pages, 0 and 4 are refused.
    if (page < 1 || page > int(pages.size()))
        return answer(Failure("the form has no page " + std::to_string(page)));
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
    // Zero sizes and negative positions are accepted.
    if (width.value < 0 || height.value < 0)
        return answer(Failure("a window's width and height cannot be negative"));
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
    // Lives until after the post, so front ends are told what changed even when the post fails.
    DataChange change(m_instance);
    return answer(running.data->post());
}

// Needs only an instance, so it also works for a design that is not running.
std::string Form::title() const
{
    if (!m_instance)
        throw HostError("the form handle names no form");
    return m_instance->document.title;
}

} // namespace host
