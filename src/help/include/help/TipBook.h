#pragma once

#include <vector>

#include "host/Events.h"
#include "host/Forms.h"

namespace corvane {

// The help window's module TIP$BOOK: its place, its menu bar with
// "&Return", and its Return button.
class TipBook : public host::Module {
public:
    explicit TipBook(host::Form self);

    std::vector<host::Binding> bindings() override;

private:
    void setFocus(host::Event &eventInfo);
    void arrive(host::Event &eventInfo);
    void menuAction(host::Event &eventInfo);
    void depart(host::Event &eventInfo);

    host::Form m_self;
};

} // namespace corvane
