#pragma once

#include <array>
#include <string_view>

namespace corvane {

// One action check box of the language elements page: a Get writes its
// table through the host's enumeration, a Review shows it.
struct LangAction {
    enum class Kind { Get, Review };

    std::string_view checkBox;
    std::string_view actionTitle;
    Kind kind;
    std::string_view table;
    // A Get's enumeration; null for a Review.
    bool (*enumeration)(std::string_view table);
    // Shown through msgCanceled when a Get fails; "" when it fails silently.
    std::string_view failureMessage;
};

// The ten actions in the order in which the control loop looks at them: row
// by row, each Get before its Review, the left group before the right one.
extern const std::array<LangAction, 10> langActions;

} // namespace corvane
