/*
 * Lists the actions of the page boxPW in the order its loop runs them, each Get directly ahead of
 * the Review of the same table. The table constants are the ones langActions uses too, so a Get on
 * either page writes the table that the other page reviews.
 */
#include "PwActions.h"

#include "workspace/TableNames.h"

#include "host/Listings.h"

namespace corvane {

using Kind = PwAction::Kind;

// Only the first row has a failure text; when another Get fails, runAction answers false without a
// message.
const std::array<PwAction, 10> pwActions = {{
    {"btnRTLClassesGet", "Getting ObjectPAL Classes", Kind::Get, csRTLClasses,
     host::enumRTLClassNames, "Couldn't create ObjectPAL Classes table."},
    {"btnRTLClassesReview", "Reviewing ObjectPAL Classes", Kind::Review, csRTLClasses, nullptr, ""},
    {"btnRTLMethodsGet", "Getting ObjectPAl Methods", Kind::Get, csRTLMethods,
     host::enumRTLMethods, ""},
    {"btnRTLMethodsReview", "Reviewing ObjectPAL Methods", Kind::Review, csRTLMethods, nullptr, ""},
    {"btnRTLConstantsGet", "Getting ObjectPAl Constants", Kind::Get, csRTLConstants,
     host::enumRTLConstants, ""},
    {"btnRTLConstantsReview", "Reviewing ObjectPAL Constants", Kind::Review, csRTLConstants,
     nullptr, ""},
    {"btnUIClassesGet", "Getting UIObject Classes", Kind::Get, csUIClasses, host::enumUIClasses,
     ""},
    {"btnUIClassesReview", "Reviewing UIObject Classes", Kind::Review, csUIClasses, nullptr, ""},
    {"btnSysFontsGet", "Getting System Fonts", Kind::Get, csSysFonts, host::enumFonts, ""},
    {"btnSysFontsReview", "Reviewing System Fonts", Kind::Review, csSysFonts, nullptr, ""},
}};

} // namespace corvane
