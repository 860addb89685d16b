#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace host {

class TCursor;
class UIObject;

// Geometry in twips (1440 to the inch) until the one place that turns it
// into pixels.
struct Twips {
    constexpr explicit Twips(int v) : value(v) {}
    int value;
    friend constexpr bool operator==(Twips, Twips) = default;
};

enum class WindowStyle { Default, Hidden };
inline constexpr WindowStyle WinStyleDefault = WindowStyle::Default;
inline constexpr WindowStyle WinStyleHidden = WindowStyle::Hidden;

// The host's colours.
enum class Color {
    Black, Blue, Brown, Cyan, DarkBlue, DarkCyan, DarkGray, DarkGreen, DarkMagenta,
    DarkRed, Gray, Green, LightBlue, LightGray, Magenta, Red, Transparent, White, Yellow
};
inline constexpr Color Red = Color::Red;
inline constexpr Color Gray = Color::Gray;
std::string colorName(Color color);

class FormInstance;

// A handle on a form: either a running form (open) or a form's design opened
// for change (load). Copies of a handle name the same form. Names are in
// alias notation (":APP:ORDERS.FSL", or ":APP:ORDERS" for the same file) or
// paths; when the exact file name does not exist, a name differing only in
// letter case is taken.
class Form {
public:
    Form();
    explicit Form(std::shared_ptr<FormInstance> instance);
    ~Form();
    Form(const Form &);
    Form &operator=(const Form &);

    // Opens the form to run: its module is bound, its open event delivered.
    // False when the file cannot be read or bound, or when its open handler
    // cancels the opening (disableDefault). Hidden forms open unseen.
    bool open(std::string_view form, WindowStyle style = WinStyleDefault);
    bool show();

    // Opens the form's design for change, without running it. False, with
    // the reason and its place in lastError(), for a file that is not a form;
    // the file is never changed by a failed load.
    bool load(std::string_view form);
    // Replaces the file atomically: a crash or a full disk leaves the old
    // file whole. False with the reason in lastError().
    bool save();
    // Closes the form; unsaved changes of a loaded design are dropped.
    bool close();
    bool isAssigned() const;

    // Writes the table anew: one record per method of the form and, with
    // withObjects, of every object inside it: Object (the object's path
    // from the form), MethodName, Source (the whole text, byte for byte).
    bool enumSource(std::string_view table, bool withObjects);
    // Writes the table anew: one record per object: ObjectName (its path),
    // ObjectClass.
    bool enumUIObjectNames(std::string_view table);

    // An object by bare name or path, letter case ignored. An absent or
    // ambiguous name raises a host error.
    UIObject object(std::string_view nameOrPath) const;

    // Services of a running form.
    bool moveToPage(int page);
    int currentPage() const;
    bool setPosition(Twips x, Twips y, Twips width, Twips height);
    bool isEdit() const;
    bool endEdit();
    std::string title() const;
    std::string fileName() const;

    const std::shared_ptr<FormInstance> &instance() const { return m_instance; }

private:
    std::shared_ptr<FormInstance> m_instance;
};

// A handle on one object of a form. An operation on a handle that is not
// attached raises a host error.
class UIObject {
public:
    UIObject();
    UIObject(std::shared_ptr<FormInstance> form, int objectId);

    // Binds the handle to the named object of the form (bare name or path).
    // False when there is none or the name is ambiguous.
    bool attach(const Form &form, std::string_view name);
    bool isAssigned() const;

    // An object inside this one, by bare name or path relative to it.
    UIObject object(std::string_view nameOrPath) const;

    std::string name() const;
    // Renames the object. A name that is not valid or that a sibling already
    // has raises a host error and changes nothing.
    void setName(std::string_view newName);
    std::string objectClass() const;
    // Path from the form, names joined by ".".
    std::string path() const;

    // The method's whole text; "" when it is empty or missing.
    std::string methodGet(std::string_view method) const;
    // Removing a method the object does not have succeeds and changes nothing.
    void methodDelete(std::string_view method);
    void methodSet(std::string_view method, std::string_view text);

    // A field's value; a check box reads "True" or "False".
    std::string value() const;
    void setValue(std::string_view value);
    bool logicalValue() const;
    void setLogicalValue(bool checked);
    Color color() const;
    void setColor(Color color);

    // A table frame goes to the cursor's record.
    bool moveToRecord(const TCursor &cursor);

    const std::shared_ptr<FormInstance> &form() const { return m_form; }
    int id() const { return m_id; }

private:
    std::shared_ptr<FormInstance> m_form;
    int m_id = -1;
};

} // namespace host
