/*
 * Runs the main window. bindings gathers the form's own handlers, a Help button for each page and
 * the bindings of the four boxes into one table. open closes the form again when its files cannot
 * be found, arrive marks the cached lists as out of date and builds the menu, menuAction acts on
 * the choices made there, and close takes the menu away. Each of the form's own handlers returns
 * at once on the prefilter pass.
 */
#include "mainwindow/CorvApp.h"

#include "mainwindow/HelpContext.h"

#include "host/Aliases.h"
#include "host/Dialogs.h"
#include "host/Menus.h"
#include "host/Strings.h"
#include "host/Tables.h"

#include <string>

namespace corvane {

namespace {

// The Help button of each page and the topic it opens.
struct PageHelp {
    // The box's name in the form; bindings appends ".btnProperties1" to it, so each box listed
    // needs a button of that name.
    const char *box;
    const char *csHelpId;
};
constexpr PageHelp pageHelps[] = {
    {"boxCatalog", "Catalog"},
    {"boxMethodReplace", "Methods"},
    {"boxObjPropChange", "Properties"},
    {"boxLangElements", "Language"},
};

} // namespace

// The members are made in the order the class declares them: m_mainForm comes first because every
// box is given it, and m_boxCatalog comes before the two boxes that take it as well.
CorvApp::CorvApp(host::Form self)
    : m_mainForm(std::move(self))
    , m_boxCatalog(m_mainForm)
    , m_boxMethodReplace(m_mainForm, m_boxCatalog)
    , m_boxObjPropChange(m_mainForm, m_boxCatalog)
    , m_boxLangElements(m_mainForm)
{
}

std::vector<host::Binding> CorvApp::bindings()
{
    using host::EventKind;
    std::vector<host::Binding> table = {
        {"", EventKind::Open, [this](host::Event &e) { open(e); }},
        {"", EventKind::SetFocus, [this](host::Event &e) { setFocus(e); }},
        {"", EventKind::Arrive, [this](host::Event &e) { arrive(e); }},
        {"", EventKind::MenuAction, [this](host::Event &e) { menuAction(e); }},
        {"", EventKind::Close, [this](host::Event &e) { close(e); }},
    };
    // The lambda copies the topic's pointer, which stays valid because it points to a string
    // literal. It also captures this, so the table must not be used after the module is gone.
    for (const PageHelp &page : pageHelps) {
        table.push_back(
            {std::string(page.box) + ".btnProperties1", EventKind::PushButton,
             [this, id = page.csHelpId](host::Event &) { helpContext(m_mainForm, id); }});
    }
    // Each box's vector is a copy made for this loop, so its bindings can be moved out.
    for (std::vector<host::Binding> box : {m_boxCatalog.bindings(), m_boxMethodReplace.bindings(),
                                           m_boxObjPropChange.bindings(), m_boxLangElements.bindings()}) {
        for (host::Binding &binding : box)
            table.push_back(std::move(binding));
    }
    return table;
}

void CorvApp::open(host::Event &eventInfo)
{
    if (eventInfo.isPreFilter())
        return;
    const std::string projectDir = host::getAliasPath("PROJECT");
    if (host::isBlank(projectDir)) {
        host::msgInfo("Setup",
                      "An Alias called 'PROJECT' which must point to the directory "
                      "containing the Corvane files must be defined before using this "
                      "application.");
        // The return below matters as well: with a blank alias the file test would look for bare
        // names in the current directory and could show a second message.
        eventInfo.disableDefault();
        m_mainForm.self().close();
        return;
    }
    // Either of the two files is enough. The name is joined straight onto the path, so the alias
    // path must already end with a separator.
    if (!host::isFile(projectDir + "CORV&APP.FSL") && !host::isFile(projectDir + "CORV&APP.FDL")) {
        host::msgInfo("Setup",
                      "The Corvane files must be placed in the directory pointed to by the Alias "
                      "'PROJECT' ");
        eventInfo.disableDefault();
        m_mainForm.self().close();
    }
}

void CorvApp::setFocus(host::Event &eventInfo)
{
    if (eventInfo.isPreFilter())
        return;
    // A twip is 1/1440 inch: 720 is half an inch, 8100 is 5.625 inches and 4500 is 3.125.
    m_mainForm.self().setPosition(host::Twips(720), host::Twips(720), host::Twips(8100),
                                  host::Twips(4500));
}

void CorvApp::arrive(host::Event &eventInfo)
{
    if (eventInfo.isPreFilter())
        return;
    // With vbFormsCurrent cleared, the next replacement in all forms loads the forms list again
    // instead of using the one in memory.
    m_mainForm.vbAliasesCurrent = false;
    m_mainForm.vbFormsCurrent = false;

    // menuAction compares the chosen text with these strings, ampersands included, so a text
    // changed here must be changed there too.
    host::Menu menuMain;
    host::PopUpMenu popFunctions;
    popFunctions.addText("Catalog &Components");
    popFunctions.addText("Replace &Methods");
    popFunctions.addText("Modify &Properties");
    popFunctions.addText("&Language Elements");
    menuMain.addPopUp("&Functions", popFunctions);

    host::PopUpMenu popHost;
    popHost.addText("&Host Menu");
    popHost.addSeparator();
    popHost.addText("&Show Speedbar");
    popHost.addText("&Hide Speedbar");
    menuMain.addPopUp("&Host", popHost);

    menuMain.addText("&Help");
    menuMain.addText("&Quit");
    host::hideSpeedBar();
    menuMain.show();
}

void CorvApp::menuAction(host::Event &eventInfo)
{
    if (eventInfo.isPreFilter())
        return;
    const std::string choice = eventInfo.menuChoice();
    host::Form &self = m_mainForm.self();
    if (choice == "Catalog &Components") {
        self.moveToPage(1);
    } else if (choice == "Replace &Methods") {
        self.moveToPage(2);
    } else if (choice == "Modify &Properties") {
        self.moveToPage(3);
    } else if (choice == "&Language Elements") {
        self.moveToPage(4);
    } else if (choice == "&Quit") {
        self.close();
    } else if (choice == "&Host Menu") {
        // Only the menu is removed and the form stays open; the next arrive builds the menu again.
        host::removeMenu();
        host::showSpeedBar();
    } else if (choice == "&Show Speedbar") {
        host::showSpeedBar();
    } else if (choice == "&Hide Speedbar") {
        host::hideSpeedBar();
    } else if (choice == "&Help") {
        helpContext(m_mainForm, "About");
    } else {
        eventInfo.doDefault();
    }
}

void CorvApp::close(host::Event &eventInfo)
{
    if (eventInfo.isPreFilter())
        return;
    // Undoes what arrive did to the desktop, which would otherwise keep this form's menu and a
    // hidden speedbar.
    host::removeMenu();
    host::showSpeedBar();
}

} // namespace corvane
