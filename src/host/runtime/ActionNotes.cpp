/*
 * Records a form's failed catalogue step and its reason, by name alone.
 */
#include "runtime/ActionScope.h"

#include "host/ActionNotes.h"

namespace host {

void noteFormNotCatalogued(std::string_view form, std::string_view reason)
{
    recordFormOutcome(form, {}, FormOutcome::Failed, FormStep::Catalogue, reason);
}

} // namespace host
