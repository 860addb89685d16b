/*
 * Supplies the rows that drive the language elements page, pairing check box names with the tables
 * they concern and, for a Get, the host function that fills the table. Row order is run order, so
 * when both boxes of a pair are checked the table is written before it is shown.
 */
#include "LangActions.h"

#include "workspace/TableNames.h"

#include "host/Listings.h"

namespace corvane {

using Kind = LangAction::Kind;

// A row added or removed must be matched by the count here and in the header: with too few rows
// the rest are zeroed, giving a Get with a null enumeration.
const std::array<LangAction, 10> langActions = {{
    {"btnRTLClassesGet", "Getting Language Classes", Kind::Get, csRTLClasses,
     host::enumRTLClassNames, "Couldn't create Language Classes table."},
    {"btnRTLClassesReview", "Reviewing Language Classes", Kind::Review, csRTLClasses, nullptr, ""},
    {"btnRTLMethodsGet", "Getting language Methods", Kind::Get, csRTLMethods,
     host::enumRTLMethods, ""},
    {"btnRTLMethodsReview", "Reviewing Language Methods", Kind::Review, csRTLMethods, nullptr, ""},
    {"btnRTLConstantsGet", "Getting language Constants", Kind::Get, csRTLConstants,
     host::enumRTLConstants, ""},
    {"btnRTLConstantsReview", "Reviewing Language Constants", Kind::Review, csRTLConstants,
     nullptr, ""},
    {"btnUIClassesGet", "Getting UIObject Classes", Kind::Get, csUIClasses, host::enumUIClasses,
     ""},
    {"btnUIClassesReview", "Reviewing UIObject Classes", Kind::Review, csUIClasses, nullptr, ""},
    {"btnSysFontsGet", "Getting System Fonts", Kind::Get, csSysFonts, host::enumFonts, ""},
    {"btnSysFontsReview", "Reviewing System Fonts", Kind::Review, csSysFonts, nullptr, ""},
}};

} // namespace corvane
