#include "host/Desktop.h"

namespace host {

namespace {

// The desktop of a process that has no front end: nothing is shown, every
// message box answers "Cancel" and every view is closed at once.
class SilentDesktop : public Desktop {
public:
    std::string message(MessageKind, std::string_view, std::string_view) override { return "Cancel"; }
    int openTableView(const std::string &, const std::string &) override { return m_nextView++; }
    void waitTableView(int) override {}
    void closeTableView(int) override {}
    void arrayView(std::string_view, const std::vector<std::string> &) override {}
    void status(std::string_view) override {}

private:
    int m_nextView = 0;
};

Desktop *g_desktop = nullptr;

} // namespace

Desktop &desktop()
{
    static SilentDesktop silent;
    return g_desktop ? *g_desktop : silent;
}

void setDesktop(Desktop *desktop)
{
    g_desktop = desktop;
}

} // namespace host
