#pragma once

#include <memory>
#include <string_view>

namespace host {

class FormInstance;

// Sets an object's value: a handler's setValue or the user's typing. A check
// box takes "True" or "False"; a field bound to a table changes its record
// (edit mode). When the value changes, the object's newValue event follows.
// Raises a host error for an object without a value or a value it cannot take.
void changeValue(const std::shared_ptr<FormInstance> &form, int objectId, std::string_view value);

bool isCheckBox(const FormInstance &form, int objectId);
// A field whose value the user cannot change (readOnly): typing, pasting,
// deleting and checking are refused; handlers still set it.
bool isReadOnly(const FormInstance &form, int objectId);

} // namespace host
