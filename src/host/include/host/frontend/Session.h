#pragma once

#include "host/Forms.h"
#include "host/Menus.h"
#include "host/frontend/WindowGeometry.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

class FormDocument;

// A change of the host's state that a front end shows. Sent after the change
// is made, on the thread that runs the handlers.
struct Change {
    enum class Kind {
        FormOpened,   // a form opened (shown or hidden)
        FormClosed,   // a form left the desktop
        Shown,        // a hidden form was shown
        Activated,    // the active form changed (form: the new one, or none)
        Value,        // an object's value (a check box's state included)
        Color,        // an object's colour
        Page,         // the form's current page
        Geometry,     // the window's place or size
        Edit,         // the form entered or left edit mode
        Rows,         // a table frame's rows or current row
        MenuBar,      // the menu bar in use changed
        SpeedBar,     // the speedbar was shown or hidden
    };
    Kind kind;
    Form form;              // unassigned for MenuBar and SpeedBar
    int objectId = -1;      // Value, Color, Rows
    bool byHandler = false; // made by a handler's code, not by the user's action
};

// One row of a table frame as shown.
struct FrameRow {
    long recNo = 0;         // the record in the frame's table; 0 for a new row
    std::vector<std::string> values; // one per column
};

// What a table frame shows: its columns (the Field objects inside it, left to
// right), its rows and the current row.
struct FrameView {
    std::string table;               // as the form names it
    std::vector<int> columnIds;
    std::vector<std::string> fields; // the table field of each column
    std::vector<FrameRow> rows;
    int currentRow = -1;             // index into rows; -1 when there is none
    bool editing = false;            // the current row holds unposted changes
};

// What a user action came to. A failed action did nothing; the reason says
// why ("no object \"btnGo\" in form ORDERS"). Host errors inside handlers
// never come out here: the host shows them as host error dialogs.
struct ActionResult {
    bool ok = true;
    std::string reason;
    static ActionResult failed(std::string reason) { return {false, std::move(reason)}; }
};

// The front ends' view of the host: the Qt desktop and the headless desktop
// both read the state of every open form here, perform the user's actions
// here and are told of changes. Everything runs on the handlers' thread.
//
// Objects are named by their ids in the form's document (UIObject::id(),
// FormDocument::find); pages are the form's Page children, numbered from 1.
class Session {
public:
    static Session &instance();

    // --- Open forms ---------------------------------------------------------
    // Every open form, in the order opened (hidden ones included).
    std::vector<Form> forms() const;
    // By the name it was opened under or its file's base name ("CORV&APP"),
    // letter case ignored; unassigned when none is open under that name.
    Form find(std::string_view name) const;
    // The form that has the focus; unassigned when none.
    Form activeForm() const;

    // --- State of a form ----------------------------------------------------
    const FormDocument &document(const Form &form) const;
    // The page the form shows (from 1) and the object the user is in (-1
    // for the form itself).
    int page(const Form &form) const;
    int focusObject(const Form &form) const;
    // Whether a handler is running now (the front end is inside a run).
    bool isHandlerRunning() const;
    bool isShown(const Form &form) const;
    WindowGeometry geometry(const Form &form) const;
    // An object's value as shown: a check box reads "True" or "False"; a
    // field bound to a table shows its record's value.
    std::string value(const Form &form, int objectId) const;
    Color color(const Form &form, int objectId) const;
    bool isCheckBox(const Form &form, int objectId) const;
    // The user cannot change the field's value (readOnly): the actions that
    // would are refused, and the front ends pass over it when moving the
    // focus on their own (Tab, a form's first focus).
    bool isReadOnly(const Form &form, int objectId) const;
    FrameView frame(const Form &form, int frameId) const;

    // --- The host's window --------------------------------------------------
    // The menu bar in use: the active form's own (Menu::show) or the host's.
    std::vector<MenuItem> menuBar() const;
    bool isHostMenuBar() const;
    static const std::vector<MenuItem> &hostMenuBar();
    bool isSpeedBarShown() const;

    // --- User actions -------------------------------------------------------
    // Each delivers the events that the user's action causes, in the order
    // the user causes them.
    enum class OpenOutcome { Opened, Canceled, Failed };
    // Failed: the form cannot be read or bound (reason in lastError());
    // Canceled: its open handler refused (disableDefault).
    OpenOutcome openForm(std::string_view name, WindowStyle style, Form *opened = nullptr);
    // Chooses an entry of the menu bar in use by its text as added ("&Quit").
    ActionResult chooseMenu(std::string_view text);
    ActionResult setChecked(const Form &form, int objectId, bool checked);
    // The user types the whole value into a field (newValue follows). In a
    // table frame's column it changes the current row (a new row when the
    // frame has none) and the form enters edit mode. Typing into a field or
    // a frame whose table cannot be shown (FormData::tableProblem) changes
    // nothing: the host shows its error box with the table's file and why.
    ActionResult typeValue(const Form &form, int objectId, std::string_view text);
    // The user types a new row at the end of a table frame: field name and
    // value pairs; the master's link values are filled in. The previous
    // row is posted first; the new one stays unposted (edit mode).
    ActionResult typeRow(const Form &form, int frameId,
                         const std::vector<std::pair<std::string, std::string>> &values);
    // The user moves a table frame to its row (index into FrameView::rows);
    // leaving a changed row posts it.
    ActionResult selectRow(const Form &form, int frameId, int row);
    ActionResult enter(const Form &form, int objectId);
    ActionResult leave(const Form &form, int objectId);
    ActionResult press(const Form &form, int objectId);
    // Gives the form the focus: the active form departs, this one arrives
    // and gets setFocus. Focusing the active form again (the user back from
    // another application) delivers setFocus alone.
    ActionResult focus(const Form &form);
    // The user moves or resizes the window; no event follows.
    ActionResult moveWindow(const Form &form, WindowGeometry geometry);
    // The user closes the window by the host's own means.
    ActionResult closeWindow(const Form &form);
    // Closes every open form (the end of a run).
    void closeAll();

    // --- Notifications ------------------------------------------------------
    using Listener = std::function<void(const Change &)>;
    int subscribe(Listener listener);
    void unsubscribe(int id);
};

} // namespace host
