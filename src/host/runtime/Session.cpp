/*
 * Gives a front end its view of the running forms and carries out what the user does to them. The
 * queries read the FormRegistry and each form's RunningForm directly. Actions on an object go
 * through userAction(), which checks that the user can reach it, opens an ActionScope, activates
 * the form, checks again, runs the action and rereads the table frames. Opening, closing, moving a
 * window and choosing from a menu have paths of their own. Handlers run in the middle of many of
 * these steps and may hide or close the form, so its state is tested again after a delivery where
 * more work follows.
 */
#include "host/frontend/Session.h"

#include "runtime/ActionScope.h"
#include "runtime/Dispatch.h"
#include "runtime/FormData.h"
#include "runtime/FormRegistry.h"
#include "runtime/FormRun.h"
#include "runtime/HostWindow.h"
#include "runtime/Notify.h"
#include "runtime/RunningForm.h"
#include "runtime/Values.h"

#include "forms/FormInstance.h"

#include "host/Strings.h"

#include <algorithm>

namespace host {

namespace {

// Searches depth first and answers the first match, or nullptr. A pop-up's own text does not
// match, only the text entries inside it. The pointer leads into `items` and is good only as long
// as that vector.
const MenuItem *findEntry(const std::vector<MenuItem> &items, std::string_view text)
{
    for (const MenuItem &item : items) {
        if (item.kind == MenuItem::Kind::Text && item.text == text)
            return &item;
        if (item.kind == MenuItem::Kind::PopUp)
            if (const MenuItem *found = findEntry(item.items, text))
                return found;
    }
    return nullptr;
}

std::string describe(const FormInstance &form, int objectId)
{
    return "\"" + form.document.path(objectId) + "\"";
}

// Why the user cannot reach the object now; "" when they can.
std::string unreachable(const FormInstance &form, int objectId)
{
    // The order of the tests matters: the later ones read form.running, which may be null, and
    // pageOf() is asked only about an object the document contains.
    if (!form.running || form.running->closing)
        return "the form is not open";
    if (!form.running->shown)
        return "form " + form.running->openedAs + " is hidden";
    if (!form.document.contains(objectId))
        return "no object " + std::to_string(objectId) + " in form " + form.running->openedAs;
    const int page = form.document.pageOf(objectId);
    // Page 0 passes whatever page the form shows; moveWindow() and focus() ask with object 0, the
    // form itself. An object on page 2 is out of reach while the form shows page 1.
    if (page != 0 && page != form.running->page)
        return describe(form, objectId) + " is on page " + std::to_string(page) +
               "; the form shows page " + std::to_string(form.running->page);
    return {};
}

// Handlers may have written into tables that table frames show, and a table
// that could not be shown may be back.
void rereadFrames()
{
    for (const auto &form : FormRegistry::instance().forms()) {
        if (!form->running || form->running->closed || !form->running->data)
            continue;
        // Comes before reread(), so that a table that is back is already among the data when the
        // frames are compared and their listeners told.
        pickUpTables(form);
        for (int frame : form->running->data->reread())
            notify(Change::Kind::Rows, Form(form), frame);
    }
}

// A user's action on an object: clicking into a form that is not active
// gives it the focus first. A failure of the action itself (a host error,
// a value the field cannot take) fails it; nothing escapes to the front end.
ActionResult userAction(std::string_view verb, const Form &handle, int objectId,
                        const std::function<ActionResult(const std::shared_ptr<FormInstance> &)> &action)
{
    // A shared pointer of its own keeps the instance alive even if a handler closes the form
    // during the action.
    const std::shared_ptr<FormInstance> form = handle.instance();
    if (!form)
        return ActionResult::failed("no form");
    if (std::string why = unreachable(*form, objectId); !why.empty())
        return ActionResult::failed(why);
    // Names the action by verb, form and object path; for object 0, as in focus(), the path is
    // left out.
    const ActionScope scope(std::string(verb) + " " + form->running->openedAs +
                            (objectId > 0 ? " " + form->document.path(objectId) : std::string()));
    if (FormRegistry::instance().active() != form)
        activate(form);
    // Activating the form may run its handlers, and these can hide it, close it or turn its page,
    // so the answer from before no longer counts.
    if (std::string why = unreachable(*form, objectId); !why.empty())
        return ActionResult::failed(why);
    ActionResult result;
    try {
        result = action(form);
    } catch (const std::exception &error) {
        result = ActionResult::failed(error.what());
    }
    // Outside the try, so that it happens after a failed action too: handlers may have written to
    // tables before the error.
    rereadFrames();
    return result;
}

// Typing into a field or a table frame whose table cannot be shown is
// refused with a host error box; true when it was. The table is tried again
// first: it may be back.
bool refusedForItsTable(const std::shared_ptr<FormInstance> &form, int objectId)
{
    const FormData &data = *form->running->data;
    // The common case: the table can be shown and nothing is tried again.
    if (data.tableProblem(objectId).empty())
        return false;
    pickUpTables(form);
    // Asked a second time because pickUpTables() may have cleared the problem; only one that
    // remains is shown to the user.
    const std::string problem = data.tableProblem(objectId);
    if (problem.empty())
        return false;
    showHostError(describe(*form, objectId) + ": " + problem);
    return true;
}

// A row typed into a table frame may hold no value for a read-only column.
ActionResult refuseReadOnlyColumns(const FormInstance &form, int frameId,
                                   const std::vector<std::pair<std::string, std::string>> &values)
{
    // The view's `fields` and `columnIds` run in parallel, so one index serves both. Names are
    // compared without regard to case, and a name that matches no column passes here and is left
    // to FormData::typeRow(). One read-only column refuses the whole row before a value of it is
    // typed.
    const FrameView shown = form.running->data->frame(frameId);
    for (const auto &entry : values)
        for (std::size_t column = 0; column < shown.fields.size(); ++column)
            if (upper(shown.fields[column]) == upper(entry.first) &&
                isReadOnly(form, shown.columnIds[column]))
                return ActionResult::failed(describe(form, shown.columnIds[column]) +
                                            " is read-only");
    return {};
}

// An ActionResult made without arguments counts as ok, which is how callers read a match. The
// object has to exist; userAction() has made sure of that before an action runs.
ActionResult requireClass(const FormInstance &form, int objectId, std::string_view objectClass)
{
    const std::string &actual = form.document.object(objectId).objectClass;
    if (actual == objectClass)
        return {};
    return ActionResult::failed(describe(form, objectId) + " is a " + actual + ", not a " +
                                std::string(objectClass));
}

} // namespace

Session &Session::instance()
{
    static Session session;
    return session;
}

std::vector<Form> Session::forms() const
{
    std::vector<Form> open;
    for (const auto &form : FormRegistry::instance().forms())
        open.emplace_back(form);
    return open;
}

// An unknown name gives an empty handle, whose instance() is null.
Form Session::find(std::string_view name) const
{
    auto form = FormRegistry::instance().find(name);
    return form ? Form(form) : Form();
}

Form Session::activeForm() const
{
    auto form = FormRegistry::instance().active();
    return form ? Form(form) : Form();
}

// The handle must have an instance, as it is dereferenced untested. The reference stays good only
// as long as that instance.
const FormDocument &Session::document(const Form &form) const
{
    return form.instance()->document;
}

int Session::page(const Form &form) const
{
    return runningForm(form.instance()).page;
}

int Session::focusObject(const Form &form) const
{
    return runningForm(form.instance()).focusObject;
}

bool Session::isHandlerRunning() const
{
    return codeForm() != nullptr;
}

// Tests each stage, so that an empty handle or a form that does not run answers false. `closed` is
// tested as well because a closed form can keep its running state until the delivery of its events
// has ended.
bool Session::isShown(const Form &form) const
{
    const auto &instance = form.instance();
    return instance && instance->running && !instance->running->closed && instance->running->shown;
}

WindowGeometry Session::geometry(const Form &form) const
{
    return runningForm(form.instance()).geometry;
}

std::string Session::value(const Form &form, int objectId) const
{
    const RunningForm &running = runningForm(form.instance());
    // A bound field's value lives in the data model, so the objects map is not asked for it. An
    // unbound object that has no entry in the map yet answers an empty string.
    if (running.data->isBound(objectId))
        return running.data->value(objectId);
    auto it = running.objects.find(objectId);
    return it == running.objects.end() ? std::string() : it->second.value;
}

Color Session::color(const Form &form, int objectId) const
{
    const RunningForm &running = runningForm(form.instance());
    // No entry means that no state was kept for the object yet, and the color is then the same as
    // ObjectState's default.
    auto it = running.objects.find(objectId);
    return it == running.objects.end() ? Color::Transparent : it->second.color;
}

bool Session::isCheckBox(const Form &form, int objectId) const
{
    // The qualifier is needed: within this class the plain name finds the member, which takes a
    // Form handle, and hides the function that takes the instance.
    return host::isCheckBox(*form.instance(), objectId);
}

bool Session::isReadOnly(const Form &form, int objectId) const
{
    return host::isReadOnly(*form.instance(), objectId);
}

FrameView Session::frame(const Form &form, int frameId) const
{
    return runningForm(form.instance()).data->frame(frameId);
}

// Answers a copy, so a caller can go on using it when a handler changes the form's menu bar.
// isHostMenuBar() repeats the same condition, negated; the two have to change together.
std::vector<MenuItem> Session::menuBar() const
{
    auto active = FormRegistry::instance().active();
    if (active && active->running && active->running->menuBar)
        return *active->running->menuBar;
    return hostMenuBar();
}

bool Session::isHostMenuBar() const
{
    auto active = FormRegistry::instance().active();
    return !(active && active->running && active->running->menuBar);
}

const std::vector<MenuItem> &Session::hostMenuBar()
{
    return host::hostMenuBar();
}

bool Session::isSpeedBarShown() const
{
    return host::isSpeedBarShown();
}

Session::OpenOutcome Session::openForm(std::string_view name, WindowStyle style, Form *opened)
{
    const ActionScope scope("open " + std::string(name));
    Form form;
    const OpenOutcome outcome = openRunningForm(form, name, style);
    // `opened` may be null. Otherwise it gets the handle whatever the outcome, so the caller has
    // to look at the outcome first.
    if (opened)
        *opened = form;
    return outcome;
}

ActionResult Session::chooseMenu(std::string_view text)
{
    // Both are taken before the event is delivered, since a handler may change the menu bar or
    // close the form; the choice is then carried out as the user saw the menu.
    const bool hostMenu = isHostMenuBar();
    const std::vector<MenuItem> bar = menuBar();
    if (!findEntry(bar, text)) {
        std::string entries;
        // Lists the top level only, although findEntry() also looks into the pop-ups.
        for (const MenuItem &item : bar)
            entries += (entries.empty() ? "\"" : ", \"") + item.text + "\"";
        return ActionResult::failed("the menu bar has no entry \"" + std::string(text) +
                                    "\" (its entries: " + entries + ")");
    }
    const std::string choice(text);
    const ActionScope scope("menu " + choice);
    // Captures by value and does nothing for an entry of a form's own menu bar, which has no host
    // action behind it.
    const auto hostAction = [choice, hostMenu] {
        if (hostMenu)
            hostMenuAction(choice);
    };
    // An active form gets the choice as an event, with the host's action handed along. Without one
    // there is nobody to deliver to, and the action runs by itself.
    if (auto active = FormRegistry::instance().active())
        deliver(active, EventKind::MenuAction, 0, hostAction, choice);
    else
        runGuarded(hostAction);
    rereadFrames();
    return {};
}

ActionResult Session::setChecked(const Form &form, int objectId, bool checked)
{
    return userAction("check", form, objectId, [&](const auto &instance) {
        if (!host::isCheckBox(*instance, objectId))
            return ActionResult::failed(describe(*instance, objectId) + " is not a check box");
        if (host::isReadOnly(*instance, objectId))
            return ActionResult::failed(describe(*instance, objectId) + " is read-only");
        // A check box keeps its state as one of these two texts, through the same changeValue()
        // that typed text takes.
        changeValue(instance, objectId, checked ? "True" : "False");
        return ActionResult{};
    });
}

ActionResult Session::typeValue(const Form &form, int objectId, std::string_view text)
{
    return userAction("type", form, objectId, [&](const auto &instance) {
        // The refusals that depend on the field alone come first, so the table is tried again, and
        // its error box shown, only for a field that could be typed into.
        if (ActionResult isField = requireClass(*instance, objectId, "Field"); !isField.ok)
            return isField;
        if (host::isCheckBox(*instance, objectId))
            return ActionResult::failed(describe(*instance, objectId) +
                                        " is a check box: check or uncheck it");
        if (host::isReadOnly(*instance, objectId))
            return ActionResult::failed(describe(*instance, objectId) + " is read-only");
        // Answers success although nothing was typed: the error box has already told the user, and
        // a failed result would report it a second time.
        if (refusedForItsTable(instance, objectId))
            return ActionResult{};
        changeValue(instance, objectId, text);
        return ActionResult{};
    });
}

ActionResult Session::typeRow(const Form &form, int frameId,
                              const std::vector<std::pair<std::string, std::string>> &values)
{
    return userAction("type row", form, frameId, [&](const auto &instance) {
        if (ActionResult isFrame = requireClass(*instance, frameId, "TableFrame"); !isFrame.ok)
            return isFrame;
        if (ActionResult typable = refuseReadOnlyColumns(*instance, frameId, values); !typable.ok)
            return typable;
        if (refusedForItsTable(instance, frameId))
            return ActionResult{};
        // Lives until the lambda returns, on the failed path too, and so ends before userAction()
        // rereads the frames.
        DataChange change(instance);
        if (auto typed = instance->running->data->typeRow(frameId, values); !typed)
            return ActionResult::failed(typed.reason());
        return ActionResult{};
    });
}

ActionResult Session::selectRow(const Form &form, int frameId, int row)
{
    return userAction("select row", form, frameId, [&](const auto &instance) {
        if (ActionResult isFrame = requireClass(*instance, frameId, "TableFrame"); !isFrame.ok)
            return isFrame;
        // Spans the selection as it spans the typing in typeRow(). The row number goes on
        // unchecked; the data model refuses one it cannot select and its reason becomes the
        // result.
        DataChange change(instance);
        if (auto selected = instance->running->data->selectRow(frameId, row); !selected)
            return ActionResult::failed(selected.reason());
        return ActionResult{};
    });
}

// Moves the user between objects with the events in a fixed order. Going from object 4 to 7,
// focusObject becomes -1, Depart goes to 4, focusObject becomes 7, then Arrive and SetFocus go to
// 7. Entering the object the user is in already delivers nothing.
ActionResult Session::enter(const Form &form, int objectId)
{
    return userAction("enter", form, objectId, [&](const auto &instance) {
        RunningForm &running = *instance->running;
        if (running.focusObject == objectId)
            return ActionResult{};
        if (running.focusObject >= 0) {
            const int previous = running.focusObject;
            // Cleared before the delivery, so that during Depart the form has no object in focus.
            running.focusObject = -1;
            deliver(instance, EventKind::Depart, previous);
        }
        // The Depart handler may have closed the form. From here on `running` could refer to a
        // state that is gone, so the code goes through the instance again.
        if (!instance->running || instance->running->closed)
            return ActionResult{};
        instance->running->focusObject = objectId;
        deliver(instance, EventKind::Arrive, objectId);
        // The Arrive handler may close the form just as well, and a closed form gets no SetFocus.
        if (instance->running && !instance->running->closed)
            deliver(instance, EventKind::SetFocus, objectId);
        return ActionResult{};
    });
}

ActionResult Session::leave(const Form &form, int objectId)
{
    return userAction("leave", form, objectId, [&](const auto &instance) {
        RunningForm &running = *instance->running;
        // Only the object in focus can be left, so Depart is not delivered twice for one visit.
        if (running.focusObject != objectId)
            return ActionResult::failed("the user is not in " + describe(*instance, objectId));
        running.focusObject = -1;
        deliver(instance, EventKind::Depart, objectId);
        return ActionResult{};
    });
}

ActionResult Session::press(const Form &form, int objectId)
{
    return userAction("press", form, objectId, [&](const auto &instance) {
        if (ActionResult isButton = requireClass(*instance, objectId, "Button"); !isButton.ok)
            return isButton;
        // Leaves focusObject as it is: pressing a button does not enter it.
        deliver(instance, EventKind::PushButton, objectId);
        return ActionResult{};
    });
}

ActionResult Session::focus(const Form &form)
{
    // Has to be read before userAction(), which activates an inactive form itself. Read inside the
    // action it would be true in both cases, and a form just activated would be activated twice.
    const bool wasActive = form.instance() && FormRegistry::instance().active() == form.instance();
    return userAction("focus", form, 0, [&](const auto &instance) {
        if (wasActive)
            activate(instance); // setFocus again: the user is back from elsewhere
        return ActionResult{};
    });
}

ActionResult Session::moveWindow(const Form &form, WindowGeometry geometry)
{
    const auto &instance = form.instance();
    if (!instance)
        return ActionResult::failed("no form");
    // Object 0 limits the test to the form: it must be open and shown. This method does not use
    // userAction(), so moving a window neither activates the form nor rereads frames.
    if (std::string why = unreachable(*instance, 0); !why.empty())
        return ActionResult::failed(why);
    if (geometry.width.value < 0 || geometry.height.value < 0)
        return ActionResult::failed("a window's width and height cannot be negative");
    // An unchanged geometry sends no notice. Zero is allowed for width and height; only negative
    // sizes are refused above.
    if (instance->running->geometry != geometry) {
        instance->running->geometry = geometry;
        notify(Change::Kind::Geometry, form);
    }
    return {};
}

ActionResult Session::closeWindow(const Form &form)
{
    // A copy of the pointer, not a reference into the handle, holds the form through its closing.
    // unreachable() is not asked here, so a hidden form can be closed too.
    const auto instance = form.instance();
    if (!instance || !instance->running || instance->running->closing)
        return ActionResult::failed("the form is not open");
    const ActionScope scope("close " + instance->running->openedAs);
    (void)closeRunningForm(instance);
    return {};
}

void Session::closeAll()
{
    // A copy of the list, as closing forms changes the registry while the loop runs. It goes from
    // the last form to the first.
    const auto open = FormRegistry::instance().forms();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->running && !(*it)->running->closing)
            (void)closeRunningForm(*it);
    resetHostWindow();
}

// The number answered is the one unsubscribe() takes to remove this listener.
int Session::subscribe(Listener listener)
{
    return addListener(std::move(listener));
}

void Session::unsubscribe(int id)
{
    removeListener(id);
}

} // namespace host
