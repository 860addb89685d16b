#pragma once

#include <string_view>

namespace corvane {

class MainForm;

// Opens the help form hidden, puts its topic list on the topic whose
// Unique Identifier is csHelpId and shows it. Failures are reported through
// mainForm.msgCanceled; the help form stays open for the user.
void helpContext(MainForm &mainForm, std::string_view csHelpId);

} // namespace corvane
