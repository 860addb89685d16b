/*
 * Defines RunningForm's constructor and destructor where FormData is complete, for its unique_ptr.
 */
#include "runtime/RunningForm.h"

#include "runtime/FormData.h"

namespace host {

RunningForm::RunningForm() = default;
RunningForm::~RunningForm() = default;

} // namespace host
