/*
 * Gives each runtime test a recording desktop and a form file with the wanted module name patched
 * in, and registers modules made from plain binding lists. prepare() and registerBindings() have
 * to be given the same module name for the opened form to find its handlers.
 */
#include "RuntimeFixture.h"

#include "host/frontend/Session.h"
#include "host/frontend/Reset.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace host::test {

namespace {

class TableModule : public Module {
public:
    explicit TableModule(std::vector<Binding> bindings) : m_bindings(std::move(bindings)) {}
    std::vector<Binding> bindings() override { return m_bindings; }

private:
    std::vector<Binding> m_bindings;
};

} // namespace

std::string RecordingDesktop::message(MessageKind kind, std::string_view caption, std::string_view text)
{
    messages.push_back(Message{kind, std::string(caption), std::string(text)});
    return kind == MessageKind::YesNoCancel ? "Cancel" : "OK";
}

void RuntimeFixture::SetUp()
{
    setDesktop(&m_desktop);
}

void RuntimeFixture::TearDown()
{
    // The desktop stays set while the host resets; the pointer is cleared before m_desktop is
    // destroyed with the fixture.
    resetHost();
    setDesktop(nullptr);
}

std::string RuntimeFixture::prepare(const std::string &module)
{
    std::ifstream in(std::string(CORVANE_TEST_FORMS_DIR) + "/BIND.FSL", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string form = text.str();
    const std::string from = "\"BINDTEST\"";
    // The marker has to be in the form: find() giving npos would make replace() throw.
    form.replace(form.find(from), from.size(), "\"" + module + "\"");
    const std::string path = m_dir.file("BIND.FSL");
    std::ofstream(path, std::ios::binary) << form;
    return path;
}

void RuntimeFixture::registerBindings(const std::string &name, std::vector<Binding> bindings, bool complete)
{
    if (complete) {
        const Handler nothing = [](Event &) {};
        bindings.push_back({"", EventKind::Open, nothing});
        bindings.push_back({"boxOne.fldA", EventKind::NewValue, nothing});
        bindings.push_back({"btnGo", EventKind::PushButton, nothing});
    }
    // The list is captured by copy, and each module made gets a copy of its own.
    registerModule(name, [bindings](Form) { return std::make_unique<TableModule>(bindings); });
}

} // namespace host::test
